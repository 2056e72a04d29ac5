/*
 * Applies the palette's pen to an editor control and copies values from the page back into it.
 * Attach installs OnPick, which sends each pick event to PaintWithPen in paint mode or to
 * PickIntoPen in pick mode. Painting a selection, a cell or a table runs the control's numbered
 * commands through Run, while the page background is written straight into the control's settings.
 * LinkFromText and LinkToText convert between the pen's link text and a link value of the current
 * page.
 */
#include "shell/palette_pen.h"

#include "commands/command.h"
#include "commands/command_codes.h"
#include "commands/com_table.h"
#include "document/glyph.h"
#include "document/links.h"
#include "html/tags.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "records/cbrd_list.h"
#include "site/page_output.h"
#include "view/html_control.h"

namespace shell {

namespace {

using document::TGlyph;
using document::TGlyphClass;

bool IsImage(const TGlyph* g) {
    return g != nullptr && (g->Class() == TGlyphClass::Img || g->Class() == TGlyphClass::InputImg);
}

// False when the control has no command table; otherwise the command's own answer.
bool Run(view::THtmlControl& control, int code, const commands::TCommandParams& params) {
    return control.Commands != nullptr && control.Commands->Execute(code, params);
}

// The first leaf of a cell, or of a table's first cell.
TGlyph* FirstLeafOfCell(const TGlyph* cell) {
    // Goes down two levels, first child then its first child; a missing level gives null, and
    // PlaceCaret then does nothing.
    const TGlyph* row = cell != nullptr ? cell->FirstChild() : nullptr;
    return row != nullptr ? row->FirstChild() : nullptr;
}

// Scans row by row, column by column, skipping positions where CellAt gives null; a table with no
// cell gives null.
const TGlyph* FirstCellOf(const TGlyph& table) {
    for (int r = 0; r < table.RowCount(); ++r)
        for (int c = 0; c < table.ColCount(); ++c)
            if (const TGlyph* cell = table.CellAt(c, r)) return cell;
    return nullptr;
}

void PlaceCaret(view::THtmlControl& control, TGlyph* at) {
    // Null leaves the caret and the selection as they were.
    if (at == nullptr) return;
    control.SetCurrent(at);
    control.CollapseSelection();
}

// The glyph alone as the selection (an image for the link command).
void SelectAlone(view::THtmlControl& control, TGlyph* g) {
    // The selection runs from g to its next sibling, with the caret on that sibling; an image that
    // is the last of its siblings is left unselected.
    TGlyph* after = g->NextSibling();
    if (after == nullptr) return;
    control.SetCurrent(after);
    control.Select(g, false);
    control.Select(after, true);
}

// The caret is put into the cell, or into the table's first cell, before the command runs. A cell
// gets only its background, through the cmaskBgColor mask. A table's own clipboard record is
// cloned and only its BgColor is changed, so every other table setting goes back unchanged.
bool PaintCellOrTable(view::THtmlControl& control, TGlyph* g, int32_t colour) {
    commands::TCommandParams params;
    commands::TCbrdList list;
    if (g->IsCell()) {
        PlaceCaret(control, FirstLeafOfCell(g));
        auto cell = std::make_shared<commands::TCbrdCell>();
        cell->BgColor = colour;
        params.Value = commands::cmaskBgColor;
        params.Settings = cell;
        return Run(control, commands::cmChangeCell, params);
    }
    PlaceCaret(control, FirstLeafOfCell(FirstCellOf(*g)));
    g->ToClipboard(list);
    // When the first clipboard item is not a table record, nothing is run and the answer is false.
    const auto* own = dynamic_cast<const commands::TCbrdTable*>(list.Items(0));
    if (own == nullptr) return false;
    auto table = std::shared_ptr<commands::TCbrd>(own->Clone(nullptr));
    static_cast<commands::TCbrdTable&>(*table).BgColor = colour;
    params.Settings = table;
    return Run(control, commands::cmChangeTable, params);
}

void PaintPageBackground(view::THtmlControl& control, int32_t colour) {
    // An unchanged colour neither redraws nor marks the page changed; otherwise the page item is
    // also flagged for output.
    if (control.Settings.BgColor == colour) return;
    control.Settings.BgColor = colour;
    control.InvalidateAll();
    control.MarkChanged();
    if (control.Factory == nullptr) return;
    if (project::TItem* page = control.Factory->ItemById(control.PageItem)) page->SetNeedsOutput(true);
}

// With the font target down, one cmFont carries style, size, nobreak, a name and ruby when they
// are not empty, and the pen's colour only when the colour target is down (-2 otherwise). Without
// the font target, the colour target runs cmFontColor. The link target runs cmLink as well.
bool PaintSelection(view::THtmlControl& control, const TPen& pen) {
    bool applied = false;
    commands::TCommandParams params;
    if ((pen.Targets & ptFont) != 0) {
        auto ch = std::make_shared<commands::TCbrdChar>();
        ch->Style = pen.Style;
        ch->FontSize = pen.Height;
        ch->Color = (pen.Targets & ptColour) != 0 ? pen.Color : -2;
        if (!pen.Name.empty()) ch->SetFontName(pen.Name);
        ch->NoBreak = pen.NoBr ? 1 : 0;
        if (!pen.Ruby.empty()) ch->SetRuby(pen.Ruby);
        params.Settings = ch;
        applied = Run(control, commands::cmFont, params);
    } else if ((pen.Targets & ptColour) != 0) {
        params.Value = pen.Color;
        applied = Run(control, commands::cmFontColor, params);
    }
    if ((pen.Targets & ptLink) != 0) {
        const commands::TLinkStyle link = LinkFromText(control, pen.Link);
        commands::TCommandParams p;
        p.Link = &link;
        // Run comes first, so cmLink runs even when an earlier command already succeeded.
        applied = Run(control, commands::cmLink, p) || applied;
    }
    return applied;
}

// A table's or cell's background, walking outwards while there is none.
int32_t BackgroundOf(const TGlyph* g) {
    // A table moves on to the cell enclosing its parent; anything else moves on only to a parent
    // that is a table. The first colour other than -1 wins. When none is found the result is own,
    // which the first step already saw as -1.
    const int32_t own = g->BgColor();
    for (const TGlyph* at = g; at != nullptr;) {
        if (at->BgColor() != -1) return at->BgColor();
        if (at->IsTable()) at = at->Parent() != nullptr ? at->Parent()->EnclosingCell() : nullptr;
        else at = at->Parent() != nullptr && at->Parent()->IsTable() ? at->Parent() : nullptr;
    }
    return own;
}

}  // namespace

// Empty text gives a default link. Wrapping the text in "<A ...>" lets the tag parser read it.
// NAME is left out of LinkExtra and of every field, so it is dropped. Without a factory or a page
// item, the address stays as it was parsed.
commands::TLinkStyle LinkFromText(const view::THtmlControl& control, const std::string& text) {
    commands::TLinkStyle link;
    if (text.empty()) return link;
    html::TTag tag;
    tag.Parse("<A " + text + ">");
    link.Url = tag.AttrText("HREF");
    link.Target = tag.AttrText("TARGET");
    link.LinkAccessKey = tag.AttrText("ACCESSKEY");
    link.LinkExtra = tag.OtherAttrs("HREF,TARGET,ACCESSKEY,NAME");
    if (control.Factory != nullptr) {
        if (const project::TItem* page = control.Factory->ItemById(control.PageItem)) {
            const project::TItemFactory& factory = *control.Factory;
            document::ResolveLinkValue(link, page->GetUrl(),
                                       [&factory](const std::string& url) { return factory.FindByUrl(url); });
        }
    }
    return link;
}

std::string LinkToText(const view::THtmlControl& control, const commands::TLinkStyle& link) {
    // The link is written with the control's factory and page item; a TargetMode other than 0 is
    // passed as true.
    return project::LinkAttributeText(control.Factory, control.PageItem, link, control.Settings.TargetMode != 0);
}

bool PaintWithPen(view::THtmlControl& control, TGlyph* glyph, bool clicked, const TPen& pen) {
    // A plain click with no selection on anything but a table or an image is widened to its
    // enclosing cell, so clicking text in a cell paints the cell.
    if (clicked && !control.HasSelection() && glyph != nullptr && !glyph->IsTable() && !IsImage(glyph)) {
        if (TGlyph* cell = glyph->EnclosingCell()) glyph = cell;
    }
    if (control.HasSelection()) return PaintSelection(control, pen);
    if (glyph == nullptr) return false;
    // With the colour target down, only tables, cells and the body can be painted, and the link
    // target is not tried on images.
    if ((pen.Targets & ptColour) != 0) {
        if (glyph->IsTable() || glyph->IsCell()) return PaintCellOrTable(control, glyph, pen.Color);
        // The pen's "none" colour never becomes the page background.
        if (glyph == control.Body.get() && pen.Color != kNoColour) {
            PaintPageBackground(control, pen.Color);
            return true;
        }
        return false;
    }
    // The image is selected alone so that cmLink acts on it, and the selection is collapsed again
    // afterwards.
    if ((pen.Targets & ptLink) != 0 && IsImage(glyph)) {
        SelectAlone(control, glyph);
        const commands::TLinkStyle link = LinkFromText(control, pen.Link);
        commands::TCommandParams p;
        p.Link = &link;
        const bool applied = Run(control, commands::cmLink, p);
        control.CollapseSelection();
        return applied;
    }
    return false;
}

// Colour comes from a character's colour, from a table's or cell's inherited background, from the
// page background for the body, or from the pixel callback for an image. An empty callback leaves
// the colour alone. Font values come only from characters, and link text only from characters and
// images. Font and link may change even when the answer is false.
bool PickIntoPen(view::THtmlControl& control, const TGlyph* glyph, int x, int y, TPen& pen,
                 const TImagePixel& pixel) {
    if (glyph == nullptr) return false;
    bool colourTaken = false;
    if ((pen.Targets & ptColour) != 0) {
        if (glyph->IsChar()) {
            pen.Color = glyph->Color();
            colourTaken = true;
        } else if (glyph->IsTable() || glyph->IsCell()) {
            pen.Color = BackgroundOf(glyph);
            colourTaken = true;
        } else if (glyph == control.Body.get()) {
            pen.Color = control.Settings.BgColor;
            colourTaken = true;
        } else if (IsImage(glyph) && pixel) {
            // The point is made relative to the image's box: a press at x 130 on an image whose
            // left edge is 100 gives 30. The callback may answer -1.
            pen.Color = pixel(*glyph, x - glyph->AbsoluteLeft(), y - glyph->AbsoluteTop());
            colourTaken = true;
        }
    }
    if ((pen.Targets & ptFont) != 0 && glyph->IsChar()) {
        pen.Height = glyph->FontSize();
        pen.Name = glyph->Face();
        pen.Style = glyph->Style();
        pen.NoBr = glyph->NoWrap();
        pen.Ruby = glyph->Ruby();
    }
    if ((pen.Targets & ptLink) != 0 && (glyph->IsChar() || IsImage(glyph)))
        pen.Link = LinkToText(control, glyph->GetLink());
    return colourTaken;
}

// The event gives y before x, and PickIntoPen is called with x first. Normal mode does nothing.
// PenPicked runs after every pick, even when nothing was taken.
void TPaletteState::OnPick(view::THtmlControl& control, TGlyph* glyph, int y, int x, bool clicked) {
    if (Mode == pmPaint) {
        PaintWithPen(control, glyph, clicked, Pen);
    } else if (Mode == pmPick) {
        PickIntoPen(control, glyph, x, y, Pen, Pixel);
        if (PenPicked) PenPicked();
    }
}

// The control's pick mode is set from Mode only at this call, while OnPick reads Mode on every
// event. The handler captures this, so the state must outlive the control's use of OnPick.
void TPaletteState::Attach(view::THtmlControl& control) {
    control.SetPickMode(Mode);
    control.OnPick = [this](view::THtmlControl& c, TGlyph* g, int y, int x, bool clicked) { OnPick(c, g, y, x, clicked); };
}

}  // namespace shell
