#pragma once
// The platform services of the running program. main() (or a test) installs
// them once; the core reaches them here instead of through globals of its own.
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dialup.h"
#include "platform/help.h"
#include "platform/questions.h"
#include "platform/shell.h"
#include "platform/sound.h"

namespace platform {

struct TServices {
    IQuestions* questions = nullptr;
    IClipboard* clipboard = nullptr;
    IShell* shell = nullptr;
    IClock* clock = nullptr;
    ISound* sound = nullptr;
    IDialup* dialup = nullptr;
    IHelp* help = nullptr;
};

// Never null members: defaults are the batch questions, an in-memory
// clipboard, the POSIX shell, the system clock, silence, no dial-up and no
// help.
TServices& Services();
// Replaces the given (non-null) members; answers the previous set.
TServices InstallServices(const TServices& replacement);

}  // namespace platform
