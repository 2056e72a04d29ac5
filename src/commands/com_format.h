#pragma once
// Character formatting of the selection: style bits, size, font name,
// no-break, colour, colour gradient and all settings at once. Each is a
// TComSelect: undo puts the saved copy of the selection back.
#include <string>

#include "commands/com_format_select.h"
#include "records/cbrd.h"

namespace commands {

// Visits the selected glyphs with ApplyTo, then lays out each row that
// held one (characters measured again, their size may have changed).
class TComFontBase : public TComSelect {
public:
    using TComSelect::TComSelect;

protected:
    void Apply() override;
    virtual void ApplyTo(document::TGlyph& glyph) = 0;
};

// Sets or clears one style bit (0 bold ... 6 superscript, 7 subscript);
// superscript and subscript exclude each other.
class TComFontStyle : public TComFontBase {
public:
    TComFontStyle(TCommandList& list, int bit, bool on);
    int32_t Size() const override { return TComSelect::Size() - 18 + 16; }

protected:
    void ApplyTo(document::TGlyph& glyph) override;

private:
    int bit_;
    bool on_;
};

class TComFontHeight : public TComFontBase {
public:
    // `sizeCode` 0-19 (the factory refuses others).
    TComFontHeight(TCommandList& list, int sizeCode);

protected:
    void ApplyTo(document::TGlyph& glyph) override;

private:
    int size_;
};

class TComFontName : public TComFontBase {
public:
    TComFontName(TCommandList& list, std::string face);
    int32_t Size() const override { return TComSelect::Size() - 4 + static_cast<int32_t>(face_.size()); }

protected:
    void ApplyTo(document::TGlyph& glyph) override;

private:
    std::string face_;
};

class TComFontNoBr : public TComFontBase {
public:
    TComFontNoBr(TCommandList& list, bool on);
    int32_t Size() const override { return TComSelect::Size() - 3; }

protected:
    void ApplyTo(document::TGlyph& glyph) override;

private:
    bool on_;
};

// Colour of the selected glyphs; no size changes, so no measuring.
class TComFontColor : public TComSelect {
public:
    TComFontColor(TCommandList& list, int32_t color);

protected:
    void Apply() override;

private:
    int32_t color_;
};

// A colour gradient over the selection's lines (modes in gradient.h).
class TComFontGrad : public TComSelect {
public:
    TComFontGrad(TCommandList& list, int mode, int32_t start, int32_t end);
    int32_t Size() const override { return TComSelect::Size() + 8; }

protected:
    void Apply() override;

private:
    int mode_;
    int32_t start_, end_;
};

// Replaces every character setting of the selected glyphs.
class TComFont : public TComSelect {
public:
    TComFont(TCommandList& list, const TCharStyle& style);
    int32_t Size() const override {
        return TComSelect::Size() + 20 + static_cast<int32_t>(style_.Face.size() + style_.Ruby.size());
    }

protected:
    void Apply() override;

private:
    TCharStyle style_;
};

}  // namespace commands
