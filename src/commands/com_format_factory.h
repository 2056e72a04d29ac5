#pragma once
// The character and paragraph formatting commands for their codes
// (3-9, 12-14); null for other codes and for parameters out of range.
#include <memory>

#include "commands/command.h"

namespace commands {

std::unique_ptr<TCommand> CreateFormatCommand(TCommandList& list, int code, const TCommandParams& params);

}  // namespace commands
