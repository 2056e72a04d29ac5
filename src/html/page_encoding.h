#pragma once
// The encoding of a page being read: the charset of its first Content-type
// META decides, and pages in JIS, EUC or UTF-8 are converted to CP932
// before they are split into tokens. Anything else is taken as CP932.
#include <string>
#include <string_view>

namespace html {

struct TPageText {
    std::string sjis;      // the page as CP932, when it had to be converted
    bool asIs = false;     // the page is CP932 already: `sjis` is left empty
    int substituted = 0;   // characters CP932 cannot hold, replaced
    std::string charset;   // as declared; empty when none
    std::string detected;  // undeclared, but plainly this ("UTF-8", "ISO-2022-JP")
};

// The charset parameter of a Content-Type value:
//   text/html; charset="Shift_JIS"  ->  Shift_JIS
std::string CharsetOfContent(std::string_view content);
// The charset of the first META whose HTTP-EQUIV is "Content-type", looked
// for outside comments, scripts and styles; empty when there is none.
std::string DeclaredCharset(std::string_view page);
// The page as CP932; characters CP932 lacks become references ("&#xE9;").
// A UTF-8 byte order mark counts as a declaration of UTF-8; "iso-2022-jp",
// "euc-jp" and "x-euc-jp" are told apart by the bytes themselves (escape
// sequences; well-formed EUC-JP; else EUC byte statistics). A page that
// declares nothing is UTF-8 when its bytes are well-formed UTF-8 with
// characters beyond ASCII, JIS when it holds JIS escapes, else CP932.
TPageText ReadPageText(std::string_view page);
// An ISO-2022-JP page into `out`.
void ReadJis(std::string_view page, TPageText& out);
// Code page of a charset name (the editor's encoding list); 932 for names
// it does not know.
int CodePageOfCharset(std::string_view charset);

}  // namespace html
