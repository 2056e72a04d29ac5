/*
 * Checks shortcut text and the key file. Shortcuts convert to text such as "Ctrl+Alt+L" and back.
 * The defaults are written as lines that match a hand-made fixture, a second fixture's lines are
 * applied over the defaults, and key.ini is saved and loaded in a temporary folder. A shortcut is
 * a virtual-key code ORed with the kShift, kCtrl and kAlt flags. Each line of the file ties a
 * command index to the text of one shortcut.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "common/fileutil.h"
#include "shell/key_file.h"
#include "support/temp_dir.h"

namespace shell {
namespace {

using testing_support::Fixture;
using testing_support::ReadAll;
using testing_support::TempDir;

// Splits at CRLF only, so a lone CR or LF stays inside a line; any bytes after the last CRLF fail
// the test instead of being returned.
std::vector<std::string> CrlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    EXPECT_EQ(start, bytes.size()) << "text after the last CRLF";
    return lines;
}

TEST(ShortcutText, TextAndValueBothWays) {
    struct Case {
        TShortcut value;
        const char* text;
    };
    // Every pair must work both ways. Modifiers are written in the fixed order Shift, Ctrl, Alt.
    // Numeric-pad and punctuation keys have names that hold a blank or are a single symbol, and
    // the reader must take such a name whole.
    const Case cases[] = {
        {0, ""},
        {kCtrl | 'O', "Ctrl+O"},
        {kCtrl | kAlt | 'L', "Ctrl+Alt+L"},
        {kShift | VkF(3), "Shift+F3"},
        {VkF(12), "F12"},
        {VkF(24), "F24"},
        {kShift | kCtrl | kAlt | '7', "Shift+Ctrl+Alt+7"},
        {0x2E, "Del"},
        {kAlt | 0x0D, "Alt+Enter"},
        {kCtrl | 0x20, "Ctrl+Space"},
        {kCtrl | 0x21, "Ctrl+PgUp"},
        {0x08, "BkSp"},
        {0x1B, "Esc"},
        {kCtrl | 0x61, "Ctrl+Num 1"},        // a blank inside the key name
        {kCtrl | 0x6A, "Ctrl+Num *"},
        {kCtrl | 0x6E, "Ctrl+Num Del"},
        {kShift | kCtrl | 0xBB, "Shift+Ctrl+;"},  // the key name is ";"
        {kCtrl | 0xBA, "Ctrl+:"},
        {kCtrl | 0xDC, "Ctrl+\\"},
        {kCtrl | 0xE2, "Ctrl+_"},
        {kCtrl | 0xC0, "Ctrl+@"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutToText(c.value), c.text) << std::hex << c.value;
        EXPECT_EQ(TextToShortcut(c.text), c.value) << c.text;
    }
}

TEST(ShortcutText, ReadingIgnoresCaseAndModifierOrderAndRefusesUnknownNames) {
    struct Case {
        const char* text;
        std::optional<TShortcut> value;
    };
    // The reader accepts any case and any modifier order but needs exactly one known key name at
    // the end. An empty or unknown key, a second key, F25 or an unknown modifier gives no value.
    const Case cases[] = {
        {"ctrl+o", kCtrl | 'O'},
        {"Alt+Ctrl+L", kCtrl | kAlt | 'L'},
        {"ALT+SHIFT+f3", kShift | kAlt | VkF(3)},
        {"num 5", 0x65},
        {"Ctrl+", std::nullopt},
        {"Ctrl+Bogus", std::nullopt},
        {"F25", std::nullopt},
        {"Ctrl+O+P", std::nullopt},
        {"Meta+O", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TextToShortcut(c.text), c.value) << c.text;
    // Keys without a name have no text, so they are never written as junk.
    EXPECT_EQ(ShortcutToText(kCtrl | 0x07), "");
    EXPECT_EQ(ShortcutToText(kCtrl | 0xFF), "");
}

TEST(KeyFile, WrittenLinesMatchTheHandMadeOnes) {
    const std::string written = KeyFileText(DefaultShortcuts());
    std::vector<std::string> lines = CrlfLines(written);
    // One line is written per command.
    ASSERT_EQ(lines.size(), Commands().size());
    std::vector<std::string> expected = CrlfLines(ReadAll(Fixture("shell/key_written.ini")));
    // Line order in between is left open: each fixture line only has to appear somewhere, while
    // the first and last lines must match in place.
    for (const std::string& line : expected) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
    EXPECT_EQ(lines.front(), expected.front());
    EXPECT_EQ(lines.back(), expected.back());
}

TEST(KeyFile, ReadingTakesGoodLinesAndSkipsTheRest) {
    TShortcutSet keys = DefaultShortcuts();
    // The return value counts applied lines; skipped lines are not counted.
    EXPECT_EQ(ApplyKeyFileText(ReadAll(Fixture("shell/key_read.ini")), keys), 9);

    struct Case {
        int index;
        TShortcut expected;
        const char* why;
    };
    // Each case gives a command index and the value its line leaves. A ';' starts a comment, so a
    // key named ';' just before one must still be read as the key. Lines may end in CRLF, LF, CR
    // or nothing.
    const Case cases[] = {
        {1, 0, "nothing after '=' removes the key"},
        {2, kCtrl | 'O', "plain line"},
        {105, kCtrl | 0x61, "key name with a blank"},
        {106, kShift | kCtrl | 0xBB, "key name ';' before the comment"},
        {107, kAlt | 0xBB, "';' key right before the comment, LF line end"},
        {57, kCtrl | 'F', "unknown key name: line skipped, default kept"},
        {60, 0, "a blank after '=' means no key"},
        {145, VkF(12), "lower case, CR line end"},
        {147, kShift | kCtrl | 0x6A, "comment after a tab"},
        {0, kCtrl | 'K', "last line without line end"},
        {59, kShift | VkF(3), "no line: default kept"},
    };
    for (const Case& c : cases) EXPECT_EQ(keys[c.index], c.expected) << c.index << ": " << c.why;
    // Out-of-range indexes, text that is no number and the free slot change nothing.
    TShortcutSet defaults = DefaultShortcuts();
    EXPECT_EQ(keys[151], defaults[151]);
    EXPECT_EQ(keys[18], defaults[18]);
}

// Every key with a name survives a write and a read, whatever it holds.
TEST(KeyFile, EveryNamedKeySurvivesARestart) {
    // The set starts all zero, so every slot not filled below must also read back as no key.
    TShortcutSet keys{};
    int slot = 0;
    std::vector<int> indexes;
    for (const TCommandDef& def : Commands()) indexes.push_back(def.index);
    // Cycling four modifier sets by vk % 4 mixes plain, single and combined modifiers across the
    // key range without needing one slot per combination.
    const TShortcut modifiers[] = {0, kCtrl, kShift | kAlt, kShift | kCtrl | kAlt};
    for (int vk = 1; vk <= 0xFF; ++vk) {
        TShortcut key = static_cast<TShortcut>(modifiers[vk % 4] | vk);
        // An unnamed key would be written as empty text and read back as zero, so it is skipped.
        if (ShortcutToText(key).empty()) continue;
        // Each named key needs its own command slot; running out stops the test.
        ASSERT_LT(slot, static_cast<int>(indexes.size()));
        keys[indexes[slot++]] = key;
    }
    // More than 80 named keys were placed, so the round trip covers a broad range of names.
    EXPECT_GT(slot, 80);

    TempDir dir;
    ASSERT_TRUE(SaveKeyFile(dir.path(), keys));
    EXPECT_EQ(LoadKeyFile(dir.path()), keys);
}

TEST(KeyFile, MissingFileGivesDefaultsAndSavingReplacesTheFile) {
    TempDir dir;
    EXPECT_EQ(LoadKeyFile(dir.path()), DefaultShortcuts());

    // Blanks between the index and '=' are accepted; only command 1 changes, and command 2 keeps
    // its default.
    dir.write("key.ini", "1  =Ctrl+W\r\n");
    TShortcutSet keys = LoadKeyFile(dir.path());
    EXPECT_EQ(keys[1], kCtrl | 'W');
    EXPECT_EQ(keys[2], kCtrl | 'S');
    ASSERT_TRUE(SaveKeyFile(dir.path(), keys));
    // Saving replaces the file whole: its bytes equal KeyFileText of the loaded set, and the
    // hand-written line's spacing is gone.
    EXPECT_EQ(ReadAll(dir.file("key.ini")), KeyFileText(keys));
}

}  // namespace
}  // namespace shell
