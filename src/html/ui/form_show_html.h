#pragma once
// TFormShowHtml: the built-in HTML window (caption "HTML"), a text editor
// with OK and Cancel.
#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace html::ui {

class TFormShowHtml : public QDialog {
    Q_OBJECT
public:
    TFormShowHtml(const std::string& utf8, QWidget* parent = nullptr);
    std::string Text() const;
    QPlainTextEdit* Memo() const { return memo_; }

private:
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace html::ui
