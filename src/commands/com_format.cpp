/*
 * Character formatting commands over the current selection. Each Apply collects the selected
 * glyphs in document order and changes each one: a style bit, size, face, no-break flag, colour,
 * gradient colour or whole character style. It then lays out once every row that held one of them,
 * and finally lays out again from the caret glyph. Undo is left to TComSelect, which puts back its
 * saved copy of the selection, so none of these Apply methods needs an inverse.
 */
#include "commands/com_format.h"

#include <algorithm>

#include "commands/gradient.h"
#include "document/chars.h"
#include "view/html_control.h"

namespace commands {

using document::TGlyph;
using document::TRow;

namespace {

// The selected glyphs in document order (in a block of cells, cell by cell).
std::vector<TGlyph*> SelectedGlyphs(view::THtmlControl& c) {
    std::vector<TGlyph*> out;
    // Walking the selection moves SelCursor, so it is saved here and put back after the walk.
    TGlyph* keep = c.SelCursor;
    for (TGlyph* g = c.SelectionFirstLeaf(); g != nullptr; g = c.SelectionNextLeaf()) out.push_back(g);
    c.SelCursor = keep;
    return out;
}

// Lays out every row that holds one of the glyphs, once, then outwards.
void RelayoutRowsOf(view::THtmlControl& c, const std::vector<TGlyph*>& glyphs) {
    std::vector<TRow*> rows;
    for (TGlyph* g : glyphs) {
        TRow* row = g->EnclosingRow();
        // The back() test cheaply skips consecutive glyphs of one row; the find catches a row met
        // again later, as when cells are walked one by one.
        if (row != nullptr && (rows.empty() || rows.back() != row) &&
            std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    }
    // Each collected row is laid out once, from its last child.
    for (TRow* row : rows) c.RelayoutFrom(row->LastChild());
    if (c.Current != nullptr) c.RelayoutFrom(c.Current);
}

}  // namespace

// ================= TComFontBase family =================

void TComFontBase::Apply() {
    const std::vector<TGlyph*> glyphs = SelectedGlyphs(Ctl());
    for (TGlyph* g : glyphs) ApplyTo(*g);
    RelayoutRowsOf(Ctl(), glyphs);
}

TComFontStyle::TComFontStyle(TCommandList& list, int bit, bool on)
    : TComFontBase(list, cmFontStyle), bit_(bit), on_(on) {}

void TComFontStyle::ApplyTo(TGlyph& glyph) {
    // Only character glyphs carry style bits; any other glyph is skipped.
    if (!glyph.IsChar()) return;
    // The stored bits, not what the target mode shows.
    uint8_t style = static_cast<document::TChar&>(glyph).Decoration().Style;
    // The factory limits bit_ to 0-7, so the mask fits a byte; for example bit 6 gives 0x40.
    const auto bit = static_cast<uint8_t>(1u << bit_);
    if (on_) {
        style |= bit;
        // Turning superscript on clears subscript and the reverse, so at most one of them is set;
        // turning either off leaves the other alone.
        if (bit == document::stSup) style &= static_cast<uint8_t>(~document::stSub);
        if (bit == document::stSub) style &= static_cast<uint8_t>(~document::stSup);
    } else {
        style &= static_cast<uint8_t>(~bit);
    }
    glyph.SetStyle(style);
}

TComFontHeight::TComFontHeight(TCommandList& list, int sizeCode) : TComFontBase(list, cmFontHeight), size_(sizeCode) {}

void TComFontHeight::ApplyTo(TGlyph& glyph) { glyph.SetFontSize(size_); }

TComFontName::TComFontName(TCommandList& list, std::string face)
    : TComFontBase(list, cmFontName), face_(std::move(face)) {}

void TComFontName::ApplyTo(TGlyph& glyph) { glyph.SetFace(face_); }

TComFontNoBr::TComFontNoBr(TCommandList& list, bool on) : TComFontBase(list, cmFontNoBr), on_(on) {}

void TComFontNoBr::ApplyTo(TGlyph& glyph) {
    // No-break is set on characters only.
    if (glyph.IsChar()) glyph.SetNoWrap(on_);
}

// ================= colour =================

TComFontColor::TComFontColor(TCommandList& list, int32_t color) : TComSelect(list, cmFontColor), color_(color) {}

void TComFontColor::Apply() {
    const std::vector<TGlyph*> glyphs = SelectedGlyphs(Ctl());
    for (TGlyph* g : glyphs) g->SetColor(color_);
    RelayoutRowsOf(Ctl(), glyphs);
}

TComFontGrad::TComFontGrad(TCommandList& list, int mode, int32_t start, int32_t end)
    : TComSelect(list, cmFontGrad), mode_(mode), start_(start), end_(end) {}

void TComFontGrad::Apply() {
    const std::vector<TGlyph*> glyphs = SelectedGlyphs(Ctl());
    // Lines: runs of glyphs up to a line end or the selection's end.
    std::vector<TGradientLine> lines;
    std::vector<std::vector<TGlyph*>> coloured;
    bool open = false;
    for (TGlyph* g : glyphs) {
        if (!open) {
            lines.emplace_back();
            coloured.emplace_back();
            const TRow* row = g->EnclosingRow();
            // A new line records the glyph count of the row its first glyph sits in, or 1 outside
            // a row, for GradientColors together with the count of coloured glyphs.
            lines.back().RowGlyphs = row != nullptr ? row->ChildCount() : 1;
            open = true;
        }
        // A return closes the line and is not coloured, and the next glyph opens a new line.
        // Selecting "ab", a return, then "cd" gives two lines of 2 glyphs each, the first marked
        // EndsWithReturn.
        if (g->IsReturn()) {
            lines.back().EndsWithReturn = true;
            open = false;
            continue;
        }
        ++lines.back().Glyphs;
        coloured.back().push_back(g);
    }
    const auto colours = GradientColors(mode_, start_, end_, lines);
    for (size_t r = 0; r < coloured.size(); ++r)
        for (size_t i = 0; i < coloured[r].size(); ++i) coloured[r][i]->SetColor(colours[r][i]);
    RelayoutRowsOf(Ctl(), glyphs);
}

// ================= all settings =================

TComFont::TComFont(TCommandList& list, const TCharStyle& style) : TComSelect(list, cmFont), style_(style) {}

void TComFont::Apply() {
    const std::vector<TGlyph*> glyphs = SelectedGlyphs(Ctl());
    for (TGlyph* g : glyphs) g->ApplyCharStyle(style_);
    RelayoutRowsOf(Ctl(), glyphs);
}

}  // namespace commands
