#pragma once
// Message boxes, input boxes and file pickers. Texts are UTF-8.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// YesNoAllAbort: "はい(&Y)", "いいえ(&N)", "全てはい(&E)", "全ていいえ(&O)",
// "中断(&A)" (Yes, No, YesToAll, NoToAll, Abort).
enum class TButtons {
    Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel, YesNoIgnore, OkCancelIgnore, YesNoAllAbort
};
enum class TAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore, YesToAll, NoToAll };
enum class TIcon { None, Information, Warning, Error, Question };

class IQuestions {
public:
    virtual ~IQuestions() = default;
    // `safe` is the answer a run without a window takes (keep, do not
    // overwrite, do not delete). `defaultButton` is the button Enter
    // presses when it is one of the offered ones; without it the first
    // offered button is the default.
    virtual TAnswer Ask(const std::string& text, const std::string& caption, TButtons buttons, TIcon icon,
                        TAnswer safe, std::optional<TAnswer> defaultButton = std::nullopt) = 0;
    // A message with OK only.
    virtual void Show(const std::string& text, const std::string& caption, TIcon icon) = 0;
    virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& initial) = 0;
    // Filters in the "説明 (*.pgj)|*.pgj" form. None means Cancel.
    virtual std::optional<std::string> PickOpenFile(const std::string& caption, const std::string& filter,
                                                    const std::string& folder) = 0;
    // Several files at once; none chosen means Cancel.
    virtual std::vector<std::string> PickOpenFiles(const std::string& caption, const std::string& filter,
                                                   const std::string& folder) = 0;
    virtual std::optional<std::string> PickSaveFile(const std::string& caption, const std::string& filter,
                                                    const std::string& folder, const std::string& name) = 0;
    virtual std::optional<std::string> PickFolder(const std::string& caption, const std::string& folder) = 0;

    void Warn(const std::string& text) { Show(text, "", TIcon::Warning); }
};

// Answers every question with its safe choice and writes question and
// answer to a sink (standard error, or a run log); pickers answer Cancel.
// Each question becomes one line "caption: text → answer" with line breaks
// of the text written as spaces. When `safe` is not one of the offered
// buttons, the most cautious offered one is taken (Cancel, No, Ignore, OK).
class TBatchQuestions : public IQuestions {
public:
    // Takes one line without its line end. A plain function or a lambda
    // holding a run log both fit.
    using Sink = std::function<void(const std::string& line)>;
    explicit TBatchQuestions(Sink sink = nullptr);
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
    void Log(const std::string& line);
    Sink sink_;
};

// "OK", "Cancel", "Yes", "No", "Abort", "Retry", "Ignore", "YesToAll", "NoToAll".
const char* AnswerName(TAnswer answer);
// Whether `buttons` offers `answer`.
bool ButtonsOffer(TButtons buttons, TAnswer answer);

}  // namespace platform
