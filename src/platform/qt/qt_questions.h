#pragma once
// Questions as Qt dialogs: message boxes with the Japanese button texts of
// the Windows programs, input boxes and file pickers.
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/questions.h"

class QMessageBox;
class QWidget;

namespace platform::qt {

class TQtQuestions : public IQuestions {
public:
    // `parent` (may be null) owns the dialogs while they show.
    explicit TQtQuestions(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    TAnswer Ask(const std::string& text, const std::string& caption, TButtons buttons, TIcon icon,
                TAnswer safe, std::optional<TAnswer> defaultButton = std::nullopt) override;
    void Show(const std::string& text, const std::string& caption, TIcon icon) override;
    std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
    std::optional<std::string> PickOpenFile(const std::string& caption, const std::string& filter,
                                            const std::string& folder) override;
    std::vector<std::string> PickOpenFiles(const std::string& caption, const std::string& filter,
                                           const std::string& folder) override;
    std::optional<std::string> PickSaveFile(const std::string& caption, const std::string& filter,
                                            const std::string& folder, const std::string& name) override;
    std::optional<std::string> PickFolder(const std::string& caption, const std::string& folder) override;

private:
    QWidget* parent_;
};

// The caption of a button as the Windows programs show it ("はい(&Y)");
// Abort reads "中断(&A)" among the overwrite answers, else "中止(&A)".
QString ButtonText(TAnswer answer, TButtons buttons);

// A message box ready to run: plain text (line breaks "\r\n" as "\n"), the
// buttons of `buttons` in Windows order with the first as default (or
// `defaultButton` when it is offered), Escape
// and closing the box giving Cancel (Abort among the overwrite answers,
// else No, Ignore, or the only button). Each button
// carries its TAnswer as the property "answer".
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                                            TButtons buttons, TIcon icon,
                                            std::optional<TAnswer> defaultButton = std::nullopt);
// The answer of a finished box.
TAnswer AnswerOf(const QMessageBox& box);

// "説明 (*.gif;*.jpg)|*.gif;*.jpg|全て (*.*)|*.*" to Qt's filter list
// ("説明 (*.gif *.GIF *.jpg *.JPG)", "全て (*)"): patterns separated by
// spaces, "*.*" as "*", and each extension also in lower and upper case,
// since file names here are case-sensitive and Windows matched without case.
QStringList QtFilters(const std::string& windowsFilter);

}  // namespace platform::qt
