/*
 * Builds the horizontal rule form. It has a thickness row (a mode combo plus a pixel spin box), a
 * width size box, an alignment combo and a shade check box, all filled from the editor's values
 * when the form is constructed. ReadControls copies them back into the same values object, which
 * Apply then passes on through the editor.
 */
#include "dialogs/ui/form_horz.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/ui/shared_controls.h"

namespace dialogs::ui {

namespace {
// Turns a UTF-8 literal into a QString for captions and combo entries.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TFormHorz::TFormHorz(TElementTarget target, QWidget* parent)
    : TElementForm("水平線", 6, true, parent), editor_(target) {
    setObjectName("FormHorz");
    auto* form = new QFormLayout;
    auto* sizeRow = new QHBoxLayout;
    sizeMode_ = new QComboBox(this);
    sizeMode_->setObjectName("ComboSize");
    sizeMode_->addItems({U("標準"), U("ﾋﾟｸｾﾙ指定")});
    size_ = new QSpinBox(this);
    size_->setObjectName("EditSize");
    // The lowest thickness is 1, so a given thickness is never zero; the highest is kMaxPixels.
    size_->setRange(1, kMaxPixels);
    sizeRow->addWidget(sizeMode_);
    sizeRow->addWidget(size_);
    sizeRow->addStretch();
    form->addRow(U("太さ(&S)："), sizeRow);
    width_ = new TSizeBox("標準", this);
    width_->setObjectName("SizeWidth");
    form->addRow(U("幅(&W)："), width_);
    align_ = new QComboBox(this);
    align_->setObjectName("ComboAlign");
    align_->addItems({U("標準"), U("左"), U("中央"), U("右")});
    form->addRow(U("揃え(&G)："), align_);
    shade_ = new QCheckBox(U("影を付ける(&H)"), this);
    shade_->setObjectName("CheckShade");
    form->addRow(shade_);
    Body()->addLayout(form);

    const THorzValues& v = editor_.Values;
    sizeMode_->setCurrentIndex(v.SizeGiven ? 1 : 0);
    size_->setValue(v.Size);
    // The number box is shown only when the second mode entry is chosen, both here at start and
    // after every later change of the combo.
    size_->setVisible(v.SizeGiven);
    connect(sizeMode_, &QComboBox::currentIndexChanged, size_, [this](int i) { size_->setVisible(i == 1); });
    width_->SetValue(v.Width);
    align_->setCurrentIndex(v.AlignIndex);
    shade_->setChecked(v.Shade);
    // When the values mark shading as unavailable, the box keeps its checked state but the user
    // cannot change it.
    shade_->setEnabled(v.ShadeEnabled);
}

void TFormHorz::ReadControls() {
    THorzValues& v = editor_.Values;
    v.SizeGiven = sizeMode_->currentIndex() == 1;
    // The number is stored through SetSize even when the first mode is chosen, so it is kept
    // alongside the SizeGiven flag.
    v.SetSize(size_->value());
    v.Width = width_->Value();
    v.AlignIndex = align_->currentIndex();
    v.Shade = shade_->isChecked();
}

}  // namespace dialogs::ui
