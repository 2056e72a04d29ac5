// The small readers and helpers under the FTP client: reply lines, the
// passive reply, remote path joining and the listing record list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uploader/ftp_control.h"
#include "uploader/vtftp.h"

namespace uploader {
namespace {

using TState = TFtpReplyParser::TState;

// Feed returns NeedMore until a line begins with the first line's code and a space, so lines with
// other codes, indented lines and code-dash lines keep the reply open; the completed reply's lines
// hold every fed line, the first one included.
TEST(FtpReplies, LinesUntilTheReplyIsComplete) {
    const struct {
        const char* what;
        std::vector<std::string> lines;
        std::vector<TState> states;
        int code;
    } cases[] = {
        {"one line", {"220 Ready"}, {TState::Complete}, 220},
        {"code alone", {"200"}, {TState::Complete}, 200},
        {"multi-line", {"230-Hello", "230 Done"}, {TState::NeedMore, TState::Complete}, 230},
        {"other codes and indented codes inside",
         {"211-Features", "211-not the end", " 211 indented", "212 other code", "211 End"},
         {TState::NeedMore, TState::NeedMore, TState::NeedMore, TState::NeedMore, TState::Complete},
         211},
        {"same code without a space does not end it", {"226-a", "226-b", "226 c"},
         {TState::NeedMore, TState::NeedMore, TState::Complete}, 226},
        {"no code", {"hello"}, {TState::Error}, 0},
        {"code out of range", {"600 what"}, {TState::Error}, 0},
        {"short line", {"22"}, {TState::Error}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFtpReplyParser parser;
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(parser.Feed(c.lines[i]), c.states[i]) << i;
        // Error cases carry code 0 and are checked by state alone.
        if (c.code) {
            EXPECT_EQ(parser.Reply().code, c.code);
            EXPECT_EQ(parser.Reply().lines, c.lines);
        }
    }
}

// kMaxLines + 5 feeds is more than the limit; the loop stops at the first state other than
// NeedMore, which must be Error, not Complete.
TEST(FtpReplies, EndlessMultiLineReplyIsAnError) {
    TFtpReplyParser parser;
    ASSERT_EQ(parser.Feed("220-start"), TState::NeedMore);
    TState state = TState::NeedMore;
    for (size_t i = 0; i < TFtpReplyParser::kMaxLines + 5 && state == TState::NeedMore; ++i) {
        state = parser.Feed("more");
    }
    EXPECT_EQ(state, TState::Error);
}

// Six numbers are taken with or without brackets, past a lone number before them; any part above
// 255, fewer than six, or port 0 fails. For example 195,80 gives 195*256+80 = 50000.
TEST(FtpReplies, PassiveAddressAndPort) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"Entering Passive Mode (192,168,0,10,195,80).", true, "192.168.0.10", 195 * 256 + 80},
        {"=127,0,0,1,0,21", true, "127.0.0.1", 21},
        {"Entering Passive Mode 10,1,2,3,4,5", true, "10.1.2.3", 1029},
        {"Mode 2 (10,1,2,3,4,5)", true, "10.1.2.3", 1029},  // a lone number before the address
        {"(256,0,0,1,1,1)", false, "", 0},
        {"(1000,0,0,1,1,1)", false, "", 0},
        {"(1,2,3,4,5)", false, "", 0},
        {"(1,2,3,4,0,0)", false, "", 0},
        {"no numbers", false, "", 0},
    };
    for (const auto& c : cases) {
        std::string host;
        int port = 0;
        EXPECT_EQ(ParsePasvReply(c.text, host, port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

// Only CR, LF and NUL are refused, since each would end or split the command line; spaces and a
// double-byte character pass.
TEST(FtpReplies, ArgumentsThatWouldEndTheCommandLine) {
    EXPECT_TRUE(TFtpControl::IsSafeArgument("/dir/name with spaces.txt"));
    EXPECT_TRUE(TFtpControl::IsSafeArgument("\x83\x5c"));  // ソ, trail byte 0x5C
    // The NUL case uses the length-taking constructor, since a C string would stop at the NUL.
    for (const std::string& bad : {std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(TFtpControl::IsSafeArgument(bad));
    }
}

// Exactly one slash ends up between the parts whether dir ends with one or name begins with one;
// an empty dir returns name as it is.
TEST(RemotePaths, JoinedWithOneSlash) {
    const struct {
        const char* dir;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/", "a.txt", "/a.txt"},
        {"/www", "a.txt", "/www/a.txt"},
        {"/www/", "a.txt", "/www/a.txt"},
        {"/www", "/a.txt", "/www/a.txt"},
        {"/", "/a.txt", "/a.txt"},
        {"", "a.txt", "a.txt"},
        {"rel", "a", "rel/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinRemote(c.dir, c.name), c.joined) << c.dir << " + " << c.name;
}

// Lookup is case-sensitive and also matches the directory flag, so a file and a folder of the same
// name are found separately.
TEST(FileList, IndexOfMatchesNameExactlyAndKind) {
    TVtFileList list;
    TVtFile dir;
    dir.Name = "docs";
    dir.IsDir = true;
    TVtFile file;
    file.Name = "docs";
    TVtFile upper;
    upper.Name = "Index.html";
    list.Add(dir);
    list.Add(file);
    list.Add(upper);
    EXPECT_EQ(list.IndexOf("docs", true), 0);
    EXPECT_EQ(list.IndexOf("docs", false), 1);
    EXPECT_EQ(list.IndexOf("index.html", false), -1);
    EXPECT_EQ(list.IndexOf("Index.html", false), 2);

    TVtFileList copy;
    copy.Add(upper);
    // Assign replaces what copy held instead of appending (three items, not four), and copy keeps
    // them after list is cleared.
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_TRUE(copy.Items(0).IsDir);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(copy.Count(), 3);
}

// A default file has HasPerm false and gives empty text; once set, each Perm entry is written as
// one digit, so 7, 5, 0 gives 750.
TEST(FileList, PermissionTextOnlyWhenListed) {
    TVtFile file;
    EXPECT_EQ(file.PermText(), "");
    file.Perm[0] = 7;
    file.Perm[1] = 5;
    file.Perm[2] = 0;
    file.HasPerm = true;
    EXPECT_EQ(file.PermText(), "750");
}

}  // namespace
}  // namespace uploader
