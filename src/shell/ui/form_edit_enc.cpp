/*
 * Builds and runs the dialog for one encoding-list entry. The constructor lays out two line edits,
 * two editable font boxes and two number boxes. SetEncoding fills them from a TSysFont, converting
 * its Shift_JIS texts. Encoding reads them back, trimmed and converted to Shift_JIS. accept checks
 * that result and keeps the dialog open, with a message, while any text is empty.
 */
#include "shell/ui/form_edit_enc.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "platform/font_faces.h"
#include "platform/qt/qt_text.h"
#include "platform/services.h"

namespace shell::ui {

namespace {

using platform::qt::FromSjis;
using platform::qt::FromUtf8;
using platform::qt::ToSjis;

// Wraps a UTF-8 literal as a QString for the captions and titles below.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The faces a page may name, then every family installed here.
QStringList FontNames() {
    QStringList names;
    for (const std::string& face : platform::StandardFaces()) names << FromSjis(face);
    // The standard faces come first, converted from Shift_JIS. An installed family is appended
    // only when it is not already listed, so a name that is both appears once, in its standard
    // position.
    for (const QString& family : QFontDatabase::families()) {
        if (!names.contains(family)) names << family;
    }
    return names;
}

QComboBox* FontBox(QWidget* parent, const QStringList& names, const char* objectName) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    // Editable so a font missing from the list can be typed. NoInsert keeps typed names out of the
    // list, and Encoding reads the typed text through currentText.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(names);
    return box;
}

QSpinBox* NumberBox(QWidget* parent, int max, const char* objectName) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(objectName);
    spin->setRange(0, max);
    return spin;
}

}  // namespace

TFormEditEnc::TFormEditEnc(QWidget* parent) : QDialog(parent) {
    setObjectName("TFormEditEnc");
    setWindowTitle(U("文字ｺｰﾄﾞ"));
    const QStringList fonts = FontNames();
    editName_ = new QLineEdit(this);
    editName_->setObjectName("EditName");
    editCharset_ = new QLineEdit(this);
    editCharset_->setObjectName("EditCharset");
    comboPropFont_ = FontBox(this, fonts, "ComboPropFont");
    comboFixedFont_ = FontBox(this, fonts, "ComboFixedFont");
    spinCodePage_ = NumberBox(this, 32767, "SpinCodePage");
    spinCharset_ = NumberBox(this, 255, "SpinCharset");

    auto* form = new QFormLayout;
    // Each caption's label is made the buddy of its field, so the & mnemonic in the caption moves
    // focus to that field.
    auto addRow = [&](const char* caption, QWidget* field) {
        auto* label = new QLabel(U(caption), this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow("名前(&N)：", editName_);
    addRow("文字ｾｯﾄ(&C)：", editCharset_);
    addRow("ﾌﾟﾛﾎﾟｰｼｮﾅﾙﾌｫﾝﾄ(&P)：", comboPropFont_);
    addRow("固定ﾋﾟｯﾁﾌｫﾝﾄ(&F)：", comboFixedFont_);
    addRow("Code-Page(&O)：", spinCodePage_);
    addRow("Windows文字ｾｯﾄ(&W)：", spinCharset_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(U("ｷｬﾝｾﾙ"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setLayout(form);
}

void TFormEditEnc::SetEncoding(const TSysFont& font) {
    editName_->setText(FromSjis(font.displayName));
    editCharset_->setText(FromSjis(font.name));
    comboPropFont_->setEditText(FromSjis(font.propFont));
    comboFixedFont_->setEditText(FromSjis(font.fixedFont));
    spinCodePage_->setValue(font.codePage);
    spinCharset_->setValue(font.charset);
}

TSysFont TFormEditEnc::Encoding() const {
    // Every text is trimmed, so a field holding only spaces counts as empty in accept.
    return {ToSjis(editCharset_->text().trimmed()), ToSjis(comboPropFont_->currentText().trimmed()),
            ToSjis(comboFixedFont_->currentText().trimmed()), ToSjis(editName_->text().trimmed()),
            spinCodePage_->value(), spinCharset_->value()};
}

void TFormEditEnc::accept() {
    const TSysFont font = Encoding();
    // The checks run in row order, so the message names the first empty field: with both the name
    // and the fonts blank, only the name's message shows. The two numbers are not checked; their
    // spin box ranges bound them.
    const char* missing = font.displayName.empty() ? "名前を入力してください"
                          : font.name.empty()      ? "文字ｾｯﾄを指定してください"
                          : font.propFont.empty()  ? "ﾌﾟﾛﾎﾟｰｼｮﾅﾙﾌｫﾝﾄを指定してください"
                          : font.fixedFont.empty() ? "固定ﾋﾟｯﾁﾌｫﾝﾄを指定してください"
                                                   : nullptr;
    if (missing) {
        // Returning without QDialog::accept keeps the dialog open with the user's input as typed.
        platform::Services().questions->Show(missing, "", platform::TIcon::Information);
        return;
    }
    QDialog::accept();
}

}  // namespace shell::ui
