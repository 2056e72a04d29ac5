/*
 * Builds the break dialog, whose four radio buttons use the editor's index as their ids, and the
 * extension dialog with its memo page. Each dialog copies its control state back into its editor
 * in ReadControls.
 */
#include "dialogs/ui/form_breaks.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/ui/shared_controls.h"
#include "platform/qt/qt_text.h"

namespace dialogs::ui {

namespace {
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TFormBr::TFormBr(TElementTarget target, QWidget* parent)
    : TElementForm("回り込み解除", 18, true, parent), editor_(target) {
    setObjectName("FormBr");
    auto* group = new QGroupBox(this);
    auto* layout = new QVBoxLayout(group);
    kinds_ = new QButtonGroup(this);
    const char* captions[] = {"しない", "左右", "左", "右"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(U(captions[i]), group);
        button->setObjectName(QString("RadioKind%1").arg(i));
        kinds_->addButton(button, i);
        layout->addWidget(button);
    }
    // The editor's Index must be 0-3 here, because only those button ids exist.
    kinds_->button(editor_.Index)->setChecked(true);
    Body()->addWidget(group);
}

// checkedId gives -1 when nothing is checked; max turns that into 0, the first kind.
void TFormBr::ReadControls() { editor_.Index = std::max(0, kinds_->checkedId()); }

TFormExt::TFormExt(TElementTarget target, QWidget* parent)
    : TElementForm("", 53, false, parent), editor_(target) {
    setObjectName("FormExt");
    // The frame gets an empty caption so that the title can come from the editor.
    setWindowTitle(QString::fromStdString(editor_.Caption()));
    memo_ = new TExtPage(this);
    memo_->SetText(editor_.Text);
    Body()->addWidget(memo_);
}

void TFormExt::ReadControls() { editor_.Text = memo_->Text(); }

}  // namespace dialogs::ui
