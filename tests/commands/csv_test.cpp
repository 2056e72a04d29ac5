// CSV text to tables and tables to CSV text: the comma-text reading rule,
// quoting both ways, tables pasted from a file as one undoable command and
// the grid of a table with spans and empty cells written back out.
#include <gtest/gtest.h>

#include <fstream>

#include "commands/command_codes.h"
#include "commands/csv.h"
#include "commands/table_fixture.h"
#include "common/fileutil.h"

namespace {

using namespace commands;
using edit_test::Sjis;
using Lines = std::vector<std::vector<std::string>>;

// One input text and the rows of fields it must parse to.
struct TParseCase {
    const char* name;
    std::string text;
    Lines expected;
};

// Code page 932 lets the parser take both bytes of a double-byte character together. "a,,b" keeps
// an empty middle field, while "a,b," gains no empty last one.
TEST(CsvParseTest, FieldsOfEveryLineByTheCommaTextRule) {
    const TParseCase cases[] = {
        {"commas", "a,b,c", {{"a", "b", "c"}}},
        {"blanks separate like commas", "a b,\tc", {{"a", "b", "c"}}},
        {"blanks around commas are no fields", " a , b ", {{"a", "b"}}},
        {"quotes hold commas and blanks", "\"a b\",\"c,d\"", {{"a b", "c,d"}}},
        {"a doubled quote is one quote", "\"say \"\"hi\"\"\"", {{"say \"hi\""}}},
        {"empty fields between commas", "a,,b", {{"a", "", "b"}}},
        {"empty quoted fields", "\"\",\"\"", {{"", ""}}},
        {"a comma at the line's end adds nothing", "a,b,", {{"a", "b"}}},
        {"blank lines are skipped", "\r\n  \r\na\r\n\r\n", {{"a"}}},
        {"LF, CR and CR LF end lines", "a\nb\rc\r\nd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"a quoted line end stays in the field", "\"x\r\ny\",z\r\nw", {{"x\ny", "z"}, {"w"}}},
        {"an unclosed quote runs to the end", "a,\"b,c", {{"a", "b,c"}}},
        {"text after a closing quote is a field of its own", "\"ab\"cd", {{"ab", "cd"}}},
        {"double-byte text with a 0x5C trail byte", Sjis("表,ソ \"ト\""), {{Sjis("表"), Sjis("ソ"), Sjis("ト")}}},
        {"an empty text", "", {}},
    };
    // The case name appears in any failure, to tell which rule broke.
    for (const TParseCase& c : cases) EXPECT_EQ(ParseCsv(c.text, 932), c.expected) << c.name;
}

// Markup characters are escaped and a quoted line end becomes <BR>; a text with only blanks gives
// an empty string, not an empty table.
TEST(CsvParseTest, TheHtmlFormEscapesMarkupAndLineEnds) {
    EXPECT_EQ(CsvToTableHtml("<b>,a&b\r\n\"x\ny\"", 932),
              "<TABLE BORDER=1><TR><TD><P>&lt;b&gt;</P></TD><TD><P>a&amp;b</P></TD>"
              "<TR><TD><P>x<BR>y</P></TD></TABLE>");
    EXPECT_EQ(CsvToTableHtml(" \r\n", 932), "");
}

// ---------------- on a page ----------------

class CsvTableTest : public table_test::TableTest {
protected:
    // Written in binary, so CRLF and Shift JIS bytes reach the file unchanged.
    std::string WriteFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(CsvTableTest, AFileBecomesATableAtTheCaretAndOneUndoTakesItOut) {
    Open("plain.page");
    const std::string before = Stream();
    Caret(38);  // the start of "plain text"
    const std::string path = WriteFile("t.csv", Sjis("名前,値\r\n\"<b>&\",\"1,5\"\r\nshort\r\n"));
    std::string error;
    // The caption matches code 36 in the code table, one command for the whole table.
    ASSERT_TRUE(PasteCsvFile(C(), path, &error)) << error;
    EXPECT_EQ(List().UndoCaption(), "  [貼り付け]");
    // The table becomes the first child of row 3, ahead of the caret's text.
    document::TGlyph* table = control->Body->RowAt(3)->ChildAt(0);
    ASSERT_TRUE(table->IsTable());
    EXPECT_EQ(table->Border(), 1);
    // Markup characters arrive as text; the short line is padded.
    EXPECT_EQ(Grid(table), Sjis("名前|値/<b>&|1,5/short|"));
    EXPECT_EQ(RowText(3), "[?]plain text<end>");
    EXPECT_TRUE(TreeFaults().empty());
    const std::string after = Stream();
    List().Undo();
    // Undo restores the exact stream from before, and redo restores the one from after.
    EXPECT_EQ(Stream(), before);
    List().Redo();
    EXPECT_EQ(Stream(), after);
}

TEST_F(CsvTableTest, AFileWithoutFieldsOrMissingPastesNothing) {
    Open("plain.page");
    const std::string before = Stream();
    std::string error;
    // Files with no fields fail without error text; a missing file fails with its path in the
    // error, and none of them adds a command.
    EXPECT_FALSE(PasteCsvFile(C(), WriteFile("empty.csv", ""), &error));
    EXPECT_FALSE(PasteCsvFile(C(), WriteFile("blank.csv", " \r\n\r\n"), &error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(PasteCsvFile(C(), dir.path() + "/missing.csv", &error));
    EXPECT_NE(error.find("missing.csv"), std::string::npos);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(Stream(), before);
}

// From the expected rows: "b@1,2" covers one column and two rows, "g@3,1" three columns and one
// row. Every field is quoted and every row ends in CRLF, the last one too.
TEST_F(CsvTableTest, ATableIsWrittenGridRowByGridRowWithQuotesDoubled) {
    // The spanning cell is written where it starts; covered positions are empty.
    OpenTable({"say \"hi\"|b@1,2|c", "d|f", "g@3,1"});
    const std::string expected =
        "\"say \"\"hi\"\"\",\"b\",\"c\"\r\n"
        "\"d\",\"\",\"f\"\r\n"
        "\"g\",\"\",\"\"\r\n";
    EXPECT_EQ(TableToCsv(*Table()), expected);
    // The program reads its own output back to the same texts.
    EXPECT_EQ(ParseCsv(expected, 932), (Lines{{"say \"hi\"", "b", "c"}, {"d", "", "f"}, {"g", "", ""}}));
}

TEST_F(CsvTableTest, SavingWritesTheTableAtTheCaretAndOnlyThere) {
    OpenTable({"a|<T>", "c|d"});
    const std::string path = dir.path() + "/out.csv";
    Caret(0);  // "top", outside the table
    // Outside a table nothing is written, and no file is created.
    EXPECT_FALSE(SaveTableCsv(C(), path));
    EXPECT_FALSE(common::FileExists(path));
    // Cell (1,1) of the outer table holds the nested table, but the caret is in the outer grid, so
    // the outer table is written.
    CaretInCell(1, 1);
    std::string error;
    ASSERT_TRUE(SaveTableCsv(C(), path, &error)) << error;
    const std::string outer = common::ReadFileBytes(path).value_or("");
    EXPECT_EQ(outer.substr(0, 4), "\"a\",");
    EXPECT_EQ(outer.substr(outer.find("\r\n") + 2), "\"c\",\"d\"\r\n");
    // With the caret in the nested table, that table is written.
    document::TGlyph* nested = Table()->CellAt(1, 0)->FirstChild()->FirstChild();
    ASSERT_TRUE(nested->IsTable());
    CaretInCell(1, 0, nested);
    ASSERT_TRUE(SaveTableCsv(C(), path));
    EXPECT_EQ(common::ReadFileBytes(path).value_or(""), "\"x\",\"y\"\r\n");
}

// Quotes, blanks, a comma and an empty cell must survive table, CSV, records and page again.
TEST_F(CsvTableTest, CsvWrittenFromATableMakesTheSameTableAgain) {
    OpenTable({"1|\"q\"|", "a b|,|z"});
    const std::string csv = TableToCsv(*Table());
    TCbrdList records;
    ASSERT_TRUE(CsvToTableRecords(csv, 932, records));
    TCbrdList page(this->page->Id());
    table_test::AddText(page, "top");
    table_test::AddReturn(page, 1, 1);
    page.Assign(records);
    table_test::AddReturn(page, 0, 1);
    // The control is dropped before the body is replaced, so reopening lays the table out anew
    // from the stored records.
    control.reset();
    this->page->body = page.SaveToStream();
    OpenStored();
    EXPECT_EQ(Grid(), "1|\"q\"|/a b|,|z");
}

}  // namespace
