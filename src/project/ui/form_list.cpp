/*
 * Implements the file-list window: a folder tree on the left and, on the right, the items of the
 * tree's current node shown either as icons or as a detail table, with menus whose commands are
 * kept in actions_ by number. The factory reports changes to views_, which feeds both models; a
 * change of the tree's current node loads that node into the list model. Each command works on
 * Selection(), a snapshot of focus, tree node and selected rows. UpdateCommandStates turns that
 * snapshot into states_ and enables the actions, this window's toolbar buttons and the main
 * window's edit buttons to match. SetMainWindow attaches or detaches the host window, its status
 * hooks, toolbar buttons and shortcuts.
 */
#include "project/ui/form_list.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <algorithm>

#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "platform/folders.h"
#include "platform/send_to.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/messages.h"
#include "project/project.h"
#include "project/ui/file_list_texts.h"
#include "project/ui/form_find.h"
#include "project/ui/form_item_prop.h"
#include "project/ui/item_models.h"
#include "publish/ui/publish_commands.h"
#include "shell/command_table.h"
#include "shell/settings.h"
#include "site/page_heads.h"
#include "site/page_output.h"

namespace project::ui {

using platform::TAnswer;
using platform::TButtons;
using platform::TIcon;

namespace {

// Turns a UTF-8 literal into a QString; every caption in this file goes through it.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Commands whose work arrives with later parts of the editor (the document
// settings dialog, the uploader): their states are computed, but they stay
// disabled until then.
constexpr int kHtmlOutput = 17, kFtpLogin = 45, kFtpUpdate = 46, kFtpUpdateAll = 47, kReferences = 48,
              kDocumentSettings = 180;

// Ties a command number in actions_ to its caption and to the kind of item NewItem creates for it.
struct TNewCommand {
    int index;
    const char* caption;
    TItemKind kind;
};
// BuildMenus adds these to the "新規作成" menu and BuildToolbars gives each a button, in this order;
// itemIcons there has one icon per entry, in the same order.
constexpr TNewCommand kNewCommands[] = {
    {35, "ﾎｰﾑ(&H)...", TItemKind::Home},   {36, "ﾌｫﾙﾀﾞ(&F)", TItemKind::Folder},
    {37, "ﾍﾟｰｼﾞ(&P)...", TItemKind::Page}, {38, "画像(&I)...", TItemKind::Image},
    {39, "ｻｳﾝﾄﾞ(&S)...", TItemKind::Sound}, {40, "ﾌｧｲﾙ(&L)...", TItemKind::File},
};
// Indexed by the TListStyle value: entry i becomes command 49 + i and styleActions_[i].
constexpr const char* kStyleCaptions[] = {"大きいｱｲｺﾝ(&G)", "小さいｱｲｺﾝ(&M)", "一覧(&L)", "詳細(&D)"};

// Strips bytes at or below a space from both ends. The bytes are compared as unsigned, so those at
// 0x80 and above in multi-byte text are kept. Example: "  a b\t" gives "a b", and an all-blank
// string gives an empty one.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}

// The main window's status panel and progress for the uploader commands.
publish::ui::TStatusSink MainStatus(IListHost* main) {
    // Without a main window the sink has no callbacks.
    if (!main) return {};
    return {[main](const std::string& text) { main->ShowStatus(text); },
            [main](int percent) { main->ShowProgress(percent); }};
}

// The program that shows a folder with the file selected, as the Windows
// explorer did with "/n,/select,".
bool ShowInFolder(const std::string& path) { return platform::Services().shell->ShowInFolder(path); }

// Sets the wait cursor for the life of a scope; the destructor restores it even when an exception
// leaves that scope.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---------------------------------------------------------------- creation

TFormList::TFormList(TProject& project, QWidget* parent)
    : QMainWindow(parent), project_(project), handlers_(std::make_unique<TModelHandlers>()) {
    setObjectName("TFormList");
    setWindowTitle(Q(kListCaption));
    setAcceptDrops(true);
    // RestoreViewSettings reads width() to split the window, so the size is set first.
    resize(480, 400);

    // Both models share these handlers. toStdString yields UTF-8, which is what RenameItem
    // expects.
    handlers_->rename = [this](TItem* item, const QString& text) { return RenameItem(item, text.toStdString()); };
    // With apply false the models only ask whether a drop is allowed; with apply true the move is
    // made, and the answer is then always true.
    handlers_->move = [this](const std::vector<TItem*>& items, TItem* target, bool fromList, bool apply) {
        if (!apply) return CanMoveItems(items, target, fromList);
        MoveItems(items, target);
        return true;
    };
    // The paths are copied into a vector captured by value, because the queued lambda runs after
    // the QStringList is gone.
    handlers_->filesDropped = [this](const QStringList& paths) {
        std::vector<std::string> list;
        for (const QString& path : paths) list.push_back(path.toStdString());
        // After the drag has ended: the intake may ask questions.
        QMetaObject::invokeMethod(this, [this, list] { TakeDroppedFiles(list); }, Qt::QueuedConnection);
    };
    // The importer works on the same factory; the destructor frees it before the window goes.
    importer_ = std::make_unique<html::THtmlImporter>(Factory());
    treeModel_ = new TFolderTreeModel(Factory(), *handlers_, this);
    listModel_ = new TItemListModel(Factory(), *handlers_, this);
    views_ = std::make_unique<TItemViews>(*treeModel_, *listModel_);
    // views_ receives the factory's change notifications and passes them to both models; the
    // destructor clears this before views_ is freed.
    Factory().SetObserver(views_.get());

    // The order matters. BuildMenus fills actions_ and styleActions_, which BuildContextMenus and
    // UpdateCommandStates index directly, and RestoreViewSettings calls SetViewStyle, which checks
    // a style action.
    BuildViews();
    BuildMenus();
    BuildContextMenus();
    RestoreViewSettings();
    ApplyShortcuts();
    // Puts the first root node in the tree's current position, so the list shows a folder from the
    // start.
    EnsureTreeSelection();
    UpdateCommandStates();
}

TFormList::~TFormList() {
    destroying_ = true;
    // Reads the splitter and header sizes, so it has to run while those widgets still exist.
    StoreViewSettings();
    // Detached so the factory no longer calls into views_ once it is freed.
    Factory().SetObserver(nullptr);
    importer_.reset();
    // Toolbar buttons on the main window lead here; they go with us.
    SetMainWindow(nullptr);
}

TItemFactory& TFormList::Factory() { return project_.Factory(); }

void TFormList::BuildViews() {
    splitter_ = new QSplitter(this);
    tree_ = new QTreeView(splitter_);
    tree_->setObjectName("TreeView");
    tree_->setModel(treeModel_);
    tree_->setHeaderHidden(true);
    // Names are edited with the edit key or a click on an already selected node; the tree has no
    // double-click action.
    tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tree_->setDragEnabled(true);
    tree_->setAcceptDrops(true);
    tree_->setDropIndicatorShown(true);
    tree_->setDragDropMode(QAbstractItemView::DragDrop);
    tree_->setDefaultDropAction(Qt::MoveAction);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree's keys and focus changes pass through eventFilter.
    tree_->installEventFilter(this);

    stack_ = new QStackedWidget(splitter_);
    iconList_ = new QListView(stack_);
    iconList_->setObjectName("ListView");
    detailList_ = new QTreeView(stack_);
    detailList_->setObjectName("ListViewDetails");
    detailList_->setRootIsDecorated(false);
    detailList_->setItemsExpandable(false);
    detailList_->setUniformRowHeights(true);
    // Both list views show listModel_ and share the same behaviour; the stack shows one of them at
    // a time, chosen by SetViewStyle.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconList_),
                                    static_cast<QAbstractItemView*>(detailList_)}) {
        view->setModel(listModel_);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
        view->setDragEnabled(true);
        view->setAcceptDrops(true);
        view->setDropIndicatorShown(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        // With overwrite mode a drop on a row goes to that row's item, not between rows, so items
        // move into folders.
        view->setDragDropOverwriteMode(true);
        view->setDefaultDropAction(Qt::MoveAction);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        view->installEventFilter(this);
        // OpenCurrent does something only when exactly one row is selected.
        connect(view, &QAbstractItemView::doubleClicked, this, [this] { OpenCurrent(); });
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& pos) { ShowContextMenu(view, pos); });
        stack_->addWidget(view);
    }
    // One selection for both list views, so a change of style keeps it.
    detailList_->setSelectionModel(iconList_->selectionModel());
    connect(iconList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateCommandStates(); });
    // A change of the selection or of the current row both refresh the command states.
    connect(iconList_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateCommandStates(); });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { TreeSelectionChanged(); });
    connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A right click selects the node under the mouse.
        QModelIndex index = tree_->indexAt(pos);
        // A right click on empty space leaves the current node as it is.
        if (index.isValid()) tree_->setCurrentIndex(index);
        ShowContextMenu(tree_, pos);
    });
    // Queued so that EnsureTreeSelection runs after the insertion has finished and the new rows
    // have valid indexes.
    connect(treeModel_, &QAbstractItemModel::rowsInserted, this,
            [this] { QMetaObject::invokeMethod(this, [this] { EnsureTreeSelection(); }, Qt::QueuedConnection); });
    // A reset clears the current index, so the first root is chosen again right away.
    connect(treeModel_, &QAbstractItemModel::modelReset, this, [this] { EnsureTreeSelection(); });
    splitter_->addWidget(tree_);
    splitter_->addWidget(stack_);
    // The list side takes any extra width when the window grows.
    splitter_->setStretchFactor(1, 1);
    setCentralWidget(splitter_);
}

// Registers an action under its number; the number ties it to shortcuts (CommandKey), states,
// toolbar buttons and context menus. An action without a slot starts disabled, and callers that
// connect their own lambda enable it afterwards. A number used twice replaces the earlier entry in
// actions_.
QAction* TFormList::AddCommand(QMenu* menu, int index, const char* caption, void (TFormList::*slot)()) {
    auto* action = new QAction(Q(caption), this);
    if (menu) menu->addAction(action);
    if (slot) connect(action, &QAction::triggered, this, slot);
    else action->setEnabled(false);
    actions_[index] = action;
    return action;
}

void TFormList::BuildMenus() {
    QMenu* edit = menuBar()->addMenu(Q("編集(&E)"));
    AddCommand(edit, 12, "切り取り(&T)", &TFormList::CutSelected);
    AddCommand(edit, 13, "ｺﾋﾟｰ(&C)", &TFormList::CopySelected);
    AddCommand(edit, 14, "貼り付け(&P)", &TFormList::PasteIntoSelected);
    AddCommand(edit, 15, "削除(&D)", &TFormList::DeleteSelected);
    AddCommand(edit, 16, "すべて選択(&L)", &TFormList::SelectAll);
    edit->addSeparator();
    // Command 17 sits at the end of the edit menu.
    AddCommand(edit, kHtmlOutput, "HTML出力(&O)...", &TFormList::WriteHtmlOfCurrent);

    QMenu* list = menuBar()->addMenu(Q("ﾌｧｲﾙﾘｽﾄ(&L)"));
    QMenu* create = list->addMenu(Q("新規作成(&N)"));
    create->setObjectName("menuNew");
    for (const TNewCommand& command : kNewCommands) {
        // No slot is given, so AddCommand disables the action; it is enabled again because the
        // lambda below does the work.
        QAction* action = AddCommand(create, command.index, command.caption, nullptr);
        action->setEnabled(true);
        TItemKind kind = command.kind;
        // Each action captures its own kind by value.
        connect(action, &QAction::triggered, this, [this, kind] { NewItem(kind); });
    }
    list->addSeparator();
    AddCommand(list, 41, "開く(&O)...", &TFormList::OpenCurrent);
    AddCommand(list, 181, "参照元ﾌｧｲﾙのﾌｫﾙﾀﾞを開く(&B)...", &TFormList::OpenSourceFolder);
    AddCommand(list, 42, "出力ﾌｧｲﾙを開く(&U)...", &TFormList::OpenOutputFile);
    AddCommand(list, 43, "URLを開く(&L)...", &TFormList::OpenUrl);
    AddCommand(list, 44, "URLをｺﾋﾟｰ(&C)", &TFormList::CopyUrl);
    list->addSeparator();
    // These three get no slot here; their lambdas are connected below and UpdateCommandStates sets
    // their enabled state.
    AddCommand(list, kFtpLogin, "FTPﾛｸﾞｲﾝ(&F)...", nullptr);
    AddCommand(list, kFtpUpdate, "FTP自動更新(&A)", nullptr);
    AddCommand(list, kFtpUpdateAll, "全ﾎｰﾑのFTP自動更新(&T)", nullptr);
    // The uploader commands act on the tree's home.
    connect(actions_[kFtpLogin], &QAction::triggered, this, [this] {
        // Does nothing unless the tree's current node is a home.
        if (auto* home = dynamic_cast<TItemHome*>(TreeItem()))
            publish::ui::FtpLogin(publish::ui::UploaderStartFromOptions(), *home);
    });
    connect(actions_[kFtpUpdate], &QAction::triggered, this, [this] {
        if (auto* home = dynamic_cast<TItemHome*>(TreeItem()))
            publish::ui::FtpUpdate(publish::ui::UploaderStartFromOptions(), Factory(), *home, MainStatus(main_));
    });
    connect(actions_[kFtpUpdateAll], &QAction::triggered, this, [this] {
        // Covers every home, so it needs no selection.
        publish::ui::FtpUpdateAll(publish::ui::UploaderStartFromOptions(), Factory(), MainStatus(main_));
    });
    list->addSeparator();
    AddCommand(list, kReferences, "参照情報(&E)...", &TFormList::ShowReferencesOfCurrent);
    QMenu* view = list->addMenu(Q("表示(&V)"));
    view->setObjectName("menuView");
    // The group is exclusive, so only one style is checked at a time.
    styleGroup_ = new QActionGroup(this);
    for (int i = 0; i < 4; ++i) {
        // These are commands 49 to 52.
        QAction* action = AddCommand(view, 49 + i, kStyleCaptions[i], nullptr);
        action->setEnabled(true);
        action->setCheckable(true);
        styleGroup_->addAction(action);
        styleActions_[i] = action;
        connect(action, &QAction::triggered, this, [this, i] { SetViewStyle(static_cast<TListStyle>(i)); });
    }
    // The check is set again each time the menu opens, so it follows style_ however the style was
    // last changed.
    connect(view, &QMenu::aboutToShow, this,
            [this] { styleActions_[static_cast<int>(style_)]->setChecked(true); });
    // Re-sorts the list model.
    AddCommand(list, 53, "ｱｲｺﾝの整列(&I)", nullptr)->setEnabled(true);
    connect(actions_[53], &QAction::triggered, this, [this] { listModel_->Resort(); });
    AddCommand(list, 179, "未出力にする(&J)", &TFormList::MarkNotOutput);
    list->addSeparator();
    QAction* rename = AddCommand(list, 54, "名前の変更(&M)", nullptr);
    connect(rename, &QAction::triggered, this, [this] {
        // Starts the name editor in whichever part has focus: the tree's current node or the
        // list's current row.
        Selection().treeFocused ? tree_->edit(tree_->currentIndex()) : ListView()->edit(ListView()->currentIndex());
    });
    // No slot, so the action stays disabled.
    AddCommand(list, kDocumentSettings, "文書設定(&D)...", nullptr);
    AddCommand(list, 55, "ﾌﾟﾛﾊﾟﾃｨ(&P)...", &TFormList::ShowProperties);
    list->addSeparator();
    AddCommand(list, 56, "最新の情報に更新(&R)", &TFormList::RefreshAllItems);
}

void TFormList::BuildContextMenus() {
    // A negative number inserts a separator; any other number adds the shared action from
    // actions_, so one QAction, and one enabled state, appears in every menu that lists it.
    auto add = [this](QMenu* menu, std::initializer_list<int> indexes) {
        for (int index : indexes) {
            if (index < 0) menu->addSeparator();
            else menu->addAction(actions_[index]);
        }
    };
    rowMenu_ = new QMenu(this);
    // Shown for a right click on a list row.
    add(rowMenu_, {41, 181, 42, 43, 44});
    sendTo_ = rowMenu_->addMenu(Q("送る(&S)"));
    sendTo_->setObjectName("menuSendTo");
    connect(sendTo_, &QMenu::aboutToShow, this, &TFormList::FillSendTo);
    add(rowMenu_, {-1, kReferences, -1, 12, 13, 15, -1, 179, 54, kHtmlOutput, kDocumentSettings, 55});
    emptyMenu_ = new QMenu(this);
    // The "表示" and "新規作成" menus are found by the object names BuildMenus gave them, so BuildMenus
    // must run first; the same QMenu objects then appear in both places.
    emptyMenu_->addMenu(findChild<QMenu*>("menuView"));
    add(emptyMenu_, {53, -1, 14, 16, -1});
    emptyMenu_->addMenu(findChild<QMenu*>("menuNew"));
    treeMenu_ = new QMenu(this);
    // Shown for a right click in the tree.
    add(treeMenu_, {42, 43, 44, -1, kFtpLogin, kFtpUpdate, kReferences, -1, 12, 13, 15, 54, kDocumentSettings, 55});
}

void TFormList::ShowContextMenu(QAbstractItemView* view, const QPoint& pos) {
    // Focus moves first, so that Selection() and the states computed below describe the view that
    // was clicked.
    if (view == tree_) FocusTree();
    else FocusList();
    // The tree gets treeMenu_, a list row gets rowMenu_, and empty list space gets emptyMenu_.
    QMenu* menu = view == tree_ ? treeMenu_ : (view->indexAt(pos).isValid() ? rowMenu_ : emptyMenu_);
    UpdateCommandStates();
    menu->popup(view->viewport()->mapToGlobal(pos));
}

// Undoes the previous attachment first (hooks this window installed, toolbar buttons), so calling
// it with nullptr, as the destructor does, detaches the window completely.
void TFormList::SetMainWindow(IListHost* main) {
    TProjectHooks& hooks = Factory().Hooks();
    // Clears only the hooks this window installed itself; hooks set elsewhere are left as they
    // are.
    if (ownStatusHooks_) {
        hooks.status = nullptr;
        hooks.progress = nullptr;
        ownStatusHooks_ = false;
    }
    // The buttons added to the main window's toolbars are deleted here; the source actions stay.
    for (auto& [index, button] : toolbarButtons_) delete button;
    toolbarButtons_.clear();
    main_ = main;
    if (!main_) return;
    // Long item operations report in the main window's status bar.
    if (!hooks.status && !hooks.progress) {
        hooks.status = [main](const std::string& text) { main->ShowStatus(text); };
        hooks.progress = [main](int percent) { main->ShowProgress(percent); };
        ownStatusHooks_ = true;
    }
    BuildToolbars();
    // The main window's cut, copy and paste buttons (12 to 14) are shared; each click is routed
    // here through the check below.
    for (int index : {12, 13, 14}) {
        QAction* button = main_->EditButton(index);
        if (!button) continue;
        connect(button, &QAction::triggered, this, [this, index] {
            // The buttons act on the page when a page window was used last.
            if (main_->WorkingWindow() && main_->WorkingWindow() != this) return;
            if (index == 12) CutSelected();
            if (index == 13) CopySelected();
            if (index == 14) PasteIntoSelected();
        });
    }
    if (QAction* image = main_->CommandAction(6)) {  // "FTPｲﾒｰｼﾞ出力(&T)..."
        image->setEnabled(true);
        connect(image, &QAction::triggered, this, [this] { publish::ui::ShowFtpImageDialog(Factory(), this); });
    }
    // Key sequences now come from the main window's key table.
    ApplyShortcuts();
    UpdateCommandStates();
}

void TFormList::BuildToolbars() {
    QStyle* style = this->style();
    QToolBar* items = main_->ItemToolbar();
    // One standard icon per entry of kNewCommands, in the same order.
    const QStyle::StandardPixmap itemIcons[] = {QStyle::SP_DirHomeIcon, QStyle::SP_DirIcon,
                                                QStyle::SP_FileDialogContentsView, QStyle::SP_DesktopIcon,
                                                QStyle::SP_MediaVolume, QStyle::SP_FileIcon};
    for (size_t i = 0; i < std::size(kNewCommands); ++i) {
        QAction* source = actions_[kNewCommands[i].index];
        QAction* button = items->addAction(style->standardIcon(itemIcons[i]), source->text());
        // The button only triggers the source action; UpdateCommandStates copies the source's
        // enabled state to it through toolbarButtons_.
        connect(button, &QAction::triggered, source, &QAction::trigger);
        toolbarButtons_[kNewCommands[i].index] = button;
    }
    QToolBar* list = main_->FileListToolbar();
    struct TButton {
        int index;
        QStyle::StandardPixmap icon;
    };
    // -155 marks the main window's own command 155, not an action of this window. It is not stored
    // in toolbarButtons_, so UpdateCommandStates leaves its state alone.
    for (const TButton& b : {TButton{55, QStyle::SP_FileDialogDetailedView}, TButton{kFtpUpdate, QStyle::SP_ArrowUp},
                             TButton{-155, QStyle::SP_DirOpenIcon}, TButton{kFtpLogin, QStyle::SP_DriveNetIcon},
                             TButton{42, QStyle::SP_DialogOpenButton}, TButton{43, QStyle::SP_BrowserReload}}) {
        if (b.index == -155) {
            // "ﾌｧｲﾙﾘｽﾄ" is the main window's own command.
            if (QAction* show = main_->CommandAction(155)) {
                show->setIcon(style->standardIcon(b.icon));
                list->addAction(show);
            }
            continue;
        }
        QAction* source = actions_[b.index];
        QAction* button = list->addAction(style->standardIcon(b.icon), source->text());
        connect(button, &QAction::triggered, source, &QAction::trigger);
        toolbarButtons_[b.index] = button;
    }
}

// Returns nullptr when no button was made for that number.
QAction* TFormList::ToolbarButton(int index) const {
    auto it = toolbarButtons_.find(index);
    return it == toolbarButtons_.end() ? nullptr : it->second;
}

// Returns nullptr for a number that AddCommand never registered.
QAction* TFormList::CommandAction(int index) const {
    auto it = actions_.find(index);
    return it == actions_.end() ? nullptr : it->second;
}

void TFormList::ApplyShortcuts() {
    // Without a main window every shortcut is cleared.
    for (auto& [index, action] : actions_) action->setShortcut(main_ ? main_->CommandKey(index) : QKeySequence());
}

// ---------------------------------------------------------------- settings

void TFormList::RestoreViewSettings() {
    const shell::TSettings& settings = shell::Settings();
    // A width of zero or less falls back to 160; the list gets the rest, but at least 100.
    // Example: window 480 and tree 160 give sizes {160, 320}.
    int treeWidth = settings.treeWidth > 0 ? settings.treeWidth : 160;
    splitter_->setSizes({treeWidth, std::max(width() - treeWidth, 100)});
    // Only the first three detail columns are stored and restored; a stored zero keeps the default
    // width.
    for (int i = 0; i < 3; ++i) {
        if (settings.listWidth[static_cast<size_t>(i)] > 0) {
            detailList_->header()->resizeSection(i, settings.listWidth[static_cast<size_t>(i)]);
        }
    }
    // The stored style is clamped to 0..3, so it always names one of the four style actions.
    SetViewStyle(static_cast<TListStyle>(std::clamp(settings.listStyle, 0, 3)));
}

void TFormList::StoreViewSettings() {
    shell::TSettings& settings = shell::Settings();
    // value(0, …) keeps the old width when the splitter reports no sizes.
    settings.treeWidth = splitter_->sizes().value(0, settings.treeWidth);
    settings.listStyle = static_cast<int>(style_);
    for (int i = 0; i < 3; ++i) settings.listWidth[static_cast<size_t>(i)] = detailList_->header()->sectionSize(i);
}

// Only iconList_ is configured here; the Details style uses detailList_ as it was set up in
// BuildViews.
void TFormList::ConfigureListView(TListStyle style) {
    switch (style) {
        case TListStyle::LargeIcons:
            iconList_->setViewMode(QListView::IconMode);
            iconList_->setIconSize(QSize(32, 32));
            // A fixed grid keeps icons where a user (or a test) expects them.
            iconList_->setGridSize(QSize(96, 72));
            iconList_->setFlow(QListView::LeftToRight);
            break;
        case TListStyle::SmallIcons:
            iconList_->setViewMode(QListView::ListMode);
            iconList_->setIconSize(QSize(16, 16));
            iconList_->setGridSize(QSize(160, 22));
            iconList_->setFlow(QListView::LeftToRight);
            break;
        case TListStyle::List:
        case TListStyle::Details:
            iconList_->setViewMode(QListView::ListMode);
            iconList_->setIconSize(QSize(16, 16));
            // An empty size drops the grid, so the items' own sizes decide the layout.
            iconList_->setGridSize(QSize());
            iconList_->setFlow(QListView::TopToBottom);
            break;
    }
    // Drops land on items, never between them, whatever the mode.
    iconList_->setMovement(QListView::Static);
    // A static list turns dragging off; items still move into folders.
    iconList_->setDragEnabled(true);
    iconList_->viewport()->setAcceptDrops(true);
    // With wrapping and Adjust, the list lays itself out again when the window is resized.
    iconList_->setWrapping(true);
    iconList_->setResizeMode(QListView::Adjust);
    iconList_->setDragDropMode(QAbstractItemView::DragDrop);
    iconList_->setDragDropOverwriteMode(true);
}

void TFormList::SetViewStyle(TListStyle style) {
    // Read before the views are swapped, because the hidden view loses focus.
    bool hadFocus = ListView()->hasFocus();
    style_ = style;
    // The detail table needs no configuration.
    if (style != TListStyle::Details) ConfigureListView(style);
    stack_->setCurrentWidget(style == TListStyle::Details ? static_cast<QWidget*>(detailList_) : iconList_);
    // The check lets this run even when no action is stored for that style.
    if (styleActions_[static_cast<int>(style)]) styleActions_[static_cast<int>(style)]->setChecked(true);
    if (hadFocus) ListView()->setFocus();
}

// Returns the visible one of the two list views; both share one selection.
QAbstractItemView* TFormList::ListView() const {
    return style_ == TListStyle::Details ? static_cast<QAbstractItemView*>(detailList_) : iconList_;
}

// ---------------------------------------------------------------- selection

void TFormList::EnsureTreeSelection() {
    // Acts only when no node is current and the tree has rows; otherwise the user's choice stays.
    if (Busy() || tree_->currentIndex().isValid() || treeModel_->rowCount() == 0) return;
    tree_->setCurrentIndex(treeModel_->index(0, 0));
}

// Unlike EnsureTreeSelection, this always moves to the first root, even when another node is
// current, and then reloads the list.
void TFormList::ProjectLoaded() {
    if (treeModel_->rowCount() == 0) return;
    tree_->setCurrentIndex(treeModel_->index(0, 0));
    RefreshView();
}

void TFormList::TreeSelectionChanged() {
    if (Busy()) return;
    TItem* item = TreeItem();
    // The folder is set only when it differs, so repeated current-change signals do not reload the
    // list.
    if (item != listModel_->Folder()) listModel_->SetFolder(item);
    UpdateCommandStates();
}

TItem* TFormList::TreeItem() const { return treeModel_->ItemAt(tree_->currentIndex()); }

// Sorted by row, so the order follows the display and not the order of clicks; rows with no item
// are skipped.
std::vector<TItem*> TFormList::SelectedRows() const {
    std::vector<TItem*> rows;
    QModelIndexList indexes = iconList_->selectionModel()->selectedRows();
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : indexes) {
        if (TItem* item = listModel_->ItemAt(index)) rows.push_back(item);
    }
    return rows;
}

// Snapshot of focus, tree node and list rows, which ComputeCommandStates and the commands work
// from.
TListSelection TFormList::Selection() const {
    TListSelection s;
    QWidget* focus = focusWidget();
    s.treeItem = TreeItem();
    s.treeFocused = focus == tree_;
    s.listFocused = focus == iconList_ || focus == detailList_;
    s.rows = SelectedRows();
    TItem* focused = listModel_->ItemAt(iconList_->selectionModel()->currentIndex());
    // The current row counts only when it is selected; otherwise the first selected row is used,
    // or nullptr when none is selected. Example: rows {A, B} selected and C current gives A.
    s.focusedRow = focused && std::find(s.rows.begin(), s.rows.end(), focused) != s.rows.end()
                       ? focused
                       : (s.rows.empty() ? nullptr : s.rows.front());
    return s;
}

TItem* TFormList::CurrentItem() const { return project::ui::CurrentItem(Selection()); }

void TFormList::FocusTree() { tree_->setFocus(Qt::OtherFocusReason); }
void TFormList::FocusList() { ListView()->setFocus(Qt::OtherFocusReason); }

// A root folder node (no parent) is selected in the tree. Any other item shows its parent folder
// in the tree and is selected alone in the list.
void TFormList::SelectItem(TItem* item) {
    if (!item) return;
    TItem* node = item->IsFolderKind() ? item : item->Parent();
    if (!item->IsFolderKind() || item->Parent()) {
        // An item of the list: show its folder, then the row alone.
        TItem* folder = item->Parent();
        QModelIndex folderIndex = treeModel_->IndexOf(folder);
        if (folderIndex.isValid()) tree_->setCurrentIndex(folderIndex);
        // Looked up after the tree has changed, because the new current node loads the list model
        // through TreeSelectionChanged.
        QModelIndex row = listModel_->IndexOf(item);
        if (row.isValid()) {
            iconList_->selectionModel()->setCurrentIndex(
                row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            ListView()->scrollTo(row);
            FocusList();
            UpdateCommandStates();
            return;
        }
        // When the row is not in the list, the parent folder is selected in the tree instead.
        node = folder;
    }
    QModelIndex index = treeModel_->IndexOf(node);
    if (index.isValid()) tree_->setCurrentIndex(index);
    FocusTree();
    UpdateCommandStates();
}

// A null item is ignored.
void TFormList::RefreshRow(TItem* item) {
    if (item) listModel_->Changed(*item);
}

void TFormList::RefreshView() {
    if (Busy()) return;
    listModel_->SetFolder(TreeItem());
    UpdateCommandStates();
}

// Builds the context from the clipboard formats, a setting and file existence, then computes
// states_ from Selection(). DeleteSelected reads states_ through States(), so callers refresh it
// before they delete.
void TFormList::UpdateCommandStates() {
    if (Busy()) return;
    platform::IClipboard& clipboard = *platform::Services().clipboard;
    TStateContext context;
    context.clipboardHasItems = clipboard.HasFormat(kItemFormat);
    context.clipboardHasUrlItems = clipboard.HasFormat(kUrlItemFormat);
    context.autoFtp2 = shell::Settings().autoFtp2;
    context.pathExists = [](const std::string& path) {
        return common::FileExists(path) || common::DirectoryExists(path);
    };
    states_ = ComputeCommandStates(Selection(), context);
    const TCommandStates& c = states_;
    const std::pair<int, bool> enabled[] = {
        {12, c.cut}, {13, c.copy}, {14, c.paste}, {15, c.remove}, {16, c.selectAll}, {41, c.open},
        {181, c.openSourceFolder}, {42, c.openOutput}, {43, c.openUrl}, {44, c.copyUrl}, {179, c.markNotOutput},
        {54, c.rename}, {55, c.properties}, {kHtmlOutput, c.htmlOutput}, {kReferences, c.references && main_},
    };
    for (const auto& [index, on] : enabled) actions_[index]->setEnabled(on);
    // Not yet available: computed, shown disabled.
    for (int index : {kFtpLogin, kFtpUpdate, kFtpUpdateAll, kDocumentSettings}) actions_[index]->setEnabled(false);
    actions_[kFtpLogin]->setEnabled(c.ftpLogin);
    actions_[kFtpUpdate]->setEnabled(c.ftpUpdate);
    actions_[kFtpUpdateAll]->setEnabled(true);
    // Runs after the actions are set, because each button copies its action's state.
    for (auto& [index, button] : toolbarButtons_) {
        if (button) button->setEnabled(actions_[index]->isEnabled());
    }
    // The shared edit buttons follow this window only when it is the working window or no window
    // is.
    if (main_ && (!main_->WorkingWindow() || main_->WorkingWindow() == this)) {
        for (int index : {12, 13, 14}) {
            if (QAction* button = main_->EditButton(index)) button->setEnabled(actions_[index]->isEnabled());
        }
    }
}

// ---------------------------------------------------------------- progress

void TFormList::SetListProgress(int percent) {
    // The caption is refreshed only at 0 or 100, or when the percent moves into another step of
    // four. Example: 5 to 7 stays in step 1 and is skipped; 7 to 8 enters step 2 and refreshes.
    int last = progress_;
    progress_ = percent;
    if (percent != last && (percent == 0 || percent == 100 || percent / 4 != last / 4)) RefreshCaption();
}

void TFormList::SetListProgressText(const std::string& text) {
    progressText_ = text;
    RefreshCaption();
}

void TFormList::RefreshCaption() {
    QString caption = Q(kListCaption);
    if (!progressText_.empty()) caption += " " + QString::fromStdString(progressText_);
    // The percent appears only above zero, for example "… (42%)".
    if (progress_ > 0) caption = QString("%1 (%2%)").arg(caption).arg(progress_);
    setWindowTitle(caption);
}

// ---------------------------------------------------------------- new items and properties

TItem* TFormList::NewItem(TItemKind kind) {
    TItem* parent = TreeItem();
    // A home needs no parent; every other kind needs a current tree node.
    if (kind != TItemKind::Home && !parent) return nullptr;
    TItemFactory& factory = Factory();
    TItem* item = kind == TItemKind::Home ? factory.NewHome() : factory.NewOfKind(kind, parent);
    // The id is kept so that the item can be found again for deletion after the dialog.
    int32_t id = item->Id();
    TFormItemProp dialog(factory, item, true, this);
    dialog.SetUploaderIniPath(platform::UploaderDataFolder() + "Skyferry.ini");
    // On cancel the item that was just created is deleted again and nothing is returned.
    if (dialog.exec() != QDialog::Accepted) {
        factory.DeleteItem(factory.ItemById(id));
        return nullptr;
    }
    // A new folder becomes the tree's current node and is expanded.
    if (item->IsFolderKind()) {
        QModelIndex index = treeModel_->IndexOf(item);
        tree_->setCurrentIndex(index);
        tree_->expand(index);
    } else if (item->Kind() == TItemKind::Page && !item->InUrlTree()) {
        item->SetNeedsOutput(true);
        // The page's title comes from its comment, its charset from "DefCharset".
        const std::string title = item->GetComment();
        const std::string charset = shell::Settings().defCharset;
        THeadChange head;
        // THeadChange holds pointers; title and charset stay alive until ChangePageHead returns.
        head.title = &title;
        head.charset = &charset;
        ChangePageHead(factory, static_cast<TItemPage&>(*item), head);
        if (main_) main_->OpenPageWindow(id);
    }
    factory.MarkChanged();
    RefreshView();
    return item;
}

// Rebuilt each time the menu opens, so it lists what the send-to folder holds now; an empty folder
// gives one disabled "(なし)" entry.
void TFormList::FillSendTo() {
    sendTo_->clear();
    const std::vector<platform::TSendToTarget> targets = platform::ListSendToTargets(platform::SendToFolder());
    if (targets.empty()) {
        sendTo_->addAction(Q("(なし)"))->setEnabled(false);
        return;
    }
    for (const platform::TSendToTarget& target : targets) {
        QAction* action = sendTo_->addAction(QIcon::fromTheme(QString::fromStdString(target.icon)),
                                             QString::fromStdString(target.name));
        // exec is captured by value for each entry.
        connect(action, &QAction::triggered, this, [this, exec = target.exec] { SendSelectedTo(exec); });
    }
}

// Sends only non-home items whose source file exists. In each command, the first element is the
// program and the rest are its arguments.
void TFormList::SendSelectedTo(const std::string& exec) {
    std::vector<std::string> files;
    for (TItem* item : SelectedRows()) {
        const std::string source = item->GetSourcePath();
        if (item->Kind() != TItemKind::Home && !source.empty() && common::FileExists(source)) files.push_back(source);
    }
    for (const std::vector<std::string>& command : platform::SendToCommands(exec, files)) {
        platform::Services().shell->StartProgram(command.front(), {command.begin() + 1, command.end()});
    }
}

void TFormList::ShowProperties() {
    TListSelection s = Selection();
    // Several items only when the list has focus and more than one row is selected; otherwise just
    // the current item.
    std::vector<TItem*> items = s.listFocused && s.rows.size() > 1 ? s.rows : std::vector<TItem*>{};
    if (items.empty()) {
        TItem* item = project::ui::CurrentItem(s);
        if (!item) return;
        items.push_back(item);
    }
    std::vector<int32_t> ids;
    for (TItem* item : items) ids.push_back(item->Id());
    // Rows are refreshed only when the dialog returns true and the list had focus; they are found
    // again by id.
    if (!ShowItemProperties(Factory(), ids, this) || !s.listFocused) return;
    for (int32_t id : ids) RefreshRow(Factory().ItemById(id));
}

void TFormList::UpdateReferrersOf(const std::vector<TItem*>& items) { AskUpdateReferrers(Factory(), items); }

// ---------------------------------------------------------------- rename

bool TFormList::RenameItem(TItem* item, const std::string& utf8Text) {
    // The URL folder and a null item are never renamed.
    if (!item || item->Kind() == TItemKind::UrlFolder) return false;
    TItemFactory& factory = Factory();
    try {
        auto sjis = common::Utf8ToSjisExact(Trim(utf8Text));
        if (!sjis) throw common::TUserError(common::Format(msg::kNotShiftJis, {Trim(utf8Text)}));
        const std::string name = *sjis;
        if (name == item->Name()) return true;
        if (item->InUrlTree()) {
            item->SetName(name);
            factory.MarkChanged();
            return true;
        }
        // Validate first: the question below runs under the old name.
        const std::string old = item->Name();
        item->SetName(name);
        item->SetName(old);
        // Homes and folders with an address of their own (non-empty UrlField) skip the referrer
        // question.
        bool ownAddress = item->Kind() == TItemKind::Folder && !item->UrlField().empty();
        // Referrers of the item and of everything below it are offered an update while the old
        // name still applies.
        if (item->Kind() != TItemKind::Home && !ownAddress) UpdateReferrersOf(WithEverythingBelow({item}));
        item->SetName(name);
        item->SetNeedsOutput(true);
        factory.MarkChanged();
        return true;
    } catch (const common::TUserError& error) {
        platform::Services().questions->Warn(error.what());
        return false;
    }
}

// ---------------------------------------------------------------- moving

bool TFormList::CanMoveItems(const std::vector<TItem*>& items, TItem* target, bool fromList) const {
    // From the list, only a plain Folder can be the target; from the tree, any folder kind can. No
    // item may drop onto itself, homes and the URL folder never move, and an item stays on its
    // side of the URL tree.
    if (items.empty() || !target) return false;
    if (fromList && target->Kind() != TItemKind::Folder) return false;
    if (!target->IsFolderKind()) return false;
    for (TItem* item : items) {
        if (item == target) return false;
        if (item->Kind() == TItemKind::Home || item->Kind() == TItemKind::UrlFolder) return false;
        if (item->InUrlTree() != target->InUrlTree()) return false;
    }
    return true;
}

// Works from ids, last to first, and finds each item and the target again before its move,
// skipping any that no longer exist.
void TFormList::MoveItems(const std::vector<TItem*>& items, TItem* target) {
    std::vector<int32_t> ids;
    for (TItem* item : items) ids.push_back(item->Id());
    int32_t targetId = target->Id();
    std::vector<TItem*> moved;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        TItem* item = Factory().ItemById(*it);
        TItem* to = Factory().ItemById(targetId);
        if (!item || !to) continue;
        try {
            Factory().MoveItem(item, to);
            // Only items outside the URL tree go to the referrer update.
            if (!item->InUrlTree()) moved.push_back(item);
        } catch (const common::TUserError& error) {
            platform::Services().questions->Warn(error.what());
        }
    }
    UpdateReferrersOf(WithEverythingBelow(moved));
    RefreshView();
}

// ---------------------------------------------------------------- delete, copy, paste

std::vector<TItem*> TFormList::CommandItems() const {
    TListSelection s = Selection();
    if (s.listFocused && !s.rows.empty()) return s.rows;
    if (s.treeItem) return {s.treeItem};
    return {};
}

void TFormList::DeleteSelected() {
    // States() is the cached result of the last UpdateCommandStates.
    if (!States().remove) return;
    platform::IQuestions& ask = *platform::Services().questions;
    if (ask.Ask(kDeleteQuestion, "", TButtons::OkCancel, TIcon::Question, TAnswer::Cancel) != TAnswer::Ok) return;
    // What to delete is taken before page windows close and focus moves.
    std::vector<TItem*> items = CommandItems();
    // The list selection is cleared before the items go.
    if (Selection().listFocused) iconList_->selectionModel()->clearSelection();
    // Page windows close with their edits stored and come back afterwards
    // where they were; the deleted pages stay closed.
    if (main_) main_->WithPagesClosed([&] { DeleteItems(items); });
    else DeleteItems(items);
}

// URL folders are dropped from the request. The unlink hook gets the whole subtree and the answer
// to whether links become plain addresses (Yes) or not.
void TFormList::DeleteItems(std::vector<TItem*> items) {
    platform::IQuestions& ask = *platform::Services().questions;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](TItem* i) { return i->Kind() == TItemKind::UrlFolder; }),
                items.end());
    if (items.empty()) return;
    std::vector<TItem*> collected = WithEverythingBelow(items);
    bool toUrl = ask.Ask(msg::kUnlinkQuestion, "", TButtons::YesNo, TIcon::Question, TAnswer::Yes) == TAnswer::Yes;
    if (auto& unlink = Factory().Hooks().unlinkAll) unlink(collected, toUrl);
    // By id: deleting a folder takes the rows below it along.
    std::vector<int32_t> ids;
    for (TItem* item : items) ids.push_back(item->Id());
    for (int32_t id : ids) Factory().DeleteItem(Factory().ItemById(id));
    Factory().MarkChanged();
    RefreshView();
}

void TFormList::CopySelected() {
    TListSelection s = Selection();
    std::vector<TItem*> items = CommandItems();
    if (items.empty()) return;
    // Applies when the tree has focus and its node is a home or the URL folder; the main window's
    // cut and copy buttons are then disabled and nothing is copied.
    if (!s.listFocused && (items.front()->Kind() == TItemKind::Home || items.front()->Kind() == TItemKind::UrlFolder)) {
        // Homes and the URL folder are not copied.
        if (main_) {
            for (int index : {12, 13}) {
                if (QAction* button = main_->EditButton(index)) button->setEnabled(false);
            }
        }
        return;
    }
    Factory().CopyItems(items);
    UpdateCommandStates();
}

void TFormList::CutSelected() {
    TListSelection s = Selection();
    std::vector<TItem*> items = CommandItems();
    if (items.empty()) return;
    // For such a node CopySelected refuses as well, so nothing is deleted.
    if (!s.listFocused && (items.front()->Kind() == TItemKind::Home || items.front()->Kind() == TItemKind::UrlFolder)) {
        CopySelected();
        return;
    }
    // The items go to the clipboard first. The states are refreshed, because DeleteSelected checks
    // the cached remove state.
    Factory().CopyItems(items);
    UpdateCommandStates();
    DeleteSelected();
}

void TFormList::PasteIntoSelected() {
    // Pastes always go into the tree's current node, whichever part has focus.
    TItem* target = TreeItem();
    if (!target) return;
    try {
        Factory().PasteItems(target);
    } catch (const common::TUserError& error) {
        platform::Services().questions->Warn(error.what());
    }
    RefreshView();
}

void TFormList::SelectAll() {
    FocusList();
    ListView()->selectAll();
    UpdateCommandStates();
}

// ---------------------------------------------------------------- opening

void TFormList::OpenCurrent() {
    TListSelection s = Selection();
    // Acts only when exactly one row is selected.
    if (s.rows.size() == 1) OpenItem(s.rows.front());
}

// Folders become the tree's current node, URL-tree items open their address, pages open in a page
// window, and any other item opens its source file.
void TFormList::OpenItem(TItem* item) {
    if (!item) return;
    platform::IShell& shell = *platform::Services().shell;
    if (item->IsFolderKind()) {
        QModelIndex index = treeModel_->IndexOf(item);
        if (index.isValid()) tree_->setCurrentIndex(index);
        return;
    }
    if (item->InUrlTree()) {
        // Item URLs are held in Shift-JIS and converted to UTF-8 for the shell.
        shell.OpenUrl(common::SjisToUtf8(item->GetUrl()));
        return;
    }
    if (item->Kind() == TItemKind::Page) {
        if (main_) main_->OpenPageWindow(item->Id());
        return;
    }
    if (!item->GetSourcePath().empty()) shell.OpenDocument(item->GetSourcePath());
}

void TFormList::OpenSourceFolder() {
    TItem* item = CurrentItem();
    if (item && !item->GetSourcePath().empty()) ShowInFolder(item->GetSourcePath());
}

void TFormList::OpenOutputFile() {
    TItem* item = CurrentItem();
    if (!item) return;
    std::string path = OutputPathOf(*item);
    if (!path.empty()) platform::Services().shell->OpenDocument(path);
}

void TFormList::OpenUrl() {
    if (TItem* item = CurrentItem()) platform::Services().shell->OpenUrl(common::SjisToUtf8(item->GetUrl()));
}

void TFormList::CopyUrl() {
    // The states are refreshed afterwards because the paste state depends on the clipboard's
    // formats.
    if (TItem* item = CurrentItem()) platform::Services().clipboard->SetData({{"", item->GetUrl()}});
    UpdateCommandStates();
}

void TFormList::MarkNotOutput() {
    for (TItem* item : SelectedRows()) {
        // Marks only pages outside the URL tree among the selected rows.
        if (item->Kind() == TItemKind::Page && !item->InUrlTree()) item->SetNeedsOutput(true);
    }
    // Every row is redrawn, so the marks show at once.
    listModel_->RefreshAllRows();
}

void TFormList::RefreshAllItems() {
    TWaitCursor wait;
    TItemFactory& factory = Factory();
    TProjectHooks& hooks = factory.Hooks();
    // Use counts come from the references of every stored page.
    if (hooks.refreshUseCounts) hooks.refreshUseCounts();
    const int count = factory.Count();
    for (int i = 0; i < count; ++i) {
        TItem* item = factory.Items(i);
        // Shows progress as "3/10" and similar.
        if (hooks.status) hooks.status(std::to_string(i + 1) + "/" + std::to_string(count));
        item->ResetSizeCache();
        if (item->Kind() == TItemKind::Image && common::FileExists(item->GetSourcePath())) {
            try {
                // Setting an existing image's source path to itself reads the file again; a
                // failure warns with the item's name and the loop goes on.
                item->SetSourcePath(item->GetSourcePath());
            } catch (const common::TUserError& error) {
                platform::Services().questions->Warn(common::SjisToUtf8(item->Name()) + "\r\n" + error.what());
            }
        }
    }
    // Clears the progress text when done.
    if (hooks.status) hooks.status("");
    RefreshView();
}

// ---------------------------------------------------------------- page output and references

TOutputOptions TFormList::OutputOptions() const {
    TOutputOptions options;
    const shell::TSettings& settings = shell::Settings();
    options.retCode = settings.retCode;
    options.tagLayout = settings.tagLayout;
    options.absUrl = settings.absUrl;
    options.packFolder = settings.packFolder;
    // A page open in an editor is written from there.
    options.openControl = project_.Factory().Hooks().openControl;
    return options;
}

void TFormList::WriteHtmlOfCurrent() {
    TListSelection s = Selection();
    // Acts only on a single selected page row in the focused list; pages in the URL tree are
    // skipped.
    auto* page = s.listFocused && s.rows.size() == 1 ? dynamic_cast<TItemPage*>(s.rows.front()) : nullptr;
    if (!page || page->InUrlTree()) return;
    platform::IQuestions& questions = *platform::Services().questions;
    const TOutputOptions options = OutputOptions();
    try {
        // With ftpHtmlOnly, a file is picked and only the HTML is written; otherwise a folder is
        // picked and the page is exported with its files.
        if (shell::Settings().ftpHtmlOnly) {
            const std::string proposed = OutputPathOf(*page);
            std::optional<std::string> path = questions.PickSaveFile(
                "", kHtmlFileFilter, common::ExtractFilePath(proposed), common::ExtractFileName(proposed));
            if (!path) return;
            TWaitCursor wait;
            WriteHtmlFile(Factory(), *page, *path, true, options);
        } else {
            std::optional<std::string> folder = questions.PickFolder("", "");
            if (!folder) return;
            TWaitCursor wait;
            ExportPageWithFiles(Factory(), *page, *folder, options);
        }
    } catch (const std::exception& error) {
        questions.Warn(error.what());
    }
    // The row is refreshed whether or not the write succeeded.
    RefreshRow(page);
}

void TFormList::ShowReferencesOfCurrent() {
    TItem* item = CurrentItem();
    if (!item || !main_) return;
    if (TFormFind* window = main_->ShowReferences(item->Id())) window->SearchAgain();
}

// ---------------------------------------------------------------- dropped files

html::TDropResult TFormList::TakeDroppedFiles(const std::vector<std::string>& paths) {
    // While importing, each file's name shows in the caption. Events other than user input are
    // processed so the window repaints, and the callback is removed afterwards.
    TWaitCursor wait;
    importer_->onFile = [this](const std::string& file) {
        SetListProgressText(common::ExtractFileName(file));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Dropped files go into the tree's current node.
    html::TDropResult report = importer_->TakeDroppedFiles(TreeItem(), paths);
    importer_->onFile = nullptr;
    SetListProgressText("");
    RefreshView();
    return report;
}

void TFormList::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormList::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Non-local URLs are ignored; a drop with no local files is not accepted.
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    // Uses the same handler as drops on the models, so the import is queued until the drag has
    // ended.
    handlers_->filesDropped(paths);
}

// ---------------------------------------------------------------- window events

void TFormList::closeEvent(QCloseEvent* event) { event->ignore(); }

// On activation the window becomes the working window, refreshes its states, redraws its rows
// unless the folder is in the URL tree, and emits activated.
void TFormList::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || Busy()) return;
    if (main_) main_->SetWorkingWindow(this);
    UpdateCommandStates();
    // Pages written or changed meanwhile show their state.
    if (!listModel_->Folder() || !listModel_->Folder()->InUrlTree()) listModel_->RefreshAllRows();
    emit activated();
}

bool TFormList::eventFilter(QObject* watched, QEvent* event) {
    auto* view = qobject_cast<QAbstractItemView*>(watched);
    if (view && event->type() == QEvent::FocusIn) {
        // Queued so that the focus change has finished before Selection() is read.
        QMetaObject::invokeMethod(this, [this] { UpdateCommandStates(); }, Qt::QueuedConnection);
    }
    // Keys of a name being edited belong to its edit box.
    QWidget* focus = QApplication::focusWidget();
    // A focused child of the view is its name editor; those keys pass through untouched.
    bool editing = view && focus && focus != view && view->isAncestorOf(focus);
    if (!view || event->type() != QEvent::KeyPress || editing) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool alt = key->modifiers() & Qt::AltModifier;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The states are refreshed first, because DeleteSelected checks the cached remove state.
    if (key->key() == Qt::Key_Delete) {
        UpdateCommandStates();
        DeleteSelected();
        return true;
    }
    if (enter && alt) {
        UpdateCommandStates();
        // Queued so that the dialog opens after the key event has been handled.
        QMetaObject::invokeMethod(this, [this] { ShowProperties(); }, Qt::QueuedConnection);
        return true;
    }
    if (view == tree_) {
        if (enter) {
            QModelIndex index = tree_->currentIndex();
            // Enter toggles expansion only for nodes with children, but the key is consumed either
            // way.
            if (treeModel_->rowCount(index) > 0) tree_->setExpanded(index, !tree_->isExpanded(index));
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (enter) {
        QMetaObject::invokeMethod(this, [this] { OpenCurrent(); }, Qt::QueuedConnection);
        return true;
    }
    // In the list, Backspace moves the tree to the parent of the current folder.
    if (key->key() == Qt::Key_Backspace) {
        TItem* node = TreeItem();
        if (node && node->Parent()) tree_->setCurrentIndex(treeModel_->IndexOf(node->Parent()));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace project::ui
