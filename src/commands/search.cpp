/*
 * Keeps the search options and histories under kSearchKey in the registry, turns search and
 * replacement texts into character codes, and runs the find-and-replace loop on an editor control.
 * ReadSearchValues fills a TSearchValues, the dialogs change it through PushHistory, and
 * WriteSearchValues stores it again. RunSearch takes Text() and ReplaceWith, strips both through
 * SearchCodes, then alternates control.Find and ReplaceSelection, with the inserted records built
 * by ReplacementRecords.
 */
#include "commands/search.h"

#include <algorithm>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/format.h"
#include "document/glyph.h"
#include "platform/questions.h"
#include "platform/registry.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace commands {

namespace {

// Text() returns a reference, so the empty answer needs static storage; a temporary would dangle.
const std::string kNoText;

// For example, prefix "STR" and index 3 give "STR3".
std::string HistoryName(const char* prefix, size_t index) { return common::Format("%s%d", {prefix, index}); }

void AddHistoryValues(std::vector<std::pair<std::string, std::string>>& out, const char* prefix,
                      const std::vector<std::string>& history) {
    // All kSearchHistorySize names are written, with empty strings past the history's end. A
    // history of 2 fills STR0 and STR1 and blanks STR2 to STR9, so a reader that stops at the
    // first empty value sees exactly two.
    for (size_t i = 0; i < kSearchHistorySize; ++i)
        out.emplace_back(HistoryName(prefix, i), i < history.size() ? history[i] : std::string());
}

// Codes below 0x20, and DEL.
bool IsControlCode(char16_t code) { return code < 0x20 || code == 0x7F; }

}  // namespace

// With no history this is the empty string, which RunSearch meets as an empty search (a beep).
const std::string& TSearchValues::Text() const { return Texts.empty() ? kNoText : Texts.front(); }

TSearchValues ReadSearchValues(const platform::TRegistry& registry) {
    TSearchValues v;
    for (size_t i = 0; i < kSearchHistorySize; ++i) {
        std::string text = registry.ReadString(kSearchKey, HistoryName("STR", i), "");
        // A gap ends the search history; later names are not read.
        if (text.empty()) break;
        v.Texts.push_back(std::move(text));
    }
    for (size_t i = 0; i < kSearchHistorySize; ++i) {
        std::string text = registry.ReadString(kSearchKey, HistoryName("RSTR", i), "");
        // ReplaceWith is always taken from RSTR0, even when it is empty. Only non-empty texts join
        // the offered list.
        if (i == 0) v.ReplaceWith = text;
        if (!text.empty()) v.Replacements.push_back(std::move(text));
    }
    v.Fuzzy = registry.ReadBool(kSearchKey, "FUZZY", false);
    v.Confirm = registry.ReadBool(kSearchKey, "CONFIRM", false);
    v.Replace = registry.ReadBool(kSearchKey, "REPLACE", false);
    return v;
}

bool WriteSearchValues(platform::TRegistry& registry, const TSearchValues& values, bool replaceDialog) {
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("REPLACE", replaceDialog ? "1" : "0");
    AddHistoryValues(out, "STR", values.Texts);
    out.emplace_back("FUZZY", values.Fuzzy ? "1" : "0");
    // The search dialog leaves RSTR0..RSTR9 and CONFIRM as they were stored.
    if (replaceDialog) {
        AddHistoryValues(out, "RSTR", values.Replacements);
        out.emplace_back("CONFIRM", values.Confirm ? "1" : "0");
    }
    return registry.WriteStrings(kSearchKey, out);
}

void PushHistory(std::vector<std::string>& history, const std::string& text) {
    // Removing a match first keeps each text once. Pushing b onto {a,b,c} gives {b,a,c}. A new
    // text on a full history makes 11 entries, and the resize drops the oldest.
    auto at = std::find(history.begin(), history.end(), text);
    if (at != history.end()) history.erase(at);
    history.insert(history.begin(), text);
    if (history.size() > kSearchHistorySize) history.resize(kSearchHistorySize);
}

std::u16string SearchCodes(std::string_view text, int codePage) {
    std::u16string codes = common::ToCodes(text, codePage);
    // The codes come from ToCodes by code page, so "a\tb" yields only the codes of a and b.
    codes.erase(std::remove_if(codes.begin(), codes.end(), IsControlCode), codes.end());
    return codes;
}

void ReplacementRecords(const view::THtmlControl& control, const std::u16string& codes, TCbrdList& out) {
    TCbrdList like(control.PageItem);
    const document::TGlyph* first = control.HasSelection() ? control.SelFirst : nullptr;
    // The first selected glyph is written into `like` only when a selection exists and that glyph
    // is a character.
    if (first != nullptr && first->IsChar()) first->ToClipboard(like);
    const auto* model = dynamic_cast<const TCbrdChar*>(like.Items(0));
    // Without such a glyph, or when like's first record is not a character record, the inserted
    // characters get default attributes.
    const TCharAttrs attrs = model != nullptr ? model->Attrs() : TCharAttrs{};
    // Empty codes add nothing, so `out` stays empty and the match is simply removed. The cast
    // relies on char16_t and uint16_t having the same size.
    if (!codes.empty()) out.AddChars(attrs, reinterpret_cast<const uint16_t*>(codes.data()), codes.size());
}

TSearchResult RunSearch(view::THtmlControl& control, const TSearchValues& values, bool forward, bool all,
                        platform::IQuestions& questions) {
    TSearchResult result;
    const int codePage = control.Settings.CodePage;
    const std::u16string codes = SearchCodes(values.Text(), codePage);
    // A text made only of control characters also ends here, with Found false.
    if (codes.empty()) {
        control.Host().Beep();
        return result;
    }
    // Find gets the stripped text back as a string, not the stored one.
    const std::string text = common::FromCodes(codes);
    const std::u16string replacement = SearchCodes(values.ReplaceWith, codePage);
    const std::string question = "\"" + common::SjisToUtf8(text) + "\"を置き換えますか？";
    // A local copy, so that YesToAll stops the questions for this run only and leaves `values`
    // untouched.
    bool confirm = values.Confirm;
    for (;;) {
        result.Found = control.Find(text, forward, values.Fuzzy);
        // Found reports the last Find, so a run that replaced and then failed ends with Found
        // false.
        if (!result.Found || !values.Replace) return result;
        bool replace = true;
        if (confirm) {
            // "全てはい" is All; "全ていいえ" and "中断" end the run.
            switch (questions.Ask(question, "置換", platform::TButtons::YesNoAllAbort, platform::TIcon::Information,
                                  platform::TAnswer::Abort)) {
                case platform::TAnswer::Yes: break;
                case platform::TAnswer::YesToAll:
                    // YesToAll also turns `all` on, so a single replacement becomes a full run.
                    confirm = false;
                    all = true;
                    break;
                case platform::TAnswer::No: replace = false; break;
                // Any other answer, including the Abort default, ends the run with Found still
                // true.
                default: result.Cancelled = true; return result;
            }
        }
        if (replace) {
            // The match's start is taken before the replacement changes the text.
            const int start = control.DocumentOffset(control.SelFirst);
            TCbrdList records(control.PageItem);
            ReplacementRecords(control, replacement, records);
            control.ReplaceSelection(records, forward);
            // The replacement is counted before the caret check. For a match at offset 100 with a
            // 3-code replacement, the caret must reach 103 or the loop returns.
            ++result.Replaced;
            // The next search starts after the replacement; a replacement
            // that did not go in would find the same text again for ever.
            if (forward && control.DocumentOffset(control.Current) < start + static_cast<int>(replacement.size()))
                return result;
        }
        // Without `all`, a run finds and replaces at most once.
        if (!all) return result;
    }
}

}  // namespace commands
