/*
 * TRegistry keeps registry-style values in an INI file. Key paths and value names match regardless
 * of case, and values persist across instances. Booleans are stored as "1" and "0", and reads
 * return the given default when a value is missing or not a number. Value names are listed in the
 * order they were written. With no path, the file lives under XDG_CONFIG_HOME.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/fileutil.h"
#include "platform/registry.h"
#include "support/temp_dir.h"

using platform::TRegistry;
using testing_support::HermeticRoot;
using testing_support::TempDir;

namespace {
const char kCommon[] = "Software\\VORTANE\\PAGOREEN\\Common";
}

TEST(Registry, ValuesSurviveANewInstanceAndNamesIgnoreCase) {
    TempDir dir;
    const std::string path = dir.file("registry.ini");
    // "表" (95 5C) ends in a backslash byte; the value must come back whole.
    const std::string sjisPath = "C:\\\x95\x5C\\a.pgj";
    {
        // The first instance goes out of scope before the second opens the same file, so the later
        // reads must come from the file.
        TRegistry reg(path);
        EXPECT_TRUE(reg.WriteString(kCommon, "LastFolder", sjisPath));
        EXPECT_TRUE(reg.WriteInteger(kCommon, "TreeWidth", -120));
        EXPECT_TRUE(reg.WriteBool(kCommon, "AutoOpen", true));
        EXPECT_TRUE(reg.WriteString("Software\\VORTANE\\PAGOREEN\\OpenedFiles", "File0", "a.pgj"));
    }
    TRegistry reg(path);
    // Both the key path and the value name are given in another case.
    EXPECT_EQ(reg.ReadString("software\\vortane\\pagoreen\\COMMON", "lastfolder", ""), sjisPath);
    EXPECT_EQ(reg.ReadInteger(kCommon, "TREEWIDTH", 0), -120);
    EXPECT_TRUE(reg.ReadBool(kCommon, "autoopen", false));
    EXPECT_TRUE(reg.ValueExists(kCommon, "AUTOOPEN"));
    // File0 was written under OpenedFiles, so it does not exist under Common.
    EXPECT_FALSE(reg.ValueExists(kCommon, "File0")) << "values belong to their key";
    EXPECT_EQ(reg.ValueNames("SOFTWARE\\VORTANE\\PAGOREEN\\COMMON"),
              (std::vector<std::string>{"LastFolder", "TreeWidth", "AutoOpen"}));

    // Writing with an upper-case name replaces the existing value instead of adding one.
    EXPECT_TRUE(reg.WriteString(kCommon, "LASTFOLDER", "b"));
    EXPECT_EQ(reg.ValueNames(kCommon).size(), 3u) << "rewriting under another case keeps one value";
    EXPECT_TRUE(reg.DeleteValue(kCommon, "treewidth"));
    EXPECT_FALSE(reg.ValueExists(kCommon, "TreeWidth"));
}

TEST(Registry, StoresBooleansAsDigitsAndFallsBackOnWhatIsNotANumber) {
    TempDir dir;
    TRegistry reg(dir.file("registry.ini"));
    reg.WriteBool(kCommon, "On", true);
    reg.WriteBool(kCommon, "Off", false);
    reg.WriteString(kCommon, "Word", "yes");
    EXPECT_EQ(reg.ReadString(kCommon, "On", ""), "1");
    EXPECT_EQ(reg.ReadString(kCommon, "Off", ""), "0");
    // "yes" is not a number, so ReadBool returns whichever default it is given, which is why both
    // defaults are checked.
    EXPECT_TRUE(reg.ReadBool(kCommon, "Word", true));
    EXPECT_FALSE(reg.ReadBool(kCommon, "Word", false));
    EXPECT_EQ(reg.ReadInteger(kCommon, "Word", 7), 7);
    EXPECT_EQ(reg.ReadInteger(kCommon, "Missing", 3), 3);
    EXPECT_EQ(reg.ReadString(kCommon, "Missing", "fallback"), "fallback");
}

TEST(Registry, DefaultFileLivesInTheEditorConfigFolder) {
    TRegistry reg;
    // The expected path is built from XDG_CONFIG_HOME.
    EXPECT_EQ(reg.Path(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/Ostrivane/Pagoreen/registry.ini");
    ASSERT_TRUE(reg.WriteString(kCommon, "SwapRet", "1"));
    EXPECT_TRUE(common::FileExists(reg.Path()));
    // A fresh default instance reads the same file and sees the value just written.
    EXPECT_EQ(TRegistry().ReadString(kCommon, "SwapRet", ""), "1");
}
