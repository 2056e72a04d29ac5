/*
 * Builds the records of test pages, installs a command layer that records instead of running, and
 * dumps a control's layout as text. TRecordingLayer swaps the process-wide command layer on
 * construction and puts the old one back on destruction, so it has to outlive the control whose
 * commands it records. TPageBuilder appends one record per call to its own list and returns
 * itself, so calls chain. LayoutDump walks the body's rows and, within each row, its lines, using
 * Token to spell each child.
 */
#include "view_fixture.h"

#include <sstream>

#include "commands/command.h"

namespace view_test {

// The current layer is saved before the new one is installed, so the destructor can restore it.
TRecordingLayer::TRecordingLayer() : previous_(view::CommandLayer()) {
    view::TCommandLayer layer;
    // A real list that runs nothing: the control only needs one to issue.
    layer.create = [](THtmlControl& control) { return new commands::TCommandList(&control); };
    layer.destroy = [](commands::TCommandList* list) { delete list; };
    // Each execute call appends one TIssued with the code, the value, the record count or -1 when
    // no records came, and the word codes when words were given.
    layer.execute = [this](commands::TCommandList&, int code, const view::TCommandArgs& args) {
        TIssued issued{code, args.Value, {}, args.Records != nullptr ? args.Records->Count() : -1};
        if (args.Words != nullptr) issued.words = args.Words->Codes();
        this->issued.push_back(issued);
    };
    view::InstallCommandLayer(layer);
}

TRecordingLayer::~TRecordingLayer() { view::InstallCommandLayer(previous_); }

// Each character code from the Shift_JIS text becomes one char record with the same style and
// size. For example, "ab" adds two records.
TPageBuilder& TPageBuilder::Text(const std::string& utf8, uint8_t style, int32_t size) {
    for (char16_t code : common::ToCodes(common::Utf8ToSjis(utf8))) {
        auto r = std::make_unique<commands::TCbrdChar>(&list_);
        r->Code = code;
        r->Style = style;
        r->FontSize = size;
        list_.Add(std::move(r));
    }
    return *this;
}

// A break is a paragraph record of type 1, level 0 and align 0, carrying only the given break
// kind.
TPageBuilder& TPageBuilder::Break(int kind) { return Paragraph(1, 0, 0, kind); }

TPageBuilder& TPageBuilder::Paragraph(int type, int level, int align, int kind) {
    auto r = std::make_unique<commands::TCbrdReturn>(&list_);
    r->BreakKind = static_cast<uint8_t>(kind);
    r->ParagraphType = static_cast<uint8_t>(type);
    r->Align = static_cast<uint8_t>(align);
    r->ListLevel = level;
    list_.Add(std::move(r));
    return *this;
}

// The end record is a paragraph record with the end-of-column kind.
TPageBuilder& TPageBuilder::End(int type, int level, int align) {
    return Paragraph(type, level, align, document::bkEndOfColumn);
}

TPageBuilder& TPageBuilder::Image(int32_t item, int align, int width, int height) {
    auto r = std::make_unique<commands::TCbrdImg>(&list_);
    r->ItemId = item;
    r->Align = static_cast<uint8_t>(align);
    r->Width = width;
    r->Height = height;
    r->Border = 0;
    list_.Add(std::move(r));
    return *this;
}

TPageBuilder& TPageBuilder::Rule(int align, int width, int size) {
    auto r = std::make_unique<commands::TCbrdHr>(&list_);
    r->Align = static_cast<uint8_t>(align);
    r->Width = width;
    r->Size = size;
    list_.Add(std::move(r));
    return *this;
}

TPageBuilder& TPageBuilder::Mark(const std::string& name) {
    auto r = std::make_unique<commands::TCbrdMark>(&list_);
    r->Name = common::Utf8ToSjis(name);
    list_.Add(std::move(r));
    return *this;
}

TPageBuilder& TPageBuilder::Head(int32_t bgColor, const std::string& charset) {
    auto r = std::make_unique<commands::TCbrdHead>(&list_);
    // Every head record gets base font size 3; only the colour and charset vary.
    r->BaseFontSize = 3;
    r->BgColor = bgColor;
    r->Charset = charset;
    list_.Add(std::move(r));
    return *this;
}

namespace {

// Characters come out as their text. Returns come out as a tag for their break kind, clamped to
// 0..5, so a kind of 7 prints "<br all>" and a negative kind prints "<end>". Any other glyph
// prints as img, hr or obj with its position and size.
std::string Token(const TGlyph& g) {
    if (g.IsChar()) return common::SjisToUtf8(g.CharText());
    if (g.IsReturn()) {
        static const char* const kinds[] = {"<end>", "<p>", "<br>", "<br left>", "<br right>", "<br all>"};
        return kinds[std::clamp(g.BreakKind(), 0, 5)];
    }
    std::ostringstream out;
    const char* name = g.Class() == document::TGlyphClass::Img        ? "img"
                       : g.Class() == document::TGlyphClass::HorzLine ? "hr"
                                                                      : "obj";
    out << "[" << name << " " << g.Left() << "," << g.Top() << " " << g.Width() << "x" << g.Height() << "]";
    return out.str();
}

}  // namespace

std::string LayoutDump(const THtmlControl& control) {
    std::ostringstream out;
    const document::TColumn& body = *control.Body;
    out << "body " << body.Width() << "x" << body.Height() << "\n";
    for (int r = 0; r < body.ChildCount(); ++r) {
        const TRow& row = *body.RowAt(r);
        out << "row " << r << " top " << row.Top() << " height " << row.Height() << "\n";
        for (int line = 0; line < row.LineCount(); ++line) {
            const int from = row.LineFirst(line);
            // A line runs from its own first child up to the next line's first child, or to the
            // end of the row for the last line.
            const int to = line + 1 < row.LineCount() ? row.LineFirst(line + 1) : row.ChildCount();
            int left = INT32_MAX, right = 0, top = INT32_MAX;
            std::string text;
            for (int i = from; i < to; ++i) {
                const TGlyph& g = *row.ChildAt(i);
                text += Token(g);
                // Floating children still add their token to the text but are left out of the
                // line's extent.
                if (document::IsFloating(g)) continue;
                left = std::min(left, g.Left());
                right = std::max(right, g.Left() + g.Width());
                top = std::min(top, g.Top());
            }
            // A line with no inline children prints 0 for its top and left. For example, glyphs at
            // left 0 width 8 and left 8 width 8 print "0-16".
            out << "  " << (top == INT32_MAX ? 0 : top) << ": " << (left == INT32_MAX ? 0 : left) << "-" << right
                << " " << text << "\n";
        }
    }
    return out.str();
}

}  // namespace view_test
