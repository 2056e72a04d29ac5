#pragma once
// Connects the editor control to the command layer: once installed, every
// control makes its TCommandList here and runs numbered commands through it.
// The programs and the tests call InstallCommands() at start-up.
namespace view {
struct TCommandArgs;
}

namespace commands {

struct TCommandParams;

void InstallCommands();
// The control's argument block as this layer's parameters.
TCommandParams ParamsFromArgs(int code, const view::TCommandArgs& args);

}  // namespace commands
