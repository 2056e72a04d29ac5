// The record list: ownership, running size, sequential reading, copying one
// table cell, and ruby values.
#include <gtest/gtest.h>

#include "records/cbrd_list.h"
#include "records/records_dump.h"

using namespace commands;

namespace {

// A character record with only its code set.
std::unique_ptr<TCbrd> Char(uint16_t code) {
    auto ch = std::make_unique<TCbrdChar>();
    ch->Code = code;
    return ch;
}

// A return record with only its break kind set.
std::unique_ptr<TCbrd> Return(uint8_t kind) {
    auto ret = std::make_unique<TCbrdReturn>();
    ret->BreakKind = kind;
    return ret;
}

// A compact picture of a list: T table, C cell, R0/R1 returns, letters
// for characters.
std::string Shape(const TCbrdList& list) {
    std::string s;
    for (int32_t i = 0; i < list.Count(); ++i) {
        TCbrd* r = list.Items(i);
        // Kinds 0, 1, 7 and 8 are character, return, table and cell. Every entry is followed by a
        // space, so expected shapes end in one.
        switch (r->GetKind()) {
            case 0: s += static_cast<char>(static_cast<TCbrdChar*>(r)->Code); break;
            case 1: s += "R" + std::to_string(static_cast<TCbrdReturn*>(r)->BreakKind); break;
            case 7: s += "T"; break;
            case 8: s += "C"; break;
            default: s += "?"; break;
        }
        s += " ";
    }
    return s;
}

// Builds a list from the same picture.
void Build(TCbrdList& list, const std::string& shape) {
    for (size_t i = 0; i < shape.size(); ++i) {
        char c = shape[i];
        if (c == ' ') continue;
        if (c == 'T') list.Add(std::make_unique<TCbrdTable>());
        else if (c == 'C') list.Add(std::make_unique<TCbrdCell>());
        else if (c == 'R') list.Add(Return(static_cast<uint8_t>(shape[++i] - '0')));
        else list.Add(Char(static_cast<uint16_t>(c)));
    }
}

}  // namespace

TEST(CbrdList, TotalSizeFollowsEveryChange) {
    TCbrdList list;
    list.Add(Char('a'));
    auto tag = std::make_unique<TCbrdTag>();
    tag->Text = std::string(100, 'x');
    // A tag with 100 text bytes takes more than 100 bytes stored.
    int32_t tagSize = tag->GetSize();
    EXPECT_GT(tagSize, 100);
    list.Insert(0, std::move(tag));
    int32_t both = list.TotalSize();
    EXPECT_EQ(both, tagSize + list.Items(1)->GetSize());
    list.Delete(0);
    EXPECT_EQ(list.TotalSize(), both - tagSize);
    // Position 5 does not exist in a one-record list: Delete changes neither the count nor the
    // total.
    list.Delete(5);  // out of range: nothing
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    EXPECT_EQ(list.TotalSize(), 0);
    // Clear also resets the reading cursor.
    EXPECT_EQ(list.Cursor, 0);
}

TEST(CbrdList, RecordsKnowTheirList) {
    TCbrdList list(77);
    // Add sets the record's back pointer to its list. Extract clears the pointer and takes the
    // record's size off the total.
    TCbrd* added = list.Add(Char('a'));
    EXPECT_EQ(added->List, &list);
    auto out = list.Extract(0);
    EXPECT_EQ(out->List, nullptr);
    EXPECT_EQ(list.TotalSize(), 0);
}

TEST(CbrdList, SequentialReadingStaysInRange) {
    TCbrdList list;
    Build(list, "ab");
    EXPECT_EQ(list.Next(), list.Items(0));
    EXPECT_EQ(list.Next(), list.Items(1));
    // After the last record Next returns null and leaves Cursor at Count (2). Skip does not move
    // past it, and Back stops at 0.
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.Cursor, 2);
    list.Skip();
    EXPECT_EQ(list.Cursor, 2);
    list.Back();
    list.Back();
    list.Back();
    EXPECT_EQ(list.Cursor, 0);
    list.Skip();
    list.Rewind();
    EXPECT_EQ(list.Cursor, 0);
    EXPECT_EQ(list.Items(-1), nullptr);
}

TEST(CbrdList, AssignAppendsCopiesField) {
    TCbrdList source;
    auto img = std::make_unique<TCbrdImg>();
    img->ItemId = 4;
    img->MapLines = {"1", "a", "", "", ""};
    source.Add(std::move(img));
    TCbrdList copy;
    copy.Add(Char('z'));
    // Assign appends: 'z' stays at 0. The copy at 1 is an equal but distinct object owned by the
    // target list, and the total grows by the source's size.
    copy.Assign(source);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_TRUE(copy.Items(1)->SameAs(*source.Items(0)));
    EXPECT_NE(copy.Items(1), source.Items(0));
    EXPECT_EQ(copy.Items(1)->List, &copy);
    EXPECT_EQ(copy.TotalSize(), copy.Items(0)->GetSize() + source.TotalSize());
}

TEST(CbrdList, FindHead) {
    TCbrdList list;
    Build(list, "ab");
    // Without a head record FindHead returns null.
    EXPECT_EQ(list.FindHead(), nullptr);
    TCbrd* head = list.Add(std::make_unique<TCbrdHead>());
    EXPECT_EQ(list.FindHead(), head);
}

// One cell's records: up to the next cell of the same table, stepping over
// nested tables, and never past the end of the enclosing table.
TEST(CbrdList, AssignCellCopiesOneCell) {
    struct TCase {
        const char* what;
        const char* source;
        int32_t start;         // cursor: just after the cell record
        const char* expected;
        int32_t cursorAfter;
    };
    // In the first case, T sits at 0 and its cell at 1, so the cursor starts at 2. a, b and R0 are
    // copied; the copy stops at the next cell at index 5 and leaves the cursor there. Nested
    // tables and their cells are copied whole. The '!' already in the target never appears in the
    // result, so AssignCell clears the target first.
    const TCase cases[] = {
        {"plain cell", "T C a b R0 C c R0 x", 2, "a b R0 ", 5},
        {"last cell of the table", "T C a R0 C c R0 x y", 5, "c R0 ", 7},
        {"nested table inside", "T C a T C b R0 C c R0 d R0 C e R0", 2, "a T C b R0 C c R0 d R0 ", 12},
        {"nested table last in the cell", "T C T C b R0 R0 C e R0", 2, "T C b R0 R0 ", 7},
        {"two nested tables", "T C T C a R0 T C b R0 R0 C z R0", 2, "T C a R0 T C b R0 R0 ", 11},
    };
    for (const auto& c : cases) {
        TCbrdList source;
        Build(source, c.source);
        source.Cursor = c.start;
        TCbrdList cell;
        cell.Add(Char('!'));
        cell.AssignCell(source);
        EXPECT_EQ(Shape(cell), c.expected) << c.what;
        EXPECT_EQ(source.Cursor, c.cursorAfter) << c.what;
    }
}

TEST(Ruby, SplitStepsOverTrailBackslashes) {
    struct TCase {
        std::string ruby, text, open, close;
    };
    const std::string so = "\x83\x5C", hyo = "\x95\x5C";  // ソ, 表: 0x5C trail bytes
    // The stored form is text, then optional "\open" and "\close", with "(" and ")" as defaults.
    // In "a\\\\>" the open part is empty and takes the default "(". A backslash that is the trail
    // byte of a double-byte character never splits.
    const TCase cases[] = {
        {"kan", "kan", "(", ")"},
        {so + hyo, so + hyo, "(", ")"},
        {so + "\\[\\]", so, "[", "]"},
        {hyo + "\\" + so + "\\" + hyo, hyo, so, hyo},
        {"a\\\\>", "a", "(", ">"},
        {"a\\<", "a", "<", ")"},
        {"", "", "(", ")"},
    };
    for (const auto& c : cases) {
        TRubyParts parts = SplitRuby(c.ruby);
        EXPECT_EQ(parts.Text, c.text) << c.ruby;
        EXPECT_EQ(parts.Open, c.open) << c.ruby;
        EXPECT_EQ(parts.Close, c.close) << c.ruby;
    }
}

TEST(Ruby, JoinWritesTheStoredForm) {
    const std::string so = "\x83\x5C";
    // With both brackets empty only the text is written. A close bracket alone also writes the
    // default "(", so the close lands in the third part.
    EXPECT_EQ(JoinRuby(so, "", ""), so);
    EXPECT_EQ(JoinRuby(so, "[", ""), so + "\\[");
    EXPECT_EQ(JoinRuby(so, "", "]"), so + "\\(\\]");
    // Brackets may themselves be double-byte characters with 0x5C trail bytes; the split reads
    // them back whole.
    EXPECT_EQ(JoinRuby(so, so, so), so + "\\" + so + "\\" + so);
    TRubyParts back = SplitRuby(JoinRuby(so, so, so));
    EXPECT_EQ(back.Text, so);
    EXPECT_EQ(back.Open, so);
    EXPECT_EQ(back.Close, so);
}

TEST(RecordDump, OneLinePerRecordWithControlBytesEscaped) {
    TCbrdList list;
    auto tag = std::make_unique<TCbrdTag>();
    tag->Text = "<A>\r\n\x01\"\\";
    list.Add(std::move(tag));
    list.Add(std::make_unique<TCbrdInputEnd>());
    auto lines = DumpRecords(list);
    ASSERT_EQ(lines.size(), 2u);
    // Each line holds the index, the type name and the fields. CR, LF and other control bytes are
    // escaped, and so are the quote and the backslash.
    EXPECT_EQ(lines[0], "0 TCbrdTag Text=\"<A>\\r\\n\\x01\\\"\\\\\"");
    EXPECT_EQ(lines[1], "1 TCbrdInputEnd");
}

TEST(RecordDump, StoredBodiesReportDamage) {
    TCbrdList list;
    list.AppendPlainText("ab", 932);
    std::string stored = list.SaveToStream();
    bool complete = false;
    // The stored body of "ab" dumps two records and reports itself complete.
    EXPECT_EQ(DumpStoredRecords(stored, kCbrdDataVersion, &complete).size(), 2u);
    EXPECT_TRUE(complete);
    // Cutting the last 3 bytes leaves an incomplete body, which clears the complete flag.
    DumpStoredRecords(stored.substr(0, stored.size() - 3), kCbrdDataVersion, &complete);
    EXPECT_FALSE(complete);
}

TEST(PlainText, NarrowAndWideForms) {
    TCbrdList list;
    list.AppendPlainText("a\x83\x5C\r", 932);
    list.Add(std::make_unique<TCbrdMark>());
    EXPECT_EQ(list.PlainText(), "a\x83\x5C\r\n");
    // The mark record contributes nothing, and CR becomes CRLF. In the wide form the double-byte
    // 0x835C becomes U+30BD.
    EXPECT_EQ(list.PlainWideText(), u"a\u30BD\r\n");
}
