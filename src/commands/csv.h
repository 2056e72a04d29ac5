#pragma once
// Tables from CSV text and CSV text from tables. CSV bytes are in the
// page's code page and read double-byte aware.
//
// Reading follows the comma-text rule of the string lists:
//   a,b c,"d,""e""",,"x
//   y"
// gives the fields  a | b | c | d,"e" | (empty) | x<line break>y
// Fields are separated by a comma or by blanks (codes 0-32 other than line
// ends); a field in double quotes may hold commas, blanks and line ends,
// and a doubled quote stands for one. A comma at the end of a line adds no
// field; a line without fields is skipped.
//
// Writing gives one line per grid row, each position "\"text\"" (the first
// line of the cell's plain text, quotes doubled; empty where no cell
// starts), separated by commas, lines ended by CR LF.
#include <string>
#include <string_view>
#include <vector>

namespace document {
class TGlyph;
}
namespace view {
class THtmlControl;
}

namespace commands {

class TCbrdList;

// The used lines of the text, each as its fields. A line end inside a
// quoted field is kept in the field as "\n".
std::vector<std::vector<std::string>> ParseCsv(std::string_view text, int codePage);

// The lines as an HTML table: "<TABLE BORDER=1>", then per line "<TR>" and
// per field "<TD><P>field</P></TD>", then "</TABLE>"; "<", ">" and "&" are
// written as references and a line end inside a field as "<BR>". Empty
// when no line was used.
std::string CsvToTableHtml(std::string_view text, int codePage);

// The lines as the records of one table (border 1): one cell per field,
// short lines padded with empty cells so the grid is full, a line end
// inside a field a line break. Answers false (and adds nothing) when no
// line was used.
bool CsvToTableRecords(std::string_view text, int codePage, TCbrdList& out);

// The table's grid as CSV text.
std::string TableToCsv(const document::TGlyph& table);

// ---- for the page window's "CSVから作成" and "CSVを作成" ----

// Reads the file and pastes its table at the caret as one undoable paste
// (code 37's name). Answers false when nothing was pasted; a file that
// cannot be read sets `error` (UTF-8) and answers false.
bool PasteCsvFile(view::THtmlControl& control, const std::string& path, std::string* error = nullptr);

// Writes the table holding the caret to the file (atomically). Answers
// false without a table at the caret or when writing fails (`error`).
bool SaveTableCsv(const view::THtmlControl& control, const std::string& path, std::string* error = nullptr);

}  // namespace commands
