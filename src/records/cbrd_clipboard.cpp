// Record lists on the platform clipboard, and plain text turned into records.
#include <array>
#include <map>

#include "common/codepage.h"
#include "common/convert.h"
#include "platform/services.h"
#include "records/cbrd_list.h"

namespace commands {

namespace {

// JIS X 0201 katakana 0xA1-0xDF in order, as their JIS X 0208 forms; the
// voiced and semi-voiced marks stay marks of their own.
constexpr const char* kFullKanaUtf8 =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

// Built once on first use: the kana string is converted to Shift_JIS and cut into two-byte pieces,
// so entry i holds the wide form of byte 0xA1 + i. If the conversion gives fewer bytes, the later
// entries stay empty.
const std::array<std::string, 63>& FullKanaTable() {
    static const std::array<std::string, 63> table = [] {
        std::array<std::string, 63> t;
        std::string sjis = common::Utf8ToSjis(kFullKanaUtf8);
        for (size_t i = 0; i < t.size() && 2 * i + 1 < sjis.size(); ++i) t[i] = sjis.substr(2 * i, 2);
        return t;
    }();
    return table;
}

}  // namespace

// Replaces each single-byte character from 0xA1 to 0xDF with its table entry and copies everything
// else. A voiced mark stays a character of its own rather than joining the kana before it. For
// example, byte 0xB6 takes entry 0x15. The reserve covers the worst case, where every byte
// doubles.
std::string WidenHalfKanaSeparately(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() * 2);
    for (size_t pos = 0; pos < sjis.size();) {
        // Stepping by code page 932 characters keeps the trail byte of a double-byte character,
        // which may lie in 0xA1-0xDF, from being widened.
        size_t len = common::CharLength(sjis, pos, 932);
        auto byte = static_cast<unsigned char>(sjis[pos]);
        if (len == 1 && byte >= 0xA1 && byte <= 0xDF)
            out += FullKanaTable()[byte - 0xA1];
        else
            out.append(sjis.substr(pos, len));
        pos += len;
    }
    return out;
}

// Appends to the list without clearing it. widened is declared at this level so that text, once
// pointed at it, stays valid through the loop.
void TCbrdList::AppendPlainText(std::string_view text, int codePage, bool noHalf) {
    std::string widened;
    if (noHalf && (codePage == 932 || codePage == 0)) {
        widened = WidenHalfKanaSeparately(text);
        text = widened;
    }
    for (size_t pos = 0; pos < text.size();) {
        size_t len = common::CharLength(text, pos, codePage);
        auto lead = static_cast<unsigned char>(text[pos]);
        if (len == 2) {
            auto record = std::make_unique<TCbrdChar>(this);
            // The two bytes are packed lead first; for example, 0x82 0xA0 gives Code 0x82A0.
            record->Code = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(text[pos + 1]));
            Add(std::move(record));
        } else if (lead == '\r') {
            // A CR LF pair yields a single return record, because the LF is dropped below.
            Add(std::make_unique<TCbrdReturn>(this));  // defaults: a line break
        } else if (lead >= 0x20) {
            // Any other single byte from 0x20 up, including single-byte kana left unwidened,
            // becomes a character record with that byte as its code.
            auto record = std::make_unique<TCbrdChar>(this);
            record->Code = lead;
            Add(std::move(record));
        }
        // LF, tab and the other control codes are dropped.
        pos += len;
    }
}

void TCbrdList::CopyToClipboard() const { CopyToClipboard(*platform::Services().clipboard); }

void TCbrdList::CopyToClipboard(platform::IClipboard& clipboard) const {
    std::map<std::string, std::string> formats;
    std::string raw = SaveToBytes();
    // The same bytes go under the record format and, when the first record has kind 23, also under
    // the cells format.
    if (Count() > 0 && Items(0)->GetKind() == 23) formats[kCbrdCellsFormat] = raw;
    formats[kCbrdFormat] = std::move(raw);
    formats[""] = PlainText();
    clipboard.SetData(formats);
}

void TCbrdList::PasteFromClipboard(int codePage, bool noHalf) {
    PasteFromClipboard(*platform::Services().clipboard, codePage, noHalf);
}

void TCbrdList::PasteFromClipboard(platform::IClipboard& clipboard, int codePage, bool noHalf) {
    Clear();
    if (auto raw = clipboard.GetFormat(kCbrdFormat)) {
        // The clipboard always carries the current form.
        int32_t version = DataVersion;
        // DataVersion is swapped only for this load and restored afterwards, so the list keeps the
        // version it had.
        DataVersion = kCbrdDataVersion;
        LoadFromBytes(*raw, false);
        DataVersion = version;
        return;
    }
    if (auto text = clipboard.GetText()) AppendPlainText(*text, codePage, noHalf);
}

std::pair<int32_t, int32_t> TCbrdList::PasteCellsFromClipboard() {
    return PasteCellsFromClipboard(*platform::Services().clipboard);
}

// Answers the Cols and Rows of the first TCbrdCellSelect loaded, or {0, 0} when the cells format
// is absent or holds none; the list is cleared either way.
std::pair<int32_t, int32_t> TCbrdList::PasteCellsFromClipboard(platform::IClipboard& clipboard) {
    Clear();
    auto raw = clipboard.GetFormat(kCbrdCellsFormat);
    if (!raw) return {0, 0};
    int32_t version = DataVersion;
    DataVersion = kCbrdDataVersion;
    LoadFromBytes(*raw, true);
    DataVersion = version;
    for (int32_t i = 0; i < Count(); ++i)
        if (auto* header = dynamic_cast<TCbrdCellSelect*>(Items(i))) return {header->Cols, header->Rows};
    return {0, 0};
}

}  // namespace commands
