/*
 * TickMs reads the steady clock, so wall-clock changes do not move it; NowSeconds reads the system
 * clock truncated to whole seconds.
 */
#include "platform/clock.h"

#include <chrono>

namespace platform {

uint64_t TSystemClock::TickMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t TSystemClock::NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
