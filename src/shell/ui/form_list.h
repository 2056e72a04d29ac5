#pragma once
// The file-list window: the project's tree and the items of the selected
// node. This is its frame; the tree, the list and their commands belong to
// the project's own window code.
#include <QMainWindow>

namespace shell::ui {

class TFormList : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormList(QWidget* parent = nullptr);
    void ApplyShortcuts() {}

protected:
    // The window lives as long as the program; only the main window ends it.
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace shell::ui
