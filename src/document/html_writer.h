#pragma once
// Writing the glyph tree as HTML. Each glyph writes itself (WriteHtml, or
// WriteHtmlFlat for a page exported beside its files); rows add the
// paragraph tags and the decoration tags that characters leave out, columns
// the lists and DIVs around their rows. The page around the body (head,
// frames, line ends, charset) is the page output's. Text is CP932 bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace document {

class TGlyph;
class TGlyphControl;
class TRow;
class TColumn;

// What an item number is written as. The control's item resolver offers
// it when it can (the project's page output does); without it every
// reference is empty.
struct THtmlReference {
    std::string Text;
    // An outside address written with its own quotes: "\"a b.htm\"".
    bool PreQuoted = false;
};

class IHtmlReferences {
public:
    virtual ~IHtmlReferences() = default;
    // The reference from the page: an outside item's address as stored, a
    // local item's path relative to the page (or as stored with AbsUrl), or
    // with `flat` its bare file name. Empty for an item that is missing.
    virtual THtmlReference Reference(int32_t id, bool flat) const = 0;
};

// The reference of an item for the control's page.
THtmlReference ItemReference(const TGlyphControl& control, int32_t id, bool flat);
// `prefix` + "=" + the reference, quoted unless the address brings its own
// quotes (" SRC=\"a.gif\"" or " SRC=\"a b.gif\"" as stored).
std::string ReferenceAttribute(const TGlyphControl& control, const char* prefix, int32_t id, bool flat);

// "<", ">", "&" and the double quote as character references.
std::string EscapeText(std::string_view text);
// A double quote as "&quot;", for a value inside double quotes.
std::string EscapeQuotes(std::string_view text);
// "RRGGBB" of a 0x00BBGGRR colour.
std::string ColorHex(int32_t color);
// Blanks and line ends cut at both ends.
std::string TrimText(std::string_view text);
// The same as a view into `text`.
std::string_view TrimmedView(std::string_view text);

// Appends one character glyph's text: a double-byte code as its two bytes,
// markup characters as references, and outside target mode 0 the codes
// above 0xF89E (pictograms) as numeric references.
void WriteCharHtml(uint16_t code, int targetMode, std::string& out);

// Lines of HTML text: joined by "\r\n" in one buffer (what the page output
// writes), or one string per line.
class THtmlLines {
public:
    explicit THtmlLines(std::string& text) : text_(&text) {}
    explicit THtmlLines(std::vector<std::string>& lines) : lines_(&lines) {}

    // Starts a new line and answers the string its text is appended to.
    std::string& Begin();
    void Add(std::string_view line) { Begin() += line; }
    // Takes back the line last begun.
    void DropLast();

private:
    std::string* text_ = nullptr;
    std::vector<std::string>* lines_ = nullptr;
    size_t count_ = 0;
    size_t lastStart_ = 0;  // joined: where the last line's separator begins
};

// The HTML text of one row (paragraph tags, decoration, children).
void WriteRowHtml(const TRow& row, std::string& out, bool flat);
// The HTML text of a column: its rows with the lists and DIVs they need;
// no final line end.
void WriteColumnHtml(const TColumn& column, std::string& out, bool flat);

// The page settings the BODY line and what follows it are made of.
struct TBodySettings {
    int32_t BackgroundItem = 0;
    int32_t BgColor = -1, TextColor = -1, LinkColor = -1, VLinkColor = -1, ALinkColor = -1;
    std::string BodyExtra;
    int BaseFontSize = 0;
    int32_t SoundItem = 0;
    int32_t SoundLoop = 0;  // 0 endless
};

// Appends the BODY line, the BASEFONT and BGSOUND lines, the image maps,
// then the body column's text (trimmed; left out when empty).
void WriteBody(const TColumn& body, const TBodySettings& settings, bool flat, THtmlLines& lines);
void WriteBody(const TColumn& body, const TBodySettings& settings, bool flat, std::vector<std::string>& lines);

// The map name an image writes in USEMAP and its MAP: USEMAP of its own
// attributes without "#", or its number among the page's mapped images.
std::string MapName(const TGlyph& image);
// The MAP lines of an image's map areas.
void WriteMapLines(const TGlyph& image, bool flat, THtmlLines& lines);
void WriteMapLines(const TGlyph& image, bool flat, std::vector<std::string>& lines);

}  // namespace document
