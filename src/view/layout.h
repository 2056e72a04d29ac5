#pragma once
// Line breaking and placement: rows break into lines at allowed break
// points, lines are aligned and placed on a common base line, images and
// tables float at the margins, and columns stack their rows with paragraph
// gaps, floats and CLEAR breaks. Positions of a row's children are relative
// to the row; a row's top is relative to its column.
#include "document/glyph.h"
#include "document/rows.h"

namespace view {

// The gap between paragraphs, and the width kept free for a return mark.
constexpr int kParagraphGap = 16;
constexpr int kReturnMarkWidth = 16;

struct TLimits {
    int Left = 0, Right = 0;
};

// Left and right limits at height y (column coordinates) from the floats
// that come before (row, child) in the column.
TLimits FloatBounds(const document::TColumn& column, int row, int child, int y);
int ParagraphIndent(const document::TRow& row);
int RightIndent(const document::TRow& row);
// Whether a line may break before `child` (its previous sibling `prev`).
bool CanBreakBefore(const document::TGlyph& child, const document::TGlyph* prev);
// Whether a paragraph gap separates a paragraph of (type, level) from the
// previous one of (prevType, prevLevel).
bool ParagraphGap(int prevType, int prevLevel, int type, int level);

// Lays out row `index` of `column`.
void LayoutRowAt(document::TColumn& column, int index);
void LayoutRow(document::TRow& row);
// Stacks every row of the column (relaying out those in the dirty range)
// and sizes its rules.
void LayoutColumn(document::TColumn& column);
// Whether row `index` begins a paragraph, and the gap above it.
bool RowStartsParagraph(const document::TColumn& column, int index);
int GapBefore(const document::TColumn& column, int index);
// What a row asks of its column's width: its content's right edge plus the
// insets on both sides.
int WidthCandidate(const document::TColumn& column, const document::TRow& row);
// Where the rules pass puts a rule (row coordinates) and how wide it makes
// it; `stretchToColumn` lets a rule with a height of its own span a column
// wider than the page offers.
struct TRuleBox {
    int Left = 0, Width = 0;
};
TRuleBox RuleBox(const document::TColumn& column, const document::TRow& row, const document::TGlyph& rule,
                 bool stretchToColumn);
// The right edge of a row's inline content.
int RowContentWidth(const document::TRow& row);
// The width pass for the rules of a column (and the return that follows each).
void SizeRules(document::TColumn& column);
void SizeRulesOfRow(document::TColumn& column, document::TRow& row);
// Minimum and maximum widths of a row (for table column widths).
int RowMinWidth(const document::TRow& row);
int RowMaxWidth(const document::TRow& row);

}  // namespace view
