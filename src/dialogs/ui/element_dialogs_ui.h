#pragma once
// The element dialogs as the page windows reach them: each request creates
// the element's dialog for one use, fills it from the element, shows it
// modally and releases it.
#include <QDialog>
#include <functional>

#include "dialogs/element_dialogs.h"

class QWidget;

namespace dialogs::ui {

class TElementDialogs : public IElementDialogs {
public:
    explicit TElementDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    bool EditElement(view::THtmlControl& control, document::TGlyph& element) override;
    void NewImage(view::THtmlControl& control, TImageKind kind) override;
    int32_t ChooseImage(view::THtmlControl& control) override;
    void NewMark(view::THtmlControl& control) override;
    void NewTag(view::THtmlControl& control, bool convert) override;
    void EditFont(view::THtmlControl& control) override;
    void EditGradient(view::THtmlControl& control) override;

    // Runs a dialog modally; tests put their own here to work it.
    std::function<int(QDialog& dialog)> runDialog;

private:
    int Run(QDialog& dialog);
    QWidget* parent_;
};

}  // namespace dialogs::ui
