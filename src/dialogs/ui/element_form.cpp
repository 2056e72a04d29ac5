/*
 * Builds the common dialog frame and runs the take sequence that OK and the update button share:
 * read the controls, check, then apply. Subclasses fill Body() and override the virtual hooks;
 * Take calls them in that fixed order and shows any exception from Apply as a warning.
 */
#include "dialogs/ui/element_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/services.h"

namespace dialogs::ui {

namespace {
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

bool ShowCheck(const std::string& message, QWidget* parent) {
    (void)parent;
    if (message.empty()) return true;
    platform::Services().questions->Warn(message);
    return false;
}

TElementForm::TElementForm(const char* caption, int helpTopic, bool applyButton, QWidget* parent)
    : QDialog(parent), helpTopic_(helpTopic) {
    setWindowTitle(U(caption));
    auto* layout = new QVBoxLayout(this);
    body_ = new QVBoxLayout;
    layout->addLayout(body_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(U("OK"), this);
    ok_->setObjectName("btnOK");
    ok_->setDefault(true);
    cancel_ = new QPushButton(U("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName("btnCancel");
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    if (applyButton) {
        apply_ = new QPushButton(U("更新(&A)"), this);
        apply_->setObjectName("btnApply");
        buttons->addWidget(apply_);
        // The lambda drops ApplyNow's answer, because a failure has already shown its message.
        connect(apply_, &QPushButton::clicked, this, [this] { ApplyNow(); });
    }
    help_ = new QPushButton(U("ﾍﾙﾌﾟ"), this);
    help_->setObjectName("btnHelp");
    // Help stays disabled for topic 0 or below, or when no help service is registered; the click
    // handler checks the service again.
    help_->setEnabled(helpTopic_ > 0 && platform::Services().help != nullptr);
    buttons->addWidget(help_);
    layout->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &TElementForm::Ok);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [this] {
        if (platform::Services().help != nullptr) platform::Services().help->ShowTopic(helpTopic_);
    });
}

bool TElementForm::Take() {
    ReadControls();
    // Check runs on freshly read values, so a failing check stops before Apply and leaves the
    // element unchanged.
    if (!ShowCheck(Check(), this)) return false;
    try {
        Apply();
    } catch (const std::exception& e) {
        platform::Services().questions->Warn(e.what());
        return false;
    }
    return true;
}

bool TElementForm::ApplyNow() { return Take(); }

void TElementForm::Ok() {
    if (!Take()) return;
    // Selected runs only after a successful take, and before the dialog closes.
    Selected();
    accept();
}

}  // namespace dialogs::ui
