/*
 * Drives the project commands through a one-line text session and scripted questions, checking
 * file names, changed state, history order, captions, hooks and the questions asked. The fixture
 * builds the registry, history and commands over the session, installs the scripted question
 * service, and restores the previous services when done. The hooks only count calls or record
 * captions. Each test queues answers and dialog replies on `questions` before the command that
 * consumes them. It then reads back the session content, the files on disk and the question log.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/errors.h"
#include "common/fileutil.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "shell/captions.h"
#include "shell/project_commands.h"
#include "support/temp_dir.h"

namespace shell {
namespace {

using platform::TAnswer;
using testing_support::ReadAll;
using testing_support::TempDir;

// A project that is one line of text in its file: enough to see what was
// read, written, merged and emptied. A file holding "unreadable" cannot be
// loaded; a path below a folder named "readonly" cannot be written; one
// starting "old:" stands for an old format that loads converted.
class TTextSession : public IProjectSession {
public:
    // Any read failure becomes the text "unreadable" through value_or, so a missing file and a
    // file holding that text both return false and leave content as it was.
    bool Load(const std::string& path) override {
        std::string bytes = common::ReadFileBytes(path).value_or("unreadable");
        if (bytes == "unreadable") return false;
        content = bytes;
        return true;
    }
    // Throws the user error for any path containing "/readonly/" or when the atomic write fails;
    // content is left as it was either way, so a failed save can be seen to keep the project
    // changed.
    void Save(const std::string& path) override {
        if (path.find("/readonly/") != std::string::npos || !common::WriteFileAtomic(path, content))
            throw common::TUserError("書き込めません");
    }
    // Appends "+" and the other file's bytes, so "site" importing a file holding "extra" becomes
    // "site+extra"; an unreadable file adds only the "+".
    void Import(const std::string& path) override { content += "+" + common::ReadFileBytes(path).value_or(""); }
    // Writes nothing itself: it records the folder part of the chosen project path so a test can
    // check where the package went.
    void PackageSave(const std::string& projectPath) override {
        packagedInto = common::ExtractFilePath(projectPath);
    }
    void Clear() override { content.clear(); }
    bool IsEmpty() const override { return content.empty(); }
    // Content starting "old:" reports the project as untitled, which is how these tests play a
    // project converted from an old format.
    bool Untitled() const override { return content.starts_with("old:"); }

    // Public so tests can edit the project directly before marking it changed.
    std::string content;
    std::string packagedInto;
};

class ProjectCommandsTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so dir exists before the registry file is named in
    // it, and session and history exist before commands takes them.
    ProjectCommandsTest() : registry(dir.file("registry.ini")), history(registry), commands(session, history) {
        // Keeps the services that were in place so the destructor can reinstall them.
        previous = platform::InstallServices({.questions = &questions});
        // Every caption change records the text Caption returns at that moment, so captions.back()
        // is the latest caption; the other hooks only count calls.
        commands.SetHooks({.captionChanged = [this] { captions.push_back(commands.Caption()); },
                           .closeProjectWindows = [this] { ++windowsClosed; },
                           .projectLoaded = [this] { ++loadedHooks; },
                           .bringToFront = [this] { ++broughtToFront; },
                           .changesSettled = [this] { ++settled; }});
    }
    // Runs before the members are destroyed, so the scripted questions are uninstalled while they
    // still exist.
    ~ProjectCommandsTest() override { platform::InstallServices(previous); }

    // A titled project with unsaved changes.
    std::string OpenChanged(const std::string& name, const std::string& content) {
        // Afterwards the session holds e.g. "site edited" while the file still holds "site", the
        // file name is set and the project is marked changed.
        std::string path = dir.write(name, content);
        EXPECT_TRUE(commands.OpenProject(path));
        session.content = content + " edited";
        commands.SetChanged(true);
        return path;
    }

    TempDir dir;
    platform::TScriptedQuestions questions;
    platform::TServices previous;
    platform::TRegistry registry;
    TProjectHistory history;
    TTextSession session;
    TProjectCommands commands;
    std::vector<std::string> captions;
    int windowsClosed = 0, loadedHooks = 0, broughtToFront = 0;
    int settled = 0;  // the recovery copy was let go
};

// Two opens in a row: the later path goes to the front of the history, the load hook fires once
// per open, and no question is asked because nothing was changed.
TEST_F(ProjectCommandsTest, OpeningNamesTheProjectAndPutsItFirstInTheHistory) {
    const std::string older = dir.write("older.pgj", "older");
    const std::string path = dir.write("site.pgj", "site");
    ASSERT_TRUE(commands.OpenProject(older));
    ASSERT_TRUE(commands.OpenProject(path));

    EXPECT_EQ(session.content, "site");
    EXPECT_EQ(commands.FileName(), path);
    EXPECT_FALSE(commands.Changed());
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{path, older}));
    EXPECT_EQ(captions.back(), path + " - Pagoreen");
    EXPECT_EQ(loadedHooks, 2);
    EXPECT_TRUE(questions.Asked().empty());
}

TEST_F(ProjectCommandsTest, OpeningFailures) {
    const std::string current = dir.write("current.pgj", "current");
    ASSERT_TRUE(commands.OpenProject(current));

    // A missing file changes nothing at all.
    const std::string missing = dir.file("missing.pgj");
    // The missing-file message is the path, a blank line and the text below, and neither the name
    // nor the content moves.
    EXPECT_FALSE(commands.OpenProject(missing));
    EXPECT_EQ(questions.Texts().back(), missing + "\r\n\r\nﾌｧｲﾙがありません");
    EXPECT_EQ(commands.FileName(), current);
    EXPECT_EQ(session.content, "current");

    // An unreadable one leaves an empty, untitled project and no history entry.
    const std::string broken = dir.write("broken.pgj", "unreadable");
    // Marked changed first so it can be seen that a failed load also clears the changed state.
    commands.SetChanged(true);
    EXPECT_FALSE(commands.OpenProject(broken));
    EXPECT_EQ(questions.Texts().back(), LoadFailedText(broken));
    EXPECT_EQ(commands.FileName(), "");
    EXPECT_FALSE(commands.Changed());
    EXPECT_TRUE(session.IsEmpty());
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{current}));
    EXPECT_EQ(captions.back(), "(無題) - Pagoreen");
}

// A project converted from an old format is not its file: it opens
// untitled and changed, so that saving asks for a name and closing asks to
// save, and the old file is never overwritten unasked.
TEST_F(ProjectCommandsTest, AConvertedProjectOpensUntitledAndChanged) {
    const std::string old = dir.write("old.pgj", "old:site");
    // Opening gives no name yet still records the old file in the history.
    ASSERT_TRUE(commands.OpenProject(old));
    EXPECT_EQ(commands.FileName(), "");
    EXPECT_TRUE(commands.Changed());
    EXPECT_EQ(loadedHooks, 1);
    EXPECT_EQ(history.Newest(), old);

    const std::string converted = dir.file("converted.pgj");
    // Queued before SaveCommand, which consumes it by showing the save dialog because the project
    // has no name.
    questions.Reply(converted);
    EXPECT_TRUE(commands.SaveCommand());
    EXPECT_EQ(questions.Asked().back().kind, platform::TScriptedQuestions::TKind::PickSaveFile);
    EXPECT_EQ(commands.FileName(), converted);
    EXPECT_FALSE(commands.Changed());
    // The save went to the picked file; the old-format file keeps its bytes.
    EXPECT_EQ(ReadAll(old), "old:site");
}

TEST_F(ProjectCommandsTest, QuerySaveAnswers) {
    struct Case {
        const char* what;
        bool titled;
        TAnswer answer;
        std::optional<std::string> savePick;  // reply of the save dialog, when one is shown
        bool allowed;
        bool savedToProject;  // the project's own file holds the edit
        bool savedToPick;
        bool changedAfter;
        bool settled;  // the changes were saved or dropped
    };
    // Worked case "yes asks for a name first": an untitled project gets Yes, then the save dialog
    // returns picked.pgj. So QuerySave allows, own.pgj is never written, picked.pgj exists, the
    // changed flag is cleared and the changes are settled.
    const Case cases[] = {
        {"no keeps the file as it was", true, TAnswer::No, std::nullopt, true, false, false, true, true},
        {"cancel refuses", true, TAnswer::Cancel, std::nullopt, false, false, false, true, false},
        {"yes saves under the name", true, TAnswer::Yes, std::nullopt, true, true, false, false, true},
        {"yes asks for a name first", false, TAnswer::Yes, "picked.pgj", true, false, true, false, true},
        {"cancelled save dialog refuses", false, TAnswer::Yes, std::nullopt, false, false, false, true, false},
    };
    // Each case gets its own folder, a fresh open or new project and a cleared question log, so no
    // file or answer carries from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir caseDir;
        const std::string own = caseDir.write("own.pgj", "own");
        if (c.titled) {
            ASSERT_TRUE(commands.OpenProject(own));
        } else {
            ASSERT_TRUE(commands.NewCommand());
        }
        session.content = "edited";
        commands.SetChanged(true);
        // Cleared after the open or new command so Asked()[0] is the QuerySave question.
        questions.Clear();
        settled = 0;
        questions.Answer(c.answer);
        // Only an untitled project reaches the save dialog, so only then is a reply queued;
        // nullopt plays the cancelled dialog.
        if (!c.titled) questions.Reply(c.savePick ? std::optional(caseDir.file(*c.savePick)) : std::nullopt);

        EXPECT_EQ(commands.QuerySave(), c.allowed);

        ASSERT_FALSE(questions.Asked().empty());
        EXPECT_EQ(questions.Asked()[0].text, QuerySaveText(c.titled ? own : ""));
        EXPECT_EQ(questions.Asked()[0].buttons, platform::TButtons::YesNoCancel);
        // The own file is compared with the edit rather than checked for existence, since it is
        // written before every case.
        EXPECT_EQ(ReadAll(own) == "edited", c.savedToProject);
        EXPECT_EQ(std::filesystem::exists(caseDir.file("picked.pgj")), c.savedToPick);
        EXPECT_EQ(commands.Changed(), c.changedAfter);
        EXPECT_EQ(settled > 0, c.settled);
        // Cleared so the next case's open or new command does not meet a changed project.
        commands.SetChanged(false);
    }
    // One bring-to-front is expected per case, five in all.
    EXPECT_EQ(broughtToFront, 5);
}

TEST_F(ProjectCommandsTest, UnchangedProjectGoesWithoutAQuestion) {
    EXPECT_TRUE(commands.QuerySave());
    EXPECT_TRUE(questions.Asked().empty());
}

// Letting the project go when its save failed would throw the changes away.
TEST_F(ProjectCommandsTest, FailedSaveInsideQuerySaveRefuses) {
    // The folder must exist for the file to be written; its path then contains "/readonly/", so
    // TTextSession::Save throws.
    std::filesystem::create_directories(dir.file("readonly"));
    OpenChanged("readonly/site.pgj", "site");
    questions.Answer(TAnswer::Yes);
    settled = 0;

    EXPECT_FALSE(commands.QuerySave());
    // The thrown user error is shown as the last question text.
    EXPECT_EQ(questions.Texts().back(), "書き込めません");
    EXPECT_TRUE(commands.Changed());
    EXPECT_EQ(settled, 0) << "the recovery copy must stay";
}

TEST_F(ProjectCommandsTest, ReplacingCommandsAskFirstAndCloseThePageWindows) {
    const std::string site = OpenChanged("site.pgj", "site");
    const std::string other = dir.write("other.pgj", "other");

    questions.Answer(TAnswer::Cancel);
    // Cancel to the save question stops the command before any window is closed or the project
    // replaced.
    EXPECT_FALSE(commands.OpenHistoryCommand(other));
    EXPECT_EQ(windowsClosed, 0);
    EXPECT_EQ(commands.FileName(), site);

    questions.Answer(TAnswer::No);
    // No drops the edit: the other project opens, the windows close once, and site.pgj keeps its
    // unedited bytes.
    EXPECT_TRUE(commands.OpenHistoryCommand(other));
    EXPECT_EQ(windowsClosed, 1);
    EXPECT_EQ(session.content, "other");
    EXPECT_EQ(ReadAll(site), "site");

    EXPECT_TRUE(commands.NewCommand());  // unchanged: no question
    EXPECT_EQ(commands.FileName(), "");
    EXPECT_TRUE(session.IsEmpty());
    EXPECT_EQ(windowsClosed, 2);
    // Only the two save questions were asked; the unchanged project let NewCommand go on without
    // one.
    EXPECT_EQ(questions.Asked().size(), 2u);
}

// Once the project is emptied it must not keep the name of the file it came
// from, or the next save would write the empty project over that file.
TEST_F(ProjectCommandsTest, EmptiedProjectNeverKeepsTheOldName) {
    const std::string site = dir.write("site.pgj", "site");
    ASSERT_TRUE(commands.OpenProject(site));

    questions.Reply(std::nullopt);  // open dialog cancelled
    // Even a cancelled open dialog leaves the project without a name, so a later save cannot land
    // on site.pgj.
    EXPECT_FALSE(commands.OpenCommand());
    EXPECT_EQ(commands.FileName(), "");

    ASSERT_TRUE(commands.OpenProject(site));
    // A history entry whose file is missing fails the same way and also drops the name.
    EXPECT_FALSE(commands.OpenHistoryCommand(dir.file("moved.pgj")));
    EXPECT_EQ(commands.FileName(), "");

    questions.Reply(dir.file("new.pgj"));
    // With no name, SaveCommand asks for one and writes to new.pgj, leaving site.pgj as it was.
    EXPECT_TRUE(commands.SaveCommand());
    EXPECT_EQ(ReadAll(site), "site");
}

TEST_F(ProjectCommandsTest, SaveCommandsNameTheProject) {
    ASSERT_TRUE(commands.NewCommand());
    session.content = "fresh";
    commands.SetChanged(true);

    questions.Reply(std::nullopt);
    // Cancelling the save dialog returns false and keeps the project changed.
    EXPECT_FALSE(commands.SaveCommand());
    EXPECT_TRUE(commands.Changed());
    EXPECT_EQ(questions.Asked().back().kind, platform::TScriptedQuestions::TKind::PickSaveFile);
    EXPECT_EQ(questions.Asked().back().filter, "Pagoreen ﾌﾟﾛｼﾞｪｸﾄ (*.pgj)|*.pgj");

    const std::string first = dir.file("first.pgj");
    questions.Reply(first);
    EXPECT_TRUE(commands.SaveCommand());
    EXPECT_EQ(ReadAll(first), "fresh");
    EXPECT_EQ(commands.FileName(), first);
    EXPECT_EQ(history.Newest(), first);
    EXPECT_EQ(captions.back(), first + " - Pagoreen");

    session.content = "more";
    commands.SetChanged(true);
    // Marking the project changed is enough to redraw the caption, with the changed marker after
    // the file name.
    EXPECT_EQ(captions.back(), first + " (更新) - Pagoreen");
    size_t asked = questions.Asked().size();
    EXPECT_TRUE(commands.SaveCommand());  // titled: no dialog
    EXPECT_EQ(questions.Asked().size(), asked);
    EXPECT_EQ(ReadAll(first), "more");

    const std::string second = dir.file("second.pgj");
    questions.Reply(second);
    // SaveAs asks even for a titled project and puts the new name ahead of the old one in the
    // history.
    EXPECT_TRUE(commands.SaveAsCommand());
    EXPECT_EQ(commands.FileName(), second);
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{second, first}));
}

TEST_F(ProjectCommandsTest, ImportMergesAndMarksChanged) {
    const std::string site = dir.write("site.pgj", "site");
    const std::string extra = dir.write("extra.pgj", "extra");
    ASSERT_TRUE(commands.OpenProject(site));

    questions.Reply(extra);
    EXPECT_TRUE(commands.ImportCommand());
    // The project becomes "site+extra" while its name and the history stay on site.pgj.
    EXPECT_EQ(session.content, "site+extra");
    EXPECT_TRUE(commands.Changed());
    EXPECT_EQ(commands.FileName(), site);
    EXPECT_EQ(history.Entries(), (std::vector<std::string>{site}));
}

TEST_F(ProjectCommandsTest, PackageSaveCopiesThenSavesUnderTheChosenPath) {
    OpenChanged("site.pgj", "site");
    std::filesystem::create_directories(dir.file("package"));
    const std::string target = dir.file("package/site.pgj");
    questions.Reply(target);

    EXPECT_TRUE(commands.PackageSaveCommand());
    // The package folder is passed with its trailing slash.
    EXPECT_EQ(session.packagedInto, dir.file("package/"));
    // The project itself is then saved under the chosen path with its edit.
    EXPECT_EQ(ReadAll(target), "site edited");
    EXPECT_EQ(commands.FileName(), target);
    EXPECT_FALSE(commands.Changed());
}

TEST_F(ProjectCommandsTest, OnlyDroppedProjectFilesAreOpened) {
    const std::string page = dir.write("page.html", "<p>");
    // The upper-case name checks that the .pgj extension is matched regardless of case.
    const std::string upper = dir.write("SITE.PGJ", "upper");
    // A dropped file of another kind is refused before any window closes.
    EXPECT_FALSE(commands.OpenDroppedCommand(page));
    EXPECT_EQ(windowsClosed, 0);
    EXPECT_TRUE(commands.OpenDroppedCommand(upper));
    EXPECT_EQ(session.content, "upper");
}

}  // namespace
}  // namespace shell
