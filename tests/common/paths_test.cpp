/*
 * Checks the conversion between stored project paths (backslash-separated CP932) and native paths
 * (slash-separated UTF-8), in both directions and relative to a project folder. It also covers the
 * name checks behind joining one file name onto a folder, the case-insensitive lookup of an
 * existing file, the folders refused as an output target, and lexical path normalization. Tests
 * that touch the disk work inside a TempDir. The output-folder test sets TMPDIR and restores the
 * old value at its end.
 */
#include "common/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/errors.h"
#include "common/fileutil.h"
#include "support/temp_dir.h"

namespace {

using common::NativeToStored;
using common::StoredToNative;
using testing_support::TempDir;

// ソ is 83 5C in CP932 and E3 82 BD in UTF-8; 表 is 95 5C / E8 A1 A8.
const std::string kSoSjis = "\x83\x5C";
const std::string kSoUtf8 = "\xE3\x82\xBD";
const std::string kHyoSjis = "\x95\x5C";
const std::string kHyoUtf8 = "\xE8\xA1\xA8";

// Each case is converted against the project folder "/home/u/site". A leading ".\" or a bare
// relative name is joined onto that folder. A leading backslash, a drive letter or a double
// backslash stays absolute, with only the separators turned to "/".
TEST(PathsTest, StoredToNative) {
    struct Case {
        std::string stored, native;
    } cases[] = {
        {".\\index.htm", "/home/u/site/index.htm"},
        {".\\images\\a.gif", "/home/u/site/images/a.gif"},
        {".\\" + kSoSjis + "\\" + kHyoSjis + ".htm", "/home/u/site/" + kSoUtf8 + "/" + kHyoUtf8 + ".htm"},
        {".\\img\\", "/home/u/site/img/"},                   // a folder keeps its separator
        {".\\", "/home/u/site/"},
        {"sub\\b.htm", "/home/u/site/sub/b.htm"},            // relative without ".\"
        {".\\..\\other\\c.htm", "/home/u/other/c.htm"},
        {"\\srv\\www\\d.htm", "/srv/www/d.htm"},             // absolute, written by this program
        {"C:\\My Documents\\" + kSoSjis + ".htm", "C:/My Documents/" + kSoUtf8 + ".htm"},
        {"d:\\x", "d:/x"},
        {"\\\\server\\share\\e.htm", "//server/share/e.htm"},
        {"", ""},
        {".\\bad\x80.htm", "/home/u/site/bad\xEF\xBF\xBD.htm"},  // unreadable byte, path still usable
    };
    // The stored path is streamed into the failure message so a failing case can be told apart
    // from the others.
    for (const auto& c : cases) EXPECT_EQ(StoredToNative(c.stored, "/home/u/site"), c.native) << c.stored;
    // A project folder that already ends in "/" must not double the separator: "/home/u/site/"
    // with ".\a.htm" still gives one slash before "a.htm".
    EXPECT_EQ(StoredToNative(".\\a.htm", "/home/u/site/"), "/home/u/site/a.htm");
    EXPECT_EQ(StoredToNative(".\\a.htm", ""), "a.htm");  // no project folder: stays relative
}

TEST(PathsTest, WindowsPathsNameNoFileHere) {
    TempDir dir;
    // The drive path is not joined to the project folder, so it cannot hit
    // a file there.
    dir.write("site/a.htm", "x");
    // A drive path converts to "C:/site/a.htm" and is never joined to the folder. So even with
    // site/a.htm present in the temporary folder, the result neither contains that folder nor
    // names an existing file.
    std::string native = StoredToNative("C:\\site\\a.htm", dir.path());
    EXPECT_EQ(native.find(dir.path()), std::string::npos);
    EXPECT_EQ(native.rfind("C:/", 0), 0u);
    EXPECT_FALSE(common::FileExists(native));
}

// NativeToStored returns an optional. nullopt means the path cannot be written in the stored form,
// while an empty string is the valid result for an empty path. The relative flag asks for a ".\"
// form when the path is at or below the project folder.
TEST(PathsTest, NativeToStored) {
    struct Case {
        std::string native;
        bool relative;
        // std::nullopt marks a path the conversion must refuse.
        std::optional<std::string> stored;
    } cases[] = {
        {"/home/u/site/index.htm", true, ".\\index.htm"},
        {"/home/u/site/" + kSoUtf8 + "/" + kHyoUtf8 + ".htm", true, ".\\" + kSoSjis + "\\" + kHyoSjis + ".htm"},
        {"/home/u/site/img/", true, ".\\img\\"},
        {"/home/u/site", true, ".\\"},
        {"/home/u/site/./a/../b.htm", true, ".\\b.htm"},
        {"/home/u/site/index.htm", false, "\\home\\u\\site\\index.htm"},
        {"/home/u/sitemap/x.htm", true, "\\home\\u\\sitemap\\x.htm"},  // not below, only a common prefix
        {"/srv/www/a.htm", true, "\\srv\\www\\a.htm"},
        {"img/a.gif", true, ".\\img\\a.gif"},
        {"img/a.gif", false, "img\\a.gif"},
        {"C:/x/y.htm", true, "C:\\x\\y.htm"},
        {"//server/share/e.htm", true, "\\\\server\\share\\e.htm"},
        {"", true, ""},
        // Names CP932 cannot hold are refused, never substituted.
        {"/home/u/site/\xED\x95\x9C.htm", true, std::nullopt},      // 한
        {"/home/u/site/\xF0\x9F\x98\x80.htm", false, std::nullopt},  // emoji
        {"/home/u/site/bad\xFF.htm", true, std::nullopt},           // not UTF-8 at all
        {"/home/u/site/a\\b.htm", true, std::nullopt},               // would read back as a folder
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NativeToStored(c.native, "/home/u/site", c.relative), c.stored) << c.native;
    }
    // Round trip through both directions.
    std::string native = "/home/u/site/" + kSoUtf8 + "/x.htm";
    // The project folder is given with a trailing slash on the way in and without one on the way
    // back, and the starting path must still come out.
    EXPECT_EQ(StoredToNative(*NativeToStored(native, "/home/u/site/", true), "/home/u/site"), native);
    // With "/" as the project folder every absolute path lies below it, so the result is relative.
    EXPECT_EQ(NativeToStored("/a/b.htm", "/", true), std::optional<std::string>(".\\a\\b.htm"));
}

// Every safe name must join to exactly folder + "/" + name. Every unsafe name must make JoinSafe
// throw TUserError rather than return a path, including the name with an embedded NUL, which is
// built with the length-taking string constructor.
TEST(PathsTest, SafeNames) {
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"index.htm", true}, {kSoUtf8 + ".htm", true}, {".hidden", true}, {"...", true}, {"a b", true},
        {"", false}, {".", false}, {"..", false}, {"a/b", false}, {"/", false}, {"a\\b", false},
        {"\\", false}, {std::string("a\0b", 3), false},
    };
    TempDir dir;
    for (const auto& c : cases) {
        EXPECT_EQ(common::IsSafeName(c.name), c.safe) << c.name;
        if (c.safe) {
            EXPECT_EQ(common::JoinSafe(dir.path(), c.name), dir.path() + "/" + c.name);
        } else {
            EXPECT_THROW(common::JoinSafe(dir.path(), c.name), common::TUserError) << c.name;
        }
    }
    // A folder that ends in "/" gets no second separator.
    EXPECT_EQ(common::JoinSafe("/out/", "a.htm"), "/out/a.htm");
    // Stored names: the trail byte of ソ is no separator, a lone "\" is.
    EXPECT_TRUE(common::IsSafeStoredName(kSoSjis + kHyoSjis + ".htm"));
    EXPECT_FALSE(common::IsSafeStoredName("a\\b"));
    EXPECT_FALSE(common::IsSafeStoredName(kSoSjis + "\\"));
    EXPECT_FALSE(common::IsSafeStoredName(".."));
    EXPECT_FALSE(common::IsSafeStoredName("a/b"));
}

// When no spelling matches, the asked path comes back unchanged. This holds for a missing file, a
// missing folder and the empty path, so the caller always gets a path it can use.
TEST(PathsTest, FindFileIgnoringCase) {
    TempDir dir;
    // The path returned by write is kept for the later check that an exact spelling is returned as
    // itself.
    std::string exact = dir.write("Index.HTM", "1");
    dir.write("sub/" + kSoUtf8 + "Photo.JPG", "2");
    struct Case {
        std::string asked, found;
    } cases[] = {
        {dir.file("Index.HTM"), dir.file("Index.HTM")},
        {dir.file("index.htm"), dir.file("Index.HTM")},
        {dir.file("INDEX.htm"), dir.file("Index.HTM")},
        {dir.file("sub/" + kSoUtf8 + "photo.jpg"), dir.file("sub/" + kSoUtf8 + "Photo.JPG")},
        {dir.file("SUB/" + kSoUtf8 + "photo.jpg"), dir.file("SUB/" + kSoUtf8 + "photo.jpg")},  // only the last part
        {dir.file("missing.htm"), dir.file("missing.htm")},
        {dir.file("none/x.htm"), dir.file("none/x.htm")},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(common::FindFileIgnoringCase(c.asked), c.found) << c.asked;
    // The exact name wins over another spelling.
    dir.write("index.htm", "3");
    EXPECT_EQ(common::FindFileIgnoringCase(dir.file("index.htm")), dir.file("index.htm"));
    EXPECT_EQ(common::FindFileIgnoringCase(exact), exact);
    // With two other spellings the answer is the same every time.
    EXPECT_EQ(common::FindFileIgnoringCase(dir.file("INDEX.HTM")), dir.file("Index.HTM"));
}

TEST(PathsTest, ForbiddenOutputFolders) {
    // The user's home folder itself is forbidden, with or without a trailing "/" or "/.", while
    // folders below it are allowed.
    const std::string home = std::getenv("HOME");
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    // TMPDIR is pointed at a known folder so the user-temporary case does not depend on the
    // machine. Since EXPECT_EQ does not return early, the restore at the end always runs, putting
    // back the old value or unsetting it.
    setenv("TMPDIR", "/scratch/user-tmp/", 1);
    struct Case {
        std::string folder;
        bool forbidden;
    } cases[] = {
        {"/", true},        {"//", true},        {"/bin", true},     {"/bin/", true},   {"/boot", true},
        {"/dev", true},     {"/etc/", true},     {"/lib", true},     {"/lib64", true},  {"/proc", true},
        {"/sbin", true},    {"/sys", true},      {"/usr", true},     {"/usr/", true},   {"/var", true},
        {"/usr/../etc", true}, {"/./var/.", true}, {home, true},     {home + "/", true}, {home + "/.", true},
        {"/usr/local/www", false}, {"/var/www", false}, {"/binaries", false}, {home + "/site", false},
        {"/home", false},   {"", false},         {"bin", false},
        // Temporary folders of the system and of the user.
        {"/tmp", true},     {"/tmp/", true},     {"/var/tmp", true}, {"/scratch/user-tmp", true},
        {"/tmp/site", false}, {"/scratch/user-tmp/site", false},
    };
    // The cases expect paths to be judged after normalization, so "/usr/../etc" and "/./var/." are
    // caught. "/binaries" and "/tmp/site" show that the match is by whole folder, not by prefix.
    for (const auto& c : cases) EXPECT_EQ(common::IsForbiddenOutputFolder(c.folder), c.forbidden) << c.folder;
    if (oldTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
    else unsetenv("TMPDIR");
}

// The expected results follow from the text alone. ".." above the root is dropped for an absolute
// path but kept for a relative one, a relative path that cancels out becomes ".", and a trailing
// slash survives.
TEST(PathsTest, NormalizePath) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"/a/b/../c", "/a/c"}, {"/a//b/./c", "/a/b/c"}, {"/a/b/", "/a/b/"}, {"/../a", "/a"},
        {"/..", "/"}, {"/", "/"}, {"a/../..", ".."}, {"a/..", "."}, {"./a", "a"}, {"../../a", "../../a"},
        {"a/b/../../c/", "c/"}, {"", ""}, {"/a/" + kSoUtf8 + "/..", "/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(common::NormalizePath(c.in), c.out) << c.in;
}

}  // namespace
