// How each element glyph writes itself as HTML. Attribute values stored
// as read (extra attributes, raw tags, addresses) go out unchanged; a
// value the writer puts in double quotes has its own quotes escaped.
#include <algorithm>
#include <cstdio>

#include "document/cell.h"
#include "document/chars.h"
#include "document/form_inputs.h"
#include "document/glyph_control.h"
#include "document/html_writer.h"
#include "document/objects.h"
#include "document/rows.h"
#include "document/table.h"

namespace document {

namespace {

// Target mode 0 is ordinary HTML, 1 is the first i-mode version, and 2 is later i-mode.
int Target(const TGlyph& g) { return g.Control().Settings.TargetMode; }

// A blank or all-whitespace extra adds nothing, not even the separating space. The trimmed text
// goes out unescaped.
void AddExtra(std::string& s, const std::string& extra) {
    const std::string_view t = TrimmedView(extra);
    if (t.empty()) return;
    s += ' ';
    s += t;
}

// WIDTH=120 for pixels, WIDTH="50%" for percent; nothing when not given.
std::string Length(const char* name, int value, bool quotePixels) {
    // Positive values are pixels: WIDTH=120, or WIDTH="120" with quotePixels. Negative values are
    // percent, so -50 gives WIDTH="50%". Zero writes nothing.
    if (value > 0)
        return quotePixels ? std::string(" ") + name + "=\"" + std::to_string(value) + "\""
                           : std::string(" ") + name + "=" + std::to_string(value);
    if (value < 0) return std::string(" ") + name + "=\"" + std::to_string(-value) + "%\"";
    return {};
}

const char* ImageAlign(int a) {
    static const char* const names[] = {"", "left", "right", "top", "middle", "", "absmiddle"};
    // Indexes 1-6 only. Index 0, index 5 and out-of-range values give an empty name, which callers
    // treat as "no ALIGN".
    return a >= 1 && a <= 6 ? names[a] : "";
}

const char* BlockAlign(int a) {
    // Only 1, 2 and 4 have names. Any other value, 3 included, writes no ALIGN.
    switch (a) {
        case 1: return "left";
        case 2: return "right";
        case 4: return "center";
        default: return "";
    }
}

bool HasWord(const std::string& text, const char* word) {
    std::string upper;
    // Only a-z are upper-cased in the copy, so the search ignores ASCII case. It matches inside
    // longer words as well.
    for (char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return upper.find(word) != std::string::npos;
}

// PARAM lines of "name 02 value" entries joined by 01, then 03 and the
// text written inside the element.
void WriteParams(const TGlyph& g, const std::string& params, std::string& s, const std::string& source) {
    // Everything after the first 03 is the inner text. Without a 03, the whole string is the
    // parameter list.
    const size_t textMark = params.find('\x03');
    const std::string list = params.substr(0, textMark);
    const std::string inner = textMark == std::string::npos ? std::string() : params.substr(textMark + 1);
    // The source parameter, when given, precedes the listed ones.
    if (!source.empty()) s += source;
    size_t at = 0;
    // An entry without 02 gets an empty value. Empty names, from doubled or trailing 01s, write no
    // PARAM. For example, "a 02 1 01 b 02 2 03 hi" writes PARAM a=1, PARAM b=2, and then "hi" on
    // its own line.
    while (at < list.size()) {
        size_t end = list.find('\x01', at);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(at, end - at);
        const size_t sep = entry.find('\x02');
        const std::string name = entry.substr(0, sep);
        const std::string value = sep == std::string::npos ? std::string() : entry.substr(sep + 1);
        if (!name.empty())
            s += "  <PARAM NAME=\"" + EscapeQuotes(name) + "\" VALUE=\"" + EscapeQuotes(value) + "\">\r\n";
        // Steps over the 01 separator. After the last entry, `end` equals the size, so the loop
        // stops.
        at = end + 1;
    }
    if (!inner.empty()) s += inner + "\r\n";
    (void)g;
}

}  // namespace

// ---- characters and breaks ----

void TChar::WriteHtml(std::string& out) const { WriteCharHtml(code_, Target(*this), out); }

void TReturn::WriteHtml(std::string& out) const {
    const TRow* row = EnclosingRow();
    // Inside PRE, line breaks come from the text itself, so no BR is written.
    if (row != nullptr && row->ParagraphType() == kParagraphPre) return;
    switch (BreakKind()) {
        case bkBreak: out += "<BR>"; break;
        case bkClearLeft: out += "<BR CLEAR=\"left\">"; break;
        case bkClearRight: out += "<BR CLEAR=\"right\">"; break;
        case bkClearAll: out += "<BR CLEAR=\"all\">"; break;
        // Break kinds other than the four BR forms, such as the column end, write nothing here.
        default: break;
    }
}

// ---- images, rules, anchors ----

void TImg::WriteHtmlAs(std::string& out, bool flat) const {
    // The flat variant passes `flat` on to ReferenceAttribute, which forms the SRC.
    std::string s = "<IMG" + ReferenceAttribute(Control(), " SRC", itemId_, flat);
    // Alignment 5 is never written, matching its empty name in ImageAlign.
    if (align_ != 5 && *ImageAlign(align_) != '\0') s += std::string(" ALIGN=\"") + ImageAlign(align_) + "\"";
    // A size not given stays out (never "0").
    if (given_.Width > 0) s += " WIDTH=" + std::to_string(given_.Width);
    if (given_.Height > 0) s += " HEIGHT=" + std::to_string(given_.Height);
    const int target = Target(*this);
    // A negative border means none was given. BORDER is written only for ordinary HTML, while
    // HSPACE and VSPACE are written in every target.
    if (border_ >= 0 && target == 0) s += " BORDER=" + std::to_string(border_);
    if (hspace_ >= 0) s += " HSPACE=" + std::to_string(hspace_);
    if (vspace_ >= 0) s += " VSPACE=" + std::to_string(vspace_);
    // The ALT text is one of the values this writer quotes, so its own quotes are escaped.
    if (!alt_.empty()) s += " ALT=\"" + EscapeQuotes(alt_) + "\"";
    AddExtra(s, extra_);
    // USEMAP is added only for ordinary HTML with a map, and only when the raw extras do not
    // already carry one in any letter case, so the attribute never appears twice.
    if (target == 0 && HasMap() && !HasWord(extra_, "USEMAP")) s += " USEMAP=\"#" + MapName(*this) + "\"";
    out += s + ">";
}

void TImg::WriteHtml(std::string& out) const { WriteHtmlAs(out, false); }
void TImg::WriteHtmlFlat(std::string& out) const { WriteHtmlAs(out, true); }

void THorzLine::WriteHtml(std::string& out) const {
    std::string s = "<HR";
    if (givenSize_ > 0) s += " SIZE=" + std::to_string(givenSize_);
    // Negative widths are percent. -100, full width, is left out, while -50 writes WIDTH="50%".
    if (givenWidth_ < 0 && givenWidth_ != -100) s += " WIDTH=\"" + std::to_string(-givenWidth_) + "%\"";
    if (givenWidth_ > 0) s += " WIDTH=" + std::to_string(givenWidth_);
    if (*BlockAlign(align_) != '\0') s += std::string(" ALIGN=\"") + BlockAlign(align_) + "\"";
    // NOSHADE is written only for ordinary HTML.
    if (noShade_ && Target(*this) == 0) s += " NOSHADE";
    out += s + ">";
}

void TMark::WriteHtml(std::string& out) const { out += "<A NAME=\"" + EscapeQuotes(Name()) + "\"></A>"; }

// ---- objects ----

void TEmbed::WriteHtmlAs(std::string& out, bool flat) const {
    // Objects are written only for ordinary HTML. i-mode targets get nothing.
    if (Target(*this) != 0) return;
    // The extras hold the EMBED attributes, then a 01, then the OBJECT attributes.
    const size_t split = extra_.find('\x01');
    const std::string embedExtra = extra_.substr(0, split);
    const std::string objectExtra = split == std::string::npos ? std::string() : extra_.substr(split + 1);
    // The EMBED and the OBJECT share the same unquoted size attributes.
    const std::string size = Length("WIDTH", given_.Width, false) + Length("HEIGHT", given_.Height, false);
    std::string embed = "<EMBED";
    if (itemId_ > 0) embed += ReferenceAttribute(Control(), " SRC", itemId_, flat);
    embed += size;
    AddExtra(embed, embedExtra);
    embed += ">";
    // Mode 0 writes the bare EMBED. Mode 1 writes an OBJECT with PARAMs. Mode 2 also nests the
    // EMBED inside the OBJECT.
    if (objectMode_ == 0) {
        out += embed;
        return;
    }
    std::string s = "<OBJECT" + size;
    AddExtra(s, objectExtra);
    s += ">\r\n";
    std::string source;
    if (itemId_ > 0) {
        const THtmlReference ref = ItemReference(Control(), itemId_, flat);
        // A reference that arrives already quoted is used as it is. Otherwise it is wrapped in
        // quotes.
        source = ref.PreQuoted ? "  <PARAM NAME=\"src\" VALUE=" + ref.Text + ">\r\n"
                               : "  <PARAM NAME=\"src\" VALUE=\"" + ref.Text + "\">\r\n";
    }
    WriteParams(*this, params_, s, source);
    if (objectMode_ == 2) s += "  " + embed + "\r\n";
    s += "</OBJECT>\r\n";
    out += s;
}

void TEmbed::WriteHtml(std::string& out) const { WriteHtmlAs(out, false); }
void TEmbed::WriteHtmlFlat(std::string& out) const { WriteHtmlAs(out, true); }

void TApplet::WriteHtmlAs(std::string& out, bool flat) const {
    // Applets, like objects, are written only for ordinary HTML.
    if (Target(*this) != 0) return;
    std::string s = "<APPLET";
    if (!name_.empty()) s += " NAME=\"" + EscapeQuotes(name_) + "\"";
    if (itemId_ > 0) s += ReferenceAttribute(Control(), " CODE", itemId_, flat);
    // Applet sizes are quoted even in pixels, for example WIDTH="120".
    s += Length("WIDTH", given_.Width, true) + Length("HEIGHT", given_.Height, true);
    if (hspace_ >= 0) s += " HSPACE=" + std::to_string(hspace_);
    if (vspace_ >= 0) s += " VSPACE=" + std::to_string(vspace_);
    if (!alt_.empty()) s += " ALT=\"" + EscapeQuotes(alt_) + "\"";
    AddExtra(s, extra_);
    s += ">\r\n";
    // An applet has no source PARAM; its item goes into CODE instead.
    WriteParams(*this, params_, s, {});
    s += "</APPLET>\r\n";
    out += s;
}

void TApplet::WriteHtml(std::string& out) const { WriteHtmlAs(out, false); }
void TApplet::WriteHtmlFlat(std::string& out) const { WriteHtmlAs(out, true); }

// ---- marquees ----

void TMarqueeBegin::WriteHtml(std::string& out) const {
    const int target = Target(*this);
    // The first i-mode version gets no marquee at all. TMarqueeEnd leaves out the end tag in the
    // same case.
    if (target == 1) return;
    static const char* const behaviors[] = {"scroll", "slide", "alternate"};
    static const char* const directions[] = {"left", "right", "up", "down"};
    static const char* const aligns[] = {"top", "middle", "bottom"};
    // The modulo keeps the table indexes in range for non-negative fields.
    std::string s = std::string("<MARQUEE BEHAVIOR=\"") + behaviors[Behavior % 3] + "\" DIRECTION=\"" +
                    directions[Direction % 4] + "\"";
    int loop = Loop;
    // Later i-mode allows only 1-16 loops: 0 becomes 1 and 20 becomes 16. So INFINITE can be
    // written only for ordinary HTML.
    if (target == 2) loop = std::clamp(loop, 1, 16);
    s += loop > 0 ? " LOOP=\"" + std::to_string(loop) + "\"" : std::string(" LOOP=\"INFINITE\"");
    // Alignment, speed, size and colour are written only for ordinary HTML.
    if (target == 0) {
        s += std::string(" ALIGN=\"") + aligns[AlignIndex % 3] + "\" SCROLLDELAY=\"" + std::to_string(ScrollDelay) +
             "\" SCROLLAMOUNT=\"" + std::to_string(ScrollAmount) + "\"";
        s += Length("WIDTH", given_.Width, true) + Length("HEIGHT", given_.Height, true);
        // A colour of -1 means none.
        if (bgColor_ != -1) s += " BGCOLOR=\"#" + ColorHex(bgColor_) + "\"";
    }
    AddExtra(s, extra_);
    out += s + ">";
}

void TMarqueeEnd::WriteHtml(std::string& out) const {
    if (Target(*this) != 1) out += "</MARQUEE>";
}

// ---- rows and columns ----

void TRow::WriteHtml(std::string& out) const { WriteRowHtml(*this, out, false); }
void TRow::WriteHtmlFlat(std::string& out) const { WriteRowHtml(*this, out, true); }
void TColumn::WriteHtml(std::string& out) const { WriteColumnHtml(*this, out, false); }
void TColumn::WriteHtmlFlat(std::string& out) const { WriteColumnHtml(*this, out, true); }

// ---- tables ----

namespace {

// Line ends of the table's source: with TagLayout, in target 0, outside PRE.
std::string TableLineEnd(const TGlyph& g) {
    // Without a line end, the whole table's source stays on one line.
    const TGlyphControl& c = g.Control();
    if (!c.Flags.TagLayout || c.Settings.TargetMode != 0) return {};
    const TRow* row = g.EnclosingRow();
    if (row != nullptr && row->ParagraphType() == kParagraphPre) return {};
    return "\r\n";
}

// Item 0 or a negative item means no background image.
std::string BackgroundAttribute(const TGlyph& g, int32_t item, bool flat) {
    if (item <= 0) return {};
    return ReferenceAttribute(g.Control(), " BACKGROUND", item, flat);
}

bool HoldsClassOrStyle(const std::string& extra) { return HasWord(extra, "CLASS") || HasWord(extra, "STYLE"); }

// Whether the text after `table` (in its row, else in the following rows)
// keeps the base font size.
bool TextAfterKeepsBase(const TGlyph& table) {
    // A state other than 2 settles the question, with 1 meaning the base size is kept. State 2
    // leaves it to the glyphs that follow.
    const int state = table.BaseFontState(false);
    if (state != 2) return state == 1;
    const TRow* row = table.EnclosingRow();
    const TGlyph* column = row != nullptr ? row->Parent() : nullptr;
    if (column == nullptr) return false;
    // Scans the children of the following rows in order, and the first settled state decides. If
    // every state is 2, the answer is false.
    for (int i = column->IndexOf(row) + 1; i < column->ChildCount(); ++i) {
        const TGlyph* next = column->ChildAt(i);
        for (int k = 0; k < next->ChildCount(); ++k) {
            const int s = next->ChildAt(k)->BaseFontState(false);
            if (s != 2) return s == 1;
        }
    }
    return false;
}

}  // namespace

void TCell::WriteHtml(std::string& out) const { WriteCellHtml(out, false); }
void TCell::WriteHtmlFlat(std::string& out) const { WriteCellHtml(out, true); }

void TCell::WriteCellHtml(std::string& out, bool flat) const {
    // Written in place: a cell's text holds its whole column (and the tables in it).
    const std::string nl = TableLineEnd(*this);
    // The TD goes one level less deep than the cell's own content.
    out += SourceIndentText(SourceIndent() - 1);
    out += "<TD";
    // Alignment 1 is not written, and neither are the unnamed values.
    if (align_ != 1 && *BlockAlign(align_) != '\0') out += std::string(" ALIGN=\"") + BlockAlign(align_) + "\"";
    // Only vertical alignments 3 (top) and 5 (bottom) are written.
    if (valign_ == 3) out += " VALIGN=\"top\"";
    else if (valign_ == 5) out += " VALIGN=\"bottom\"";
    out += Length("WIDTH", width_, false);
    // Spans of 1 are left out.
    if (ColSpan() > 1) out += " COLSPAN=" + std::to_string(ColSpan());
    if (RowSpan() > 1) out += " ROWSPAN=" + std::to_string(RowSpan());
    if (bgColor_ != -1) out += " BGCOLOR=\"#" + ColorHex(bgColor_) + "\"";
    if (noWrap_) out += " NOWRAP";
    out += BackgroundAttribute(*this, background_, flat);
    AddExtra(out, extra_);
    out += ">";
    const int base = Control().Settings.BaseFontSize;
    // A cell restates the base size unless its own CLASS or STYLE extras govern it, or its
    // BaseFontState is anything other than 1.
    if (base > 0 && !HoldsClassOrStyle(extra_) && BaseFontState(true) == 1)
        out += "<BASEFONT SIZE=" + std::to_string(base) + ">";
    out += nl;
    // The flat choice passes on to everything in the cell's column, nested tables included.
    if (flat) TColumn::WriteHtmlFlat(out);
    else TColumn::WriteHtml(out);
    out += "</TD>";
    out += nl;
}

void TTable::WriteHtml(std::string& out) const { WriteTableHtml(out, false); }
void TTable::WriteHtmlFlat(std::string& out) const { WriteTableHtml(out, true); }

void TTable::WriteTableHtml(std::string& out, bool flat) const {
    const std::string nl = TableLineEnd(*this);
    const int depth = SourceIndent();
    out += "<TABLE" + Length("WIDTH", width_, false);
    // These three are always written, zero values included.
    out += " BORDER=" + std::to_string(border_) + " CELLPADDING=" + std::to_string(padding_) +
           " CELLSPACING=" + std::to_string(spacing_);
    if (*BlockAlign(align_) != '\0') out += std::string(" ALIGN=\"") + BlockAlign(align_) + "\"";
    if (bgColor_ != -1) out += " BGCOLOR=\"#" + ColorHex(bgColor_) + "\"";
    out += BackgroundAttribute(*this, background_, flat);
    AddExtra(out, extra_);
    out += ">" + nl;
    const int rows = RowCount();
    // Each grid row gets a TR pair. Positions where Cell answers null write nothing.
    for (int r = 0; r < rows; ++r) {
        out += SourceIndentText(depth + 1) + "<TR>" + nl;
        for (int c = 0; c < colCount_; ++c)
            if (const TCell* cell = Cell(c, r)) cell->WriteCellHtml(out, flat);
        out += SourceIndentText(depth + 1) + "</TR>" + nl;
    }
    // TR tags sit one level deeper than their table.
    out += SourceIndentText(depth) + "</TABLE>";
    const int base = Control().Settings.BaseFontSize;
    const TGlyph* cell = EnclosingCell();
    // After the table, the base size is restated for the text that follows. This is skipped when
    // an enclosing cell's CLASS or STYLE extras govern the font.
    if (base > 0 && (cell == nullptr || !HoldsClassOrStyle(cell->ExtraAttributes())) && TextAfterKeepsBase(*this))
        out += "<BASEFONT SIZE=" + std::to_string(base) + ">";
}

// ---- forms ----

namespace {

// Puts a leading space before the name and double quotes around the value.
std::string Quoted(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

// Empty values write no attribute at all.
std::string NameAttribute(const std::string& name) { return name.empty() ? std::string() : Quoted("NAME", name); }
std::string ValueAttribute(const std::string& value) { return value.empty() ? std::string() : Quoted("VALUE", value); }

bool IsFirstInRow(const TGlyph& g) {
    const TGlyph* row = g.Parent();
    // A glyph without a parent counts as first.
    return row == nullptr || row->IndexOf(&g) == 0;
}

// Among the last two children: just before the final return, or the return.
bool IsNearRowEnd(const TGlyph& g) {
    const TGlyph* row = g.Parent();
    // In a row of 5 children, indexes 3 and 4 count as near the end. A glyph without a parent
    // counts as well.
    return row == nullptr || row->IndexOf(&g) >= row->ChildCount() - 2;
}

// A FORM mark inside a row stands on a source line of its own.
void WriteFormMark(const TGlyph& g, const std::string& tag, std::string& out) {
    // A line break goes before the mark unless it starts the row, and after it unless the row is
    // about to end, so no empty source lines appear.
    if (!IsFirstInRow(g)) out += "\r\n";
    out += tag;
    if (!IsNearRowEnd(g)) out += "\r\n";
}

bool IsPlainTarget(const std::string& target) {
    // These four targets are written without quotes. Any other target is quoted.
    return target == "_blank" || target == "_self" || target == "_top" || target == "_parent";
}

}  // namespace

void TInputBegin::WriteAs(std::string& out, bool flat) const {
    std::string s = "<FORM";
    // An item reference takes precedence over a typed URL.
    if (actionItem_ > 0) s += ReferenceAttribute(Control(), " ACTION", actionItem_, flat);
    else if (!actionUrl_.empty()) s += Quoted("ACTION", actionUrl_);
    // Method 1 writes GET and 2 writes POST. Any other value writes no METHOD.
    if (method_ == 1) s += " METHOD=GET";
    else if (method_ == 2) s += " METHOD=POST";
    // NAME, TARGET and ENCTYPE are written only for ordinary HTML.
    if (Target(*this) == 0) {
        s += NameAttribute(name_);
        if (!target_.empty()) s += IsPlainTarget(target_) ? " TARGET=" + target_ : Quoted("TARGET", target_);
        if (!encType_.empty()) s += Quoted("ENCTYPE", encType_);
    }
    AddExtra(s, extra_);
    WriteFormMark(*this, s + ">", out);
}

// The closing mark follows the same line-break rules as the opening one.
void TInputEnd::WriteHtml(std::string& out) const { WriteFormMark(*this, "</FORM>", out); }

void TInputText::WriteHtml(std::string& out) const {
    // Size and maximum length are written only when positive.
    std::string s = password_ ? "<INPUT TYPE=\"password\"" : "<INPUT TYPE=\"text\"";
    s += NameAttribute(name_);
    if (size_ > 0) s += " SIZE=" + std::to_string(size_);
    if (maxLength_ > 0) s += " MAXLENGTH=" + std::to_string(maxLength_);
    s += ValueAttribute(value_);
    s += AccessKeyAttribute();
    AddExtra(s, extra_);
    out += s + ">";
}

void TInputTexts::WriteHtml(std::string& out) const {
    std::string s = "<TEXTAREA" + NameAttribute(name_);
    // Rows and columns are written only when positive.
    if (rows_ > 0) s += " ROWS=" + std::to_string(rows_);
    if (cols_ > 0) s += " COLS=" + std::to_string(cols_);
    s += AccessKeyAttribute();
    AddExtra(s, extra_);
    // The text is character data: "<" and "&" must not start markup.
    out += s + ">" + EscapeText(text_) + "</TEXTAREA>";
}

void TInputCheck::WriteHtml(std::string& out) const {
    // Radio buttons and check boxes differ only in their TYPE.
    std::string s = radio_ ? "<INPUT TYPE=\"radio\"" : "<INPUT TYPE=\"checkbox\"";
    s += NameAttribute(name_) + ValueAttribute(value_);
    if (checked_) s += " CHECKED";
    s += AccessKeyAttribute();
    AddExtra(s, extra_);
    out += s + ">";
}

void TInputSelect::WriteHtml(std::string& out) const {
    std::string s = "<SELECT" + NameAttribute(name_);
    if (size_ > 0) s += " SIZE=" + std::to_string(size_);
    // The first i-mode version gets no MULTIPLE.
    if (multiple_ && Target(*this) != 1) s += " MULTIPLE";
    AddExtra(s, extra_);
    s += ">\r\n";
    // Each option sits on a line of its own, has its text escaped, and gets no closing tag.
    for (const TSelectOption& o : DecodeOptions(options_)) {
        s += "<OPTION" + ValueAttribute(o.Value);
        if (o.Selected) s += " SELECTED";
        s += ">" + EscapeText(o.Text) + "\r\n";
    }
    out += s + "</SELECT>";
}

void TInputButton::WriteHtml(std::string& out) const {
    static const char* const kinds[] = {"<INPUT TYPE=\"submit\"", "<INPUT TYPE=\"reset\"", "<INPUT TYPE=\"button\""};
    // Kinds above 2 are written as submit.
    std::string s = kinds[kind_ <= 2 ? kind_ : 0];
    s += NameAttribute(name_) + ValueAttribute(caption_);
    s += AccessKeyAttribute();
    AddExtra(s, extra_);
    out += s + ">";
}

void TInputHide::WriteHtml(std::string& out) const {
    // Empty names and values are left out, as for the other inputs.
    std::string s = "<INPUT TYPE=\"hidden\"" + NameAttribute(name_) + ValueAttribute(value_);
    AddExtra(s, extra_);
    out += s + ">";
}

void TInputImg::WriteInputAs(std::string& out, bool flat) const {
    // Image inputs are written only for ordinary HTML. Alignment follows the IMG rules, so 5 is
    // never written.
    if (Target(*this) != 0) return;
    std::string s = "<INPUT TYPE=\"image\"" + NameAttribute(name_);
    s += ReferenceAttribute(Control(), " SRC", itemId_, flat);
    if (align_ != 5 && *ImageAlign(align_) != '\0') s += std::string(" ALIGN=\"") + ImageAlign(align_) + "\"";
    AddExtra(s, extra_);
    out += s + ">";
}

void TInputFile::WriteHtml(std::string& out) const {
    // File inputs, like image inputs, are written only for ordinary HTML.
    if (Target(*this) != 0) return;
    std::string s = "<INPUT TYPE=\"file\"" + NameAttribute(name_);
    AddExtra(s, extra_);
    out += s + ">";
}

}  // namespace document
