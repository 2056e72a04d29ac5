#pragma once
// The file lists of the manual window: sortable by each column (a second
// click sorts descending), dragging their selection to the other list and
// taking drops of files from the desktop.
#include <QStringList>
#include <QTreeWidget>

namespace uploader::ui {

// Roles of the list rows.
enum TFileRole {
    kSortKeyRole = Qt::UserRole + 1,  // one per column
    kNameRole,                        // the entry's name as stored (remote: CP932 bytes)
    kIsDirRole,
    kIsLinkRole,
};

// What a drag carries between the two lists.
inline constexpr const char* kLocalDragMime = "application/x-skyferry-local";
inline constexpr const char* kRemoteDragMime = "application/x-skyferry-remote";

class TSortItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

// Sort keys as the lists order rows: by name, folders first, then by
// extension, then by the name without it, without regard to case; by size
// within each kind; by time with folders and files kept apart.
QString NameSortKey(int kind, const QString& name);
QString SizeSortKey(int kind, qint64 size);
QString TimeSortKey(bool isDir, double time);

class TFileListView : public QTreeWidget {
    Q_OBJECT
public:
    TFileListView(const char* dragMime, QWidget* parent = nullptr);

    // What a drop at `position` (viewport coordinates) does; false when the
    // list does not take what is dropped.
    bool HandleDrop(const QMimeData* mime, const QPoint& position);

signals:
    // `source` is kLocalDragMime, kRemoteDragMime or "files" (desktop);
    // `target` the row under the drop point or null.
    void Dropped(const QString& source, const QStringList& paths, QTreeWidgetItem* target);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool Accepts(const QMimeData* mime) const;
    QString dragMime_;
};

}  // namespace uploader::ui
