#pragma once
// Questions for tests: answers come from a script the test gives, and every
// question asked is recorded with its texts and buttons. When the script has
// run out, a question gets its safe answer (recorded as unscripted), an
// input box or picker gets Cancel.
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/questions.h"

namespace platform {

class TScriptedQuestions : public IQuestions {
public:
    enum class TKind { Ask, Show, InputBox, PickOpenFile, PickOpenFiles, PickSaveFile, PickFolder };

    struct TAsked {
        TKind kind = TKind::Ask;
        std::string text;     // message text; the prompt of an input box
        std::string caption;
        TButtons buttons = TButtons::Ok;
        TIcon icon = TIcon::None;
        TAnswer safe = TAnswer::Ok;
        std::optional<TAnswer> defaultButton;  // what Ask named as the default
        TAnswer answer = TAnswer::Ok;  // what Ask answered (OK for Show)
        bool scripted = false;         // false when the script had run out
        std::string filter;            // pickers
        std::string folder;            // pickers
        std::string name;              // PickSaveFile's name, InputBox's initial text
        std::optional<std::string> reply;  // what an input box or picker answered
        std::vector<std::string> files;    // what the multi-file picker answered
    };

    TScriptedQuestions() = default;
    TScriptedQuestions(std::initializer_list<TAnswer> answers) : answers_(answers) {}

    // Queues the answer of the next Ask.
    TScriptedQuestions& Answer(TAnswer answer);
    // Queues the reply of the next input box or picker (none = Cancel).
    TScriptedQuestions& Reply(std::optional<std::string> reply);
    // Queues the files the next multi-file picker returns (none = Cancel).
    TScriptedQuestions& ReplyFiles(std::vector<std::string> files);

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

    const std::vector<TAsked>& Asked() const { return asked_; }
    // The texts of everything asked or shown, in order.
    std::vector<std::string> Texts() const;
    size_t PendingAnswers() const { return answers_.size(); }
    size_t PendingReplies() const { return replies_.size(); }
    void Clear();

private:
    std::optional<std::string> NextReply(TAsked& asked);
    std::deque<TAnswer> answers_;
    // A reply of the multi-file picker is its files joined by line breaks.
    std::deque<std::optional<std::string>> replies_;
    std::vector<TAsked> asked_;
};

const char* KindName(TScriptedQuestions::TKind kind);

}  // namespace platform
