/*
 * Shows a UTF-8 HTML string in an editable monospaced text box inside a dialog with OK and Cancel,
 * and hands the edited text back as UTF-8 through Text().
 */
#include "html/ui/form_show_html.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/qt/qt_text.h"

namespace html::ui {

TFormShowHtml::TFormShowHtml(const std::string& utf8, QWidget* parent) : QDialog(parent) {
    setObjectName("TFormShowHtml");
    setWindowTitle("HTML");
    auto* layout = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("Memo");
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memo_->setPlainText(platform::qt::FromUtf8(utf8));
    layout->addWidget(memo_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 480);
}

// Reads the box's current contents, so the caller gets the user's edits rather than the string
// passed in, converted back to UTF-8.
std::string TFormShowHtml::Text() const { return platform::qt::ToUtf8(memo_->toPlainText()); }

}  // namespace html::ui
