// Measuring and painting of characters and character runs.
#include <algorithm>

#include "common/codepage.h"
#include "document/chars.h"
#include "document/glyph_control.h"
#include "document/rows.h"
#include "records/cbrd.h"

namespace document {

namespace {

constexpr int kRubyHeight = 10;
constexpr int32_t kMarkColor = 0x808080;

std::string FirstFace(const std::string& list) {
    // Only the first face of a comma-separated list is used, or the whole string when there is no
    // comma.
    const auto comma = common::FindChar(list, ',');
    return comma == std::string::npos ? list : list.substr(0, comma);
}

int ParagraphTypeOf(const TGlyph& g) {
    const TRow* row = g.EnclosingRow();
    // A glyph outside any row counts as paragraph type 0.
    return row != nullptr ? row->ParagraphType() : 0;
}

unsigned FontStyleOf(uint8_t style) {
    unsigned s = 0;
    if (style & stBold) s |= platform::fsBold;
    if (style & stItalic) s |= platform::fsItalic;
    if (style & stUnderline) s |= platform::fsUnderline;
    if (style & stStrike) s |= platform::fsStrikeOut;
    return s;
}

// Annotation text without its tags.
std::string StripTags(const std::string& s, int codePage) {
    std::string out;
    bool inTag = false;
    // Walks whole characters by their code-page length, so a multibyte character's trailing byte
    // is never taken for '<' or '>'. A single-byte '<' opens a tag, '>' closes only an open one,
    // and everything inside a tag is dropped.
    for (size_t i = 0; i < s.size();) {
        const size_t len = common::CharLength(s, i, codePage);
        if (len == 1 && s[i] == '<') inTag = true;
        else if (len == 1 && s[i] == '>' && inTag) inTag = false;
        else if (!inTag) out.append(s, i, len);
        i += len;
    }
    return out;
}

}  // namespace

platform::TFontSpec TChar::FontSpec() const {
    const TGlyphControl& c = Control();
    const TPageSettings& page = c.Settings;
    auto& metrics = const_cast<TGlyphControl&>(c).Metrics();
    platform::TFontSpec font;
    font.codePage = page.CodePage;
    const uint8_t style = Style();
    // In target mode every character uses the fixed face at the preview size, and decoration sizes
    // and headings are ignored.
    if (page.TargetMode != 0) {
        font.face = page.FixedFace;
        font.pixelSize = page.PreviewCharSize;
        font.style = FontStyleOf(style);
        return font;
    }
    const int type = ParagraphTypeOf(*this);
    std::string face = FirstFace(Decoration().Face);
    if (face.empty() || !metrics.FaceExists(face))
        face = (style & stTeletype) != 0 || type == kParagraphPre ? page.FixedFace : page.ProportionalFace;
    const bool shifted = (style & (stSup | stSub)) != 0;
    const bool heading = type >= 2 && type <= 7;
    int height;
    if (Decoration().Size != 0) {
        int index = ResolveSizeIndex(Decoration().Size, page.BaseFontSize);
        // Superscript and subscript step one size index down, never below 0.
        if (shifted && index > 0) --index;
        height = SizeIndexPixels(index);
    } else if (heading) {
        // Heading types 2 to 7 become levels 1 to 6, and a shifted character goes one level
        // smaller, up to 6. For example, a subscript in type 3 uses level 3.
        int level = type - 1;
        if (shifted && level < 6) ++level;
        height = HeadingPixels(level);
    } else {
        int index = page.BaseFontSize;
        if (shifted && index > 0) --index;
        height = SizeIndexPixels(index);
    }
    // When even the chosen face is missing, the height grows by a fifth, e.g. 15 becomes 18.
    if (!metrics.FaceExists(face)) height = height * 120 / 100;
    font.face = face;
    font.pixelSize = height;
    font.style = FontStyleOf(style);
    if (heading) font.style |= platform::fsBold;
    if (IsLinked()) font.style |= platform::fsUnderline;
    return font;
}

void TChar::Measure() {
    TGlyphControl& c = Control();
    const int size = c.Settings.PreviewCharSize;
    if (c.MobilePreview()) {
        // In mobile preview, codes of 256 or more are a full preview size wide and others half.
        // The height adds a sixth: size 12 gives width 12 or 6 and height 14.
        SetBounds(left_, top_, code_ >= 256 ? size : size / 2, size + size / 6);
        return;
    }
    if (c.Settings.CodePage == 932 && c.IsPictogram(code_)) {
        SetBounds(left_, top_, size, size + size / 6);
        return;
    }
    c.SelectMeasureFont(FontSpec());
    auto& m = c.Metrics();
    const int width = m.CharWidth(code_).Advance();
    // The ruby band of kRubyHeight is reserved above the text unless the character is gated.
    int height = m.Ascent() + m.Descent() + m.UnderlineThickness();
    if (!Decoration().Ruby.empty() && !Gated()) height += kRubyHeight;
    SetBounds(left_, top_, width, height);
}

// ---- painting ----

bool TChar::SameRunAs(const TChar& other) const {
    // One decoration record means equal size, style, colour, face, NoBr and ruby.
    return other.top_ == top_ && other.DecorationRecord() == DecorationRecord() &&
           other.IsLinked() == IsLinked() && other.code_ != kFullWidthSpace &&
           !(Control().Settings.CodePage == 932 && Control().IsPictogram(other.code_));
}

void TChar::Paint() { PaintRun(); }

// Returns how many characters it painted, so the caller can skip the rest of the run. It returns 1
// without a canvas and for a full-width space or a pictogram.
int TChar::PaintRun() {
    TGlyphControl& c = Control();
    platform::ICanvas* canvas = c.Canvas();
    if (canvas == nullptr) return 1;
    const platform::TRect box = AbsoluteRect();
    const TPageSettings& page = c.Settings;

    int32_t color = Color();
    // Target mode 1 paints every character in colour 0. Otherwise a negative colour means none of
    // its own, and the page's link or text colour is used.
    if (page.TargetMode == 1) color = 0;
    else if (color < 0) color = IsLinked() ? page.LinkColor : page.TextColor;

    if (code_ == kFullWidthSpace) {
        // A full-width space draws no glyph; with marks shown, it gets an outline inset by one
        // pixel.
        if (c.ShowMarks()) canvas->FrameRect({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, kMarkColor);
        if (c.IsSelected(*this)) canvas->InvertRect(box);
        return 1;
    }
    if (page.CodePage == 932 && c.IsPictogram(code_)) {
        c.PaintPictogram(*canvas, code_, box, color);
        if (c.IsSelected(*this)) canvas->InvertRect(box);
        return 1;
    }

    std::vector<TChar*> run{this};
    // Mobile preview paints each character alone. Otherwise the following sibling characters join
    // while SameRunAs holds, and one TextOut draws them all.
    if (!c.MobilePreview()) {
        for (TGlyph* g = NextSibling(); g != nullptr && g->IsChar(); g = g->NextSibling()) {
            auto* next = static_cast<TChar*>(g);
            if (!SameRunAs(*next)) break;
            run.push_back(next);
        }
    }
    std::u16string codes;
    for (TChar* ch : run) codes.push_back(static_cast<char16_t>(ch->code_));
    // The right edge of the run's last character bounds the blink fill and the NoWrap mark.
    const int right = run.back()->AbsoluteLeft() + run.back()->Width();
    const bool hasRuby = !Ruby().empty();

    canvas->SelectFont(FontSpec());
    // The canvas may be the measuring object too: measure with a fresh selection.
    c.HasMeasuredFont = false;
    canvas->SetTextColor(color);
    if ((Style() & stBlink) != 0) {
        // Blinking text fills the run's box with a colour derived from the text colour by XOR.
        canvas->FillRect({box.left, box.top, right, box.bottom}, color ^ 0xFFFFF0);
        canvas->SetBackColor(-1);
    } else {
        canvas->SetBackColor(-1);
    }
    // With ruby, the text drops by kRubyHeight, leaving the band above for PaintRuby.
    canvas->TextOut(box.left, box.top + (hasRuby ? kRubyHeight : 0), codes);

    if (c.MobilePreview() && IsLinked())
        canvas->Line(box.left, box.bottom - 1, box.right, box.bottom - 1, page.LinkColor);
    if (hasRuby) PaintRuby(*canvas, color);
    if (NoWrap() && c.ShowMarks()) canvas->Line(box.left, box.bottom - 1, right, box.bottom - 1, kMarkColor, true);
    for (TChar* ch : run)
        if (c.IsSelected(*ch)) canvas->InvertRect(ch->AbsoluteRect());
    return static_cast<int>(run.size());
}

void TChar::PaintRuby(platform::ICanvas& canvas, int32_t color) {
    // Drawn once, by the first character of the run sharing this ruby.
    const TGlyph* prev = PrevSibling();
    // An earlier character with the same ruby means the group's first character has already drawn
    // it.
    if (prev != nullptr && prev->IsChar() && prev->Ruby() == Ruby()) return;
    std::vector<const TGlyph*> group{this};
    for (const TGlyph* g = NextSibling(); g != nullptr && g->IsChar() && g->Ruby() == Ruby(); g = g->NextSibling())
        group.push_back(g);
    const int left = AbsoluteLeft();
    // The group spans from this character's left edge to the right edge of its last one.
    const int width = group.back()->AbsoluteLeft() + group.back()->Width() - left;
    const int codePage = Control().Settings.CodePage;
    const std::u16string text =
        common::ToCodes(StripTags(commands::SplitRuby(Ruby(), codePage).Text, codePage), codePage);
    // Ruby whose text is empty after its tags are removed draws nothing.
    if (text.empty()) return;

    platform::TFontSpec font;
    font.face = Control().Settings.ProportionalFace;
    font.pixelSize = kRubyHeight;
    font.codePage = codePage;
    canvas.SelectFont(font);
    Control().HasMeasuredFont = false;
    canvas.SetTextColor(color);
    int natural = 0;
    for (char16_t code : text) natural += canvas.CharWidth(code).Advance();
    const int top = AbsoluteTop();
    // Text narrower than the group is spread out: each character gets a slot of width divided by
    // count, centred in its slot. For width 40 and two 10-pixel characters, the step is 2000
    // hundredths, so the characters land at left+5 and left+25.
    if (natural < width) {
        // Spread evenly over the run: steps in hundredths of a pixel.
        const int64_t step = int64_t(width) * 100 / static_cast<int64_t>(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            const int cw = canvas.CharWidth(text[i]).Advance();
            const int x = left + static_cast<int>((step * static_cast<int64_t>(i) + (step - cw * 100) / 2) / 100);
            canvas.TextOut(x, top, std::u16string_view(&text[i], 1));
        }
    } else {
        // Text wider than the group is centred as a whole and overhangs both sides equally. For
        // width 20 and natural 30, it starts 5 pixels left of the group.
        canvas.TextOut(left + (width - natural) / 2, top, text);
    }
    if (Control().ShowMarks())
        canvas.Line(left, top + kRubyHeight - 1, left + width, top + kRubyHeight - 1, kMarkColor, true);
}

}  // namespace document
