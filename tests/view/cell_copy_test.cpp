// Copying a block of cells and pasting it beside another table: the block
// arrives with its shape, spans and contents, and one undo takes it away.
#include <gtest/gtest.h>

#include "commands/com_table.h"
#include "commands/command_codes.h"
#include "commands/table_fixture.h"
#include "document/table.h"

namespace {

using namespace commands;

class CellCopyTest : public table_test::TableTest {
protected:
    // Copies the block between two cells of `source`.
    void CopyBlock(const std::vector<std::string>& source, int c1, int r1, int c2, int r2) {
        OpenTable(source);
        SelectCells(c1, r1, c2, r2);
        ASSERT_TRUE(C().IsCellSelection());
        C().Copy();
    }
    // The (cols, rows) the copied block announces.
    std::pair<int32_t, int32_t> ClipboardBlockSize() {
        TCbrdList read;
        return read.PasteCellsFromClipboard(clipboard);
    }
    // Pastes the clipboard's block on the right of `target`; checks the grid
    // and that one undo gives the page back.
    void PasteRightOf(const std::vector<std::string>& target) {
        OpenTable(target);
        CaretInCell(0, 0);
        const std::string before = Stream();
        const std::string gridBefore = Grid();
        TCommandParams p;
        p.Value = 1;
        ASSERT_TRUE(Run(cmTablePaste, p));
        EXPECT_EQ(GridFaults(), std::vector<std::string>{});
        pasted = Grid();
        List().Undo();
        EXPECT_EQ(Stream(), before);
        EXPECT_EQ(Grid(), gridBefore);
        List().Redo();
        EXPECT_EQ(Grid(), pasted);
    }
    std::string pasted;
};

TEST_F(CellCopyTest, ACopiedBlockPastesBesideAnotherTable) {
    struct TCase {
        const char* name;
        std::vector<std::string> source;
        int c1, r1, c2, r2;
        int cols, rows;
        std::vector<std::string> target;
        std::string grid;
    };
    const std::vector<std::string> nine = {"a|b|c", "d|e|f", "g|h|i"};
    const TCase cases[] = {
        {"2 x 2 block", nine, 0, 1, 1, 2, 2, 2, {"p|q", "r|s", "t|u"}, "p|q|d|e/r|s|g|h/t|u||"},
        {"2 x 3 block beside a 3 x 2 table", nine, 1, 0, 2, 2, 2, 3, {"p|q|r", "s|t|u"},
         "p|q|r|b|c/s|t|u|e|f/|||h|i"},
        {"block chosen from its far corner", nine, 2, 2, 1, 1, 2, 2, {"p"}, "p|e|f/|h|i"},
        {"a cell two columns wide", {"a@2,1|c", "d|e|f"}, 0, 0, 2, 1, 3, 2, {"p", "q"}, "p|a|-|c/q|d|e|f"},
        // The tall cell covers the block's left column in the second row:
        // f still starts that row.
        {"a cell two rows high at the left", {"a|b@1,2|c", "d|f", "g|h|i"}, 1, 0, 2, 1, 2, 2, {"p", "q"},
         "p|b|c/q|-|f"},
        {"a nested table in a cell", {"a|<T>", "c|d"}, 0, 0, 1, 1, 2, 2, {"p"}, "p|a|[T]/|c|d"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CopyBlock(c.source, c.c1, c.r1, c.c2, c.r2);
        EXPECT_EQ(ClipboardBlockSize(), std::make_pair(c.cols, c.rows));
        PasteRightOf(c.target);
        EXPECT_EQ(pasted, c.grid);
    }
}

TEST_F(CellCopyTest, TheBlockKeepsItsCellsAttributesAndContent) {
    OpenTable({"a|b", "cc|d"});
    Table()->CellAt(0, 1)->SetBgColor(0x00FF00);
    Table()->CellAt(0, 1)->SetAlign(4);
    SelectCells(0, 1, 1, 1);
    C().Copy();
    // The records in order: header, table, then each cell before its content.
    TCbrdList copied;
    copied.PasteCellsFromClipboard(clipboard);
    std::vector<int> kinds;
    for (int32_t i = 0; i < copied.Count(); ++i) kinds.push_back(copied.Items(i)->GetKind());
    EXPECT_EQ(kinds, (std::vector<int>{23, 7, 8, 0, 0, 1, 8, 0, 1}));
    EXPECT_EQ(dynamic_cast<TCbrdCell*>(copied.Items(2))->NewRow, 1);
    EXPECT_EQ(dynamic_cast<TCbrdCell*>(copied.Items(6))->NewRow, 0);
    // The ordinary form carries the same list for the plain paste.
    ASSERT_TRUE(clipboard.GetFormat(kCbrdFormat).has_value());
    EXPECT_EQ(*clipboard.GetFormat(kCbrdFormat), *clipboard.GetFormat(kCbrdCellsFormat));

    PasteRightOf({"p"});
    EXPECT_EQ(pasted, "p|cc|d");
    EXPECT_EQ(Table()->CellAt(1, 0)->BgColor(), 0x00FF00);
    EXPECT_EQ(Table()->CellAt(1, 0)->Align(), 4);
    EXPECT_EQ(Table()->CellAt(2, 0)->BgColor(), -1);
}

TEST_F(CellCopyTest, ASelectionInOneColumnIsCopiedAsPlainContent) {
    OpenTable({"ab|c", "d|e"});
    document::TGlyph* a = Table()->CellAt(0, 0)->FirstChild()->FirstChild();
    C().SetCurrent(a->NextLeaf());
    C().Select(a, false);
    C().Select(a->NextLeaf(), true);
    ASSERT_TRUE(C().HasSelection());
    ASSERT_FALSE(C().IsCellSelection());
    C().Copy();
    EXPECT_FALSE(clipboard.GetFormat(kCbrdCellsFormat).has_value());
    TCbrdList copied;
    copied.PasteFromClipboard(clipboard, 932);
    ASSERT_EQ(copied.Count(), 1);
    EXPECT_EQ(copied.Items(0)->GetKind(), 0);
    EXPECT_EQ(*clipboard.GetFormat(""), "a");
    // Nothing for the cell paste to take.
    CaretInCell(1, 1);
    const std::string before = Stream();
    TCommandParams p;
    p.Value = 1;
    EXPECT_FALSE(Run(cmTablePaste, p));
    EXPECT_EQ(Stream(), before);
}

}  // namespace
