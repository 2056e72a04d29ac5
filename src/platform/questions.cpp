/*
 * Gives the shared answer helpers and TBatchQuestions, which answers without a window. Every batch
 * question writes one log line, "caption: text → answer", to the sink, which defaults to standard
 * error. Ask picks the caller's safe answer, or the most cautious answer the buttons offer. Input
 * boxes and pickers always give nothing, as if cancelled.
 */
#include "platform/questions.h"

#include <cstdio>

namespace platform {

namespace {

// Message texts carry "\r\n" line breaks; a log line must stay one line.
std::string OneLine(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A "\r\n" pair turns into one space rather than two. For example, "a\r\nb" gives "a b",
        // and a lone "\r" or "\n" also becomes a space.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

std::string Entry(const std::string& caption, const std::string& text, const char* answer) {
    std::string line;
    // With no caption the line starts directly with the text.
    if (!caption.empty()) line += OneLine(caption) + ": ";
    line += OneLine(text);
    line += " → ";
    line += answer;
    return line;
}

void WriteToStandardError(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    // Flushing keeps each entry in order with other output, even when standard error is buffered.
    std::fflush(stderr);
}

// Offered answers from the most cautious to the least.
constexpr TAnswer kCautiousOrder[] = {TAnswer::Cancel, TAnswer::NoToAll, TAnswer::No, TAnswer::Ignore,
                                      TAnswer::Abort, TAnswer::Ok, TAnswer::Retry, TAnswer::Yes,
                                      TAnswer::YesToAll};

TAnswer SafeOffered(TButtons buttons, TAnswer safe) {
    // The safe answer is used only if the buttons offer it. Otherwise the first offered answer in
    // cautious order is used: safe Cancel with YesNo gives No.
    if (ButtonsOffer(buttons, safe)) return safe;
    for (TAnswer a : kCautiousOrder) {
        if (ButtonsOffer(buttons, a)) return a;
    }
    // Every answer in the list is offered by some button set, so this is reached only for a
    // TButtons value outside ButtonsOffer's switch.
    return TAnswer::Ok;
}

}  // namespace

const char* AnswerName(TAnswer answer) {
    switch (answer) {
        case TAnswer::Ok: return "OK";
        case TAnswer::Cancel: return "Cancel";
        case TAnswer::Yes: return "Yes";
        case TAnswer::No: return "No";
        case TAnswer::Abort: return "Abort";
        case TAnswer::Retry: return "Retry";
        case TAnswer::Ignore: return "Ignore";
        case TAnswer::YesToAll: return "YesToAll";
        case TAnswer::NoToAll: return "NoToAll";
    }
    // This is the name logged for a value outside the enum's known answers.
    return "?";
}

// The sets listed here are the same as those ButtonAnswers in the Qt dialogs builds for each
// TButtons value.
bool ButtonsOffer(TButtons buttons, TAnswer answer) {
    switch (buttons) {
        case TButtons::Ok: return answer == TAnswer::Ok;
        case TButtons::OkCancel: return answer == TAnswer::Ok || answer == TAnswer::Cancel;
        case TButtons::YesNo: return answer == TAnswer::Yes || answer == TAnswer::No;
        case TButtons::YesNoCancel:
            return answer == TAnswer::Yes || answer == TAnswer::No || answer == TAnswer::Cancel;
        case TButtons::AbortRetryIgnore:
            return answer == TAnswer::Abort || answer == TAnswer::Retry || answer == TAnswer::Ignore;
        case TButtons::RetryCancel: return answer == TAnswer::Retry || answer == TAnswer::Cancel;
        case TButtons::YesNoIgnore:
            return answer == TAnswer::Yes || answer == TAnswer::No || answer == TAnswer::Ignore;
        case TButtons::OkCancelIgnore:
            return answer == TAnswer::Ok || answer == TAnswer::Cancel || answer == TAnswer::Ignore;
        case TButtons::YesNoAllAbort:
            return answer == TAnswer::Yes || answer == TAnswer::No || answer == TAnswer::YesToAll ||
                   answer == TAnswer::NoToAll || answer == TAnswer::Abort;
    }
    return false;
}

// An empty sink falls back to writing each line to standard error.
TBatchQuestions::TBatchQuestions(Sink sink) : sink_(sink ? std::move(sink) : Sink(&WriteToStandardError)) {}

void TBatchQuestions::Log(const std::string& line) { sink_(line); }

// A run without a window takes the safe answer, never the default button.
TAnswer TBatchQuestions::Ask(const std::string& text, const std::string& caption, TButtons buttons, TIcon,
                             TAnswer safe, std::optional<TAnswer>) {
    TAnswer answer = SafeOffered(buttons, safe);
    Log(Entry(caption, text, AnswerName(answer)));
    return answer;
}

void TBatchQuestions::Show(const std::string& text, const std::string& caption, TIcon) {
    Log(Entry(caption, text, AnswerName(TAnswer::Ok)));
}

std::optional<std::string> TBatchQuestions::InputBox(const std::string& caption, const std::string& prompt,
                                                     const std::string&) {
    Log(Entry(caption, prompt, AnswerName(TAnswer::Cancel)));
    return std::nullopt;
}

std::optional<std::string> TBatchQuestions::PickOpenFile(const std::string& caption, const std::string& filter,
                                                         const std::string&) {
    Log(Entry(caption, filter, AnswerName(TAnswer::Cancel)));
    return std::nullopt;
}

std::vector<std::string> TBatchQuestions::PickOpenFiles(const std::string& caption, const std::string& filter,
                                                        const std::string&) {
    Log(Entry(caption, filter, AnswerName(TAnswer::Cancel)));
    return {};
}

std::optional<std::string> TBatchQuestions::PickSaveFile(const std::string& caption, const std::string& filter,
                                                         const std::string&, const std::string& name) {
    // The suggested name is logged after the filter, separated by a space, and only when it is
    // given.
    Log(Entry(caption, filter + (name.empty() ? "" : " " + name), AnswerName(TAnswer::Cancel)));
    return std::nullopt;
}

std::optional<std::string> TBatchQuestions::PickFolder(const std::string& caption, const std::string& folder) {
    Log(Entry(caption, folder, AnswerName(TAnswer::Cancel)));
    return std::nullopt;
}

}  // namespace platform
