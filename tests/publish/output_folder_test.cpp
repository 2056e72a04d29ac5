// The output folder checks: in their order, with the warning each refusal
// shows, and the question before a missing folder is made.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/doubles/scripted_questions.h"
#include "publish/output_folder.h"
#include "publish_fixture.h"

namespace {

namespace fs = std::filesystem;
using platform::TAnswer;
using platform::TScriptedQuestions;

// Each case leaves exactly one check to fail, so the single warning it shows tells which check
// refuses first. Every warning except the empty-folder one begins with the folder text and a blank
// line.
TEST(OutputFolderCheck, RefusesWithTheMessageOfTheFirstFailedCheck) {
    testing_support::TempDir dir;
    // The program folder ends in a slash, so the SamData case builds both its folder and its
    // warning by plain concatenation.
    const std::string program = dir.file("bin") + "/";
    fs::create_directories(program + "SamData");
    // The link's own path lies inside the temporary folder, so it is refused only if the check
    // follows the link to where it points.
    fs::create_directory_symlink("/etc", dir.file("etc-link"));
    // The test assumes HOME is set; the home folder itself is one of the refused folders.
    const std::string home = std::getenv("HOME");
    struct TCase {
        const char* what;
        std::string folder;
        std::string warning;
    };
    const TCase cases[] = {
        {"no folder", "", "\"site\" ﾎｰﾑの出力先ﾃﾞｨﾚｸﾄﾘが指定されていません"},
        {"root", "/", "/\r\n\r\nﾙｰﾄﾃﾞｨﾚｸﾄﾘ・Windowsﾃﾞｨﾚｸﾄﾘ・ｼｽﾃﾑﾃﾞｨﾚｸﾄﾘを\r\n出力先にすることはできません"},
        {"system folder", "/usr/", "/usr/\r\n\r\nﾙｰﾄﾃﾞｨﾚｸﾄﾘ・Windowsﾃﾞｨﾚｸﾄﾘ・ｼｽﾃﾑﾃﾞｨﾚｸﾄﾘを\r\n出力先にすることはできません"},
        {"home folder itself", home, home + "\r\n\r\nﾙｰﾄﾃﾞｨﾚｸﾄﾘ・Windowsﾃﾞｨﾚｸﾄﾘ・ｼｽﾃﾑﾃﾞｨﾚｸﾄﾘを\r\n出力先にすることはできません"},
        {"a link to a system folder", dir.file("etc-link"),
         dir.file("etc-link") + "\r\n\r\nﾙｰﾄﾃﾞｨﾚｸﾄﾘ・Windowsﾃﾞｨﾚｸﾄﾘ・ｼｽﾃﾑﾃﾞｨﾚｸﾄﾘを\r\n出力先にすることはできません"},
        {"the editor's folder", program, program + "\r\n\r\nPagoreenのﾃﾞｨﾚｸﾄﾘを出力先にすることはできません"},
        {"its SamData folder", program + "SamData", program + "SamData\r\n\r\nPagoreenのﾃﾞｨﾚｸﾄﾘを出力先にすることはできません"},
    };
    for (const TCase& c : cases) {
        publish_test::TSite site;
        site.home->outputFolder = c.folder;
        TScriptedQuestions questions;
        // Each case gets a fresh site and a fresh question script, so Asked holds only this
        // check's output; the case name labels any failure.
        EXPECT_FALSE(publish::CheckOutputFolder(*site.home, program, questions)) << c.what;
        // Exactly one shown message: a refusal stops there and never reaches the question about
        // making a folder.
        ASSERT_EQ(questions.Asked().size(), 1u) << c.what;
        EXPECT_EQ(questions.Asked()[0].kind, TScriptedQuestions::TKind::Show) << c.what;
        EXPECT_EQ(questions.Asked()[0].text, c.warning) << c.what;
    }
}

TEST(OutputFolderCheck, AsksBeforeMakingAMissingFolder) {
    publish_test::TSite site;
    const std::string folder = site.dir.file("new/deep/out");
    site.home->outputFolder = folder;
    // Answering No must leave the folder unmade and fail the check.
    TScriptedQuestions no{TAnswer::No};
    EXPECT_FALSE(publish::CheckOutputFolder(*site.home, "/nowhere/", no));
    EXPECT_FALSE(fs::exists(folder));
    ASSERT_EQ(no.Asked().size(), 1u);
    // The question quotes the whole path and offers Yes and No.
    EXPECT_EQ(no.Asked()[0].text, "\"" + folder + "\" ﾃﾞｨﾚｸﾄﾘは存在しません\r\n作成してもよろしいですか？");
    EXPECT_EQ(no.Asked()[0].buttons, platform::TButtons::YesNo);

    TScriptedQuestions yes{TAnswer::Yes};
    // With Yes, the missing parents new and deep are made along with out.
    EXPECT_TRUE(publish::CheckOutputFolder(*site.home, "/nowhere/", yes));
    EXPECT_TRUE(fs::is_directory(folder));

    // A folder that cannot be made: below a file.
    site.home->outputFolder = site.dir.write("plain-file", "x") + "/out";
    TScriptedQuestions failing{TAnswer::Yes};
    EXPECT_FALSE(publish::CheckOutputFolder(*site.home, "/nowhere/", failing));
    // The failure message comes after the Yes question, so it is read as the last text shown.
    EXPECT_EQ(failing.Texts().back(), "ﾃﾞｨﾚｸﾄﾘの作成に失敗しました");
}

}  // namespace
