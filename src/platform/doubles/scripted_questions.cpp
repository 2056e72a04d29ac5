/*
 * Test double for IQuestions. It answers from two first-in, first-out queues that the test fills
 * beforehand, and it logs every call as a TAsked record in asked_. Ask takes from answers_ and
 * falls back to the caller's safe answer when that queue is empty. The input box and the pickers
 * take from replies_ through NextReply, which turns a missing reply into Cancel. Answer, Reply and
 * ReplyFiles return *this so a test can chain them, and they must run before the code under test
 * asks. Clear empties both queues and the log.
 */
#include "platform/doubles/scripted_questions.h"

namespace platform {

// Answers are used in call order, one per Ask, whatever buttons that Ask shows.
TScriptedQuestions& TScriptedQuestions::Answer(TAnswer answer) {
    answers_.push_back(answer);
    return *this;
}

TScriptedQuestions& TScriptedQuestions::Reply(std::optional<std::string> reply) {
    replies_.push_back(std::move(reply));
    return *this;
}

// Joins the paths with "\n", the form PickOpenFiles splits again: {"a","b"} queues "a\nb". An
// empty list queues Cancel.
TScriptedQuestions& TScriptedQuestions::ReplyFiles(std::vector<std::string> files) {
    if (files.empty()) return Reply(std::nullopt);
    std::string joined;
    for (const std::string& f : files) joined += (joined.empty() ? "" : "\n") + f;
    return Reply(joined);
}

TAnswer TScriptedQuestions::Ask(const std::string& text, const std::string& caption, TButtons buttons, TIcon icon,
                                TAnswer safe, std::optional<TAnswer> defaultButton) {
    TAsked asked;
    asked.kind = TKind::Ask;
    asked.text = text;
    asked.caption = caption;
    asked.buttons = buttons;
    asked.icon = icon;
    asked.safe = safe;
    asked.defaultButton = defaultButton;
    // Records whether the script supplied the answer, so a test can spot a question it did not
    // expect.
    asked.scripted = !answers_.empty();
    if (asked.scripted) {
        asked.answer = answers_.front();
        answers_.pop_front();
    } else {
        asked.answer = safe;
    }
    asked_.push_back(asked);
    return asked.answer;
}

void TScriptedQuestions::Show(const std::string& text, const std::string& caption, TIcon icon) {
    TAsked asked;
    asked.kind = TKind::Show;
    asked.text = text;
    asked.caption = caption;
    asked.icon = icon;
    // Show has nothing to answer, so it takes nothing from either queue and is never counted as
    // unscripted.
    asked.scripted = true;  // nothing to answer
    asked_.push_back(asked);
}

// Shared tail of the input box and all pickers. It pops one reply if any is queued, sets answer to
// Ok when there is a reply and to Cancel when there is none (a queued std::nullopt included), logs
// the record and returns the logged reply.
std::optional<std::string> TScriptedQuestions::NextReply(TAsked& asked) {
    asked.scripted = !replies_.empty();
    if (asked.scripted) {
        asked.reply = std::move(replies_.front());
        replies_.pop_front();
    }
    asked.answer = asked.reply ? TAnswer::Ok : TAnswer::Cancel;
    asked_.push_back(asked);
    return asked_.back().reply;
}

std::optional<std::string> TScriptedQuestions::InputBox(const std::string& caption, const std::string& prompt,
                                                        const std::string& initial) {
    TAsked asked;
    asked.kind = TKind::InputBox;
    asked.caption = caption;
    asked.text = prompt;
    asked.name = initial;
    asked.buttons = TButtons::OkCancel;
    asked.safe = TAnswer::Cancel;
    return NextReply(asked);
}

namespace {

TScriptedQuestions::TAsked OpenPicker(TScriptedQuestions::TKind kind, const std::string& caption,
                                      const std::string& filter, const std::string& folder) {
    TScriptedQuestions::TAsked asked;
    asked.kind = kind;
    asked.caption = caption;
    asked.filter = filter;
    asked.folder = folder;
    asked.buttons = TButtons::OkCancel;
    asked.safe = TAnswer::Cancel;
    return asked;
}

}  // namespace

std::optional<std::string> TScriptedQuestions::PickOpenFile(const std::string& caption, const std::string& filter,
                                                            const std::string& folder) {
    TAsked asked = OpenPicker(TKind::PickOpenFile, caption, filter, folder);
    return NextReply(asked);
}

std::vector<std::string> TScriptedQuestions::PickOpenFiles(const std::string& caption, const std::string& filter,
                                                           const std::string& folder) {
    TAsked asked = OpenPicker(TKind::PickOpenFiles, caption, filter, folder);
    const std::optional<std::string> reply = NextReply(asked);
    if (!reply) return {};
    std::vector<std::string> files;
    size_t start = 0;
    // Splits the reply at each "\n": "a\nb" gives {"a","b"}. The piece after the last break is
    // added below the loop.
    for (size_t end; (end = reply->find('\n', start)) != std::string::npos; start = end + 1) {
        files.push_back(reply->substr(start, end - start));
    }
    files.push_back(reply->substr(start));
    // NextReply has already logged the record, so the files go onto the logged entry rather than
    // onto the local copy.
    asked_.back().files = files;
    return files;
}

std::optional<std::string> TScriptedQuestions::PickSaveFile(const std::string& caption, const std::string& filter,
                                                            const std::string& folder, const std::string& name) {
    TAsked asked;
    asked.kind = TKind::PickSaveFile;
    asked.caption = caption;
    asked.filter = filter;
    asked.folder = folder;
    asked.name = name;
    asked.buttons = TButtons::OkCancel;
    asked.safe = TAnswer::Cancel;
    return NextReply(asked);
}

std::optional<std::string> TScriptedQuestions::PickFolder(const std::string& caption, const std::string& folder) {
    TAsked asked;
    asked.kind = TKind::PickFolder;
    asked.caption = caption;
    asked.folder = folder;
    asked.buttons = TButtons::OkCancel;
    asked.safe = TAnswer::Cancel;
    return NextReply(asked);
}

std::vector<std::string> TScriptedQuestions::Texts() const {
    std::vector<std::string> texts;
    for (const TAsked& a : asked_) texts.push_back(a.text);
    return texts;
}

void TScriptedQuestions::Clear() {
    answers_.clear();
    replies_.clear();
    asked_.clear();
}

// Names a kind for messages. A value outside the enumerators gives "?".
const char* KindName(TScriptedQuestions::TKind kind) {
    switch (kind) {
        case TScriptedQuestions::TKind::Ask: return "Ask";
        case TScriptedQuestions::TKind::Show: return "Show";
        case TScriptedQuestions::TKind::InputBox: return "InputBox";
        case TScriptedQuestions::TKind::PickOpenFile: return "PickOpenFile";
        case TScriptedQuestions::TKind::PickOpenFiles: return "PickOpenFiles";
        case TScriptedQuestions::TKind::PickSaveFile: return "PickSaveFile";
        case TScriptedQuestions::TKind::PickFolder: return "PickFolder";
    }
    return "?";
}

}  // namespace platform
