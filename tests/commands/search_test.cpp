// Search and replace on a real control: the loose comparison, the texts as
// the page's characters, the search through paragraphs and table cells in
// both directions, replacing (one, asked, all) as undoable commands that
// keep the replaced text's decoration and link, and the "SEARCH" values in
// the store.
#include <gtest/gtest.h>

#include "commands/search.h"
#include "commands/table_fixture.h"
#include "document/chars.h"
#include "platform/registry.h"

namespace {

using namespace edit_test;
using commands::TSearchResult;
using commands::TSearchValues;
using platform::TAnswer;

// Counts the control's beeps, so a test can tell that a failed search signalled the end of the
// page and did not start over from the other end.
class TBeepHost : public view::IHtmlHost {
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Two codes count as loosely the same when FoldForSearch maps both to one value; the test below
// checks both argument orders, so the relation must hold either way round.
bool LooselySame(uint16_t a, uint16_t b) { return document::FoldForSearch(a) == document::FoldForSearch(b); }

// Each case pairs a page character with a sought one. The cases cover the ends of the full-width
// ranges, kana on both sides of the katakana gap, and double-byte characters whose trail byte
// equals a backslash.
TEST(LooseComparison, FoldsWidthsCaseAndKanaButNothingElse) {
    struct TCase {
        const char* what;
        uint16_t page, sought;
        bool loose;
    };
    const TCase cases[] = {
        {"ASCII case", 'A', 'a', true},
        {"full-width lower case to ASCII upper case", 0x8281 /* ａ */, 'A', true},
        {"full-width upper case to ASCII lower case", 0x8260 /* Ａ */, 'a', true},
        {"full-width z, the end of the range", 0x829A /* ｚ */, 'Z', true},
        {"full-width digit", 0x8250 /* １ */, '1', true},
        {"full-width nine", 0x8258 /* ９ */, '9', true},
        {"half-width katakana", 0xB1 /* ｱ */, 0x8341 /* ア */, true},
        {"half-width katakana to hiragana", 0xB1 /* ｱ */, 0x82A0 /* あ */, true},
        {"half-width ﾝ", 0xDD, 0x8393 /* ン */, true},
        {"half-width ｦ", 0xA6, 0x8392 /* ヲ */, true},
        {"hiragana み, before the katakana gap", 0x82DD, 0x837E /* ミ */, true},
        {"hiragana む, after the katakana gap", 0x82DE, 0x8380 /* ム */, true},
        {"hiragana ん", 0x82F1, 0x8393 /* ン */, true},
        {"different letters", 'O', '0', false},
        {"symbols keep their width", 0x8197 /* ＠ */, '@', false},
        {"ソ is no backslash", 0x835C, '\\', false},
        {"表 is no backslash", 0x955C, '\\', false},
        {"full-width backslash is no backslash", 0x815F, '\\', false},
        {"katakana ヴ is not hiragana う", 0x8394, 0x82A4, false},
    };
    // SCOPED_TRACE labels any failure with the case's name, since every case runs inside this one
    // test.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LooselySame(c.page, c.sought), c.loose);
        EXPECT_EQ(LooselySame(c.sought, c.page), c.loose);
        // Every pair is made of different codes, so the loose result is never just plain equality.
        EXPECT_EQ(c.page == c.sought, false) << "strict comparison tells them apart";
    }
}

// SearchCodes gives one code per character for the code page: a lead byte and its trail byte make
// one 16-bit code, control characters are dropped, and a lead byte at the end of the text stays
// alone. For example "\x83\x5c" becomes 0x835C, so its trail byte 0x5C never stands alone as a
// backslash.
TEST(SearchCodes, SplitByTheCodePageWithoutControlCharacters) {
    struct TCase {
        const char* what;
        std::string text;
        int codePage;
        std::u16string codes;
    };
    // A \x escape takes every hex digit that follows it, so u"\xa1a1" is the one code 0xA1A1, and
    // the x is put in its own literal.
    const TCase cases[] = {
        {"trail bytes 0x5C stay in their characters", "\x83\x5c\x95\x5c\\", 932, u"\x835c\x955c\\"},
        {"control characters dropped", "a\tb\r\nc\x7f", 932, u"abc"},
        {"a dangling lead byte is a byte", "a\x83", 932, u"a\x83"},
        {"half-width kana are single bytes", "\xb1\xb2", 932, u"\xb1\xb2"},
        {"another code page's lead bytes", "\xa1\xa1x", 936, u"\xa1a1" u"x"},
        {"nothing left", "\r\n", 932, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(commands::SearchCodes(c.text, c.codePage), c.codes);
    }
}

// Builds on the table fixture, which supplies the control, the page positions, the undo list and
// the queued answers in questions.
class SearchTest : public table_test::TableTest {
protected:
    // Shared by every open within one test, so beeps add up across the reopened pages in a case
    // loop.
    TBeepHost host;
    TSearchValues values;

    void OpenSearchPage() {
        Open("search.page");
        // Each open is followed by SetHost, so the beeps of the newly opened control reach host.
        control->SetHost(&host);
    }
    void OpenTablePage(const std::vector<std::string>& rows) {
        OpenTable(rows);
        control->SetHost(&host);
    }
    // Resets values on each call, so no setting from an earlier Find or Replace carries over. The
    // text goes through Sjis before the search. The fourth argument of RunSearch is false here, so
    // one step is taken and never all.
    TSearchResult Find(const std::string& utf8, bool forward, bool fuzzy = false) {
        values = {};
        values.Texts = {Sjis(utf8)};
        values.Fuzzy = fuzzy;
        return commands::RunSearch(*control, values, forward, false, questions);
    }
    // Fills Replacements and ReplaceWith with the same text and sets Replace. all chooses between
    // the next match and every match; confirm makes each replacement ask first through questions.
    TSearchResult Replace(const std::string& utf8, const std::string& by, bool forward, bool all,
                          bool confirm = false) {
        values = {};
        values.Texts = {Sjis(utf8)};
        values.Replacements = {Sjis(by)};
        values.ReplaceWith = Sjis(by);
        values.Replace = true;
        values.Confirm = confirm;
        return commands::RunSearch(*control, values, forward, all, questions);
    }
    // Converts the selection back to UTF-8, so it can be compared with the UTF-8 literals in the
    // tests.
    std::string Selected() { return common::SjisToUtf8(control->SelectionPlainText()); }
    // Gives -1 when nothing is selected, which can be told apart from a match at offset 0.
    int SelectedAt() { return control->HasSelection() ? Offset(control->SelFirst) : -1; }
    // Offsets of every occurrence found going forward from the start.
    std::vector<int> FoundForward(const std::string& utf8, bool fuzzy = false) {
        // Starting at offset 0 makes a match at the very start of the page count.
        Caret(0);
        // Each successful Find leaves the caret after its match, so the loop moves on. It ends at
        // the first failed search, which beeps once, because the search does not start over.
        std::vector<int> at;
        while (Find(utf8, true, fuzzy).Found) at.push_back(SelectedAt());
        return at;
    }
    // Copies the glyph at offset into a new clipboard list and reads its first record as a
    // character record; dynamic_cast gives null if that record is of another kind. The list is
    // kept in stored_, so the returned pointer stays valid until the next call.
    const commands::TCbrdChar* Stored(int offset) {
        stored_ = std::make_unique<commands::TCbrdList>();
        At(offset)->ToClipboard(*stored_);
        return dynamic_cast<const commands::TCbrdChar*>(stored_->Items(0));
    }
    std::unique_ptr<commands::TCbrdList> stored_;
};

TEST_F(SearchTest, ForwardAndBackwardThroughParagraphsWithoutWrapping) {
    OpenSearchPage();
    // Four matches, three in row 0 and the fourth in row 1.
    const std::vector<int> forward = FoundForward("cat");
    ASSERT_EQ(forward.size(), 4u);
    EXPECT_EQ(forward[0], 0);
    EXPECT_EQ(Row(1).ChildAt(4), At(forward[3])) << "the fourth one in the next paragraph, inside the link";
    EXPECT_EQ(host.beeps, 1) << "the end of the page beeps; the search does not start over";
    // A failed search leaves no selection behind.
    EXPECT_FALSE(C().HasSelection());

    // Backward from the end of the page meets them in the opposite order;
    // the caret stands on each match's first character.
    Caret(Positions() - 1);
    // The caret starts at the last position of the page, so the first match met is the last one
    // found going forward.
    std::vector<int> backward;
    while (Find("cat", false).Found) {
        backward.push_back(SelectedAt());
        EXPECT_EQ(C().Current, C().SelFirst);
        EXPECT_EQ(Selected(), "cat");
    }
    // Going backward gives the forward offsets in reverse order.
    EXPECT_EQ(backward, std::vector<int>(forward.rbegin(), forward.rend()));
    // The second beep comes from the failed backward search at the page's start.
    EXPECT_EQ(host.beeps, 2);
}

TEST_F(SearchTest, TheFoundTextIsTheSelectionWithTheCaretAfterIt) {
    OpenSearchPage();
    // Offset 1 lies inside the "cat" at offset 0. The match found starts at 8, and the caret ends
    // after it at 8 + 3 = 11.
    Caret(1);
    ASSERT_TRUE(Find("cat", true).Found);
    EXPECT_EQ(Selected(), "cat");
    EXPECT_EQ(SelectedAt(), 8) << "the one at the caret's start is passed over once the caret is past it";
    EXPECT_EQ(Offset(C().Current), 11);
}

TEST_F(SearchTest, MatchesStayInsideAParagraph) {
    OpenSearchPage();
    // "ends" closes row 1 and "ＡＢＣ" opens row 2: no match across the end.
    EXPECT_TRUE(FoundForward("endsＡ").empty());
    // SearchCodes drops the CR LF, so the sought codes are those of "endsＡＢＣ", which also has no
    // match inside one paragraph.
    EXPECT_TRUE(FoundForward("ends\r\nＡＢＣ").empty()) << "the line end is dropped, not matched";
}

TEST_F(SearchTest, TrailBytesNeverMatchABackslash) {
    OpenSearchPage();
    // Row 3 holds ソ表 followed by a real backslash. Both ソ and 表 have a trail byte equal to a
    // backslash, as the cases at the top show, yet only one match is found.
    const std::vector<int> found = FoundForward("\\");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(At(found[0]), Row(3).ChildAt(2)) << "only the real backslash after ソ表";
    EXPECT_EQ(FoundForward("ソ").size(), 1u);
    EXPECT_EQ(FoundForward("表\\").size(), 1u);
}

TEST_F(SearchTest, LooseSearchFindsOtherWidthsAndCases) {
    OpenSearchPage();
    struct TCase {
        const char* sought;
        size_t strict, loose;
    };
    // strict counts the matches without the loose comparison, loose counts them with it.
    const TCase cases[] = {
        {"ａｂｃ", 0, 2},   // ＡＢＣ and abc
        {"ABC1", 0, 2},    // ＡＢＣ１ and abc1
        {"アイウ", 1, 3},  // ｱｲｳ, アイウ, あいう
        {"CAT", 0, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sought);
        EXPECT_EQ(FoundForward(c.sought, false).size(), c.strict);
        EXPECT_EQ(FoundForward(c.sought, true).size(), c.loose);
    }
}

TEST_F(SearchTest, ATableIsOneStepAndASearchInACellStaysInTheCell) {
    OpenTablePage({"cat|dog", "hotcat|<T>"});
    // From the body the table is passed over as one step.
    EXPECT_TRUE(FoundForward("cat").empty());
    EXPECT_EQ(FoundForward("end").size(), 1u);

    // Inside a cell: its own rows, up to its end.
    CaretInCell(0, 1);
    ASSERT_TRUE(Find("cat", true).Found);
    // Both ends of the selection must lie in the same cell glyph.
    EXPECT_EQ(C().ColumnOfGlyph(C().SelFirst), Table()->CellAt(0, 1));
    EXPECT_EQ(C().ColumnOfGlyph(C().SelLast), Table()->CellAt(0, 1)) << "a selection in one cell";
    EXPECT_FALSE(Find("cat", true).Found) << "the next cell is not searched";
    EXPECT_FALSE(Find("x", true).Found) << "nor the table nested beside it";
    CaretInCell(0, 0);
    EXPECT_FALSE(Find("top", false).Found) << "backward the search stops at the cell's start";
}

TEST_F(SearchTest, ReplaceAllInACell) {
    OpenTablePage({"cat cat|cat", "hotcat|<T>"});
    const std::string before = Stream();
    // The caret is in the "cat cat" cell, so replacing all reaches only its two matches. The cell
    // (1,0) and the "hotcat" cell keep theirs.
    CaretInCell(0, 0);
    EXPECT_EQ(Replace("cat", "x", true, true).Replaced, 2);
    EXPECT_EQ(Grid(), "x x|cat/hotcat|[T]");
    EXPECT_TRUE(GridFaults().empty());
    while (List().CanUndo()) List().Undo();
    EXPECT_EQ(Stream(), before);
}

TEST_F(SearchTest, AnEmptySearchTextOnlyBeeps) {
    OpenSearchPage();
    Caret(3);
    const std::string before = Stream();
    // An empty text gives no codes to seek. The search beeps and leaves the caret and the page
    // alone.
    EXPECT_FALSE(Find("", true).Found);
    // "\t" is dropped as a control character, so nothing is left to seek here either.
    EXPECT_FALSE(Replace("\t", "x", true, true).Found) << "control characters alone are nothing to seek";
    EXPECT_EQ(host.beeps, 2);
    EXPECT_EQ(Offset(C().Current), 3);
    EXPECT_EQ(Stream(), before);
    // Neither call added an undo step.
    EXPECT_FALSE(List().CanUndo());
}

TEST_F(SearchTest, AReplacementKeepsTheDecorationAndLinkOfTheFirstReplacedCharacter) {
    OpenSearchPage();
    Caret(0);
    // Three matches are in row 0 and the fourth is in row 1, inside the link.
    const TSearchResult r = Replace("cat", "dog", true, true);
    EXPECT_EQ(r.Replaced, 4);
    EXPECT_EQ(RowText(0), "dog and dog and dog<p>");
    EXPECT_EQ(RowText(1), "the dog link ends<p>");
    EXPECT_EQ(Stored(0)->Style, 0);
    // Offsets 8 and 10 are the first and last letters of the second replacement, which took the
    // bold of the "cat" it replaced.
    EXPECT_EQ(Stored(8)->Style, 1) << "bold stays bold";
    EXPECT_EQ(Stored(10)->Style, 1);
    EXPECT_EQ(Stored(16)->Color, 0x0000FF) << "red stays red";
    // Offset 4 of row 1 is where the linked "cat" began. All three letters of its replacement keep
    // the link to other, and the space before it stays unlinked.
    const int linked = Offset(Row(1).ChildAt(4));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Stored(linked + k)->Link().ItemId, other->Id()) << "the link is kept";
    EXPECT_FALSE(Stored(linked - 1)->Link().IsLinked());
    EXPECT_TRUE(TreeFaults().empty());
}

TEST_F(SearchTest, ReplaceOneReplacesTheNextMatchOnly) {
    OpenSearchPage();
    // The caret inside the first "cat" makes the match at 8 the next one.
    Caret(1);
    const TSearchResult r = Replace("cat", "ox", true, false);
    EXPECT_TRUE(r.Found);
    EXPECT_EQ(r.Replaced, 1);
    EXPECT_EQ(RowText(0), "cat and ox and cat<p>");
    // The two letters of "ox" start at 8, so the caret ends at 8 + 2 = 10.
    EXPECT_EQ(Offset(C().Current), 10) << "the caret after the replacement";
    EXPECT_EQ(List().UndoCaption(), "  [置き換え]");
    List().Undo();
    // One undo takes back the single replacement.
    EXPECT_EQ(RowText(0), "cat and cat and cat<p>");
}

TEST_F(SearchTest, ReplaceAllEndsWhenTheReplacementHoldsTheTextAndUndoesByteForByte) {
    struct TCase {
        const char* what;
        const char* sought;
        const char* by;
        int replaced;
        const char* row0;
    };
    // Each search starts after the text just inserted, so a replacement that contains the sought
    // text is never searched again, and replacing all ends.
    const TCase cases[] = {
        {"the replacement holds the text", "cat", "catcat", 4, "catcat and catcat and catcat<p>"},
        {"an empty replacement deletes", "cat", "", 4, " and  and <p>"},
        {"a single letter", "a", "aa", 7, "caat aand caat aand caat<p>"},
        {"double-byte text", "表", "表表", 1, "cat and cat and cat<p>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reopens the page, so all of them start from the same text.
        OpenSearchPage();
        const std::string before = Stream();
        Caret(0);
        const TSearchResult r = Replace(c.sought, c.by, true, true);
        EXPECT_FALSE(r.Found) << "the loop ends at the first failed search";
        EXPECT_EQ(r.Replaced, c.replaced);
        EXPECT_EQ(RowText(0), c.row0);
        EXPECT_TRUE(TreeFaults().empty());
        // Each replacement is its own undo step with the same caption. Undoing exactly replaced
        // times must give back the original stream and leave nothing more to undo.
        for (int i = 0; i < c.replaced; ++i) {
            EXPECT_EQ(List().UndoCaption(), "  [置き換え]");
            List().Undo();
        }
        EXPECT_EQ(Stream(), before) << "every replacement was one undo step";
        EXPECT_FALSE(List().CanUndo());
    }
}

TEST_F(SearchTest, ReplacingBackwardLeavesTheCaretBeforeTheReplacement) {
    OpenSearchPage();
    // Row 0 holds 19 characters, so child 19 is the position after its last character.
    Caret(Offset(Row(0).ChildAt(19)));  // the end of row 0
    ASSERT_EQ(Replace("cat", "cats", false, false).Replaced, 1);
    // Going backward, the caret stays before the replacement, at the start of the "cat" at 16.
    EXPECT_EQ(Offset(C().Current), 16);
    ASSERT_EQ(Replace("cat", "cats", false, false).Replaced, 1);
    // The next backward search begins before the new "cats", so the cat inside it is not found
    // again.
    EXPECT_EQ(Offset(C().Current), 8) << "the previous occurrence, not the replacement";
    EXPECT_EQ(RowText(0), "cat and cats and cats<p>");
}

TEST_F(SearchTest, ConfirmationAnswers) {
    struct TCase {
        const char* what;
        std::vector<TAnswer> answers;
        bool all;
        int replaced, asked;
        bool cancelled;
        const char* row0;
    };
    // The answers are used in turn, one for each question. In the first case the fourth yes
    // replaces the "cat" in row 1, so row 0 keeps its middle "cat".
    const TCase cases[] = {
        {"yes, no, yes and yes", {TAnswer::Yes, TAnswer::No, TAnswer::Yes, TAnswer::Yes}, true, 3, 4, false,
         "dog and cat and dog<p>"},
        {"All at the first question replaces the rest without asking", {TAnswer::YesToAll}, true, 4, 1, false,
         "dog and dog and dog<p>"},
        {"All turns a single replacement into all", {TAnswer::YesToAll}, false, 4, 1, false,
         "dog and dog and dog<p>"},
        {"Abort ends", {TAnswer::Yes, TAnswer::Abort}, true, 1, 2, true, "dog and cat and cat<p>"},
        {"no to all ends", {TAnswer::No, TAnswer::NoToAll}, true, 0, 2, true, "cat and cat and cat<p>"},
        {"one question without all", {TAnswer::No}, false, 0, 1, false, "cat and cat and cat<p>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        OpenSearchPage();
        questions.Clear();
        for (TAnswer a : c.answers) questions.Answer(a);
        Caret(0);
        // The last argument asks before each replacement.
        const TSearchResult r = Replace("cat", "dog", true, c.all, true);
        EXPECT_EQ(r.Replaced, c.replaced);
        EXPECT_EQ(r.Cancelled, c.cancelled);
        EXPECT_EQ(RowText(0), c.row0);
        ASSERT_EQ(questions.Asked().size(), static_cast<size_t>(c.asked));
        // Each question names the sought text and offers yes, no, all and abort.
        EXPECT_EQ(questions.Asked()[0].text, "\"cat\"を置き換えますか？");
        EXPECT_EQ(questions.Asked()[0].buttons, platform::TButtons::YesNoAllAbort);
    }
}

// Reads and writes a registry file kept in dir.
class SearchValuesTest : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    platform::TRegistry registry{dir.path() + "/registry.ini"};
};

TEST_F(SearchValuesTest, HistoriesMoveToTheTopAndKeepTen) {
    std::vector<std::string> h;
    // PushHistory puts each new entry first and keeps ten. After twelve pushes, "11" down to "2"
    // are left.
    for (int i = 0; i < 12; ++i) commands::PushHistory(h, std::to_string(i));
    ASSERT_EQ(h.size(), 10u);
    EXPECT_EQ(h.front(), "11");
    EXPECT_EQ(h.back(), "2") << "the oldest are dropped";
    // An entry already in the list is moved to the front, and the size stays ten.
    commands::PushHistory(h, "5");
    EXPECT_EQ(h.size(), 10u);
    EXPECT_EQ(h[0], "5");
    EXPECT_EQ(h[1], "11");
    EXPECT_EQ(std::count(h.begin(), h.end(), "5"), 1) << "moved, not added";
}

TEST_F(SearchValuesTest, WrittenValuesAreReadBackAfterARestart) {
    TSearchValues v;
    v.Texts = {Sjis("表示"), "b", "c"};
    v.Replacements = {"x", "y"};
    v.Fuzzy = true;
    v.Confirm = true;
    // The third argument true writes the replacement values and the Replace flag as well.
    ASSERT_TRUE(commands::WriteSearchValues(registry, v, true));
    // A new TRegistry on the same path shows that the values were kept in the file.
    const TSearchValues read = commands::ReadSearchValues(platform::TRegistry(registry.Path()));
    EXPECT_EQ(read.Texts, v.Texts);
    EXPECT_EQ(read.Replacements, v.Replacements);
    // ReplaceWith is read back as the first replacement.
    EXPECT_EQ(read.ReplaceWith, "x");
    EXPECT_TRUE(read.Fuzzy);
    EXPECT_TRUE(read.Confirm);
    EXPECT_TRUE(read.Replace);

    // The search dialog writes its own values and leaves the replacement's.
    TSearchValues s = read;
    s.Texts = {"only"};
    s.Fuzzy = false;
    s.Replacements.clear();
    s.Confirm = false;
    // Written with false, only the search values are written. Replacements and Confirm keep their
    // earlier values, and Replace reads back false.
    ASSERT_TRUE(commands::WriteSearchValues(registry, s, false));
    const TSearchValues again = commands::ReadSearchValues(registry);
    EXPECT_EQ(again.Texts, std::vector<std::string>{"only"}) << "shorter histories clear the old names";
    EXPECT_EQ(again.Replacements, v.Replacements);
    EXPECT_TRUE(again.Confirm);
    EXPECT_FALSE(again.Fuzzy);
    EXPECT_FALSE(again.Replace);
}

TEST_F(SearchValuesTest, TheSearchHistoryStopsAtAGapAndTheReplacementsPassOverIt) {
    const std::string key(commands::kSearchKey);
    registry.WriteString(key, "STR0", "a");
    registry.WriteString(key, "STR1", "b");
    registry.WriteString(key, "STR3", "d");
    registry.WriteString(key, "RSTR0", "x");
    registry.WriteString(key, "RSTR2", "z");
    registry.WriteString(key, "FUZZY", "junk");
    // Reading the texts stops at the missing STR2, so STR3 is never reached. The replacements pass
    // over the missing RSTR1. A FUZZY value that is not valid reads as false.
    const TSearchValues v = commands::ReadSearchValues(registry);
    EXPECT_EQ(v.Texts, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(v.Replacements, (std::vector<std::string>{"x", "z"}));
    EXPECT_EQ(v.ReplaceWith, "x");
    EXPECT_FALSE(v.Fuzzy);

    // An empty replacement of the last dialog: the repeat commands delete.
    TSearchValues deleting = v;
    // An empty first replacement is put in front of the earlier ones.
    deleting.Replacements.insert(deleting.Replacements.begin(), "");
    ASSERT_TRUE(commands::WriteSearchValues(registry, deleting, true));
    const TSearchValues read = commands::ReadSearchValues(registry);
    // ReplaceWith keeps the empty text, but the history read back leaves it out.
    EXPECT_EQ(read.ReplaceWith, "");
    EXPECT_EQ(read.Replacements, v.Replacements) << "nothing empty is offered";
    // A registry file that does not exist gives an empty search text.
    EXPECT_EQ(commands::ReadSearchValues(platform::TRegistry(dir.path() + "/none.ini")).Text(), "");
}

}  // namespace
