/*
 * Declares the anchor-name form and the tag form. Each form keeps its editor, reads its one widget
 * into it in ReadControls and lets the editor apply the result. TFormTag's destructor saves the
 * window geometry for the next tag dialog.
 */
#pragma once
// TFormMark ("ﾏｰｸ") and TFormTag ("ﾀｸﾞ", "ﾀｸﾞ変換挿入").
#include "dialogs/anchor_tag_values.h"
#include "dialogs/ui/element_form.h"

class QLineEdit;
class QPlainTextEdit;

namespace dialogs::ui {

class TFormMark : public TElementForm {
    Q_OBJECT
public:
    // Without an element: a new anchor, put in on OK.
    TFormMark(TElementTarget target, QWidget* parent = nullptr);
    TMarkEditor& Editor() { return editor_; }

protected:
    void ReadControls() override;
    std::string Check() const override { return editor_.Check(); }
    void Apply() override { editor_.Apply(); }
    void Selected() override { editor_.Target().SelectObject(); }

private:
    TMarkEditor editor_;
    QLineEdit* name_;
};

class TFormTag : public TElementForm {
    Q_OBJECT
public:
    // convert chooses the other window title and is also passed on to the editor.
    TFormTag(TElementTarget target, bool convert, QWidget* parent = nullptr);
    ~TFormTag() override;

protected:
    void ReadControls() override;
    void Apply() override { editor_.Apply(); }
    void Selected() override;

private:
    TTagEditor editor_;
    QPlainTextEdit* text_;
};

}  // namespace dialogs::ui
