/*
 * Converts CSV text to tables and tables to CSV text. A cursor-based reader splits the text into
 * lines of fields. It steps by code-page character lengths, so a trail byte is never tested as a
 * separator. The parsed lines become HTML markup or clipboard records: one table record, then for
 * each grid position a cell record, the cell's characters and a closing paragraph return. The
 * opposite direction walks a table's grid and quotes the first line of each cell. The file
 * functions either paste the records through a paste command run on the control's command list, or
 * write the caret's table out atomically.
 */
#include "commands/csv.h"

#include <algorithm>

#include "commands/com_paste.h"
#include "commands/command_codes.h"
#include "common/codepage.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "document/glyph.h"
#include "records/cbrd_list.h"
#include "view/html_control.h"

namespace commands {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
// Codes up to 32 separate fields like a comma, line ends excepted.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' ' && !IsLineEnd(c); }

class TCsvReader {
public:
    TCsvReader(std::string_view text, int codePage) : s_(text), codePage_(codePage) {}

    // Each Line call consumes at least a line end or one field, so the loop always reaches the
    // end. Blank lines yield no fields and are dropped.
    std::vector<std::vector<std::string>> Lines() {
        std::vector<std::vector<std::string>> out;
        while (pos_ < s_.size()) {
            std::vector<std::string> fields = Line();
            if (!fields.empty()) out.push_back(std::move(fields));
        }
        return out;
    }

private:
    std::vector<std::string> Line() {
        std::vector<std::string> fields;
        SkipBlanks();
        while (pos_ < s_.size() && !IsLineEnd(s_[pos_])) {
            // At a comma, Plain answers an empty field without moving, and the comma is consumed
            // below. So ",x" gives (empty) | x and "a,,b" gives a | (empty) | b.
            fields.push_back(s_[pos_] == '"' ? Quoted() : Plain());
            SkipBlanks();
            // A run of blanks followed by a comma counts as one separator, so "a , b" gives two
            // fields, not three.
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                SkipBlanks();
            }
        }
        SkipLineEnd();
        return fields;
    }

    // Up to a comma, a blank or the line's end.
    std::string Plain() {
        const size_t start = pos_;
        // Only a character's lead byte is tested. CharLength may step past the end on a truncated
        // double-byte character, which is why the substring length below is clamped.
        while (pos_ < s_.size() && s_[pos_] != ',' && !IsBlank(s_[pos_]) && !IsLineEnd(s_[pos_]))
            pos_ += common::CharLength(s_, pos_, codePage_);
        return std::string(s_.substr(start, std::min(pos_, s_.size()) - start));
    }

    // From the opening quote to the closing one; a missing close ends the
    // field at the end of the text.
    std::string Quoted() {
        std::string out;
        // Skips the opening quote.
        ++pos_;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (c == '"') {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '"') {
                    out += '"';
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                // Text right after the closing quote starts a new field, because Line only needs
                // blanks or a comma to be optional. So "a"b gives a | b.
                break;
            }
            if (IsLineEnd(c)) {
                // CR LF, CR or LF inside quotes each become one "\n".
                out += '\n';
                SkipLineEnd();
                continue;
            }
            const size_t len = std::min(common::CharLength(s_, pos_, codePage_), s_.size() - pos_);
            out.append(s_.substr(pos_, len));
            pos_ += len;
        }
        return out;
    }

    void SkipBlanks() {
        while (pos_ < s_.size() && IsBlank(s_[pos_])) ++pos_;
    }
    // CR LF, CR or LF.
    void SkipLineEnd() {
        if (pos_ < s_.size() && s_[pos_] == '\r') ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
    }

    std::string_view s_;
    int codePage_;
    // Shared cursor of every reader step. It only moves forward.
    size_t pos_ = 0;
};

std::string HtmlText(const std::string& field, int codePage) {
    std::string out;
    for (size_t pos = 0; pos < field.size();) {
        const size_t len = std::min(common::CharLength(field, pos, codePage), field.size() - pos);
        // Only single-byte characters are checked for markup, so a trail byte that equals '<' or
        // '&' is copied untouched.
        if (len == 1) {
            switch (field[pos]) {
                case '<': out += "&lt;"; ++pos; continue;
                case '>': out += "&gt;"; ++pos; continue;
                case '&': out += "&amp;"; ++pos; continue;
                case '\n': out += "<BR>"; ++pos; continue;
                default: break;
            }
        }
        out.append(field, pos, len);
        pos += len;
    }
    return out;
}

void AddReturn(TCbrdList& out, uint8_t kind, uint8_t type) {
    auto r = std::make_unique<TCbrdReturn>();
    r->BreakKind = kind;
    r->ParagraphType = type;
    r->Align = 0;
    out.Add(std::move(r));
}

// One cell's content: the field's characters, a line end a line break,
// other control codes dropped; the cell's paragraph ends with kind 0.
void AddCellContent(const std::string& field, int codePage, TCbrdList& out) {
    constexpr uint8_t kParagraphP = 1;
    for (size_t pos = 0; pos < field.size();) {
        const size_t len = std::min(common::CharLength(field, pos, codePage), field.size() - pos);
        const auto lead = static_cast<unsigned char>(field[pos]);
        if (len == 1 && lead == '\n') {
            AddReturn(out, 2, kParagraphP);
        } else if (len == 2 || lead >= ' ') {
            auto ch = std::make_unique<TCbrdChar>();
            // A double-byte character packs its lead byte high and its trail byte low: bytes 0x88
            // 0x9F give 0x889F.
            ch->Code = len == 2 ? static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(field[pos + 1])) : lead;
            out.Add(std::move(ch));
        }
        pos += len;
    }
    AddReturn(out, 0, kParagraphP);
}

// The first line of a cell's plain text.
std::string FirstLine(const document::TGlyph& cell) {
    std::string text;
    cell.PlainText(text);
    const size_t end = text.find_first_of("\r\n");
    // Text from the first CR or LF on is dropped.
    if (end != std::string::npos) text.erase(end);
    return text;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';  // doubled, so that reading gives it back
        out += c;
    }
    return out + "\"";
}

const document::TGlyph* TableAtCaret(const view::THtmlControl& control) {
    return control.Current != nullptr ? control.Current->EnclosingTable() : nullptr;
}

}  // namespace

std::vector<std::vector<std::string>> ParseCsv(std::string_view text, int codePage) {
    return TCsvReader(text, codePage).Lines();
}

std::string CsvToTableHtml(std::string_view text, int codePage) {
    const auto lines = ParseCsv(text, codePage);
    // Text with no used line gives an empty string rather than an empty table.
    if (lines.empty()) return {};
    std::string out = "<TABLE BORDER=1>";
    for (const auto& fields : lines) {
        out += "<TR>";
        for (const std::string& field : fields) out += "<TD><P>" + HtmlText(field, codePage) + "</P></TD>";
    }
    return out + "</TABLE>";
}

bool CsvToTableRecords(std::string_view text, int codePage, TCbrdList& out) {
    const auto lines = ParseCsv(text, codePage);
    if (lines.empty()) return false;
    size_t cols = 0;
    // The widest line sets the column count. Lines of 3 and 1 fields give 3 cells each, and the
    // short line is padded with two empty cells.
    for (const auto& fields : lines) cols = std::max(cols, fields.size());
    auto table = std::make_unique<TCbrdTable>();
    table->Border = 1;
    out.Add(std::move(table));
    for (const auto& fields : lines) {
        for (size_t c = 0; c < cols; ++c) {
            auto cell = std::make_unique<TCbrdCell>();
            // The first cell of each line opens a new row.
            cell->NewRow = c == 0 ? 1 : 0;
            out.Add(std::move(cell));
            AddCellContent(c < fields.size() ? fields[c] : std::string(), codePage, out);
        }
    }
    return true;
}

std::string TableToCsv(const document::TGlyph& table) {
    std::string out;
    for (int r = 0; r < table.RowCount(); ++r) {
        for (int c = 0; c < table.ColCount(); ++c) {
            if (c > 0) out += ",";
            const document::TGlyph* cell = table.CellAt(c, r);
            // A cell spanning several grid positions is written only at its top-left position.
            // Every other position it covers gets "".
            const bool starts = cell != nullptr && table.ColumnOf(cell) == c && table.RowOf(cell) == r;
            out += Quote(starts ? FirstLine(*cell) : std::string());
        }
        // Every row ends with CR LF, the last one included.
        out += "\r\n";
    }
    return out;
}

bool PasteCsvFile(view::THtmlControl& control, const std::string& path, std::string* error) {
    const auto bytes = common::ReadFileBytes(path);
    if (!bytes) {
        // The message puts the path between two line breaks. It is set only when the caller passed
        // somewhere to put it.
        if (error != nullptr) *error = "ﾌｧｲﾙ\r\n" + path + "\r\nは開けません";
        return false;
    }
    // The read comes first, so a file that cannot be read is reported even when there is no
    // command list.
    if (control.Commands == nullptr) return false;
    auto paste = std::make_unique<TComPasteRecords>(*control.Commands, cmPasteTag);
    // The records are built straight into the command's own list. When the CSV has no used line,
    // the command is dropped without running.
    if (!CsvToTableRecords(*bytes, control.Settings.CodePage, paste->Records())) return false;
    // Run executes the paste and keeps it as one step of the history.
    return control.Commands->Run(std::move(paste));
}

bool SaveTableCsv(const view::THtmlControl& control, const std::string& path, std::string* error) {
    const document::TGlyph* table = TableAtCaret(control);
    // No table at the caret writes nothing and sets no error.
    if (table == nullptr) return false;
    return common::WriteFileAtomic(path, TableToCsv(*table), 0644, error);
}

}  // namespace commands
