/*
 * Holds the process-wide service set in function-local statics that are built with the default
 * implementations on first use. InstallServices swaps members and answers the old set so that a
 * caller can restore it.
 */
#include "platform/services.h"

namespace platform {

namespace {
TServices& Current() {
    static TBatchQuestions questions;
    static TMemoryClipboard clipboard;
    static TPosixShell shell;
    static TSystemClock clock;
    static TSilentSound sound;
    static TNullDialup dialup;
    static TNullHelp help;
    static TServices services{&questions, &clipboard, &shell, &clock, &sound, &dialup, &help};
    return services;
}

template <class T>
void Take(T*& slot, T* replacement) {
    // A null member of the replacement leaves the current one in place, which keeps every member
    // non-null.
    if (replacement) slot = replacement;
}
}  // namespace

TServices& Services() { return Current(); }

TServices InstallServices(const TServices& r) {
    TServices previous = Current();
    TServices& s = Current();
    Take(s.questions, r.questions);
    Take(s.clipboard, r.clipboard);
    Take(s.shell, r.shell);
    Take(s.clock, r.clock);
    Take(s.sound, r.sound);
    Take(s.dialup, r.dialup);
    Take(s.help, r.help);
    return previous;
}

}  // namespace platform
