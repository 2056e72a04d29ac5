#pragma once
// The transfer record viewer (the "通信記録" tab): the hosts that have a
// record file, and the entries of the one selected, which can be deleted,
// marked as sent now, or dropped all at once.
#include <QWidget>

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace uploader {
class TLogList;
}

namespace uploader::ui {

class TRecordViewer : public QWidget {
    Q_OBJECT
public:
    explicit TRecordViewer(TLogList& record, QWidget* parent = nullptr);

    // Fills the host combo with the stems of the record files, sorted, and
    // selects the first.
    void FillHosts();
    void SelectHost(int index);
    void DeleteSelected();
    void MarkSelectedSent();
    void ClearHost();

    QComboBox* Hosts() const { return hosts_; }
    QTreeWidget* Rows() const { return rows_; }
    QPushButton* DeleteButton() const { return btnDelete_; }
    QPushButton* MarkButton() const { return btnMark_; }
    QPushButton* ClearButton() const { return btnClear_; }

private:
    void FillRows();
    void UpdateButtons();

    TLogList& record_;
    QComboBox* hosts_ = nullptr;
    QTreeWidget* rows_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QPushButton* btnMark_ = nullptr;
    QPushButton* btnClear_ = nullptr;
};

}  // namespace uploader::ui
