// The recovery copy in the data folder: written in the background, removed
// when no longer needed, and offered at start with the user's choices.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "project/recovery_copy.h"
#include "shell/recovery_keeper.h"
#include "support/temp_dir.h"

namespace shell {
namespace {

using platform::TAnswer;
using testing_support::Fixture;
using testing_support::ReadAll;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Lists the names in the folder that start with "Recovery-"; rfind at position 0 tests only the
// start of each name.
std::vector<std::string> SetAsideFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Recovery-", 0) == 0) names.push_back(name);
    }
    return names;
}

class RecoveryKeeperTest : public ::testing::Test {
protected:
    // The keeper works in the fixture's temporary folder; the scripted questions are installed for
    // the test, and the previous services are restored afterwards.
    RecoveryKeeperTest() : keeper(dir.path()) {
        previous = platform::InstallServices({.questions = &questions});
    }
    ~RecoveryKeeperTest() override { platform::InstallServices(previous); }

    // The copy's bytes, made where the keeper runs `produce`.
    static std::string CopyBytes(int32_t pageId) { return project::FinishRecoveryCopy(Snapshot(pageId)); }

    // The copy names one open page with the given id, so the stored copy shows which write it came
    // from.
    static project::TRecoverySnapshot Snapshot(int32_t pageId) {
        project::TRecoverySnapshot snapshot;
        snapshot.copy.projectPath = "/somewhere/site.pgj";
        snapshot.copy.base = {10, 0x1234};
        snapshot.copy.writtenAt = 1700000000;
        snapshot.copy.items = {{2, 0, std::string("record")}};
        snapshot.openPages = {{pageId, "raw records"}};
        return snapshot;
    }

    TempDir dir;
    platform::TScriptedQuestions questions;
    platform::TServices previous;
    TRecoveryKeeper keeper;
};

TEST_F(RecoveryKeeperTest, WritesInTheBackgroundAndRemoves) {
    EXPECT_EQ(keeper.Path(), dir.file("Recovery.pgr"));
    // The copy is made from this process's memory as it is at the call.
    int32_t pageId = 4;
    // The producer reads pageId by reference, yet the stored copy is expected to carry 4, the
    // value at the call, not the 99 set after Write returns.
    ASSERT_TRUE(keeper.Write([&pageId] { return CopyBytes(pageId); }));
    pageId = 99;
    EXPECT_TRUE(keeper.Wait());
    std::optional<project::TRecoveryCopy> copy = keeper.Find();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->projectPath, "/somewhere/site.pgj");
    ASSERT_EQ(copy->pages.size(), 1u);
    EXPECT_EQ(copy->pages[0].id, 4);

    // One write at a time: while the last one runs a newer one is refused.
    ASSERT_TRUE(keeper.Write([] {
        ::usleep(300 * 1000);
        return CopyBytes(5);
    }));
    // Refused while the sleeping write still runs, so after Wait the stored copy holds page 5, not
    // 6.
    EXPECT_FALSE(keeper.Write([] { return CopyBytes(6); }));
    EXPECT_TRUE(keeper.Wait());
    EXPECT_EQ(keeper.Find()->pages.at(0).id, 5);

    // A copy that cannot be made leaves the last one.
    ASSERT_TRUE(keeper.Write([]() -> std::string { throw std::runtime_error("no memory"); }));
    // Wait reports the failed producer and WriteNow reports it at once; neither touches the copy
    // already on disk.
    EXPECT_FALSE(keeper.Wait());
    EXPECT_FALSE(keeper.WriteNow([]() -> std::string { throw std::runtime_error("no memory"); }));
    EXPECT_EQ(keeper.Find()->pages.at(0).id, 5);

    // Removing waits for a write still running.
    ASSERT_TRUE(keeper.Write([] {
        ::usleep(200 * 1000);
        return CopyBytes(7);
    }));
    // Remove returns only after the sleeping write ends, so the file cannot reappear afterwards.
    keeper.Remove();
    EXPECT_FALSE(fs::exists(keeper.Path()));
    EXPECT_EQ(keeper.Find(), std::nullopt);
    // WriteNow writes without the background step, so the copy can be read as soon as it returns.
    EXPECT_TRUE(keeper.WriteNow([] { return CopyBytes(8); }));
    EXPECT_EQ(keeper.Find()->pages.at(0).id, 8);
}

TEST_F(RecoveryKeeperTest, StartOffersTheCopy) {
    enum class TRestore { Works, Stale, Damaged };
    struct Case {
        const char* what;
        const char* fixture;  // nullptr: no copy
        std::optional<TAnswer> answer;
        TRestore restore;
        bool restored;
        bool keptInPlace;
        bool setAside;
        const char* warning;  // start of the warning shown, if any
    } cases[] = {
        {"no copy", nullptr, std::nullopt, TRestore::Works, false, false, false, nullptr},
        {"accepted", "changed.pgr", TAnswer::Yes, TRestore::Works, true, true, false, nullptr},
        {"declined", "changed.pgr", TAnswer::No, TRestore::Works, false, false, true, nullptr},
        {"damaged", "cut.pgr", std::nullopt, TRestore::Works, false, false, true, "回復用ﾃﾞｰﾀが壊れている"},
        {"project file changed", "changed.pgr", TAnswer::Yes, TRestore::Stale, false, false, true,
         "回復用ﾃﾞｰﾀを記録した後に"},
        {"copy does not fit its file", "changed.pgr", TAnswer::Yes, TRestore::Damaged, false, false, true,
         "回復用ﾃﾞｰﾀが壊れている"},
    };
    // Each case starts from its own data folder and keeper, so only that case's fixture can be
    // found or set aside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir data;
        TRecoveryKeeper offered(data.path());
        std::string bytes;
        if (c.fixture) bytes = ReadAll(Fixture(std::string("project/recovery/") + c.fixture));
        if (c.fixture) data.write("Recovery.pgr", bytes);
        questions.Clear();
        if (c.answer) questions.Answer(*c.answer);
        int restoreCalls = 0;
        // The restore callback is expected to run only after a Yes, and each fixture reaching it
        // must carry next id 7. It throws to play a newer project file or a copy that does not
        // fit.
        const bool restored = OfferRecovery(offered, 1700000100, [&](const project::TRecoveryCopy& copy) {
            ++restoreCalls;
            EXPECT_EQ(copy.nextId, 7);
            if (c.restore == TRestore::Stale) throw project::TRecoveryStale("newer file");
            if (c.restore == TRestore::Damaged) throw project::TRecoveryDamaged("does not fit");
        });
        EXPECT_EQ(restored, c.restored);
        // A damaged copy is set aside without asking, so restore is never called for it.
        EXPECT_EQ(restoreCalls, c.answer == TAnswer::Yes ? 1 : 0);
        // Only an accepted and restored copy stays as Recovery.pgr; any other copy present ends up
        // as a single Recovery- file with its bytes unchanged.
        EXPECT_EQ(fs::exists(offered.Path()), c.keptInPlace);
        const std::vector<std::string> aside = SetAsideFiles(data.path());
        ASSERT_EQ(aside.size(), c.setAside ? 1u : 0u);
        if (c.setAside) {
            EXPECT_EQ(ReadAll(data.file(aside[0])), bytes) << "kept whole";
        }

        const auto& asked = questions.Asked();
        size_t next = 0;
        if (c.answer) {
            ASSERT_GT(asked.size(), next);
            // The question names the project path and the time recorded in the copy, with Yes as
            // the default button.
            EXPECT_EQ(asked[next].text, RecoveryQuestionText("/placeholder/site.pgj", 1700000000));
            EXPECT_EQ(asked[next].buttons, platform::TButtons::YesNo);
            EXPECT_EQ(asked[next].defaultButton, TAnswer::Yes);
            ++next;
        }
        // Worked case "project file changed": after Yes, restore throws stale, so two questions
        // appear. The first is the offer; the second is a warning that starts with the case's text
        // and names the set-aside file.
        if (c.warning) {
            ASSERT_GT(asked.size(), next);
            EXPECT_EQ(asked[next].text.rfind(c.warning, 0), 0u) << asked[next].text;
            EXPECT_NE(asked[next].text.find(data.file(aside.at(0))), std::string::npos) << "names where it went";
            ++next;
        }
        // No question beyond those expected was asked.
        EXPECT_EQ(asked.size(), next);
    }
}

TEST_F(RecoveryKeeperTest, QuestionNamesTheProjectAndTheTime) {
    const std::string text = RecoveryQuestionText("/home/taro/site.pgj", 1700000000);
    EXPECT_NE(text.find("/home/taro/site.pgj"), std::string::npos);
    EXPECT_NE(text.find(LocalTimeText(1700000000)), std::string::npos);
    // An empty project path is shown with the untitled marker.
    EXPECT_NE(RecoveryQuestionText("", 1700000000).find("(無題)"), std::string::npos);
    // Two copies set aside within one second keep both.
    dir.write("Recovery.pgr", "one");
    // Both set-asides use the same second; the names must still differ, and each keeps the bytes
    // Recovery.pgr held when it was called.
    const std::string first = keeper.SetAside(1700000000);
    dir.write("Recovery.pgr", "two");
    const std::string second = keeper.SetAside(1700000000);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadAll(first), "one");
    EXPECT_EQ(ReadAll(second), "two");
}

}  // namespace
}  // namespace shell
