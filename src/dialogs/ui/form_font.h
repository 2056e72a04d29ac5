/*
 * Declares the font and gradient forms that act on the selection. Each form wraps an editor:
 * ReadControls copies the widgets into that editor's values, and Apply hands the work to the
 * editor. TFormFont also keeps a sample label, which ShowSample refreshes, and a vector of toggle
 * check boxes.
 */
#pragma once
// TFormFont ("字体設定") and TFormGrad ("文字ｸﾞﾗﾃﾞｰｼｮﾝ") on the selection.
#include <vector>

#include "dialogs/font_values.h"
#include "dialogs/ui/element_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace dialogs::ui {

class TColorList;

class TFormFont : public TElementForm {
    Q_OBJECT
public:
    TFormFont(view::THtmlControl* control, QWidget* parent = nullptr);
    // Returns the editor itself, so callers can read or set its values from outside the form.
    TFontEditor& Editor() { return editor_; }

protected:
    void ReadControls() override;
    void Apply() override { editor_.Apply(); }

private:
    void ShowSample();
    TFontEditor editor_;
    QComboBox* size_;
    TColorList* color_;
    QLabel* sample_;
    QComboBox* face_;
    QLineEdit* ruby_;
    std::vector<QCheckBox*> toggles_;
};

class TFormGrad : public TElementForm {
    Q_OBJECT
public:
    TFormGrad(view::THtmlControl* control, QWidget* parent = nullptr);

protected:
    void ReadControls() override;
    void Apply() override { editor_.Apply(); }

private:
    TGradEditor editor_;
    TColorList* start_;
    TColorList* end_;
    QComboBox* mode_;
};

}  // namespace dialogs::ui
