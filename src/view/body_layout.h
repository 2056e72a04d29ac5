#pragma once
// Keeping a column laid out after an edit without visiting all of it. The
// column remembers, for each row, what its last layout depended on besides
// its own content (paragraph attributes, whether it begins a paragraph, its
// break kind) and what it asked of the column's width. After an edit the
// rows that were laid out again, the rows that were inserted or removed and
// the rows whose paragraph changed quietly (a merge passes attributes on)
// are found near the change; only those are broken into lines again, and
// the rows below move down or up until one already stands where it should.
// The result equals a whole layout of the column.
#include <vector>

#include "document/rows.h"

namespace view {

class TColumnRows {
public:
    // What a row's layout depends on besides its content and the floats.
    struct TState {
        int Type = 0, Align = 0, Level = 0, Kind = 0;
        bool StartsParagraph = false;
        bool operator==(const TState&) const = default;
    };
    static TState StateOf(const document::TColumn& column, int index);
    // A row laid out since the last update, with its state at that layout.
    struct TLaidRow {
        document::TRow* Row = nullptr;
        TState State;
    };

    // Takes the state of every row after a whole layout.
    void Remember(document::TColumn& column);
    void Forget() { rows_.clear(); }
    // Rows were inserted into the column or removed from it.
    void RowsChanged() { realign_ = true; }
    // A row is freed: a new row at its address must not pass for it.
    void ForgetRow(const document::TGlyph* row);
    // After an edit: `laid` are the rows laid out since (in any order; rows
    // of other columns are passed over). Lays out what else needs it,
    // places the rows and sizes the column. Answers false when only a whole
    // layout will do (floats, a dirty range, nothing remembered).
    bool Update(document::TColumn& column, const std::vector<TLaidRow>& laid);

private:
    struct TEntry {
        const document::TRow* Row = nullptr;
        TState State;
        int Width = 0;     // what the row asks of the column's width
        bool HasRule = false;
    };
    static TEntry EntryOf(const document::TColumn& column, int index);
    // Brings the remembered rows in line with the column's rows and answers
    // which rows must be broken into lines again; `first`..`lastChange` is
    // the stretch of rows whose state or layout changed.
    std::vector<bool> Refresh(const document::TColumn& column, const std::vector<TLaidRow>& laid, int& first,
                              int& lastChange);
    // Floats of the last layout and where they stood in the column: a row
    // that a float no longer reaches (or now reaches) breaks differently.
    struct TFloat {
        const document::TGlyph* Glyph = nullptr;
        int Top = 0, Bottom = 0;
    };
    static std::vector<TFloat> FloatsOf(document::TColumn& column);
    void MarkChangedFloats(document::TColumn& column);
    std::vector<TFloat> floats_;
    std::vector<TEntry> rows_;
    bool removedWidest_ = false;
    bool realign_ = false;
};

}  // namespace view
