#pragma once
// A millisecond clock and the wall clock, replaceable in tests.
#include <cstdint>

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    virtual uint64_t TickMs() = 0;     // monotonic milliseconds
    virtual int64_t NowSeconds() = 0;  // seconds since 1970 (UTC)
};

class TSystemClock : public IClock {
public:
    uint64_t TickMs() override;
    int64_t NowSeconds() override;
};

class TManualClock : public IClock {
public:
    uint64_t TickMs() override { return tick; }
    int64_t NowSeconds() override { return now; }
    uint64_t tick = 0;
    int64_t now = 0;
};

}  // namespace platform
