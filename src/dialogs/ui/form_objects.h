/*
 * Declares the forms for embedded objects, applets and marquees. Each form holds its editor and
 * the widget pointers its constructor creates. ReadControls fills the editor's values from those
 * widgets, and Apply hands off to the editor. The object and applet forms also select the target's
 * object when Selected runs, and they expose their parameter page.
 */
#pragma once
// TFormEmbed (embedded objects), TFormApplet ("ｱﾌﾟﾚｯﾄ") and TFormMarquee
// ("ﾏｰｷｰ").
#include "dialogs/marquee_values.h"
#include "dialogs/object_values.h"
#include "dialogs/ui/element_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace dialogs::ui {

class TColorList;
class TExtPage;
class TItemTree;
class TParamPage;
class TSizeBox;

class TFormEmbed : public TElementForm {
    Q_OBJECT
public:
    TFormEmbed(TElementTarget target, QWidget* parent = nullptr);
    // Exposes the parameter page so callers can reach its list and its buttons.
    TParamPage* Params() const { return params_; }

protected:
    void ReadControls() override;
    void Apply() override { editor_.Apply(); }
    void Selected() override { editor_.Target().SelectObject(); }

private:
    TEmbedEditor editor_;
    QComboBox* mode_;
    TItemTree* tree_;
    TSizeBox* width_;
    TSizeBox* height_;
    TParamPage* params_;
    TExtPage* embedExtra_;
    TExtPage* objectExtra_;
};

class TFormApplet : public TElementForm {
    Q_OBJECT
public:
    TFormApplet(TElementTarget target, QWidget* parent = nullptr);
    // As for objects, the applet's parameter page can be reached from outside the form.
    TParamPage* Params() const { return params_; }

protected:
    void ReadControls() override;
    void Apply() override { editor_.Apply(); }
    void Selected() override { editor_.Target().SelectObject(); }

private:
    TAppletEditor editor_;
    TItemTree* tree_;
    QLineEdit* alt_;
    QLineEdit* name_;
    TSizeBox* width_;
    TSizeBox* height_;
    QCheckBox* spaceGiven_;
    QSpinBox* vspace_;
    QSpinBox* hspace_;
    TParamPage* params_;
    TExtPage* extra_;
};

class TFormMarquee : public TElementForm {
    Q_OBJECT
public:
    TFormMarquee(TElementTarget target, QWidget* parent = nullptr);

protected:
    void ReadControls() override;
    void Apply() override { editor_.Apply(); }

private:
    TMarqueeEditor editor_;
    QComboBox* align_;
    TSizeBox* width_;
    TSizeBox* height_;
    QComboBox* direction_;
    QSpinBox* delay_;
    QSpinBox* amount_;
    QComboBox* behavior_;
    QSpinBox* loop_;
    TColorList* color_;
    TExtPage* extra_;
};

}  // namespace dialogs::ui
