#pragma once
// Qt models over the project's items: the folder tree (homes, folders and
// the URL folder) and the rows of one folder. Both follow the factory
// through IItemObserver (TItemViews forwards its calls) and stay sorted by
// kind, then name without regard to case.
#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QIcon>
#include <functional>
#include <unordered_map>
#include <vector>

#include "project/item_observer.h"

namespace project {
class IThumbnailProvider;
class TItem;
class TItemFactory;
}  // namespace project

namespace project::ui {

// Dragged items travel as their ids.
inline constexpr const char* kItemIdsMime = "application/x-pagoreen-item-ids";

// Tree and list order: kind number, then name (case-insensitive).
bool ListOrder(const TItem* a, const TItem* b);
QIcon ItemIcon(const TItem& item);
// An image item's preview as an icon (the kind's icon when there is none).
QIcon PreviewIcon(IThumbnailProvider& thumbnails, const TItem& item);
QString ItemName(const TItem& item);  // the CP932 name for the screen

// What the models ask of the window that shows them.
struct TModelHandlers {
    // Renames in place; false puts the old text back.
    std::function<bool(TItem* item, const QString& text)> rename;
    // Whether the items may be dropped on `target` (apply false), or moves
    // them there (apply true).
    std::function<bool(const std::vector<TItem*>& items, TItem* target, bool fromList, bool apply)> move;
    // Files from a file manager.
    std::function<void(const QStringList& paths)> filesDropped;
};

class TFolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    TFolderTreeModel(TItemFactory& factory, TModelHandlers& handlers, QObject* parent = nullptr);

    TItem* ItemAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const TItem* item) const;
    void Rebuild();

    void Added(TItem& item);
    void Removing(TItem& item);
    void Changed(TItem& item);
    void Moved(TItem& item, TItem* oldParent);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    std::vector<TItem*>& Kids(const TItem* parent);
    const std::vector<TItem*>* KidsOf(const TItem* parent) const;
    int RowOf(const TItem* item) const;
    void Insert(TItem* item);
    void Remove(TItem* item, const TItem* parent);

    TItemFactory& factory_;
    TModelHandlers& handlers_;
    std::unordered_map<const TItem*, std::vector<TItem*>> kids_;
};

class TItemListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TItemListModel(TItemFactory& factory, TModelHandlers& handlers, QObject* parent = nullptr);

    // Shows the children of `folder` (none: empty).
    void SetFolder(TItem* folder);
    TItem* Folder() const { return folder_; }
    TItem* ItemAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const TItem* item) const;
    const std::vector<TItem*>& Rows() const { return rows_; }
    // Sorts again ("ｱｲｺﾝの整列") and repaints every row (icons of pages).
    void Resort();
    void RefreshAllRows();
    // Image rows show previews from here (none: the kind's icon).
    void SetThumbnails(IThumbnailProvider* thumbnails);

    void Added(TItem& item);
    void Removing(TItem& item);
    void Changed(TItem& item);
    void Moved(TItem& item, TItem* oldParent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

private:
    void InsertSorted(TItem* item);
    void RemoveRow(int row);

    TItemFactory& factory_;
    TModelHandlers& handlers_;
    TItem* folder_ = nullptr;
    std::vector<TItem*> rows_;
    IThumbnailProvider* thumbnails_ = nullptr;
};

// One observer for both models.
class TItemViews : public IItemObserver {
public:
    TItemViews(TFolderTreeModel& tree, TItemListModel& list) : tree_(tree), list_(list) {}
    void ItemAdded(TItem& item) override;
    void ItemRemoving(TItem& item) override;
    void ItemChanged(TItem& item) override;
    void ItemMoved(TItem& item, TItem* oldParent) override;

private:
    TFolderTreeModel& tree_;
    TItemListModel& list_;
};

// Ids of dragged items from mime data, as items of the factory.
std::vector<TItem*> DraggedItems(TItemFactory& factory, const QMimeData* data);

}  // namespace project::ui
