/*
 * Opens the modal dialog that fits an element or a request. EditElement dispatches on the glyph's
 * class, then tries line breaks and extensions, and answers whether it opened a dialog. Each
 * dialog is built on the stack with a target made from the control and the element (null for new
 * elements) and goes through Run, so that tests can replace the modal loop through runDialog.
 */
#include "dialogs/ui/element_dialogs_ui.h"

#include "dialogs/break_values.h"
#include "dialogs/ui/form_breaks.h"
#include "dialogs/ui/form_font.h"
#include "dialogs/ui/form_horz.h"
#include "dialogs/ui/form_img.h"
#include "dialogs/ui/form_mark_tag.h"
#include "dialogs/ui/form_objects.h"
#include "document/glyph.h"
#include "platform/services.h"
#include "view/html_control.h"

namespace dialogs::ui {

using document::TGlyphClass;

int TElementDialogs::Run(QDialog& dialog) {
    // When a test sets runDialog, that function gives the result in place of exec, so no event
    // loop starts.
    if (runDialog) return runDialog(dialog);
    return dialog.exec();
}

namespace {
// Line breaks outside PRE carry a kind the break dialog changes.
bool IsLineBreak(const document::TGlyph& g) {
    return g.IsReturn() && g.BreakKind() >= 2 && ParagraphTypeOf(g) != 8;
}
}  // namespace

bool TElementDialogs::EditElement(view::THtmlControl& control, document::TGlyph& element) {
    const TElementTarget target(&control, &element);
    switch (element.Class()) {
        case TGlyphClass::Img: {
            TFormImg form(target, kImageCodes, parent_);
            Run(form);
            // The answer is true once a dialog was shown, whichever button closed it; the form
            // itself applies any change.
            return true;
        }
        case TGlyphClass::HorzLine: {
            TFormHorz form(target, parent_);
            Run(form);
            return true;
        }
        case TGlyphClass::Mark: {
            TFormMark form(target, parent_);
            Run(form);
            return true;
        }
        case TGlyphClass::Tag: {
            TFormTag form(target, false, parent_);
            Run(form);
            return true;
        }
        case TGlyphClass::Embed: {
            TFormEmbed form(target, parent_);
            Run(form);
            return true;
        }
        case TGlyphClass::Applet: {
            TFormApplet form(target, parent_);
            Run(form);
            return true;
        }
        case TGlyphClass::MarqueeBegin: {
            TFormMarquee form(target, parent_);
            Run(form);
            return true;
        }
        default:
            break;
    }
    // Checked only after the class switch, so a glyph whose class has its own dialog never reaches
    // the break or extension dialog.
    if (IsLineBreak(element)) {
        TFormBr form(target, parent_);
        Run(form);
        return true;
    }
    if (HasExtension(element)) {
        TFormExt form(target, parent_);
        Run(form);
        return true;
    }
    return false;
}

void TElementDialogs::NewImage(view::THtmlControl& control, TImageKind kind) {
    // Only the image-button kind swaps the code set; every other kind opens the plain image
    // dialog.
    TFormImg form(TElementTarget(&control, nullptr), kind == TImageKind::ImageButton ? kImageButtonCodes : kImageCodes,
                  parent_);
    Run(form);
}

int32_t TElementDialogs::ChooseImage(view::THtmlControl& control) {
    // Without an item factory there is nothing to choose from, so 0 is answered without showing a
    // dialog.
    if (control.Factory == nullptr) return 0;
    TFormImages form(*control.Factory, 0, parent_);
    // A cancelled dialog also answers 0, the same as no choice.
    return Run(form) == QDialog::Accepted ? form.Chosen() : 0;
}

void TElementDialogs::NewMark(view::THtmlControl& control) {
    TFormMark form(TElementTarget(&control, nullptr), parent_);
    Run(form);
}

void TElementDialogs::NewTag(view::THtmlControl& control, bool convert) {
    TFormTag form(TElementTarget(&control, nullptr), convert, parent_);
    Run(form);
}

void TElementDialogs::EditFont(view::THtmlControl& control) {
    TFormFont form(&control, parent_);
    Run(form);
}

void TElementDialogs::EditGradient(view::THtmlControl& control) {
    TFormGrad form(&control, parent_);
    Run(form);
}

}  // namespace dialogs::ui
