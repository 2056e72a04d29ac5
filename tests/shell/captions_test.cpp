/*
 * Checks the caption and message texts built from a document path. The main window shows the full
 * path and the taskbar only the file name. An empty path gets the untitled placeholder, and the
 * changed flag adds a marker before the program name. Message texts carry the path as it is, "%"
 * sequences included.
 */
#include <gtest/gtest.h>

#include "shell/captions.h"

namespace shell {
namespace {

TEST(Captions, MainWindowAndTaskBar) {
    struct Case {
        std::string path;
        bool changed;
        const char* window;
        const char* taskbar;
    };
    const Case cases[] = {
        {"", false, "(無題) - Pagoreen", "(無題) - Pagoreen"},
        {"", true, "(無題) (更新) - Pagoreen", "(無題) (更新) - Pagoreen"},
        {"/home/u/サイト/site.pgj", false, "/home/u/サイト/site.pgj - Pagoreen", "site.pgj - Pagoreen"},
        {"/home/u/site.pgj", true, "/home/u/site.pgj (更新) - Pagoreen", "site.pgj (更新) - Pagoreen"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainWindowCaption(c.path, c.changed), c.window);
        EXPECT_EQ(TaskbarCaption(c.path, c.changed), c.taskbar);
    }
}

TEST(Captions, MessagesCarryThePathUnchanged) {
    EXPECT_EQ(QuerySaveText(""), "ﾌｧｲﾙ \"(無題)\"　の内容が変更されています\r\n保存しますか？");
    // The "%s" and "%d" in these paths must come out as written.
    EXPECT_EQ(QuerySaveText("/a/100%s.pgj"), "ﾌｧｲﾙ \"/a/100%s.pgj\"　の内容が変更されています\r\n保存しますか？");
    EXPECT_EQ(MissingFileText("/a/%d.pgj"), "/a/%d.pgj\r\n\r\nﾌｧｲﾙがありません");
    const std::string failed = LoadFailedText("/x.pgj");
    // rfind at position 0 checks that the text starts with this prefix; the version hint is only
    // required to appear somewhere in the text.
    EXPECT_EQ(failed.rfind("/x.pgj\r\n\r\nﾌｧｲﾙの読み込みに失敗しました\r\n", 0), 0u);
    EXPECT_NE(failed.find("[ﾍﾙﾌﾟ]->[ﾊﾞｰｼﾞｮﾝ情報]でPagoreenのﾊﾞｰｼﾞｮﾝをお確かめください"), std::string::npos);
}

}  // namespace
}  // namespace shell
