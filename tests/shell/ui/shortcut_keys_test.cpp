/*
 * Checks the mapping between the program's key values (a Windows virtual-key code combined with
 * the kCtrl, kShift and kAlt bits) and Qt key sequences. Cases are compared in Qt's portable text,
 * with an empty text for no key, and every command's default key must come back unchanged from the
 * trip there and back.
 */
#include <gtest/gtest.h>

#include "shell/ui/shortcut_keys.h"
#include "qt_app.h"

namespace shell::ui {
namespace {

TEST(ShortcutKeys, WindowsKeyValuesBecomeQtSequences) {
    testing_support::Application();
    struct Case {
        TShortcut shortcut;
        const char* text;  // Qt's portable text; empty for none
    };
    const Case cases[] = {
        {0, ""},
        {kCtrl | 'O', "Ctrl+O"},
        {kShift | VkF(3), "Shift+F3"},
        {kCtrl | kAlt | 'L', "Ctrl+Alt+L"},
        {VkF(12), "F12"},
        {VkF(2), "F2"},
        {kAlt | kShift | '7', "Alt+Shift+7"},
        {kCtrl | 0x2E, "Ctrl+Del"},
        {kCtrl | 0x0D, "Ctrl+Return"},
        {kCtrl | 0xBC, "Ctrl+,"},
        {kCtrl | 0x00FF, ""},  // no such key
        {kCtrl, ""},           // modifiers alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutToKeySequence(c.shortcut).toString(QKeySequence::PortableText).toStdString(), c.text)
            << std::hex << c.shortcut;
    }
}

TEST(ShortcutKeys, EveryDefaultKeyComesBackUnchanged) {
    testing_support::Application();
    for (const TCommandDef& def : Commands()) {
        if (def.defaultKey == 0) continue;
        EXPECT_EQ(KeySequenceToShortcut(ShortcutToKeySequence(def.defaultKey)), def.defaultKey) << def.index;
    }
    EXPECT_EQ(KeySequenceToShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus)), kCtrl | 0xBD);
    // Qt's Key_Enter maps to 0x0D, just as Return does.
    EXPECT_EQ(KeySequenceToShortcut(QKeySequence(Qt::Key_Enter)), 0x0D);
    EXPECT_EQ(KeySequenceToShortcut(QKeySequence()), 0);
}

}  // namespace
}  // namespace shell::ui
