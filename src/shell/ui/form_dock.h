#pragma once
// The window that holds the open pages as tabs and the program's status
// bar. Until page windows exist it carries only the status bar and stays
// hidden, as it does whenever no page is open.
#include <QMainWindow>
#include <string>

class QLabel;

namespace shell::ui {

class TDockProgress;

class TFormDock : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormDock(QWidget* parent = nullptr);

    // Panel 0 message text, 1 progress, 2 spare.
    void SetStatusText(int panel, const std::string& text);
    std::string StatusText(int panel) const;
    // Percent 0-100 in the progress panel; 0 clears it.
    void SetDockProgress(int percent);
    int DockProgress() const;

    int PageCount() const { return 0; }
    void CloseAllPages() {}
    void ApplyShortcuts() {}

private:
    QLabel* panels_[3] = {};
    TDockProgress* progress_ = nullptr;
};

}  // namespace shell::ui
