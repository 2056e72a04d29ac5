/*
 * Turns a command code and its parameters into a formatting command, checking parameter ranges
 * before anything is built. Character commands go through IfSelected, which returns null when the
 * TComSelect base captured no selection. The paragraph commands are returned as constructed. An
 * unknown code, an out-of-range value or a missing character record yields null.
 */
#include "commands/com_format_factory.h"

#include "commands/com_format.h"
#include "commands/com_paragraph.h"
#include "commands/gradient.h"

namespace commands {

namespace {

template <class T>
std::unique_ptr<TCommand> IfSelected(std::unique_ptr<T> command) {
    // Valid() is false with only a caret, so the caller gets null instead of a command that would
    // change nothing.
    if (!command->Valid()) return nullptr;
    return command;
}

// A font name comes as text or as a character record's face.
std::string FaceOf(const TCommandParams& params) {
    // A character record in Settings wins over Text.
    if (const auto* ch = dynamic_cast<const TCbrdChar*>(params.Settings.get())) return ch->CharStyle().Face;
    return params.Text;
}

}  // namespace

std::unique_ptr<TCommand> CreateFormatCommand(TCommandList& list, int code, const TCommandParams& params) {
    switch (code) {
        case cmFontStyle:
            // Bits 0-7 keep TComFontStyle's one-byte mask in range; a nonzero Value2 sets the bit
            // and zero clears it.
            if (params.Value < 0 || params.Value > 7) return nullptr;
            return IfSelected(std::make_unique<TComFontStyle>(list, params.Value, params.Value2 != 0));
        case cmFontHeight:
            if (params.Value < 0 || params.Value > 19) return nullptr;
            return IfSelected(std::make_unique<TComFontHeight>(list, params.Value));
        case cmFontColor:
            return IfSelected(std::make_unique<TComFontColor>(list, params.Value));
        case cmFontGrad:
            // Value is the mode; Value2 and Value3 are the start and end colours.
            if (params.Value < gmCentre || params.Value > gmTopBottom) return nullptr;
            return IfSelected(std::make_unique<TComFontGrad>(list, params.Value, params.Value2, params.Value3));
        case cmFontName:
            return IfSelected(std::make_unique<TComFontName>(list, FaceOf(params)));
        case cmFontNoBr:
            return IfSelected(std::make_unique<TComFontNoBr>(list, params.Value != 0));
        case cmFont: {
            const auto* ch = dynamic_cast<const TCbrdChar*>(params.Settings.get());
            if (ch == nullptr) return nullptr;
            return IfSelected(std::make_unique<TComFont>(list, ch->CharStyle()));
        }
        case cmRowAlign:
            // Only 0, 1, 2 and 4 are accepted, so 3 is refused.
            if (params.Value != 0 && params.Value != 1 && params.Value != 2 && params.Value != 4) return nullptr;
            return std::make_unique<TComRowAlign>(list, params.Value);
        case cmRowType:
            if (params.Value < 0 || params.Value > 20) return nullptr;
            return std::make_unique<TComRowType>(list, params.Value);
        case cmRowIndent:
            // Any signed change is accepted, since TComRowIndent clamps the resulting level.
            return std::make_unique<TComRowIndent>(list, params.Value);
        default:
            return nullptr;
    }
}

}  // namespace commands
