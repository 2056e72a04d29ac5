#pragma once
// "ﾊﾞｰｼﾞｮﾝ情報": the product, its version, what it is built with, and the
// maker's web page (opened only after the user agrees).
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace uploader::ui {

class TFormVersion : public QDialog {
    Q_OBJECT
public:
    explicit TFormVersion(QWidget* parent = nullptr);

    QLabel* Product() const { return product_; }
    QLabel* Version() const { return version_; }
    QPlainTextEdit* Credits() const { return credits_; }
    QPushButton* HomePageLink() const { return link_; }
    void OpenHomePage();

private:
    QLabel* product_ = nullptr;
    QLabel* version_ = nullptr;
    QPlainTextEdit* credits_ = nullptr;
    QPushButton* link_ = nullptr;
};

}  // namespace uploader::ui
