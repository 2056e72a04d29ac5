/*
 * Declares the horizontal rule form, which edits a THorzEditor's values through its widgets and
 * selects the target's object when Selected runs.
 */
#pragma once
// TFormHorz ("水平線").
#include "dialogs/rule_values.h"
#include "dialogs/ui/element_form.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace dialogs::ui {

class TSizeBox;

class TFormHorz : public TElementForm {
    Q_OBJECT
public:
    TFormHorz(TElementTarget target, QWidget* parent = nullptr);
    THorzEditor& Editor() { return editor_; }

protected:
    void ReadControls() override;
    void Apply() override { editor_.Apply(); }
    void Selected() override { editor_.Target().SelectObject(); }

private:
    THorzEditor editor_;
    QComboBox* sizeMode_;
    QSpinBox* size_;
    TSizeBox* width_;
    QComboBox* align_;
    QCheckBox* shade_;
};

}  // namespace dialogs::ui
