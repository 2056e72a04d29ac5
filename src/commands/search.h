#pragma once
// Search and replace on an editor control: the values kept in the "SEARCH"
// key of the editor's settings (histories and options, so that the repeat
// commands need no dialog), the search and replacement texts as character
// codes, and the search loop the page window runs after its dialogs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class IQuestions;
class TRegistry;
}  // namespace platform
namespace view {
class THtmlControl;
}

namespace commands {

class TCbrdList;

inline constexpr std::string_view kSearchKey = "Software\\VORTANE\\PAGOREEN\\SEARCH";
// Entries a history keeps; the oldest beyond it is dropped.
inline constexpr size_t kSearchHistorySize = 10;

// Histories hold texts in the editor's code page (CP932), newest first.
struct TSearchValues {
    std::vector<std::string> Texts;         // "STR0".."STR9"; Texts[0] is what the repeat commands seek
    std::vector<std::string> Replacements;  // "RSTR0".."RSTR9" that are not empty
    std::string ReplaceWith;                // "RSTR0" itself: empty means deleting
    bool Fuzzy = false;                     // "FUZZY": the loose comparison
    bool Confirm = false;                   // "CONFIRM": ask before each replacement
    bool Replace = false;                   // "REPLACE": the last dialog was the replace dialog

    const std::string& Text() const;
};

// The search history stops at its first empty value; the replacement
// history passes over empty ones (an empty "RSTR0" still replaces with
// nothing).
TSearchValues ReadSearchValues(const platform::TRegistry& registry);
// What a dialog writes when it closes: "REPLACE", the search history,
// "FUZZY", and for the replace dialog the replacement history and
// "CONFIRM". All ten names of a history are written, so that an entry
// dropped meanwhile cannot come back.
bool WriteSearchValues(platform::TRegistry& registry, const TSearchValues& values, bool replaceDialog);

// Moves `text` to the top of `history` (added when new); at most
// kSearchHistorySize entries stay.
void PushHistory(std::vector<std::string>& history, const std::string& text);

// The characters of a search or replacement text as the page holds them:
// split by the page's code page (a double-byte character is one code, so
// the trail byte 0x5C of ソ is never a backslash), control characters left
// out.
std::u16string SearchCodes(std::string_view text, int codePage);

// The records one replacement inserts: a character per code, each with
// the decoration and link of the first replaced glyph when that is a
// character (as a typed character takes its neighbour's).
void ReplacementRecords(const view::THtmlControl& control, const std::u16string& codes, TCbrdList& out);

// What one run did.
struct TSearchResult {
    bool Found = false;     // the last search matched
    int Replaced = 0;       // replacements made (each one undo step)
    bool Cancelled = false; // the confirmation ended the run
};

// The text "STR0" sought once from the caret, forward or backward; a match
// is the selection. With "REPLACE" on the match is replaced (asking first
// when "CONFIRM" is on: Yes, No, All as "全てはい", and "全ていいえ" or
// "中断" to end) and, with `all` or the answer
// All, the search goes on from after the replacement until it fails. Each
// replacement is one command 67. An empty text only beeps.
TSearchResult RunSearch(view::THtmlControl& control, const TSearchValues& values, bool forward, bool all,
                        platform::IQuestions& questions);

}  // namespace commands
