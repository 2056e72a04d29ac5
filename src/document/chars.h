#pragma once
// Text glyphs: one TChar per character (one byte, or a lead/trail pair as
// lead * 256 + trail) sharing pooled decoration and link records, and the
// TReturn that ends every row. TWordList collects typed codes before one
// input command inserts them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/glyph.h"

namespace document {

constexpr uint16_t kFullWidthSpace = 0x8140;

class TChar : public TGlyph {
public:
    explicit TChar(TGlyphControl& control, uint16_t code = 0);
    // A character with a stored decoration, taken as FromClipboard takes a
    // record's (a link to an item that is gone loses its item).
    TChar(TGlyphControl& control, uint16_t code, const commands::TCharAttrs& attrs);
    // A character decorated exactly like `like`: it shares like's pooled
    // decoration and link records without looking them up again.
    TChar(const TChar& like, uint16_t code);
    // Characters are most of a page's glyphs, made and freed a page at a
    // time: they come from a pool of fixed-size blocks.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    TGlyphClass Class() const override { return TGlyphClass::Char; }

    int Left() const override { return left_; }
    int Top() const override { return top_; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void SetBounds(int l, int t, int w, int h) override;
    int MinWidth() const override { return width_; }
    int MaxWidth() const override { return width_; }
    TGlyph* NextLeaf() const override;

    uint16_t CharCode() const override { return code_; }
    void SetCharCode(uint16_t c) override;
    std::string CharText() const override;

    // Reads gated by the control's target mode (ordinary, i-mode 1, i-mode 2).
    int FontSize() const override;
    uint8_t Style() const override;
    int32_t Color() const override;
    std::string Face() const override;
    std::string Ruby() const override;
    bool NoWrap() const override;
    bool InNobr() const override { return NoWrap(); }
    void SetFontSize(int n) override;
    void SetStyle(uint8_t s) override;
    void SetColor(int32_t c) override;
    void SetFace(const std::string& s) override;
    void SetRuby(const std::string& s) override;
    void SetNoWrap(bool b) override;
    void ApplyCharStyle(const TCharStyle& s) override;
    // The decoration as stored, whatever the target mode reads.
    const TDecorateValue& Decoration() const { return decoration_.Value(); }
    const TDecorate* DecorationRecord() const { return decoration_.Record(); }
    void SetDecoration(const TDecorateValue& v);

    TLinkStyle GetLink() const override { return link_.Value(); }
    void SetLink(const TLinkStyle& l) override;
    bool IsLinked() const override { return link_.IsLink(); }
    const TLink* LinkRecord() const { return link_.Record(); }

    bool SameChar(uint16_t code, bool loose) const override;
    void PlainText(std::string& out) const override { out += CharText(); }
    void WriteHtml(std::string& out) const override;
    int BaseFontState(bool first) const override;

    // Width and height for the current decoration and mode.
    void Measure();
    // The font this character is drawn with.
    platform::TFontSpec FontSpec() const;
    void Paint() override;
    // Paints the run of like neighbours starting here; answers how many
    // glyphs it drew (at least 1).
    int PaintRun();
    void Invalidate() override;

    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

private:
    bool Gated() const;
    // The stored decoration and link of a record's attributes, as pooled.
    static TDecorateValue StoredDecoration(const commands::TCharAttrs& attrs);
    static TLinkStyle StoredLink(const commands::TCharAttrs& attrs, TGlyphControl& control);
    void ChangeDecoration(const TDecorateValue& v, bool remeasure);
    bool SameRunAs(const TChar& other) const;
    void PaintRuby(platform::ICanvas& canvas, int32_t color);

    uint16_t code_;
    TDecorateRef decoration_;
    TLinkRef link_;
    int left_ = 0, top_ = 0;
    int16_t width_ = 0, height_ = 0;
};

// Folds a code for the loose search: ASCII letters and digits to their
// full-width forms, lower to upper case, half-width to full-width katakana,
// hiragana to katakana.
uint16_t FoldForSearch(uint16_t code);
// Full-width CP932 code of a half-width katakana byte 0xA1-0xDF (the
// voiced marks become the separate marks); other codes unchanged.
uint16_t HalfKanaToFull(uint16_t code);

class TReturn : public TIconGlyph {
public:
    explicit TReturn(TGlyphControl& control, int kind = bkBreak);

    TGlyphClass Class() const override { return TGlyphClass::Return; }
    int Width() const override;
    int Height() const override;

    // Inside PRE the clearing breaks read as plain breaks.
    int BreakKind() const override;
    int StoredBreakKind() const { return kind_; }
    void SetBreakKind(int k) override;
    // Sets the kind without re-forming paragraphs (the column's own repair).
    void AssignBreakKind(int k) { kind_ = static_cast<uint8_t>(k); }
    std::string ExtraAttributes() const override;
    void SetExtraAttributes(const std::string& s) override;
    void PlainText(std::string& out) const override { out += "\r\n"; }
    void WriteHtml(std::string& out) const override;
    void EditProperties() override;

    void ToClipboard(commands::TCbrdList& list) const override;
    void FromClipboard(commands::TCbrdList& list) override;

protected:
    void PaintMark(platform::ICanvas& canvas, const platform::TRect& r) const override;

private:
    uint8_t kind_;
};

// Caption of the extension dialog of a paragraph: "<P>の拡張" and the like.
std::string ParagraphExtensionCaption(int paragraphType);

// Typed codes waiting for one input command.
class TWordList {
public:
    explicit TWordList(const TGlyphControl* control = nullptr) : control_(control) {}
    int Count() const { return static_cast<int>(codes_.size()); }
    uint16_t Item(int i) const;
    void Add(uint16_t code);
    void Clear() { codes_.clear(); }
    // From a command record: 2 x count bytes of codes.
    void LoadFrom(const std::vector<uint16_t>& codes) { codes_ = codes; }
    int StoredSize() const { return 2 * Count() + 8; }
    const std::vector<uint16_t>& Codes() const { return codes_; }

private:
    const TGlyphControl* control_;
    std::vector<uint16_t> codes_;
};

}  // namespace document
