// Seeded random sessions of table commands on small tables - merged cells
// and nested tables included - with typing, formatting, undo and redo in
// between. After every step the grids are checked; every undo must give
// back the stream of the step before byte for byte and every redo the one
// after; undoing everything gives the first stream, redoing everything the
// last.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "commands/com_table.h"
#include "commands/command_codes.h"
#include "commands/table_fixture.h"

namespace {

using namespace commands;
using document::TGlyph;

// One random session: the starting grid in the fixture's row description and the seed that fixes
// every choice made during it.
struct TTableSession {
    std::vector<std::string> table;
    uint32_t seed;
};

// Runs 80 random steps on the parameter's table and records the serialized page after each
// executed command, so that undo and redo can be compared with those records.
class TableRandomTest : public table_test::TableTest, public ::testing::WithParamInterface<TTableSession> {
protected:
    std::mt19937 rng;
    // After each executed command, streams holds Position() + 1 entries, so the page at any undo
    // position is streams[Position()].
    std::vector<std::string> streams;  // streams[i]: the page after i commands
    std::ostringstream log;
    // Only codes whose Execute returned true are counted; the test wants at least 8 of them.
    std::set<int> ran;  // codes that made a command

    // Both bounds are inclusive, so Chance(35) is true for 35 of the 100 values from 1 to 100.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(int percent) { return Pick(1, 100) <= percent; }

    // The caret on a random cell of a random table; sometimes a block of
    // cells from there to another cell of the same table.
    void RandomCell() {
        // Cells of nested tables are included, so the caret can land inside a table that is itself
        // in a cell.
        const std::vector<TGlyph*> cells = AllCells();
        TGlyph* cell = cells[static_cast<size_t>(Pick(0, static_cast<int>(cells.size()) - 1))];
        // The cell's first glyph on its first row; the unextended Select collapses any earlier
        // selection onto it.
        TGlyph* g = cell->FirstChild()->FirstChild();
        C().SetCurrent(g);
        C().Select(g, false);
        if (!Chance(35)) return;
        std::vector<TGlyph*> mates;
        // Cells sharing the picked cell's parent belong to the same table, so a block never mixes
        // an outer table with a nested one.
        for (TGlyph* other : cells)
            if (other->Parent() == cell->Parent() && other != cell) mates.push_back(other);
        if (mates.empty()) return;
        TGlyph* end = mates[static_cast<size_t>(Pick(0, static_cast<int>(mates.size()) - 1))]->FirstChild()->FirstChild();
        C().SetCurrent(end);
        C().Select(end, true);
    }

    // A refused command is only logged and leaves no stream. An accepted one first cuts streams to
    // Position(), dropping the states it made unreachable by redo. For example, after 5 commands
    // and 2 undos, executing makes Position() 4, resize keeps streams[0..3], and the new page
    // becomes streams[4].
    void Command(int code, const TCommandParams& p = {}) {
        log << " " << CommandClassName(code);
        if (!List().Execute(code, p)) {
            log << "(none)";
            return;
        }
        ran.insert(code);
        streams.resize(static_cast<size_t>(List().Position()));
        streams.push_back(Stream());
    }
    // ASSERT only leaves this helper, so callers check HasFatalFailure.
    void UndoChecked() {
        if (!List().CanUndo()) return;
        log << " undo";
        List().Undo();
        ASSERT_EQ(Stream(), streams[static_cast<size_t>(List().Position())]) << "undo to " << List().Position();
    }
    void RedoChecked() {
        if (!List().CanRedo()) return;
        log << " redo";
        List().Redo();
        ASSERT_EQ(Stream(), streams[static_cast<size_t>(List().Position())]) << "redo to " << List().Position();
    }

    // Action 15, one chance in 16, is a burst of 1 to 3 undos and perhaps one redo. Every other
    // action first places the caret or a block with RandomCell.
    void Step() {
        TCommandParams p;
        const int action = Pick(0, 15);
        if (action == 15) {
            for (int n = Pick(1, 3); n > 0; --n) UndoChecked();
            if (Chance(50)) RedoChecked();
            return;
        }
        RandomCell();
        switch (action) {
            case 0:
            case 1: {
                // As the menus send them: the caret cell's line, or the one after it.
                const TGlyph* cell = C().Current->EnclosingCell();
                const bool rows = action == 0;
                const int line = rows ? cell->Parent()->RowOf(cell) : cell->Parent()->ColumnOf(cell);
                const bool after = Chance(50);
                p.Value = line + (after ? 1 : 0);
                p.Value2 = rows ? (after ? 3 : 2) : (after ? 1 : 0);
                return Command(rows ? cmTableAddRow : cmTableAddCol, p);
            }
            case 2: return Command(cmTableDelRow);
            case 3: return Command(cmTableDelCol);
            case 4: p.Value = Pick(0, 1); return Command(cmUniteCell, p);
            case 5: p.Value = Pick(0, 1); return Command(cmUnuniteCell, p);
            case 6:
                p.Value = Pick(0, 3);
                p.Value2 = Pick(0, 1);
                p.Codes = {static_cast<uint16_t>(Pick(0, 2)), static_cast<uint16_t>(Pick(0, 1))};
                return Command(cmTableSort, p);
            case 7: p.Value = Pick(0, 3); return Command(cmTableMove, p);
            case 8: {
                // The pasted records start with a cell-select head giving the block's size. They
                // then hold either one row whose cell spans two columns, or two rows whose second
                // cell holds a nested table.
                TCbrdList block;
                auto head = std::make_unique<TCbrdCellSelect>();
                const bool wide = Chance(50);
                head->Cols = wide ? 2 : 1;
                head->Rows = wide ? 1 : 2;
                block.Add(std::move(head));
                table_test::AddTable(block, wide ? std::vector<std::string>{"p@2,1"}
                                                 : std::vector<std::string>{"p", "<T>"});
                p.Value = Pick(0, 3);
                p.Records = &block;
                return Command(cmTablePaste, p);
            }
            case 9: {
                // Random settings, including negative widths and a background of -1.
                auto settings = std::make_shared<TCbrdCell>();
                settings->Width = Pick(-50, 80);
                settings->Align = static_cast<uint8_t>(Pick(1, 4));
                settings->BgColor = Pick(-1, 0xFFFFFF);
                p.Settings = settings;
                p.Value = Pick(1, 0x7F);
                return Command(cmChangeCell, p);
            }
            case 10: {
                auto settings = std::make_shared<TCbrdTable>();
                settings->Border = Pick(0, 3);
                settings->CellSpacing = Pick(0, 4);
                settings->Width = Pick(-100, 300);
                p.Settings = settings;
                return Command(cmChangeTable, p);
            }
            case 11: p.Value = 'a' + Pick(0, 25); return Command(cmInputAscii, p);
            case 12: {
                // Value range depends on the code: 0 to 4 for cmFontGrad, 0 to 19 for
                // cmFontHeight, otherwise 0 to 7.
                static const int kCodes[] = {cmFontStyle, cmFontHeight, cmFontColor, cmFontGrad, cmFontNoBr};
                const int code = kCodes[Pick(0, 4)];
                p.Value = code == cmFontGrad ? Pick(0, 4) : code == cmFontHeight ? Pick(0, 19) : Pick(0, 7);
                p.Value2 = code == cmFontGrad ? 0x102030 : 1;
                p.Value3 = 0xF0E0D0;
                return Command(code, p);
            }
            case 13: {
                static const int kCodes[] = {cmRowAlign, cmRowType, cmRowIndent};
                const int code = kCodes[Pick(0, 2)];
                p.Value = code == cmRowIndent ? Pick(-2, 2) : Pick(0, 20);
                return Command(code, p);
            }
            // Action 14 inserts a table of 1 to 3 by 1 to 3.
            default: p.Value = Pick(1, 3); p.Value2 = Pick(1, 3); return Command(cmInputTable, p);
        }
    }
};

// The log grows with each step and is attached as a trace, so a failure shows the seed and every
// command, refusal, undo and redo that led to it.
TEST_P(TableRandomTest, GridsStaySoundAndUndoRedoReplayEveryStream) {
    const TTableSession session = GetParam();
    rng.seed(session.seed);
    OpenTable(session.table);
    // streams[0] is the page before any command.
    streams.push_back(Stream());
    log << "seed " << session.seed << ":";
    for (int step = 0; step < 80; ++step) {
        log << " #" << step;
        SCOPED_TRACE(log.str());
        Step();
        // Step may have failed inside UndoChecked or RedoChecked, whose ASSERT returns only from
        // that helper.
        if (HasFatalFailure()) return;
        const auto faults = GridFaults();
        ASSERT_TRUE(faults.empty()) << faults.front();
    }
    SCOPED_TRACE(log.str());
    // The session exercised the table commands, not only their refusals.
    EXPECT_GE(ran.size(), 8u);
    // Each command on the list has exactly one recorded stream after the initial one.
    ASSERT_EQ(List().Count(), static_cast<int>(streams.size()) - 1);
    const std::string last = streams.back();
    // Undoing everything steps back through every recorded stream and keeps the grids sound on the
    // way. Redoing everything must then end at the last page.
    while (List().CanUndo()) {
        UndoChecked();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(GridFaults().empty());
    }
    EXPECT_EQ(Stream(), streams.front());
    while (List().CanRedo()) {
        RedoChecked();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(Stream(), last);
    EXPECT_TRUE(GridFaults().empty());
}

// Each starting grid runs twice with different seeds: a plain 3 x 3 grid, one with column and row
// spans, and two with nested tables.
const TTableSession kSessions[] = {
    {{"a|b|c", "d|e|f", "g|h|i"}, 11},
    {{"a|b|c", "d|e|f", "g|h|i"}, 4242},
    {{"a@2,1|b", "c|d|e", "f@1,2|g|h", "i|j"}, 7},
    {{"a@2,1|b", "c|d|e", "f@1,2|g|h", "i|j"}, 90210},
    {{"a|<T>|b", "c@3,1"}, 5},
    {{"a|<T>|b", "c@3,1"}, 31337},
    {{"<T>|a@1,2", "b"}, 123},
    {{"<T>|a@1,2", "b"}, 2718},
};

INSTANTIATE_TEST_SUITE_P(Tables, TableRandomTest, ::testing::ValuesIn(kSessions));

}  // namespace
