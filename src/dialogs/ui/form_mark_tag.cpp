/*
 * Implements the mark and tag forms. The mark form edits a single name. The tag form edits raw tag
 * text in a plain text box, showing it with LF line ends and turning them back into CR LF when
 * ReadControls reads it. The tag dialog's geometry lives in a function-local static, so each new
 * tag dialog reopens where the last one closed.
 */
#include "dialogs/ui/form_mark_tag.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRect>
#include <QVBoxLayout>
#include <optional>

#include "platform/qt/qt_text.h"

namespace dialogs::ui {

using platform::qt::FromSjis;
using platform::qt::ToSjis;

namespace {
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Where the tag dialog was last, while the program runs.
std::optional<QRect>& LastTagGeometry() {
    static std::optional<QRect> geometry;
    return geometry;
}
}  // namespace

TFormMark::TFormMark(TElementTarget target, QWidget* parent)
    : TElementForm("ﾏｰｸ", 10, target.HasElement(), parent), editor_(target) {
    setObjectName("FormMark");
    auto* form = new QFormLayout;
    name_ = new QLineEdit(FromSjis(editor_.Name), this);
    name_->setObjectName("EditName");
    form->addRow(U("名前(&N)："), name_);
    Body()->addLayout(form);
}

void TFormMark::ReadControls() { editor_.Name = ToSjis(name_->text()); }

TFormTag::TFormTag(TElementTarget target, bool convert, QWidget* parent)
    : TElementForm(convert ? "ﾀｸﾞ変換挿入" : "ﾀｸﾞ", 8, target.HasElement(), parent), editor_(target, convert) {
    setObjectName("FormTag");
    // The text is shown with LF line ends only; ReadControls puts CR LF back.
    text_ = new QPlainTextEdit(FromSjis(editor_.Text).replace(QString("\r\n"), QString("\n")), this);
    text_->setObjectName("MemoTag");
    Body()->addWidget(text_);
    // This is the default size, replaced by the saved geometry when an earlier tag dialog left
    // one.
    resize(420, 240);
    if (LastTagGeometry()) setGeometry(*LastTagGeometry());
}

// Saving the geometry on destruction lets the next tag dialog open where this one closed.
TFormTag::~TFormTag() { LastTagGeometry() = geometry(); }

// Stored HTML keeps CR LF line ends.
void TFormTag::ReadControls() {
    editor_.Text = ToSjis(text_->toPlainText().replace(QChar('\n'), QString("\r\n")));
}

void TFormTag::Selected() {
    // A new tag has no element yet, so there is nothing to select.
    if (editor_.Target().HasElement()) editor_.Target().SelectObject();
}

}  // namespace dialogs::ui
