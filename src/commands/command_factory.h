#pragma once
// The command for each code of command_codes.h.
#include <memory>

#include "commands/command.h"

namespace commands {

// Null for a code without a command here (unknown codes, and the codes
// whose commands live with their own subsystem).
std::unique_ptr<TCommand> CreateCommand(TCommandList& list, int code, const TCommandParams& params);

}  // namespace commands
