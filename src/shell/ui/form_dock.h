#pragma once
// TFormDock: the window in which every open page is edited, one tab per
// page window, with the program's status bar (message, progress, spare).
// It owns the page menus, which the main window shows in its menu bar, and
// hands each of their commands to the page window of the active tab. It is
// hidden while no page is open.
#include <QMainWindow>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QTabWidget;

namespace dialogs::ui {
class TElementDialogs;
}
namespace html::ui {
class TFormHtml;
}
namespace project {
class TItemFactory;
class TOpenPages;
}  // namespace project
namespace view {
class THtmlControl;
}

namespace shell::ui {

class TDockProgress;
class TFormMain;
class TPageMenus;

class TFormDock : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormDock(QWidget* parent = nullptr);
    ~TFormDock() override;

    // The project whose pages open here and the registry of open editors
    // that link maintenance consults.
    void SetProject(project::TItemFactory* factory, project::TOpenPages* openPages);
    project::TItemFactory* Factory() const { return factory_; }
    // The main window: its status services, keys, buttons and file list.
    void SetMainWindow(TFormMain* main);

    // Panel 0 message text, 1 progress, 2 spare.
    void SetStatusText(int panel, const std::string& text);
    std::string StatusText(int panel) const;
    // Percent 0-100 in the progress panel; 0 clears it.
    void SetDockProgress(int percent);
    int DockProgress() const;

    int PageCount() const;
    int IndexOfPage(int32_t itemId) const;
    int ActiveIndex() const;
    view::THtmlControl* EditorAt(int index) const;
    html::ui::TFormHtml* PageWindowAt(int index) const;
    html::ui::TFormHtml* ActivePageWindow() const;
    QTabWidget* Tabs() const { return tabs_; }

    // The page's tab, made when the page is not open yet, and activated.
    html::ui::TFormHtml* OpenPage(int32_t itemId);
    html::ui::TFormHtml* CreatePageWindow(int32_t itemId);
    void AddPage(html::ui::TFormHtml* window);
    void ActivateTab(int index);

    void CloseActivePage();
    void ClosePageAt(int index);
    void CloseAllPages();
    void ReloadPage(int index);
    void ReloadAllPages();
    // Writes every open page's edits into its item (before saving or
    // writing output).
    void StoreAllPages();

    // Each tab's page and caret offset, in tab order; for closing every
    // page around an operation (the file list's delete) and opening them
    // again afterwards. Pages gone meanwhile are skipped on reopening.
    struct TPagePlace {
        int32_t itemId = 0;
        int caret = 0;
    };
    std::vector<TPagePlace> PagePlaces() const;
    void ReopenPages(const std::vector<TPagePlace>& places);

    // The page menus, in menu-bar order, and their items by command index.
    const std::vector<QMenu*>& PageMenus() const;
    QAction* PageAction(int command) const;
    // The page context menu (built on first use).
    QMenu* ContextMenu();
    void ApplyShortcuts();
    // Menus, buttons and captions after the active page or its states changed.
    void RefreshActivePage();
    // The element dialogs the page windows open (tests answer them).
    dialogs::ui::TElementDialogs& ElementDialogs();

signals:
    // The set of pages or the active page changed.
    void pagesChanged();

protected:
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    html::ui::TFormHtml* NewPageWindow();
    void RunCommand(int command);
    void TabChanged();
    void RefreshTabCaptions();
    void RefreshCaption();
    void UpdateEditButtons();
    void ConnectEditButtons();
    void Retire(html::ui::TFormHtml* window);
    void PagesGone();
    void ReleaseProjectHooks();

    QLabel* panels_[3] = {};
    TDockProgress* progress_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    TPageMenus* menus_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    // The element dialogs every page window of the dock opens.
    std::unique_ptr<dialogs::ui::TElementDialogs> dialogs_;
    TFormMain* main_ = nullptr;
    project::TItemFactory* factory_ = nullptr;
    project::TOpenPages* openPages_ = nullptr;
    int nextTabNumber_ = 1;
    bool placementRestored_ = false;
};

}  // namespace shell::ui
