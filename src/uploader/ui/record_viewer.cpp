/*
 * Shows the transfer record one host at a time. FillHosts puts the record files of the record
 * folder in the combo, SelectHost makes the shared TLogList load the chosen host, and FillRows
 * copies its entries into the tree. Deleting and marking change the TLogList first, then the rows,
 * and then save the record; clearing removes the host's file and drops it from the combo. Each row
 * keeps the entry's raw remote bytes under kRemoteRole, which is how the view finds its entry
 * again. UpdateButtons runs after each change of rows or hosts, so a button is enabled only when
 * it has something to act on.
 */
#include "uploader/ui/record_viewer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "common/convert.h"
#include "uploader/datetime.h"
#include "uploader/loglist.h"
#include "uploader/ui/file_list_view.h"

namespace uploader::ui {

namespace fs = std::filesystem;

namespace {
// Item data role that holds the entry's remote name as raw CP932 bytes. The column text is
// converted to UTF-8, so Find is given these bytes instead.
constexpr int kRemoteRole = Qt::UserRole + 20;
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
}  // namespace

TRecordViewer::TRecordViewer(TLogList& record, QWidget* parent) : QWidget(parent), record_(record) {
    auto* layout = new QVBoxLayout(this);
    hosts_ = new QComboBox(this);
    hosts_->setObjectName("ComboHost");
    rows_ = new QTreeWidget(this);
    rows_->setObjectName("ListLog");
    rows_->setRootIsDecorated(false);
    rows_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rows_->setHeaderLabels({QString::fromUtf8("転送先"), QString::fromUtf8("転送元"), QString::fromUtf8("更新日時")});
    rows_->setSortingEnabled(true);
    auto* buttons = new QHBoxLayout();
    btnDelete_ = new QPushButton(QString::fromUtf8("削除(&E)"), this);
    btnMark_ = new QPushButton(QString::fromUtf8("更新済み(&U)"), this);
    btnClear_ = new QPushButton(QString::fromUtf8("全消去(&R)"), this);
    for (QPushButton* b : {btnDelete_, btnMark_, btnClear_}) buttons->addWidget(b);
    layout->addWidget(hosts_);
    layout->addWidget(rows_, 1);
    layout->addLayout(buttons);
    // activated fires only when the user picks a host, not on setCurrentIndex, so FillHosts calls
    // SelectHost itself.
    connect(hosts_, &QComboBox::activated, this, [this](int index) { SelectHost(index); });
    connect(rows_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(btnDelete_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(btnMark_, &QPushButton::clicked, this, [this] { MarkSelectedSent(); });
    connect(btnClear_, &QPushButton::clicked, this, [this] { ClearHost(); });
    // With no rows and no hosts yet, every button starts disabled.
    UpdateButtons();
}

void TRecordViewer::FillHosts() {
    std::vector<std::string> stems;
    std::error_code ec;
    // The error_code overload ends the loop on a missing or unreadable folder instead of throwing,
    // which leaves the combo empty.
    for (const auto& entry : fs::directory_iterator(record_.Folder(), ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".log") stems.push_back(entry.path().stem().string());
    }
    std::sort(stems.begin(), stems.end());
    hosts_->clear();
    for (const std::string& stem : stems) hosts_->addItem(Q(stem));
    // With no record files, the rows of an earlier host must not stay on show.
    if (stems.empty()) {
        rows_->clear();
        UpdateButtons();
        return;
    }
    hosts_->setCurrentIndex(0);
    SelectHost(0);
}

void TRecordViewer::SelectHost(int index) {
    // Guards against the -1 that an empty combo reports as its current index.
    if (index < 0 || index >= hosts_->count()) return;
    record_.SelectHost(common::Utf8ToSjis(hosts_->itemText(index).toStdString()));
    FillRows();
}

void TRecordViewer::FillRows() {
    // Sorting is off while rows are added so that each insert does not re-sort; it is turned on
    // again afterwards to sort the full list once.
    rows_->setSortingEnabled(false);
    rows_->clear();
    for (const TLogData& entry : record_.Entries()) {
        auto* item = new TSortItem(rows_);
        item->setText(0, Q(common::SjisToUtf8(entry.Remote)));
        item->setText(1, Q(entry.Local));
        item->setText(2, Q(FormatDateTime(entry.Time)));
        // Each column's sort key is text whose text order is the wanted order. The remote name is
        // the hex of its CP932 bytes, so it sorts in byte order. The time has eight decimals and
        // is padded to 24 characters, so 45000.5 becomes 000000000045000.50000000 and a shorter
        // non-negative number never sorts after a longer one.
        item->setData(0, kSortKeyRole, QString::fromLatin1(QByteArray::fromStdString(entry.Remote).toHex()));
        item->setData(1, kSortKeyRole, Q(entry.Local));
        item->setData(2, kSortKeyRole, QString::number(entry.Time, 'f', 8).rightJustified(24, '0'));
        item->setData(0, kRemoteRole, QByteArray::fromStdString(entry.Remote));
    }
    rows_->setSortingEnabled(true);
    UpdateButtons();
}

void TRecordViewer::DeleteSelected() {
    const QList<QTreeWidgetItem*> selected = rows_->selectedItems();
    if (selected.isEmpty()) return;
    // Row of the first item in the selection list, taken before anything is deleted. Afterwards
    // the row now at that place, or the last row, is selected: deleting rows 1 and 3 of five, with
    // row 1 listed first, selects the row that was row 2.
    const int keep = rows_->indexOfTopLevelItem(selected.front());
    for (QTreeWidgetItem* item : selected) {
        // An entry that the record does not find is still removed from the view.
        const int index = record_.Find(item->data(0, kRemoteRole).toByteArray().toStdString());
        if (index >= 0) record_.DeleteAt(index);
        delete item;
    }
    record_.Save();
    if (rows_->topLevelItemCount() > 0) {
        rows_->topLevelItem(std::min(keep, rows_->topLevelItemCount() - 1))->setSelected(true);
    }
    UpdateButtons();
}

void TRecordViewer::MarkSelectedSent() {
    const TDateTime now = NowLocal();
    for (QTreeWidgetItem* item : rows_->selectedItems()) {
        const std::string remote = item->data(0, kRemoteRole).toByteArray().toStdString();
        const int index = record_.Find(remote);
        if (index < 0) continue;
        // Copied first, so that the Local and Remote handed to SetEntry are not references into
        // the record it updates.
        const TLogData entry = *record_.Entry(index);
        record_.SetEntry(entry.Local, entry.Remote, now);
        item->setText(2, Q(FormatDateTime(now)));
        // Same key format as FillRows, so the row sorts by its new time.
        item->setData(2, kSortKeyRole, QString::number(now, 'f', 8).rightJustified(24, '0'));
    }
    record_.Save();
}

void TRecordViewer::ClearHost() {
    const int index = hosts_->currentIndex();
    if (index < 0) return;
    // File names are UTF-8, the record speaks CP932.
    const std::string stem = common::Utf8ToSjis(hosts_->itemText(index).toStdString());
    std::error_code ec;
    // A file that cannot be removed is passed over without a message; the host still leaves the
    // combo.
    fs::remove(record_.FilePathOf(stem), ec);
    // Only the host the record currently has loaded is cleared in memory.
    if (record_.Stem() == stem) record_.Clear();
    hosts_->removeItem(index);
    rows_->clear();
    // After removeItem, the combo's current index already points at another host, which is loaded
    // here.
    if (hosts_->count() > 0) SelectHost(hosts_->currentIndex());
    UpdateButtons();
}

void TRecordViewer::UpdateButtons() {
    const bool selected = !rows_->selectedItems().isEmpty();
    btnDelete_->setEnabled(selected);
    btnMark_->setEnabled(selected);
    // Clearing needs only a host, not a selection.
    btnClear_->setEnabled(hosts_->currentIndex() >= 0);
}

}  // namespace uploader::ui
