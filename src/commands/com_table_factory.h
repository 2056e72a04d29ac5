#pragma once
// The table commands for their codes (17-19, 22, 23, 28-33, 68); null for
// other codes and when a command's precondition does not hold.
#include <memory>

#include "commands/command.h"

namespace commands {

std::unique_ptr<TCommand> CreateTableCommand(TCommandList& list, int code, const TCommandParams& params);

}  // namespace commands
