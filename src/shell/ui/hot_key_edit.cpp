#include "shell/ui/hot_key_edit.h"

#include <QKeyEvent>

#include "platform/qt/qt_text.h"
#include "shell/key_file.h"
#include "shell/ui/shortcut_keys.h"

namespace shell::ui {

namespace {

bool IsModifierKey(int key) {
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr || key == Qt::Key_unknown;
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
    const bool plainTab = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
                          !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plainTab) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    if (IsModifierKey(event->key())) return;
    const TShortcut shortcut = KeySequenceToShortcut(QKeySequence(event->keyCombination()));
    if (shortcut == 0) return;  // a key the settings have no name for
    shortcut_ = shortcut;
    changed_ = true;
    setText(platform::qt::FromUtf8(ShortcutToText(shortcut)));
}

void THotKeyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (changed_) emit left();
}

}  // namespace shell::ui
