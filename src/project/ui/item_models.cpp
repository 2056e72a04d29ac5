/*
 * Two Qt models over the item factory's items, kept in step with it: a folder tree and a flat list
 * of one folder's contents. The tree model keeps, for each parent (null for the top level), a
 * sorted vector of its folder-kind children; the list model keeps the sorted children of one
 * folder, leaving out Mark items. Both sort with ListOrder and put a drag's items into
 * kItemIdsMime as comma-separated ids. Neither changes an item itself: renames, item drops and
 * dropped local files go to the TModelHandlers callbacks. TItemViews passes each added, removing,
 * changed and moved notification on to both models.
 */
#include "project/ui/item_models.h"

#include <QApplication>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QUrl>
#include <algorithm>

#include "common/codepage.h"
#include "common/convert.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "project/thumbnails.h"
#include "platform/qt/qt_picture.h"

namespace project::ui {

namespace {

// Converts with SjisToUtf8 before building the QString; every name, comment and URL shown goes
// through here.
QString FromSjis(const std::string& sjis) { return QString::fromStdString(common::SjisToUtf8(sjis)); }

// Only items whose IsFolderKind is true appear in the tree; a null item gives false.
bool IsTreeKind(const TItem* item) { return item && item->IsFolderKind(); }

// The drag payload lists the ids joined by commas, e.g. items 3 and 17 give "3,17". The returned
// QMimeData belongs to the drag that Qt starts with it.
QMimeData* IdsMime(const std::vector<TItem*>& items) {
    QStringList ids;
    for (TItem* item : items) ids << QString::number(item->Id());
    auto* data = new QMimeData;
    data->setData(kItemIdsMime, ids.join(',').toUtf8());
    return data;
}

// Only URLs that name local files are kept; any other URL is dropped without a message.
QStringList LocalPaths(const QMimeData* data) {
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    return paths;
}

}  // namespace

// A strict weak order: the kind's enum value first, then the name through CompareText, then the id
// as a tie-break, so equal names still sort in one fixed way. For example, two pages named "a"
// with ids 5 and 9 sort 5 first. The lower_bound, sort and is_sorted calls below all rely on this
// one order.
bool ListOrder(const TItem* a, const TItem* b) {
    if (a->Kind() != b->Kind()) return a->Kind() < b->Kind();
    int byName = common::CompareText(a->Name(), b->Name());
    if (byName != 0) return byName < 0;
    return a->Id() < b->Id();
}

QIcon ItemIcon(const TItem& item) {
    QStyle* style = QApplication::style();
    switch (item.Kind()) {
        case TItemKind::Home: return style->standardIcon(QStyle::SP_DirHomeIcon);
        case TItemKind::Folder:
            // A folder whose URL field is set gets the link icon.
            return style->standardIcon(item.UrlField().empty() ? QStyle::SP_DirIcon : QStyle::SP_DirLinkIcon);
        case TItemKind::UrlFolder: return style->standardIcon(QStyle::SP_DriveNetIcon);
        case TItemKind::Page:
            // Pages in the URL tree show the link icon, whatever their output state.
            if (item.InUrlTree()) return style->standardIcon(QStyle::SP_FileLinkIcon);
            // A page whose HTML file is out of date shows another icon.
            return style->standardIcon(item.GetNeedsOutput() ? QStyle::SP_FileDialogInfoView
                                                             : QStyle::SP_FileDialogContentsView);
        case TItemKind::Image: return style->standardIcon(QStyle::SP_DesktopIcon);
        case TItemKind::Sound: return style->standardIcon(QStyle::SP_MediaVolume);
        // Every other kind shows the link icon inside the URL tree and the plain file icon
        // elsewhere.
        default: return style->standardIcon(item.InUrlTree() ? QStyle::SP_FileLinkIcon : QStyle::SP_FileIcon);
    }
}

QString ItemName(const TItem& item) { return FromSjis(item.Name()); }

// The reverse of IdsMime. Data that is null or lacks the format gives an empty vector, and ids for
// which ItemById gives null are skipped.
std::vector<TItem*> DraggedItems(TItemFactory& factory, const QMimeData* data) {
    std::vector<TItem*> items;
    if (!data || !data->hasFormat(kItemIdsMime)) return items;
    for (const QByteArray& id : data->data(kItemIdsMime).split(',')) {
        if (TItem* item = factory.ItemById(id.toInt())) items.push_back(item);
    }
    return items;
}

// ---------------------------------------------------------------- the tree

TFolderTreeModel::TFolderTreeModel(TItemFactory& factory, TModelHandlers& handlers, QObject* parent)
    : QAbstractItemModel(parent), factory_(factory), handlers_(handlers) {
    // Filled from what the factory holds at construction.
    Rebuild();
}

// Rebuilt from scratch inside a model reset, so views drop all rows and indexes. Each parent's
// list is sorted once, after every item has been placed.
void TFolderTreeModel::Rebuild() {
    beginResetModel();
    kids_.clear();
    for (int i = 0; i < factory_.Count(); ++i) {
        TItem* item = factory_.Items(i);
        if (IsTreeKind(item)) kids_[item->Parent()].push_back(item);
    }
    for (auto& [parent, list] : kids_) std::sort(list.begin(), list.end(), ListOrder);
    endResetModel();
}

// operator[] creates an empty list for a parent not seen yet; the const KidsOf never does.
std::vector<TItem*>& TFolderTreeModel::Kids(const TItem* parent) { return kids_[parent]; }

const std::vector<TItem*>* TFolderTreeModel::KidsOf(const TItem* parent) const {
    auto it = kids_.find(parent);
    return it == kids_.end() ? nullptr : &it->second;
}

// Gives -1 when the parent has no list or the item is not in it, i.e. when the item is not shown.
int TFolderTreeModel::RowOf(const TItem* item) const {
    const auto* list = KidsOf(item->Parent());
    if (!list) return -1;
    auto it = std::find(list->begin(), list->end(), item);
    return it == list->end() ? -1 : static_cast<int>(it - list->begin());
}

// The internal pointer is the TItem itself, set by createIndex in IndexOf and index.
TItem* TFolderTreeModel::ItemAt(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TItem*>(index.internalPointer()) : nullptr;
}

// A null item or one not in the tree gives the invalid index, which Qt reads as the root.
QModelIndex TFolderTreeModel::IndexOf(const TItem* item) const {
    if (!item) return {};
    int row = RowOf(item);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<TItem*>(item));
}

// A second insert of the same item is ignored.
void TFolderTreeModel::Insert(TItem* item) {
    auto& list = Kids(item->Parent());
    if (std::find(list.begin(), list.end(), item) != list.end()) return;
    // When the parent is not in the tree, no view has a row to attach the item to, so it only goes
    // into the stored list. It appears when its parent is inserted.
    if (item->Parent() && !IndexOf(item->Parent()).isValid()) {
        // Its parent is not shown yet (attached later): it comes with it.
        list.insert(std::lower_bound(list.begin(), list.end(), item, ListOrder), item);
        return;
    }
    // The row has to be known before beginInsertRows, because Qt is told the position before the
    // change.
    int row = static_cast<int>(std::lower_bound(list.begin(), list.end(), item, ListOrder) - list.begin());
    beginInsertRows(IndexOf(item->Parent()), row, row);
    list.insert(list.begin() + row, item);
    endInsertRows();
}

// The parent is passed in because in Moved the item's Parent() already points to its new parent.
void TFolderTreeModel::Remove(TItem* item, const TItem* parent) {
    auto it = kids_.find(parent);
    if (it == kids_.end()) return;
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return;
    int row = static_cast<int>(found - list.begin());
    // A null parent means the top level, i.e. the root index.
    beginRemoveRows(parent ? IndexOf(parent) : QModelIndex(), row, row);
    list.erase(found);
    endRemoveRows();
}

void TFolderTreeModel::Added(TItem& item) {
    if (IsTreeKind(&item)) Insert(&item);
}

// The node's own child list is erased too, so no entry stays keyed by the item being removed.
void TFolderTreeModel::Removing(TItem& item) {
    if (!IsTreeKind(&item)) return;
    Remove(&item, item.Parent());
    kids_.erase(&item);
}

// Items not in the tree (RowOf gives -1) are ignored.
void TFolderTreeModel::Changed(TItem& item) {
    if (!IsTreeKind(&item)) return;
    int row = RowOf(&item);
    if (row < 0) return;
    auto& list = Kids(item.Parent());
    // A new name may move the node among its siblings.
    bool sorted = (row == 0 || ListOrder(list[row - 1], &item)) &&
                  (row + 1 == static_cast<int>(list.size()) || ListOrder(&item, list[row + 1]));
    // Still in order with both neighbours: a repaint of the row is enough.
    if (sorted) {
        QModelIndex index = createIndex(row, 0, &item);
        emit dataChanged(index, index);
        return;
    }
    // Children stay attached to the node: only the node itself moves.
    std::vector<TItem*> others = list;
    others.erase(others.begin() + row);
    // The new position is found in the list without the item, so that the item's old slot does not
    // count.
    int to = static_cast<int>(std::lower_bound(others.begin(), others.end(), &item, ListOrder) - others.begin());
    QModelIndex parentIndex = IndexOf(item.Parent());
    // Qt takes the destination as a row of the list before the move. For example, with [A,B,C,D]
    // and B (row 1) renamed to sort last: others is [A,C,D], to is 3, and the destination passed
    // is 4. A move upward passes `to` unchanged.
    beginMoveRows(parentIndex, row, row, parentIndex, to > row ? to + 1 : to);
    // The stored list is set to the order Qt expects once endMoveRows is called.
    list = others;
    list.insert(list.begin() + to, &item);
    endMoveRows();
}

// Takes the node out of its old parent's list and puts it, sorted, into its new parent's list,
// with row signals for both.
void TFolderTreeModel::Moved(TItem& item, TItem* oldParent) {
    if (!IsTreeKind(&item)) return;
    Remove(&item, oldParent);
    Insert(&item);
}

// Only column 0 exists; an invalid parent looks up the top-level list keyed by nullptr.
QModelIndex TFolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    const auto* list = KidsOf(ItemAt(parent));
    if (!list || row >= static_cast<int>(list->size())) return {};
    return createIndex(row, 0, (*list)[static_cast<size_t>(row)]);
}

// Top-level items (null Parent) give the root index.
QModelIndex TFolderTreeModel::parent(const QModelIndex& child) const {
    TItem* item = ItemAt(child);
    return item ? IndexOf(item->Parent()) : QModelIndex();
}

// Following Qt's tree rule, an index outside column 0 has no children.
int TFolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    const auto* list = KidsOf(ItemAt(parent));
    return list ? static_cast<int>(list->size()) : 0;
}

int TFolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

// UserRole carries the item id.
QVariant TFolderTreeModel::data(const QModelIndex& index, int role) const {
    TItem* item = ItemAt(index);
    if (!item) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return ItemName(*item);
        case Qt::DecorationRole: return ItemIcon(*item);
        case Qt::UserRole: return item->Id();
        default: return {};
    }
}

// The edited text goes to the rename handler, whose answer tells the view whether the edit was
// taken. Without a handler no edit is accepted.
bool TFolderTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TItem* item = ItemAt(index);
    if (!item || role != Qt::EditRole || !handlers_.rename) return false;
    return handlers_.rename(item, value.toString());
}

// An invalid index (the empty area) takes drops. Only Folder nodes can be dragged.
Qt::ItemFlags TFolderTreeModel::flags(const QModelIndex& index) const {
    TItem* item = ItemAt(index);
    if (!item) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // The URL folder keeps its name; homes and the URL folder stay put.
    if (item->Kind() != TItemKind::UrlFolder) flags |= Qt::ItemIsEditable;
    if (item->Kind() == TItemKind::Folder) flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList TFolderTreeModel::mimeTypes() const { return {kItemIdsMime, "text/uri-list"}; }

// One id for each index, in the order of the given indexes.
QMimeData* TFolderTreeModel::mimeData(const QModelIndexList& indexes) const {
    std::vector<TItem*> items;
    for (const QModelIndex& index : indexes) {
        if (TItem* item = ItemAt(index)) items.push_back(item);
    }
    return IdsMime(items);
}

// Any URL drop is accepted here and the files are sorted out by the handler. An item drop needs a
// target node and row -1. The move handler is asked with fromList false and a last argument of
// false, and dropMimeData repeats the same call with true.
bool TFolderTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                       const QModelIndex& parent) const {
    if (data->hasUrls()) return true;
    // Items are dropped onto a node, never between nodes.
    TItem* target = ItemAt(parent);
    if (!target || row != -1 || !handlers_.move) return false;
    std::vector<TItem*> items = DraggedItems(factory_, data);
    return !items.empty() && handlers_.move(items, target, false, false);
}

bool TFolderTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent) {
    // Dropped files go to the handler as local paths. Returning false keeps the view from doing
    // anything more.
    if (data->hasUrls()) {
        if (handlers_.filesDropped) handlers_.filesDropped(LocalPaths(data));
        return false;
    }
    // Checked again because a drop need not follow a successful canDropMimeData.
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    handlers_.move(DraggedItems(factory_, data), ItemAt(parent), false, true);
    // The model moved the items itself; the view must not remove them.
    return false;
}

// Copy is accepted as well as Move, so drags that offer only copying are not refused; drags from
// the tree offer only Move.
Qt::DropActions TFolderTreeModel::supportedDropActions() const { return Qt::MoveAction | Qt::CopyAction; }
Qt::DropActions TFolderTreeModel::supportedDragActions() const { return Qt::MoveAction; }

// ---------------------------------------------------------------- the list

TItemListModel::TItemListModel(TItemFactory& factory, TModelHandlers& handlers, QObject* parent)
    : QAbstractTableModel(parent), factory_(factory), handlers_(handlers) {}

// Resets the model. The rows are the folder's children without Mark items, sorted, and a null
// folder gives no rows. Column 2's caption depends on whether the folder is in the URL tree, so
// its header is announced as changed.
void TItemListModel::SetFolder(TItem* folder) {
    beginResetModel();
    folder_ = folder;
    rows_ = folder ? factory_.Children(folder) : std::vector<TItem*>{};
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](TItem* i) { return i->Kind() == TItemKind::Mark; }),
                rows_.end());
    std::sort(rows_.begin(), rows_.end(), ListOrder);
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 2, 2);
}

// Rows past the end give null, as does an invalid index.
TItem* TItemListModel::ItemAt(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return nullptr;
    return rows_[static_cast<size_t>(index.row())];
}

// A linear search; the index is always in column 0.
QModelIndex TItemListModel::IndexOf(const TItem* item) const {
    auto it = std::find(rows_.begin(), rows_.end(), item);
    return it == rows_.end() ? QModelIndex() : index(static_cast<int>(it - rows_.begin()), 0);
}

// Does nothing when the rows are already in order. Otherwise each persistent index (selection,
// current row) is mapped back to its item and placed on that item's new row in the same column. An
// index whose item is gone becomes invalid.
void TItemListModel::Resort() {
    if (std::is_sorted(rows_.begin(), rows_.end(), ListOrder)) return;
    emit layoutAboutToBeChanged();
    QModelIndexList before = persistentIndexList();
    std::vector<TItem*> items;
    for (const QModelIndex& index : before) items.push_back(ItemAt(index));
    std::sort(rows_.begin(), rows_.end(), ListOrder);
    QModelIndexList after;
    for (size_t i = 0; i < items.size(); ++i) {
        QModelIndex moved = IndexOf(items[i]);
        after << (moved.isValid() ? index(moved.row(), before[static_cast<int>(i)].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

// Repaints all three columns of every row, e.g. after the thumbnail provider changes.
void TItemListModel::RefreshAllRows() {
    if (rows_.empty()) return;
    emit dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, 2));
}

// A duplicate is ignored; lower_bound keeps the rows sorted.
void TItemListModel::InsertSorted(TItem* item) {
    if (std::find(rows_.begin(), rows_.end(), item) != rows_.end()) return;
    int row = static_cast<int>(std::lower_bound(rows_.begin(), rows_.end(), item, ListOrder) - rows_.begin());
    beginInsertRows({}, row, row);
    rows_.insert(rows_.begin() + row, item);
    endInsertRows();
}

// The row must be in range; callers take it from IndexOf.
void TItemListModel::RemoveRow(int row) {
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

// Only non-Mark children of the folder shown are added.
void TItemListModel::Added(TItem& item) {
    if (folder_ && item.Parent() == folder_ && item.Kind() != TItemKind::Mark) InsertSorted(&item);
}

// Removing the folder shown empties the list instead of removing one row.
void TItemListModel::Removing(TItem& item) {
    if (&item == folder_) {
        SetFolder(nullptr);
        return;
    }
    QModelIndex index = IndexOf(&item);
    if (index.isValid()) RemoveRow(index.row());
}

// Only repaints the row. A rename that changes the order is not re-sorted here; Resort does that.
void TItemListModel::Changed(TItem& item) {
    QModelIndex at = IndexOf(&item);
    if (!at.isValid()) return;
    emit dataChanged(index(at.row(), 0), index(at.row(), 2));
}

// An item leaving the folder shown loses its row, and Added puts it back when its new parent is
// that folder. A move within the same folder therefore removes the row and inserts it again.
void TItemListModel::Moved(TItem& item, TItem* oldParent) {
    if (oldParent == folder_) {
        QModelIndex at = IndexOf(&item);
        if (at.isValid()) RemoveRow(at.row());
    }
    Added(item);
}

// A null provider turns previews off; either way all rows are repainted.
void TItemListModel::SetThumbnails(IThumbnailProvider* thumbnails) {
    thumbnails_ = thumbnails;
    RefreshAllRows();
}

// The preview centred on a square of the preview edge, so that rows line up.
QIcon PreviewIcon(IThumbnailProvider& thumbnails, const TItem& item) {
    // When the image comes out null, the item falls back to its kind icon.
    const QImage preview = platform::qt::ToQImage(thumbnails.Thumbnail(item));
    if (preview.isNull()) return ItemIcon(item);
    // The square's edge is the larger of the provider's edge and the image's sides. For example,
    // edge 96 and an 80×60 image draw the image at (8, 18) in a 96×96 square.
    const int edge = std::max({thumbnails.Edge(), preview.width(), preview.height()});
    QPixmap square(edge, edge);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((edge - preview.width()) / 2, (edge - preview.height()) / 2, preview);
    painter.end();
    return QIcon(square);
}

// A flat table: only the root has rows.
int TItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TItemListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

// Icons appear only in column 0. Image items get previews when a provider is set.
QVariant TItemListModel::data(const QModelIndex& index, int role) const {
    TItem* item = ItemAt(index);
    if (!item) return {};
    if (role == Qt::UserRole) return item->Id();
    if (role == Qt::DecorationRole) {
        if (index.column() != 0) return {};
        if (thumbnails_ && item->Kind() == TItemKind::Image) return PreviewIcon(*thumbnails_, *item);
        return ItemIcon(*item);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
        case 0: return ItemName(*item);
        case 1: return QString::fromUtf8(item->TypeName());
        // Column 2 shows the URL for items in the URL tree, and the comment for all others.
        default: return FromSjis(item->InUrlTree() ? item->GetUrl() : item->GetComment());
    }
}

// Column 2's caption follows the folder shown, matching what data puts there.
QVariant TItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case 0: return QString::fromUtf8("名前");
        case 1: return QString::fromUtf8("ﾌｧｲﾙの種類");
        default: return QString::fromUtf8(folder_ && folder_->InUrlTree() ? "URL" : "ｺﾒﾝﾄ");
    }
}

bool TItemListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TItem* item = ItemAt(index);
    // Only the name in column 0 can be edited.
    if (!item || role != Qt::EditRole || index.column() != 0 || !handlers_.rename) return false;
    return handlers_.rename(item, value.toString());
}

// Empty space and Folder rows accept drops; every row can be dragged.
Qt::ItemFlags TItemListModel::flags(const QModelIndex& index) const {
    if (!ItemAt(index)) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (index.column() == 0) flags |= Qt::ItemIsEditable;
    if (ItemAt(index)->Kind() == TItemKind::Folder) flags |= Qt::ItemIsDropEnabled;
    return flags;
}

QStringList TItemListModel::mimeTypes() const { return {kItemIdsMime, "text/uri-list"}; }

// A selected row gives one index for each column, so duplicate items are skipped.
QMimeData* TItemListModel::mimeData(const QModelIndexList& indexes) const {
    std::vector<TItem*> items;
    for (const QModelIndex& index : indexes) {
        TItem* item = ItemAt(index);
        if (item && std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    }
    return IdsMime(items);
}

// Unlike the tree, the target must be a Folder row, and fromList is true.
bool TItemListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                     const QModelIndex& parent) const {
    if (data->hasUrls()) return true;
    TItem* target = ItemAt(parent);
    if (!target || row != -1 || target->Kind() != TItemKind::Folder || !handlers_.move) return false;
    std::vector<TItem*> items = DraggedItems(factory_, data);
    return !items.empty() && handlers_.move(items, target, true, false);
}

bool TItemListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent) {
    if (data->hasUrls()) {
        if (handlers_.filesDropped) handlers_.filesDropped(LocalPaths(data));
        return false;
    }
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    // As in the tree, the handler does the move and false keeps the view from removing rows.
    handlers_.move(DraggedItems(factory_, data), ItemAt(parent), true, true);
    return false;
}

Qt::DropActions TItemListModel::supportedDropActions() const { return Qt::MoveAction | Qt::CopyAction; }
Qt::DropActions TItemListModel::supportedDragActions() const { return Qt::MoveAction; }

// ---------------------------------------------------------------- both

void TItemViews::ItemAdded(TItem& item) {
    tree_.Added(item);
    list_.Added(item);
}

void TItemViews::ItemRemoving(TItem& item) {
    // The list drops the row, or empties itself when the folder shown is going, before the tree
    // removes the node.
    list_.Removing(item);
    tree_.Removing(item);
}

void TItemViews::ItemChanged(TItem& item) {
    tree_.Changed(item);
    list_.Changed(item);
}

void TItemViews::ItemMoved(TItem& item, TItem* oldParent) {
    // Each model compares the old parent with its own state: the tree takes the node out of that
    // parent's list, and the list checks whether it was the folder shown.
    tree_.Moved(item, oldParent);
    list_.Moved(item, oldParent);
}

}  // namespace project::ui
