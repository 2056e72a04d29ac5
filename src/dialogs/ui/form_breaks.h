/*
 * Declares the break and extension dialogs as TElementForm subclasses. Each owns an editor,
 * forwards Apply to it and keeps the controls that ReadControls reads.
 */
#pragma once
// TFormBr ("回り込み解除") and TFormExt ("<%s>の拡張").
#include "dialogs/break_values.h"
#include "dialogs/ui/element_form.h"

class QButtonGroup;

namespace dialogs::ui {

class TExtPage;

class TFormBr : public TElementForm {
    Q_OBJECT
public:
    TFormBr(TElementTarget target, QWidget* parent = nullptr);

protected:
    void ReadControls() override;
    void Apply() override { editor_.Apply(); }

private:
    TBrEditor editor_;
    QButtonGroup* kinds_;
};

class TFormExt : public TElementForm {
    Q_OBJECT
public:
    TFormExt(TElementTarget target, QWidget* parent = nullptr);

protected:
    void ReadControls() override;
    void Apply() override { editor_.Apply(); }

private:
    TExtEditor editor_;
    TExtPage* memo_;
};

}  // namespace dialogs::ui
