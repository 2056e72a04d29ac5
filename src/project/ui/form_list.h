#pragma once
// The file-list window (TFormList): the folder tree on the left, the items
// of the selected node on the right, and every item command a user starts:
// new items, rename, move, delete, copy and paste, properties, opening.
// It shows the editor's one project and drives the main window's "ﾌｧｲﾙﾘｽﾄ"
// and "ｱｲﾃﾑ" toolbars and its copy, cut and paste buttons.
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "html/html_import.h"
#include "project/items.h"
#include "project/ui/command_states.h"
#include "project/ui/list_host.h"

class QAbstractItemView;
class QAction;
class QActionGroup;
class QListView;
class QMenu;
class QSplitter;
class QStackedWidget;
class QTreeView;

namespace project {
class TProject;
class TItemFactory;
struct TOutputOptions;
}  // namespace project

namespace project::ui {

class TFolderTreeModel;
class TItemListModel;
class TItemViews;
struct TModelHandlers;

// View styles of the list ("ListStyle").
enum class TListStyle { LargeIcons = 0, SmallIcons = 1, List = 2, Details = 3 };

class TFormList : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormList(TProject& project, QWidget* parent = nullptr);
    ~TFormList() override;

    // The main window whose toolbars and buttons follow the list, and whose
    // page windows open pages; none in a window of its own.
    void SetMainWindow(IListHost* main);
    TItemFactory& Factory();

    // The current keys of the command table on the menus.
    void ApplyShortcuts();

    // After a project was opened or imported: its first node is shown.
    void ProjectLoaded();
    void SelectItem(TItem* item);
    void RefreshRow(TItem* item);
    void RefreshView();
    void UpdateCommandStates();
    TItem* CurrentItem() const;
    void SetListProgress(int percent);
    void SetListProgressText(const std::string& text);
    // Pages among them are read as HTML; files they refer to come along.
    html::TDropResult TakeDroppedFiles(const std::vector<std::string>& paths);

    // Commands (also what the menus run).
    TItem* NewItem(TItemKind kind);
    // Renames in place; false (after the message) when refused.
    bool RenameItem(TItem* item, const std::string& utf8Text);
    // Whether the items may be dropped on `target`; moving them there.
    bool CanMoveItems(const std::vector<TItem*>& items, TItem* target, bool fromList) const;
    void MoveItems(const std::vector<TItem*>& items, TItem* target);
    void DeleteSelected();
    void CopySelected();
    void CutSelected();
    void PasteIntoSelected();
    void SelectAll();
    void OpenCurrent();
    void OpenItem(TItem* item);
    void OpenSourceFolder();
    void OpenOutputFile();
    void OpenUrl();
    void CopyUrl();
    void MarkNotOutput();
    void ShowProperties();
    // "HTML出力" of the one selected page: written to a chosen file with
    // "FtpHtmlOnly", else exported with its files into a chosen folder.
    void WriteHtmlOfCurrent();
    // "参照情報": the current item's reference window, searched again.
    void ShowReferencesOfCurrent();
    void RefreshAllItems();
    void SetViewStyle(TListStyle style);
    TListStyle ViewStyle() const { return style_; }

    // What the window shows and which commands it allows.
    TListSelection Selection() const;
    TCommandStates States() const { return states_; }
    QAction* CommandAction(int index) const;
    QTreeView* Tree() const { return tree_; }
    QAbstractItemView* ListView() const;
    TFolderTreeModel& TreeModel() const { return *treeModel_; }
    TItemListModel& ListModel() const { return *listModel_; }
    // The items of the list's selected rows, in list order.
    std::vector<TItem*> SelectedRows() const;
    // "送る(&S)": the submenu of the row menu, filled each time it opens.
    QMenu* SendToMenu() const { return sendTo_; }
    void FillSendTo();
    // Starts a send-to target's command with the selected rows' files that
    // exist; nothing when none does.
    void SendSelectedTo(const std::string& exec);
    TItem* TreeItem() const;
    // Puts the keyboard focus on the tree or the list, as a click would.
    void FocusTree();
    void FocusList();
    // The toolbar buttons this window put on the main window.
    QAction* ToolbarButton(int index) const;

signals:
    // The window became the one the toolbars act on.
    void activated();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QAction* AddCommand(QMenu* menu, int index, const char* caption, void (TFormList::*slot)());
    void BuildMenus();
    void BuildViews();
    void BuildContextMenus();
    void BuildToolbars();
    void TreeSelectionChanged();
    void EnsureTreeSelection();
    void ShowContextMenu(QAbstractItemView* view, const QPoint& pos);
    void RefreshCaption();
    void StoreViewSettings();
    void RestoreViewSettings();
    std::vector<TItem*> CommandItems() const;
    void UpdateReferrersOf(const std::vector<TItem*>& items);
    // The delete after its first question: links, then the items.
    void DeleteItems(std::vector<TItem*> items);
    // Output settings for pages written from the list.
    TOutputOptions OutputOptions() const;
    void ConfigureListView(TListStyle style);
    bool Busy() const { return destroying_; }

    TProject& project_;
    IListHost* main_ = nullptr;
    std::unique_ptr<TModelHandlers> handlers_;
    // Reads the HTML of pages taken in while the window shows the project.
    std::unique_ptr<html::THtmlImporter> importer_;
    TFolderTreeModel* treeModel_ = nullptr;
    TItemListModel* listModel_ = nullptr;
    std::unique_ptr<TItemViews> views_;
    QSplitter* splitter_ = nullptr;
    QTreeView* tree_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QListView* iconList_ = nullptr;   // large icons, small icons, list
    QTreeView* detailList_ = nullptr; // details
    TListStyle style_ = TListStyle::Details;
    std::map<int, QAction*> actions_;
    // On the main window's toolbars, which may go first.
    std::map<int, QPointer<QAction>> toolbarButtons_;
    bool ownStatusHooks_ = false;
    QActionGroup* styleGroup_ = nullptr;
    QAction* styleActions_[4] = {};
    QMenu* rowMenu_ = nullptr;
    QMenu* sendTo_ = nullptr;
    QMenu* emptyMenu_ = nullptr;
    QMenu* treeMenu_ = nullptr;
    TCommandStates states_;
    int progress_ = 0;
    std::string progressText_;
    bool destroying_ = false;
};

}  // namespace project::ui
