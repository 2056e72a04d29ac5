// A run of glyphs entering a row in one insertion: the same row as one
// Insert after the other, and refused as a whole when one glyph of it may
// not stand there.
#include "document/objects.h"
#include "glyph_fixture.h"

namespace glyph_test {
namespace {

using ::testing::ElementsAre;

// Builds a run of owned TChar glyphs, one per byte of text, held as pointers to T. The same helper
// therefore feeds InsertRun (TGlyph) and InsertChars (TChar). An empty text gives an empty run.
template <class T = TGlyph>
std::vector<std::unique_ptr<T>> CharsOf(TGlyphControl& control, const std::string& text) {
    std::vector<std::unique_ptr<T>> run;
    // Going through uint8_t keeps bytes above 0x7F from becoming negative where char is signed.
    for (char c : text) run.push_back(std::make_unique<TChar>(control, static_cast<uint8_t>(c)));
    return run;
}

// Each case types a row, inserts a run at one index, and checks the text against what inserting
// the glyphs one at a time would give.
TEST_F(GlyphTest, ARunLandsWhereOneInsertAfterAnotherWould) {
    struct TCase {
        const char* row;
        int at;
        const char* run;
        const char* expected;
    };
    // Each expected text ends with the row's final return "\r\n". On "xy", index 2 falls just
    // before that return, and an empty run must leave the row as it was.
    const TCase cases[] = {
        {"", 0, "abc", "abc\r\n"},
        {"xy", 0, "ab", "abxy\r\n"},
        {"xy", 1, "ab", "xaby\r\n"},
        {"xy", 2, "ab", "xyab\r\n"},
        {"xy", 1, "", "xy\r\n"},
    };
    for (const TCase& c : cases) {
        // Each case runs twice, once through InsertRun and once through InsertChars, so both paths
        // are held to the same result.
        for (const bool asChars : {false, true}) {
            SCOPED_TRACE(std::string(c.row) + " @" + std::to_string(c.at) + " + " + c.run +
                         (asChars ? " as characters" : ""));
            // Clearing the body lets every case start from one empty row before typing.
            body->Clear();
            Type(c.row);
            if (asChars) {
                auto run = CharsOf<TChar>(control, c.run);
                Row(0).InsertChars(c.at, run);
                // A successful insert takes every glyph over, leaving the caller's vector empty.
                EXPECT_TRUE(run.empty());
            } else {
                auto run = CharsOf(control, c.run);
                Row(0).InsertRun(c.at, run);
                EXPECT_TRUE(run.empty());
            }
            EXPECT_EQ(Text(), c.expected);
            // Every child is found at its index and reaches its neighbours.
            for (int i = 0; i < Row(0).ChildCount(); ++i) {
                EXPECT_EQ(Row(0).IndexOf(Row(0).ChildAt(i)), i);
                EXPECT_EQ(Row(0).ChildAt(i)->Parent(), &Row(0));
                // For the last child this compares its NextSibling with ChildAt(ChildCount()), so
                // both must agree one past the end.
                EXPECT_EQ(Row(0).ChildAt(i)->NextSibling(), Row(0).ChildAt(i + 1));
            }
            ExpectSound();
        }
    }
}

// Each case appends one bad glyph after "xy". InsertChars must throw TGlyphError, leaving the row
// and the three-entry run untouched.
TEST_F(GlyphTest, ARunOfCharactersIsRefusedWholeWhereNoneMayStand) {
    // A second control on the same metrics and items: its characters are well-formed but belong
    // elsewhere.
    TTestControl other(metrics, &items);
    struct TCase {
        const char* name;
        int at;
        std::function<std::unique_ptr<TChar>()> odd;
    };
    // Row "ab" holds a, b and its final return at indexes 0 to 2, so 3 lies after the return and 4
    // beyond every child. Index 1 is valid, so there refusal comes from the glyph alone.
    const std::vector<TCase> cases = {
        {"a character of another control", 1, [&] { return std::make_unique<TChar>(other, 'z'); }},
        {"nothing", 1, [] { return std::unique_ptr<TChar>(); }},
        {"after the final return", 3, [&] { return std::make_unique<TChar>(control, 'z'); }},
        {"past the end", 4, [&] { return std::make_unique<TChar>(control, 'z'); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        body->Clear();
        Type("ab");
        auto run = CharsOf<TChar>(control, "xy");
        run.push_back(c.odd());
        EXPECT_THROW(Row(0).InsertChars(c.at, run), TGlyphError);
        EXPECT_EQ(Text(), "ab\r\n");
        // Refusal is whole: the good x and y stay in the run along with the odd entry.
        EXPECT_EQ(run.size(), 3u);
        ExpectSound();
    }
    // A column takes rows only.
    auto run = CharsOf<TChar>(control, "x");
    // body is the column itself, so even one valid character is refused there.
    EXPECT_THROW(body->InsertChars(0, run), TGlyphError);
    ExpectSound();
}

// A run inserted into a row registers its floating image with the body's float list, not only with
// the row.
TEST_F(GlyphTest, AFloatingImageInARunJoinsTheColumnsFloats) {
    Type("ab");
    auto image = std::make_unique<TImg>(control);
    // Align 2 is the value this test relies on to make the image float.
    image->SetAlign(2);
    // The pointer is taken before the move so the float list can be compared by identity.
    TGlyph* floating = image.get();
    std::vector<std::unique_ptr<TGlyph>> run;
    run.push_back(std::make_unique<TChar>(control, 'x'));
    run.push_back(std::move(image));
    Row(0).InsertRun(1, run);
    EXPECT_THAT(*body->FloatList(), ElementsAre(floating));
    ExpectSound();
}

// InsertRun takes any glyph, so beyond the character cases it must also refuse a return or a whole
// row inside a row, and a negative index.
TEST_F(GlyphTest, ARunWithAGlyphThatMayNotStandThereIsRefusedWhole) {
    TTestControl other(metrics, &items);
    struct TCase {
        const char* name;
        int at;
        std::function<std::unique_ptr<TGlyph>()> odd;
    };
    const std::vector<TCase> cases = {
        {"a return", 1, [&] { return std::make_unique<TReturn>(control, bkBreak); }},
        {"a row", 1, [&] { return TRow::CreateEmpty(control, bkEndOfParagraph); }},
        {"a glyph of another control", 1, [&] { return std::make_unique<TChar>(other, 'z'); }},
        {"nothing", 1, [] { return std::unique_ptr<TGlyph>(); }},
        {"after the final return", 3, [&] { return std::make_unique<TChar>(control, 'z'); }},
        {"before the first child", -1, [&] { return std::make_unique<TChar>(control, 'z'); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        body->Clear();
        Type("ab");
        auto run = CharsOf(control, "xy");
        run.push_back(c.odd());
        EXPECT_THROW(Row(0).InsertRun(c.at, run), TGlyphError);
        EXPECT_EQ(Text(), "ab\r\n");
        EXPECT_EQ(run.size(), 3u);
        // The good glyphs still have no parent, so a refused run is not partly linked in before
        // the throw.
        EXPECT_EQ(run[0]->Parent(), nullptr);
        ExpectSound();
    }
}

}  // namespace
}  // namespace glyph_test
