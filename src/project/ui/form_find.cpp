/*
 * Runs the reference window: a two-root tree of reference kinds on the left, the relation rows of
 * the selected node on the right, and a context menu of commands over those rows. Construction
 * builds the nodes and commands, then SetItem hands the item to the TReferenceSearch, and Search
 * refreshes the node captions and reselects the referrers root, whose ShowNode fills the list.
 * Every selection change recomputes which commands are enabled from the selected rows. Commands
 * that need the owner go through THandlers, and some fall back to the parent window when a handler
 * is empty. While a reference window is active, the main window's copy, cut and paste buttons are
 * disabled, and their earlier states are kept in file-level state shared by all such windows.
 */
#include "project/ui/form_find.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/services.h"
#include "project/item_factory.h"
#include "project/ui/command_states.h"
#include "project/ui/form_item_prop.h"
#include "project/ui/form_list.h"
#include "project/ui/item_models.h"
#include "project/ui/list_host.h"

namespace project::ui {

namespace {

// Data roles on tree items: the root index, the reference kind (-1 on a root node), and for list
// rows the index into rows_, which stays correct however the list is sorted later.
constexpr int kRootRole = Qt::UserRole + 1;
constexpr int kKindRole = Qt::UserRole + 2;
constexpr int kRowRole = Qt::UserRole + 3;

// Strings from the search and item models are read as UTF-8 here.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Open is offered only for an existing item outside the URL tree that is not a folder kind; null
// gives false.
bool Openable(const TItem* item) {
    return item && !item->InUrlTree() && !item->IsFolderKind();
}

// Main-window indexes of the copy, cut and paste buttons.
constexpr int kEditButtons[] = {12, 13, 14};

// Mail rows get the information icon, address rows and rows whose item is gone get the link icon,
// and the rest get the item's own icon.
QIcon RowIcon(const TRelationRow& row, const TItem* item) {
    QStyle* style = QApplication::style();
    if (row.icon == TRelationIcon::Mail) return style->standardIcon(QStyle::SP_MessageBoxInformation);
    if (row.icon == TRelationIcon::Address || !item) return style->standardIcon(QStyle::SP_FileLinkIcon);
    return ItemIcon(*item);
}

}  // namespace

// Order matters: the nodes, the commands and the currentItemChanged connection must all exist
// before SetItem, because Search writes into the kind nodes and selects a node, and the resulting
// FillList calls UpdateCommands, which looks commands up by caption.
TFormFind::TFormFind(TItemFactory& factory, TLinkMaintenance& links, int32_t itemId, QWidget* parent)
    : QWidget(parent, Qt::Window), factory_(factory), search_(factory, links) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(this);
    nodes_ = new QTreeWidget(split);
    nodes_->setHeaderHidden(true);
    list_ = new QTreeWidget(split);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({"名前", "URL"});
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Text order, case-sensitive, by the clicked column.
    list_->setSortingEnabled(true);
    // The list's actions become its context menu, so AddCommand only has to add each action to
    // list_.
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    status_ = new QLabel(this);
    layout->addWidget(split, 1);
    layout->addWidget(status_);
    BuildNodes();
    AddCommand("開く(&O)...", &TFormFind::OpenRow);
    AddCommand("出力ﾌｧｲﾙを開く(&U)...", &TFormFind::OpenOutput);
    AddCommand("URLを開く(&L)...", &TFormFind::OpenAddress);
    AddCommand("ﾌｧｲﾙﾘｽﾄ参照(&F)", &TFormFind::ShowInList);
    AddCommand("参照情報(&E)", &TFormFind::SearchRowItem);
    AddCommand("参照情報を別ｳｨﾝﾄﾞｳで開く(&A)...", &TFormFind::ShowRowElsewhere);
    AddCommand("再検索(&S)", &TFormFind::Search);
    AddCommand("プロパティ(&R)...", &TFormFind::RowProperties);
    connect(nodes_, &QTreeWidget::currentItemChanged, this, [this] { ShowNode(); });
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateCommands(); });
    // A double-click runs Open only while its action is enabled, so it follows the same rule as
    // the menu.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (QAction* open = Command("開く(&O)..."); open && open->isEnabled()) OpenRow();
    });
    SetItem(itemId);
    // A zero-delay timer clears fresh_ on the next pass of the event loop, after the call that
    // created the window has returned.
    QTimer::singleShot(0, this, [this] { fresh_ = false; });
}

void TFormFind::SearchAgain() {
    if (fresh_) return;
    Search();
}

// Gives back the main window's edit buttons if this window still rests them; otherwise
// SetEditButtonsIdle returns at once.
TFormFind::~TFormFind() { SetEditButtonsIdle(false); }

// Each action is owned by list_, runs the member through the pointer-to-member, and is also kept
// in commands_ for lookup by caption.
void TFormFind::AddCommand(const char* caption, void (TFormFind::*run)()) {
    auto* action = new QAction(QString::fromUtf8(caption), list_);
    connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
    list_->addAction(action);
    commands_.push_back(action);
}

// Linear search on the exact caption, access-key ampersand included; an unknown caption gives
// null.
QAction* TFormFind::Command(const QString& caption) const {
    for (QAction* a : commands_) {
        if (a->text() == caption) return a;
    }
    return nullptr;
}

// Two roots, each with kReferenceKinds children in kind order, so Search and SelectNode can reach
// a kind node as child(kind); Search replaces the kind captions later.
void TFormFind::BuildNodes() {
    for (int root = 0; root < 2; ++root) {
        auto* top = new QTreeWidgetItem(nodes_, {root == rrReferrers ? "ﾘﾝｸ元" : "ﾘﾝｸ先"});
        top->setData(0, kRootRole, root);
        top->setData(0, kKindRole, -1);
        for (int kind = 0; kind < kReferenceKinds; ++kind) {
            auto* node = new QTreeWidgetItem(top, {Q(ReferenceKindCaption(kind))});
            node->setData(0, kRootRole, root);
            node->setData(0, kKindRole, kind);
        }
        top->setExpanded(true);
    }
}

void TFormFind::SetItem(int32_t id) {
    search_.SetItem(id);
    setWindowTitle(Q(search_.Caption()));
    Search();
}

// The wait cursor is restored on both paths: the catch restores it and rethrows, so a failing
// search does not leave it set.
void TFormFind::Search() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        search_.Search();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    for (int root = 0; root < 2; ++root) {
        QTreeWidgetItem* top = nodes_->topLevelItem(root);
        for (int kind = 0; kind < kReferenceKinds; ++kind) top->child(kind)->setText(0, Q(search_.NodeCaption(root, kind)));
    }
    // With no current item, SelectNode always takes the setCurrentItem branch, so the change
    // signal redraws the root's text and list from the fresh results.
    nodes_->setCurrentItem(nullptr);
    SelectNode(rrReferrers, -1);
}

// Selecting the node that is already current emits no change signal, so ShowNode is called
// directly to refresh it.
void TFormFind::SelectNode(int root, int kind) {
    QTreeWidgetItem* top = nodes_->topLevelItem(root);
    QTreeWidgetItem* node = kind < 0 ? top : top->child(kind);
    if (nodes_->currentItem() == node) ShowNode();
    else nodes_->setCurrentItem(node);
}

// A root node (kind -1) shows its status text and an empty list.
void TFormFind::ShowNode() {
    QTreeWidgetItem* node = nodes_->currentItem();
    if (!node) return;
    const int root = node->data(0, kRootRole).toInt();
    const int kind = node->data(0, kKindRole).toInt();
    status_->setText(Q(search_.NodeText(root, kind)));
    FillList(root, kind);
}

// Rows are added unsorted and sorted once when sorting is turned back on; shownRoot_ records which
// root the rows belong to for OpenRow.
void TFormFind::FillList(int root, int kind) {
    list_->setSortingEnabled(false);
    list_->clear();
    rows_ = kind < 0 ? std::vector<TRelationRow>{} : search_.Rows(root, kind);
    shownRoot_ = root;
    for (size_t i = 0; i < rows_.size(); ++i) {
        auto* row = new QTreeWidgetItem(list_, {Q(rows_[i].name), Q(rows_[i].url)});
        row->setData(0, kRowRole, static_cast<int>(i));
        row->setIcon(0, RowIcon(rows_[i], RowItem(rows_[i])));
    }
    list_->setSortingEnabled(true);
    UpdateCommands();
}

// Maps the selected list items back to rows_ through kRowRole, skipping an index out of range; the
// result follows the order Qt reports the selection in.
std::vector<TRelationRow> TFormFind::SelectedRows() const {
    std::vector<TRelationRow> rows;
    for (QTreeWidgetItem* item : list_->selectedItems()) {
        const int index = item->data(0, kRowRole).toInt();
        if (index >= 0 && static_cast<size_t>(index) < rows_.size()) rows.push_back(rows_[static_cast<size_t>(index)]);
    }
    return rows;
}

// An id of zero or less means the row has no item; a positive id whose item no longer exists also
// gives null.
TItem* TFormFind::RowItem(const TRelationRow& row) const {
    return row.relation.ItemId > 0 ? factory_.ItemById(row.relation.ItemId) : nullptr;
}

// Properties accepts several rows, but only when every one still has an item; the other item
// commands need exactly one row with an item, and opening the output also needs the path to exist
// right now, with the error code keeping the check from throwing.
void TFormFind::UpdateCommands() {
    const std::vector<TRelationRow> rows = SelectedRows();
    const bool one = rows.size() == 1;
    TItem* item = one ? RowItem(rows[0]) : nullptr;
    bool allExist = !rows.empty();
    for (const TRelationRow& row : rows) allExist = allExist && RowItem(row) != nullptr;
    std::string output = item && !item->InUrlTree() ? OutputPathOf(*item) : std::string();
    std::error_code ec;
    Command("開く(&O)...")->setEnabled(Openable(item));
    Command("出力ﾌｧｲﾙを開く(&U)...")->setEnabled(!output.empty() && std::filesystem::exists(output, ec));
    // Opening the address needs one row that is not a mail row, whether or not the row has an
    // item.
    Command("URLを開く(&L)...")->setEnabled(one && rows[0].icon != TRelationIcon::Mail);
    Command("ﾌｧｲﾙﾘｽﾄ参照(&F)")->setEnabled(item != nullptr);
    Command("参照情報(&E)")->setEnabled(item != nullptr);
    Command("参照情報を別ｳｨﾝﾄﾞｳで開く(&A)...")->setEnabled(item != nullptr);
    Command("プロパティ(&R)...")->setEnabled(allExist);
}

// The owner must supply open; without it the command does nothing.
void TFormFind::OpenRow() {
    std::vector<TRelationRow> rows = SelectedRows();
    if (rows.size() != 1 || !Openable(RowItem(rows[0])) || !handlers_.open) return;
    // Only a reference of the page carries the place to show.
    handlers_.open(rows[0].relation.ItemId, shownRoot_ == rrReferences ? rows[0].relation.Anchor : std::string());
}

// Hands the item's output path to the shell; an empty path, meaning no output, does nothing.
void TFormFind::OpenOutput() {
    std::vector<TRelationRow> rows = SelectedRows();
    TItem* item = rows.size() == 1 ? RowItem(rows[0]) : nullptr;
    if (!item) return;
    const std::string output = OutputPathOf(*item);
    if (!output.empty()) platform::Services().shell->OpenDocument(output);
}

void TFormFind::OpenAddress() {
    std::vector<TRelationRow> rows = SelectedRows();
    if (rows.size() != 1 || rows[0].icon == TRelationIcon::Mail) return;
    // The address comes from page content: one argument to the opener.
    platform::Services().shell->OpenUrl(rows[0].url);
}

// A selectInList handler takes precedence; otherwise a parent that is an IListHost with a list
// window shows, raises and activates that window and selects the item there.
void TFormFind::ShowInList() {
    std::vector<TRelationRow> rows = SelectedRows();
    TItem* item = rows.size() == 1 ? RowItem(rows[0]) : nullptr;
    if (!item) return;
    if (handlers_.selectInList) {
        handlers_.selectInList(item->Id());
        return;
    }
    auto* main = dynamic_cast<IListHost*>(parentWidget());
    if (TFormList* list = main ? main->ListWindow() : nullptr) {
        list->show();
        list->raise();
        list->activateWindow();
        list->SelectItem(item);
    }
}

// Points this same window at the row's item, replacing the caption and all results.
void TFormFind::SearchRowItem() {
    std::vector<TRelationRow> rows = SelectedRows();
    if (rows.size() == 1 && RowItem(rows[0])) SetItem(rows[0].relation.ItemId);
}

void TFormFind::ShowRowElsewhere() {
    std::vector<TRelationRow> rows = SelectedRows();
    if (rows.size() == 1 && RowItem(rows[0]) && handlers_.showReferences) {
        handlers_.showReferences(rows[0].relation.ItemId);
    }
}

// All or nothing: a single selected row without an item cancels the whole command.
void TFormFind::RowProperties() {
    std::vector<int32_t> ids;
    for (const TRelationRow& row : SelectedRows()) {
        if (!RowItem(row)) return;
        ids.push_back(row.relation.ItemId);
    }
    if (ids.empty()) return;
    if (handlers_.properties) {
        handlers_.properties(ids);
        return;
    }
    ShowItemProperties(factory_, ids, this);
    // Names and addresses may have changed.
    Search();
}

// Activation and deactivation both arrive as ActivationChange; isActiveWindow tells which one it
// is.
void TFormFind::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) SetEditButtonsIdle(isActiveWindow());
}

// Shared by every reference window: activation moves between them before
// the main window gets its buttons back, so the states are kept once, by
// the first window that rests them, and given back by the last.
namespace {
// QPointer lets a button deleted while rested be skipped when the states are given back.
int restingWindows = 0;
std::vector<std::pair<QPointer<QAction>, bool>> restedButtons;
}  // namespace

// resting_ makes each window move the counter only once each way. Example: A activates (count 1,
// states saved, buttons off), B activates (count 2, buttons off again), A deactivates (count 1,
// nothing restored), B deactivates (count 0, saved states restored). Without an IListHost parent
// nothing is rested and resting_ stays false.
void TFormFind::SetEditButtonsIdle(bool active) {
    if (active == resting_) return;
    if (!active) {
        resting_ = false;
        if (--restingWindows > 0) return;
        for (auto& [button, enabled] : restedButtons) {
            if (button) button->setEnabled(enabled);
        }
        restedButtons.clear();
        return;
    }
    auto* main = dynamic_cast<IListHost*>(parentWidget());
    if (!main) return;
    resting_ = true;
    const bool first = restingWindows++ == 0;
    for (int index : kEditButtons) {
        QAction* button = main->EditButton(index);
        if (!button) continue;
        if (first) restedButtons.emplace_back(button, button->isEnabled());
        button->setEnabled(false);
    }
}

}  // namespace project::ui
