#pragma once
// The hot-key box of the options dialog: a key pressed in it (with its
// modifiers) becomes its shortcut, shown by its Windows key name. Tab still
// moves the focus; a modifier alone is no key.
#include <QLineEdit>

#include "shell/command_table.h"

namespace shell::ui {

class THotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit THotKeyEdit(QWidget* parent = nullptr);

    TShortcut Shortcut() const { return shortcut_; }
    void SetShortcut(TShortcut shortcut);
    // Whether a key was pressed since the last SetShortcut.
    bool Changed() const { return changed_; }

signals:
    // The box lost the focus after a key was pressed in it.
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TShortcut shortcut_ = 0;
    bool changed_ = false;
};

}  // namespace shell::ui
