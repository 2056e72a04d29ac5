/*
 * A QTreeWidget for the file lists, together with the sort keys it orders by. Rows compare string
 * keys stored per column under kSortKeyRole. The key builders encode the kind, the extension and
 * zero-padded numbers, so plain string order gives the wanted order. The view drags its selection
 * as newline-separated first-column texts under its own MIME type. It accepts the other list's
 * type or URLs and reports drops through Dropped, leaving the action to whoever is connected.
 */
#include "uploader/ui/file_list_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace uploader::ui {

// Compares by the column the tree currently sorts on, or column 0 without a tree; Qt reverses the
// result for descending order.
bool TSortItem::operator<(const QTreeWidgetItem& other) const {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    // QString's < compares UTF-16 units and is case-sensitive, so the key builders lowercase what
    // should ignore case.
    return data(column, kSortKeyRole).toString() < other.data(column, kSortKeyRole).toString();
}

QString NameSortKey(int kind, const QString& name) {
    const QFileInfo info(name);
    // A name without a dot has no extension: "README" gives stem "readme". "Photo.JPG" gives
    // extension "jpg" and stem "photo". ".bashrc" gives extension "bashrc" and an empty stem.
    const QString ext = name.contains('.') ? info.suffix().toLower() : QString();
    const QString stem = ext.isEmpty() ? name.toLower() : name.left(name.size() - ext.size() - 1).toLower();
    // The tab sorts below every printable character, so a shorter field sorts before a longer one
    // that begins with the same text.
    return QString::number(kind) + '\t' + ext + '\t' + stem;
}

QString SizeSortKey(int kind, qint64 size) {
    // Zero-padding to 20 digits makes string order match numeric order: 9 sorts before 10.
    // Negative sizes count as 0.
    return QString::number(kind) + '\t' + QString::number(size < 0 ? 0 : size).rightJustified(20, '0');
}

QString TimeSortKey(bool isDir, double time) {
    // Folders get "0" and files "1", so they stay apart. 45000.5 becomes "45000.500000", padded
    // with zeros to 20 characters.
    return QString(isDir ? "0" : "1") + '\t' + QString::number(time, 'f', 6).rightJustified(20, '0');
}

TFileListView::TFileListView(const char* dragMime, QWidget* parent) : QTreeWidget(parent), dragMime_(dragMime) {
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setDragEnabled(true);
    setAcceptDrops(true);
    // Item views receive drag events on their viewport, so the viewport must accept drops too.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
}

QStringList TFileListView::mimeTypes() const { return {dragMime_}; }

QMimeData* TFileListView::mimeData(const QList<QTreeWidgetItem*>& items) const {
    auto* mime = new QMimeData();
    QStringList names;
    // Only the first column's text of each selected row travels, one name per line.
    for (const QTreeWidgetItem* item : items) names << item->text(0);
    mime->setData(dragMime_, names.join('\n').toUtf8());
    return mime;
}

bool TFileListView::Accepts(const QMimeData* mime) const {
    // A list takes the other list's rows and files from the desktop.
    for (const char* type : {kLocalDragMime, kRemoteDragMime}) {
        // The list's own type is refused, so rows dragged within one list are never taken as a
        // drop.
        if (mime->hasFormat(type) && dragMime_ != type) return true;
    }
    // Any URL list is accepted here; HandleDrop keeps only the local files.
    return mime->hasUrls();
}

void TFileListView::dragEnterEvent(QDragEnterEvent* event) {
    if (Accepts(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TFileListView::dragMoveEvent(QDragMoveEvent* event) {
    if (Accepts(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void TFileListView::dropEvent(QDropEvent* event) {
    // event->position() is in viewport coordinates, as HandleDrop expects.
    if (!HandleDrop(event->mimeData(), event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

bool TFileListView::HandleDrop(const QMimeData* mime, const QPoint& position) {
    if (!Accepts(mime)) return false;
    // Null when the drop lands below the last row.
    QTreeWidgetItem* target = itemAt(position);
    for (const char* type : {kLocalDragMime, kRemoteDragMime}) {
        if (mime->hasFormat(type) && dragMime_ != type) {
            // Empty lines are skipped. Only the other list's type can match here, because the
            // list's own type is refused.
            emit Dropped(type, QString::fromUtf8(mime->data(type)).split('\n', Qt::SkipEmptyParts), target);
            return true;
        }
    }
    QStringList files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
    }
    // Emitted even when none of the URLs is a local file, with an empty list.
    emit Dropped("files", files, target);
    return true;
}

}  // namespace uploader::ui
