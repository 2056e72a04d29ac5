/*
 * Builds the font and gradient dialogs on the shared frame, fills their controls from each
 * editor's values and writes them back in ReadControls. Face and ruby text pass through FromSjis
 * and ToSjis between the editor's strings and the Qt controls. The font dialog also keeps a colour
 * swatch in step with its colour list.
 */
#include "dialogs/ui/form_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "dialogs/ui/shared_controls.h"
#include "platform/qt/qt_text.h"

namespace dialogs::ui {

using platform::qt::FromSjis;
using platform::qt::ToSjis;

namespace {
QString U(const std::string& utf8) { return QString::fromStdString(utf8); }
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TFormFont::TFormFont(view::THtmlControl* control, QWidget* parent)
    : TElementForm("字体設定", 11, true, parent), editor_(control) {
    setObjectName("FormFont");
    auto* form = new QFormLayout;
    size_ = new QComboBox(this);
    size_->setObjectName("ComboSize");
    for (const std::string& item : FontSizeItems()) size_->addItem(U(item));
    form->addRow(U("サイズ(&Z)："), size_);
    auto* colorRow = new QHBoxLayout;
    color_ = new TColorList(this);
    color_->setObjectName("ComboColor");
    sample_ = new QLabel(this);
    sample_->setObjectName("ColorSample");
    sample_->setFixedSize(40, 20);
    colorRow->addWidget(color_);
    colorRow->addWidget(sample_);
    colorRow->addStretch();
    form->addRow(U("色(&C)："), colorRow);
    face_ = new QComboBox(this);
    face_->setObjectName("ComboFace");
    face_->setEditable(true);
    // The face box is editable, so these four entries are only suggestions and any typed name is
    // kept.
    for (const char* face : {"ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ Ｐ明朝", "ＭＳ 明朝"}) face_->addItem(U(face));
    form->addRow(U("書体名(&N)："), face_);
    ruby_ = new QLineEdit(this);
    ruby_->setObjectName("EditRuby");
    form->addRow(U("ﾙﾋﾞ(&Y)："), ruby_);
    Body()->addLayout(form);
    auto* group = new QGroupBox(U("字体"), this);
    auto* grid = new QGridLayout(group);
    int n = 0;
    for (const TFontToggle& t : FontToggles()) {
        auto* box = new QCheckBox(U(t.caption), group);
        box->setObjectName(QString("CheckStyle%1").arg(n));
        box->setChecked(editor_.Values.Toggle(t.bit));
        // Toggles fill a three-column grid row by row; the fifth toggle (n = 4) lands in row 1,
        // column 1.
        grid->addWidget(box, n / 3, n % 3);
        // toggles_ keeps the order of FontToggles(), which ReadControls relies on to pair each box
        // with its bit.
        toggles_.push_back(box);
        ++n;
    }
    Body()->addWidget(group);

    const TFontValues& v = editor_.Values;
    // The size code is used directly as the combo index, so the codes follow the order of
    // FontSizeItems.
    size_->setCurrentIndex(v.SizeCode);
    color_->SetColor(v.Color);
    face_->setCurrentText(FromSjis(v.Face));
    ruby_->setText(FromSjis(v.Ruby));
    connect(color_, &TColorList::colorChosen, this, [this] { ShowSample(); });
    // Called once so the swatch shows the starting colour before any choice is made.
    ShowSample();
    // Colouring is what the dialog is opened for most.
    color_->setFocus();
}

void TFormFont::ShowSample() {
    const int32_t c = color_->Color();
    // A negative colour means not set, so the swatch is hidden; its style is still updated.
    sample_->setVisible(c >= 0);
    // Colours are held as 0x00BBGGRR, so the low byte is red: 0x0000FF gives rgb(255,0,0).
    sample_->setStyleSheet(QString("background: rgb(%1,%2,%3); border: 1px solid black")
                               .arg(c & 0xFF)
                               .arg((c >> 8) & 0xFF)
                               .arg((c >> 16) & 0xFF));
}

void TFormFont::ReadControls() {
    TFontValues& v = editor_.Values;
    v.SetSizeCode(size_->currentIndex());
    v.SetColor(color_->Color());
    v.Face = ToSjis(face_->currentText());
    v.Ruby = ToSjis(ruby_->text());
    for (size_t i = 0; i < toggles_.size(); ++i) v.SetToggle(FontToggles()[i].bit, toggles_[i]->isChecked());
}

// Help topic 0 leaves this dialog's help button disabled, and it has no update button.
TFormGrad::TFormGrad(view::THtmlControl* control, QWidget* parent)
    : TElementForm("文字ｸﾞﾗﾃﾞｰｼｮﾝ", 0, false, parent), editor_(control) {
    setObjectName("FormGrad");
    auto* form = new QFormLayout;
    start_ = new TColorList(this);
    start_->setObjectName("ComboColor1");
    end_ = new TColorList(this);
    end_->setObjectName("ComboColor2");
    mode_ = new QComboBox(this);
    mode_->setObjectName("ComboMode");
    for (const std::string& item : GradientModeItems()) mode_->addItem(U(item));
    form->addRow(U("色1"), start_);
    form->addRow(U("色2"), end_);
    form->addRow(U("方向"), mode_);
    Body()->addLayout(form);
    start_->SetColor(editor_.Values.Start);
    end_->SetColor(editor_.Values.End);
    mode_->setCurrentIndex(editor_.Values.Mode);
}

void TFormGrad::ReadControls() {
    TGradValues& v = editor_.Values;
    v.SetStart(start_->Color());
    v.SetEnd(end_->Color());
    v.SetMode(mode_->currentIndex());
}

}  // namespace dialogs::ui
