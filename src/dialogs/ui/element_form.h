#pragma once
// The frame every element dialog shares: "OK", "ｷｬﾝｾﾙ", "ﾍﾙﾌﾟ" and, for
// most, "更新(&A)". "更新(&A)" and OK read the controls, run the dialog's
// check (a failed check shows its message and keeps the dialog open) and
// apply the values as the element's command; Cancel keeps what "更新(&A)"
// applied. A command that fails shows its message and keeps the dialog.
#include <QDialog>
#include <string>

class QPushButton;
class QVBoxLayout;

namespace dialogs::ui {

// Shows `message` as a warning; answers whether it was empty.
bool ShowCheck(const std::string& message, QWidget* parent);

class TElementForm : public QDialog {
    Q_OBJECT
public:
    TElementForm(const char* caption, int helpTopic, bool applyButton, QWidget* parent = nullptr);

    QPushButton* OkButton() const { return ok_; }
    QPushButton* ApplyButton() const { return apply_; }
    QPushButton* CancelButton() const { return cancel_; }
    // "更新(&A)": answers whether the values were taken.
    bool ApplyNow();
    // OK: applies and closes; the dialog stays open when the check fails.
    void Ok();

protected:
    // Where the dialog's own controls go, above the buttons.
    QVBoxLayout* Body() const { return body_; }
    // Reads the controls into the values.
    virtual void ReadControls() {}
    // A message when the values may not be applied.
    virtual std::string Check() const { return {}; }
    // Issues the command; the result does not matter to the frame.
    virtual void Apply() = 0;
    // After OK: the element becomes the control's selected object.
    virtual void Selected() {}

private:
    bool Take();
    QVBoxLayout* body_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* help_;
    QPushButton* apply_ = nullptr;
    int helpTopic_;
};

}  // namespace dialogs::ui
