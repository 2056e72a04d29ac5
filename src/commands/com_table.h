#pragma once
// Table commands: rows and columns added and deleted, cells merged and
// split, cell and table settings, sorting, moving a block of cells and
// pasting a copied block beside the table. Each finds its table again by
// the table's document offset and keeps, for undo, a copy of the whole
// table as records taken when it was made: undo puts that copy back in the
// table's place, which restores every cell, span, width and return exactly
// whatever the primitives did.
//
// Every command checks its own precondition when it is made and is not
// made when it does not hold (the menus may be out of date).
#include <cstdint>
#include <memory>
#include <vector>

#include "commands/com_basic.h"
#include "records/cbrd_list.h"

namespace document {
class TTable;
class TCell;
}  // namespace document

namespace commands {

class TComTableBase : public TCommand {
public:
    // Takes the table holding the caret (the innermost one); Valid() is
    // false outside a table.
    TComTableBase(TCommandList& list, int code);
    bool Valid() const { return valid_; }
    int32_t Size() const override;
    std::string GetName() const override { return CommandName(code_); }
    const char* ClassName() const override { return CommandClassName(code_); }
    void Execute(bool first) override;
    void Undo() override;

protected:
    // The change itself, on the table found again.
    virtual void Change(document::TTable& table) = 0;
    // Where the caret goes after an undo: the caret cell as captured.
    virtual void CaretAfterUndo(document::TTable& table);
    // Takes the copy for undo; the subclass calls it once its precondition holds.
    void Capture();
    void Refuse() { valid_ = false; }

    view::THtmlControl& Ctl() const { return *control_; }
    TEditOps Ops() const { return TEditOps(*control_); }
    document::TTable& FindTable() const;
    // Caret on the first glyph of the cell at (col, row), or of the cell
    // covering it.
    void CaretInCell(document::TTable& table, int col, int row);
    // After the grid changed shape: positions through the table change.
    void GridChanged(document::TTable& table);
    // Lays the whole table out again, then everything outward from it.
    void RelayoutTable(document::TTable& table);

    // The caret back where the command found it.
    void RestoreCaret() { Ops().PutCaret(caretOffset_); }

    int tableOffset_ = -1;
    int caretOffset_ = 0;
    int caretCol_ = 0, caretRow_ = 0;   // grid position of the caret's cell
    document::TTable* capturedTable_ = nullptr;  // valid only while being made
    document::TCell* capturedCell_ = nullptr;

private:
    view::THtmlControl* control_;
    int code_;
    bool valid_ = false;
    std::unique_ptr<TComDelete> snapshot_;
};

// Code 28: a row inserted at `index` of the caret's table; the new cells
// look like those of the row below it (side 2, "above") or above it (side
// 3, "below").
class TComTableAddRow : public TComTableBase {
public:
    TComTableAddRow(TCommandList& list, int index, int side);

protected:
    void Change(document::TTable& table) override;

private:
    int index_, side_;
};

// Code 29: a column inserted at `index`; its cells look like those of the
// column right of it (side 0, "left") or left of it (side 1, "right").
class TComTableAddCol : public TComTableBase {
public:
    TComTableAddCol(TCommandList& list, int index, int side);

protected:
    void Change(document::TTable& table) override;

private:
    int index_, side_;
};

// Codes 31 and 30: the caret's row or column, when it is plain and not the
// table's only one.
class TComTableDel : public TComTableBase {
public:
    TComTableDel(TCommandList& list, bool rows);

protected:
    void Change(document::TTable& table) override;

private:
    bool rows_;
};

// Code 18: the caret's cell absorbs its right (0) or lower (1) neighbour.
class TComUniteCell : public TComTableBase {
public:
    TComUniteCell(TCommandList& list, int direction);

protected:
    void Change(document::TTable& table) override;

private:
    int direction_;
};

// Code 19: one column (0) or row (1) split off the caret cell's span.
class TComUnuniteCell : public TComTableBase {
public:
    TComUnuniteCell(TCommandList& list, int direction);

protected:
    void Change(document::TTable& table) override;

private:
    int direction_;
};

// Which settings of TComChangeCell apply.
enum TCellMask : int {
    cmaskWidth = 0x01, cmaskAlign = 0x02, cmaskVAlign = 0x04, cmaskNoWrap = 0x08,
    cmaskBgColor = 0x10, cmaskBackground = 0x20, cmaskExtra = 0x40,
};

// Code 22: settings of the caret's cell, those the mask names.
class TComChangeCell : public TComTableBase {
public:
    TComChangeCell(TCommandList& list, const TCbrdCell& settings, int mask);

protected:
    void Change(document::TTable& table) override;

private:
    std::unique_ptr<TCbrd> settings_;
    int mask_;
};

// Code 23: every setting of the table at the caret.
class TComChangeTable : public TComTableBase {
public:
    TComChangeTable(TCommandList& list, const TCbrdTable& settings);

protected:
    void Change(document::TTable& table) override;

private:
    std::unique_ptr<TCbrd> settings_;
};

// Sort settings: type 0 all cells row by row, 1 all cells column by
// column, 2 rows, 3 columns; keys (table column for type 2, table row for
// type 3; types 0 and 1 use the first key's order only).
struct TTableSortKey {
    int32_t Index = 0;
    bool Descending = false;
};

// Code 32: sorts the selected block of cells (the whole table without one).
class TComTableSort : public TComTableBase {
public:
    TComTableSort(TCommandList& list, int type, std::vector<TTableSortKey> keys);

protected:
    void Change(document::TTable& table) override;
    void CaretAfterUndo(document::TTable& table) override;

private:
    int type_;
    std::vector<TTableSortKey> keys_;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// Code 33: the selected block (or the caret's cell) changes places with
// the cells beside it: 0 left, 1 right, 2 up, 3 down.
class TComTableMove : public TComTableBase {
public:
    TComTableMove(TCommandList& list, int direction);

protected:
    void Change(document::TTable& table) override;
    void CaretAfterUndo(document::TTable& table) override;

private:
    // Selects the block at its grid place.
    void SelectBlock(document::TTable& table, int left, int top, int right, int bottom);
    int direction_;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// Code 68: a copied block of cells pasted beside the table: 0 left,
// 1 right, 2 above, 3 below. The block's records are checked when the
// command is made: its cells must fill exactly its columns x rows.
class TComTablePaste : public TComTableBase {
public:
    // `block` starts with its TCbrdCellSelect header; null reads the clipboard.
    TComTablePaste(TCommandList& list, int side, const TCbrdList* block);
    int32_t Size() const override { return TComTableBase::Size() + records_.TotalSize() + 33; }

protected:
    void Change(document::TTable& table) override;

private:
    // Whether the cell records fill cols x rows without overlap or gaps.
    bool RecordsFitBlock();
    int side_;
    TCbrdList records_;
    int cols_ = 0, rows_ = 0;
};

}  // namespace commands
