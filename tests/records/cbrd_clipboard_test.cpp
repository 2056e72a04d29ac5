// Record lists through the clipboard, and plain text pasted as records.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/services.h"
#include "records/cbrd_list.h"
#include "records_bytes.h"
#include "support/temp_dir.h"

using namespace commands;
using records_test::TBytes;

namespace {

// Codes of the list's characters, with "|" for a line break record.
std::string Codes(const TCbrdList& list) {
    // Double-byte codes are pushed as high byte then low byte, so 0x835C comes out as "\x83\x5C"
    // and the output compares with the input text. Returns other than break kind 2 show as "?",
    // and any other record as "#".
    std::string out;
    for (int32_t i = 0; i < list.Count(); ++i) {
        TCbrd* r = list.Items(i);
        if (auto* ch = dynamic_cast<TCbrdChar*>(r)) {
            if (ch->Code > 0xFF) out.push_back(static_cast<char>(ch->Code >> 8));
            out.push_back(static_cast<char>(ch->Code & 0xFF));
        } else if (auto* ret = dynamic_cast<TCbrdReturn*>(r)) {
            out += ret->BreakKind == 2 ? "|" : "?";
        } else {
            out += "#";
        }
    }
    return out;
}

}  // namespace

TEST(PlainTextPaste, TurnsCharactersIntoRecords) {
    struct TCase {
        const char* what;
        std::string text;
        bool noHalf;
        std::string expected;
    };
    // Cases follow code page 932. CR makes a break record; LF, tab and other codes below 0x20 are
    // dropped, and 0x7F is kept. A trail byte of 0x5C never splits a character. With NoHalf,
    // half-width kana become full-width characters and voicing marks stay separate. A lead byte
    // with nothing after it becomes a one-byte character.
    const TCase cases[] = {
        {"CR a line break, LF and tab dropped", "ab\r\n\tc", false, "ab|c"},
        {"other control codes dropped, DEL kept", std::string("a\x01\x0E\x1F\x7F", 5), false, "a\x7F"},
        {"double-byte with 0x5C trail stays one character", "\x83\x5C\x95\x5C", false, "\x83\x5C\x95\x5C"},
        {"half-width kana kept without NoHalf", "\xB6\xDE", false, "\xB6\xDE"},
        {"NoHalf widens kana, marks separate", "\xB6\xDE", true, "\x83\x4A\x81\x4A"},
        {"NoHalf semi-voiced and punctuation", "\xCA\xDF\xA1\xA4", true, "\x83\x6E\x81\x4B\x81\x42\x81\x41"},
        {"NoHalf leaves a trail byte in the kana range alone", "\x83\xA1", true, "\x83\xA1"},
        {"lead byte at the end is one byte", "a\x83", false, "a\x83"},
    };
    for (const auto& c : cases) {
        TCbrdList list;
        list.AppendPlainText(c.text, 932, c.noHalf);
        EXPECT_EQ(Codes(list), c.expected) << c.what;
    }
}

TEST(PlainTextPaste, LineBreakRecordsHaveTheirDefaults) {
    TCbrdList list;
    // "a\r" gives a character at 0 and a return at 1.
    list.AppendPlainText("a\r", 932);
    auto* ret = dynamic_cast<TCbrdReturn*>(list.Items(1));
    ASSERT_NE(ret, nullptr);
    EXPECT_EQ(ret->BreakKind, 2);
    EXPECT_EQ(ret->ParagraphType, 1);
    EXPECT_EQ(ret->Align, 1);
    auto* ch = dynamic_cast<TCbrdChar*>(list.Items(0));
    // A pasted character carries Color -1 and FontSize 0, the defaults checked here.
    EXPECT_EQ(ch->Color, -1);
    EXPECT_EQ(ch->FontSize, 0);
}

TEST(Clipboard, CopyPutsRecordsAndTextOnTheClipboard) {
    platform::TMemoryClipboard clipboard;
    TCbrdList list;
    list.AppendPlainText("a\x83\x5C\r", 932);
    // Copying puts the record format and the text on the clipboard, with CR widened to CRLF in the
    // text. The cells format is written only for cell blocks.
    list.CopyToClipboard(clipboard);
    EXPECT_TRUE(clipboard.HasFormat(kCbrdFormat));
    EXPECT_FALSE(clipboard.HasFormat(kCbrdCellsFormat));
    EXPECT_EQ(clipboard.GetText(), std::optional<std::string>("a\x83\x5C\r\n"));
    EXPECT_EQ(clipboard.GetFormat(kCbrdFormat), std::optional<std::string>(list.SaveToBytes()));

    TCbrdList pasted;
    // DataVersion is set low first. The paste must still read the clipboard bytes in the current
    // form and leave DataVersion at 224.
    pasted.DataVersion = 224;  // the clipboard is always read in the current form
    pasted.PasteFromClipboard(clipboard, 932);
    EXPECT_TRUE(pasted.SameAs(list));
    EXPECT_EQ(pasted.DataVersion, 224);
}

TEST(Clipboard, CellBlocksGoOnBothFormats) {
    platform::TMemoryClipboard clipboard;
    TCbrdList block;
    // A block starts with a cell-select header giving 3 columns and 2 rows. Cell paste returns
    // that pair and keeps both records.
    auto header = std::make_unique<TCbrdCellSelect>();
    header->Cols = 3;
    header->Rows = 2;
    block.Add(std::move(header));
    block.Add(std::make_unique<TCbrdCell>());
    block.CopyToClipboard(clipboard);
    EXPECT_TRUE(clipboard.HasFormat(kCbrdCellsFormat));

    TCbrdList cells;
    EXPECT_EQ(cells.PasteCellsFromClipboard(clipboard), std::make_pair(3, 2));
    EXPECT_EQ(cells.Count(), 2);
    // The ordinary paste steps over the header.
    TCbrdList ordinary;
    // The ordinary paste drops the header, leaving only the cell (kind 8).
    ordinary.PasteFromClipboard(clipboard, 932);
    ASSERT_EQ(ordinary.Count(), 1);
    EXPECT_EQ(ordinary.Items(0)->GetKind(), 8);
}

TEST(Clipboard, CellBlockFromAnotherWriter) {
    platform::TMemoryClipboard clipboard;
    // The same block from another writer is placed under both formats. Its seven kinds read in
    // order, and saving gives back the same bytes, so nothing is lost or reordered on the way.
    std::string block = testing_support::ReadAll(testing_support::Fixture("records/cells_240.bin"));
    clipboard.SetData({{kCbrdCellsFormat, block}, {kCbrdFormat, block}});
    TCbrdList cells;
    EXPECT_EQ(cells.PasteCellsFromClipboard(clipboard), std::make_pair(2, 1));
    ASSERT_EQ(cells.Count(), 7);
    const uint8_t kinds[] = {23, 7, 8, 0, 1, 8, 1};
    for (int32_t i = 0; i < cells.Count(); ++i) EXPECT_EQ(cells.Items(i)->GetKind(), kinds[i]) << i;
    // Written back, the block is the same bytes.
    EXPECT_EQ(cells.SaveToBytes(), block);
}

TEST(Clipboard, WithoutOurFormats) {
    platform::TMemoryClipboard clipboard;
    // With an empty clipboard, cell paste returns (0, 0) and still empties the list, so the stale
    // text is gone.
    TCbrdList cells;
    cells.AppendPlainText("stale", 932);
    EXPECT_EQ(cells.PasteCellsFromClipboard(clipboard), std::make_pair(0, 0));
    EXPECT_EQ(cells.Count(), 0);

    // Data under the "" format is pasted as plain text: the backslash stays one character, and
    // there are still no cells.
    clipboard.SetData({{"", "x\\y"}});
    TCbrdList text;
    text.PasteFromClipboard(clipboard, 932);
    EXPECT_EQ(Codes(text), "x\\y");
    EXPECT_EQ(cells.PasteCellsFromClipboard(clipboard), std::make_pair(0, 0));
}

TEST(Clipboard, DamagedRecordsKeepWhatIsComplete) {
    platform::TMemoryClipboard clipboard;
    // The count says 4, but the third record has kind 77. The two complete characters before it
    // are kept, and the 'c' after it is dropped.
    clipboard.SetData({{kCbrdFormat, TBytes().Int(4).Char('a').Char('b').Byte(77).Char('c').str()}});
    TCbrdList list;
    list.PasteFromClipboard(clipboard, 932);
    EXPECT_EQ(Codes(list), "ab");
}

TEST(Clipboard, UsesThePlatformClipboardByDefault) {
    platform::TMemoryClipboard clipboard;
    platform::TServices replacement;
    replacement.clipboard = &clipboard;
    // InstallServices hands back the services it replaced. They are restored before the checks, so
    // the local clipboard is not left installed once the test returns.
    platform::TServices previous = platform::InstallServices(replacement);
    TCbrdList list;
    list.AppendPlainText("q", 932);
    list.CopyToClipboard();
    TCbrdList back;
    back.PasteFromClipboard(932);
    platform::InstallServices(previous);
    EXPECT_TRUE(clipboard.HasFormat(kCbrdFormat));
    EXPECT_TRUE(back.SameAs(list));
}
