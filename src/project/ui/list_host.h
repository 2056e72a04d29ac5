#pragma once
// What the file-list and reference windows ask of the window that hosts
// them (the main window, which implements this): its status bar, its
// buttons, toolbars and keys, the working window, and the page windows. The
// file list reaches the shell's windows only through it.
#include <QKeySequence>
#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QToolBar;
class QWidget;

namespace project::ui {

class TFormFind;
class TFormList;

class IListHost {
public:
    virtual ~IListHost() = default;

    // The status panel and the progress (0 clears).
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowProgress(int percent) = 0;

    // The copy, cut and paste buttons (command indexes 12, 13, 14).
    virtual QAction* EditButton(int index) const = 0;
    // The host's menu item of a command, or none.
    virtual QAction* CommandAction(int index) const = 0;
    // The bars that carry the new-item buttons and the file-list buttons.
    virtual QToolBar* ItemToolbar() const = 0;
    virtual QToolBar* FileListToolbar() const = 0;
    // The key the command table gives a command (empty for none).
    virtual QKeySequence CommandKey(int index) const = 0;

    // The window the user worked in last; it drives the edit buttons.
    virtual QWidget* WorkingWindow() const = 0;
    virtual void SetWorkingWindow(QWidget* window) = 0;

    virtual TFormList* ListWindow() const = 0;
    // The page in its page window, brought to the front.
    virtual void OpenPageWindow(int32_t itemId) = 0;
    // The item's reference window, made when there is none yet (null
    // without a project).
    virtual TFormFind* ShowReferences(int32_t itemId) = 0;
    // Runs `change` with every page window closed, its edits stored, and
    // opens them again afterwards where they were (pages gone stay closed).
    virtual void WithPagesClosed(const std::function<void()>& change) = 0;
};

}  // namespace project::ui
