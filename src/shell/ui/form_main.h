#pragma once
// The editor's main window: a strip with the menu bar and the toolbars. It
// owns the project's name, its changed flag and the history (through
// TProjectCommands), the keyboard assignments of its menus, and the
// file-list and dock windows, which it releases when it closes.
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <string>

#include "shell/command_table.h"
#include "shell/history.h"
#include "project/ui/list_host.h"
#include "shell/project_commands.h"

class QAction;
class QMenu;
class QToolBar;

namespace platform {
class TRegistry;
}

namespace html::ui {
class TFormHtml;  // a page window
}

namespace project {
class TItemFactory;
class TLinkMaintenance;
}

namespace shell::ui {

using TFormList = project::ui::TFormList;
class TFormDock;
class TFormPalette;
class TPageToolbars;

enum class TToolbarId { FileEdit, Item, FileList, Paragraph, Font, Insert, Table, Form };
inline constexpr int kToolbarCount = 8;

class TFormMain : public QMainWindow, public project::ui::IListHost {
    Q_OBJECT
public:
    // Loads the settings: the options from `registry`, "key.ini" and
    // "encode.ini" from `dataFolder` (the editor's data folder when empty).
    // They are saved again when the window is destroyed.
    TFormMain(IProjectSession& session, platform::TRegistry& registry, std::string dataFolder = {},
              QWidget* parent = nullptr);
    ~TFormMain() override;

    // The windows created after this one; the main window releases them
    // when it closes (dock first).
    void AdoptWindows(TFormList* list, TFormDock* dock);
    TFormList* ListWindow() const override { return list_; }
    TFormDock* DockWindow() const { return dock_; }

    // The copy, cut, paste, undo and redo buttons (command indexes 12, 13,
    // 14, 10, 11); the window that was used last drives them.
    QAction* EditButton(int index) const override;
    // The file-list or dock window, whichever the user worked in last
    // (none before either was activated).
    // Undo and redo act on pages only: they are off while another window
    // was used last.
    void SetWorkingWindow(QWidget* window) override;

    // The project the reference windows search, and its link runs.
    void SetReferenceSource(project::TItemFactory* factory, project::TLinkMaintenance* links) {
        refFactory_ = factory;
        refLinks_ = links;
    }
    // Brings up the reference window of the item, making it when there is
    // none yet (null without a project).
    project::ui::TFormFind* ShowReferences(int32_t id) override;
    QWidget* WorkingWindow() const override { return workingWindow_; }

    // Services for the other windows.
    void SetStatusText(int panel, const std::string& text);
    void SetProgress(int percent);
    void ShowStatus(const std::string& text) override { SetStatusText(0, text); }
    void ShowProgress(int percent) override { SetProgress(percent); }
    void SetChanged(bool changed);
    // The page's tab in the dock window (made when the page is not open),
    // with the dock window brought to the front.
    html::ui::TFormHtml* OpenPage(int itemId);
    void OpenPageWindow(int32_t itemId) override { OpenPage(itemId); }
    html::ui::TFormHtml* PageWindow(int itemId) const;
    void ClosePage(int itemId);
    void CloseAllPages();
    void WithPagesClosed(const std::function<void()>& change) override;
    // An item opened from the reference window: a page in its tab with the
    // caret at `anchor` (CP932) when it has that mark, anything else as the
    // file list opens it.
    void OpenItemAt(int32_t itemId, const std::string& anchor);
    // The active page window while the dock window is the last working
    // window, else none.
    html::ui::TFormHtml* ActivePage() const;
    // The dock window's pages or its active page changed: the window menu
    // and the page commands of the view menu follow.
    void PagesChanged();
    // "HTML(&H)...": the page's HTML edited outside the page window.
    void EditPageHtml(int itemId);

    bool OpenProject(const std::string& path) { return commands_.OpenProject(path); }
    bool SaveProject(const std::string& path) { return commands_.SaveProject(path); }
    bool QuerySave() { return commands_.QuerySave(); }
    TProjectCommands& Commands() { return commands_; }
    TProjectHistory& History() { return history_; }
    // The palette tool window (made with the main window).
    TFormPalette* Palette() const { return palette_; }
    // The settings store (the "SEARCH" values live there too).
    platform::TRegistry& Registry() const { return registry_; }

    // Current keys of the command table; ApplyShortcuts puts them on the
    // menu items (with `all` also on the file-list and dock windows).
    void SetShortcuts(const TShortcutSet& shortcuts) { shortcuts_ = shortcuts; }
    const TShortcutSet& Shortcuts() const { return shortcuts_; }
    void ApplyShortcuts(bool all);
    QKeySequence CommandKey(int index) const override;

    // The menu item of a command of this window's categories, or none.
    QAction* CommandAction(int index) const override;
    QToolBar* Toolbar(TToolbarId id) const { return toolbars_[static_cast<int>(id)]; }
    QToolBar* ItemToolbar() const override { return Toolbar(TToolbarId::Item); }
    QToolBar* FileListToolbar() const override { return Toolbar(TToolbarId::FileList); }
    // The buttons and boxes of the paragraph, font, insert, table and form bars.
    TPageToolbars* PageToolbars() const { return pageToolbars_; }
    QMenu* FileMenu() const { return fileMenu_; }
    // The history entries as the file menu shows them after it opened.
    QList<QAction*> HistoryActions() const { return historyActions_; }

    // Where the uploader program is looked for ("Skyferry起動").
    void SetUploaderPath(const std::string& path) { uploaderPath_ = path; }
    // The uploader's settings file, whose "ExePath" names where it is when
    // it is not beside the editor.
    void SetUploaderSettingsPath(const std::string& path) { uploaderSettingsPath_ = path; }
    // The program "Skyferry起動" starts; empty when there is none.
    std::string UploaderToStart() const;

    // "環境設定(&C)...": the options dialog; after OK the windows follow the
    // new values and apply the keys.
    void ShowConfig();

    // Placement of a top-level window under its class name ("TFormList"):
    // whether one is stored, putting it back, keeping it.
    bool HasStoredPlacement(std::string_view window) const;
    void RestorePlacement(QWidget* widget, std::string_view window);
    void StorePlacement(QWidget* widget, std::string_view window);

signals:
    // After the options dialog: the page display size or the i-mode view
    // changed (font metrics and page windows refresh), the thumbnail size
    // changed (the thumbnail cache is emptied), the palette's hide delay.
    void pageDisplayChanged();
    void thumbnailSizeChanged();
    void paletteHideTimeChanged(int milliseconds);
    // Any OK of the options dialog: readers of the options take them again.
    void optionsChanged();
    // The unsaved changes were saved or dropped, or another project took
    // this one's place.
    void changesSettled();
    // The window closes after the user let the project go.
    void closingCleanly();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* AddCommand(QMenu* menu, int index, const char* caption);
    void BuildFileMenu();
    void BuildViewMenu();
    void BuildWindowMenu();
    void BuildHelpMenu();
    void BuildToolbars();
    void BuildPalette();
    void SwitchFrameMode(bool on);
    void BuildFileEditToolbar(QToolBar* bar);
    void FileMenuAboutToShow();
    void FillHistoryMenu(QMenu* menu, QList<QAction*>* added);
    void RefreshCaption();
    void BringWindowToFront(QWidget* window);
    void UpdateStripHeight();
    void ArrangeToolbars();
    void ReleaseWindows();
    void LoadAllSettings();
    void SaveAllSettings();

    platform::TRegistry& registry_;
    std::string dataFolder_;
    TProjectHistory history_;
    TProjectCommands commands_;
    TShortcutSet shortcuts_;
    std::map<int, QAction*> commandActions_;
    QToolBar* toolbars_[kToolbarCount] = {};
    bool arranging_ = false;
    TPageToolbars* pageToolbars_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* openButtonMenu_ = nullptr;
    QList<QAction*> historyActions_;
    QAction* historySeparator_ = nullptr;
    std::map<int, QAction*> editButtons_;
    QWidget* workingWindow_ = nullptr;
    TFormList* list_ = nullptr;
    TFormDock* dock_ = nullptr;
    TFormPalette* palette_ = nullptr;
    std::string uploaderPath_;
    std::string uploaderSettingsPath_;
    project::TItemFactory* refFactory_ = nullptr;
    project::TLinkMaintenance* refLinks_ = nullptr;
    std::map<int32_t, QPointer<project::ui::TFormFind>> findWindows_;
};

}  // namespace shell::ui
