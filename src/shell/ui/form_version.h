#pragma once
// The editor's "ﾊﾞｰｼﾞｮﾝ情報": the product, its version, the newest project
// format it writes, and what it is built with. The editor names no web page
// of its own, so the window offers none.
#include <QDialog>

class QLabel;

namespace shell::ui {

class TFormVersion : public QDialog {
    Q_OBJECT
public:
    explicit TFormVersion(QWidget* parent = nullptr);

    QLabel* Version() const { return version_; }

private:
    QLabel* version_ = nullptr;
};

}  // namespace shell::ui
