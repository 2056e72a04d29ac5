#pragma once
// Shortcuts of the command table (Windows virtual key + modifier bits) as Qt
// key sequences and back.
#include <QKeySequence>

#include "shell/command_table.h"

namespace shell::ui {

// Empty for 0 and for a virtual key that has no Qt key.
QKeySequence ShortcutToKeySequence(TShortcut shortcut);
// The first key of the sequence; 0 when it has none or no virtual key.
TShortcut KeySequenceToShortcut(const QKeySequence& sequence);

}  // namespace shell::ui
