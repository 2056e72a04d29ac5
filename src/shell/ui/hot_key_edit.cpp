/*
 * Turns key presses in a read-only line edit into command-table shortcuts and shows their names.
 * keyPressEvent lets plain Tab and Backtab through for focus movement and ignores bare modifiers.
 * It converts every other press with ShortcutOf, which handles numeric-pad keys itself and passes
 * the rest to KeySequenceToShortcut. SetShortcut and a key press both store shortcut_ and the
 * text, but only a press sets changed_, which focusOutEvent reads before it emits left().
 */
#include "shell/ui/hot_key_edit.h"

#include <QKeyEvent>

#include "platform/qt/qt_text.h"
#include "shell/key_file.h"
#include "shell/ui/shortcut_keys.h"

namespace shell::ui {

namespace {

// Key_unknown counts as a modifier as well, so a press Qt cannot name leaves the current shortcut
// as it is.
bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_unknown;
}

// Keys of the numeric pad have virtual keys of their own ("Num 1"), which
// Qt tells only by a modifier flag.
TShortcut KeypadKey(int key) {
    // Digits map onto ten consecutive codes from 0x60, so Key_7 gives 0x60 + 7 = 0x67. The default
    // case's 0 tells ShortcutOf to take the ordinary path.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<TShortcut>(0x60 + (key - Qt::Key_0));
    switch (key) {
        case Qt::Key_Asterisk: return 0x6A;
        case Qt::Key_Plus: return 0x6B;
        case Qt::Key_Minus: return 0x6D;
        case Qt::Key_Period: return 0x6E;
        case Qt::Key_Slash: return 0x6F;
        default: return 0;
    }
}

TShortcut ShortcutOf(const QKeyEvent& event) {
    // A keypad key that KeypadKey does not know gives 0 and goes the ordinary way. A known one
    // never passes KeySequenceToShortcut, so its modifier bits are added here by hand.
    TShortcut pad = event.modifiers() & Qt::KeypadModifier ? KeypadKey(event.key()) : 0;
    if (pad == 0) return KeySequenceToShortcut(QKeySequence(event.keyCombination()));
    if (event.modifiers() & Qt::ShiftModifier) pad |= kShift;
    if (event.modifiers() & Qt::ControlModifier) pad |= kCtrl;
    if (event.modifiers() & Qt::AltModifier) pad |= kAlt;
    return pad;
}

}  // namespace

THotKeyEdit::THotKeyEdit(QWidget* parent) : QLineEdit(parent) {
    // The text shows the key; typing does not edit it.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void THotKeyEdit::SetShortcut(TShortcut shortcut) {
    shortcut_ = shortcut;
    changed_ = false;
    setText(platform::qt::FromUtf8(ShortcutToText(shortcut)));
}

void THotKeyEdit::keyPressEvent(QKeyEvent* event) {
    // Shift alone still counts as plain, so Shift+Tab moves the focus backwards. With Ctrl or Alt
    // held, Tab becomes a shortcut.
    const bool plainTab = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
                          !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plainTab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted even when it is ignored below, so the press does not travel on to the parent
    // widget.
    event->accept();
    if (IsModifierKey(event->key())) return;
    const TShortcut shortcut = ShortcutOf(*event);
    if (shortcut == 0) return;  // a key the settings have no name for
    shortcut_ = shortcut;
    changed_ = true;
    setText(platform::qt::FromUtf8(ShortcutToText(shortcut)));
}

void THotKeyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only a box whose key was pressed since the last SetShortcut signals; tabbing through it
    // stays silent.
    if (changed_) emit left();
}

}  // namespace shell::ui
