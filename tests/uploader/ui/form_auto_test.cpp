// The automatic window running a whole profile offscreen against a real
// FTP server: the site arrives, the run ends with Close enabled, Abort and
// closing the window stop it safely, and dial-up failures end it properly.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "common/fileutil.h"
#include "uploader/ui/form_auto.h"
#include "uploader/ui/form_login.h"
#include "uploader/ui/uploader_ui_fixture.h"
#include "uploader/ui/window_position.h"

namespace uploader::ui::testing {
namespace {

// Matches a substring anywhere in the pane's whole plain text, so a hit can sit in any line of the
// log, including in the middle of a longer line.
bool Contains(const QPlainTextEdit* pane, const char* text) { return pane->toPlainText().contains(QString::fromUtf8(text)); }

class AutoWindow : public UploaderWindowTest {
protected:
    // Always writes index.html and sub/a.txt, then adds f2.bin up to f(files-1).bin of 2000 bytes
    // each; Site(8) adds six, f2 to f7, for eight files in all, while the default of 2 adds none.
    void Site(int files = 2) {
        local.write("index.html", "<p>home</p>\n");
        local.write("sub/a.txt", "a\n");
        for (int i = 2; i < files; ++i) local.write("f" + std::to_string(i) + ".bin", std::string(2000, 'x'));
    }
    // Shows the window and waits for its run to end; `during` runs on each
    // new action line.
    std::unique_ptr<TFormAuto> Run(std::function<void(TFormAuto&)> during = nullptr) {
        // The window is built before it is shown, so the log hook below is in place before any
        // action line can be written.
        auto window = std::make_unique<TFormAuto>(*context);
        if (during) {
            TFormAuto* w = window.get();
            // The window is the connection's context, so the hook goes away with the window; it
            // fires on every text change, which is why callers guard their one-time actions with a
            // flag.
            QObject::connect(w->MemoLog(), &QPlainTextEdit::textChanged, w, [w, during] { during(*w); });
        }
        window->show();
        // EXPECT rather than ASSERT, so the window still comes back after a timeout and the
        // caller's own checks report what state it was left in.
        EXPECT_TRUE(WaitUntil([&] { return window->Finished(); }));
        return window;
    }
};

TEST_F(AutoWindow, WholeRunPublishesTheSiteAndWaitsWithCloseEnabled) {
    Site();
    auto window = Run();
    EXPECT_TRUE(window->Succeeded());
    EXPECT_TRUE(Remote("index.html"));
    EXPECT_TRUE(Remote("sub/a.txt"));
    EXPECT_EQ(window->Status()->text(), QString::fromUtf8("終了"));
    EXPECT_TRUE(window->CloseButton()->isEnabled());
    EXPECT_FALSE(window->AbortButton()->isEnabled());
    // With "AutoExit" off the window stays visible after the run ends.
    EXPECT_TRUE(window->isVisible());  // "AutoExit" off
    EXPECT_TRUE(Contains(window->Log(), ">>>>>Home:開始("));
    EXPECT_TRUE(Contains(window->Log(), ">>>>>Home:終了("));
    EXPECT_TRUE(Contains(window->MemoLog(), "\"/index.html\" をｱｯﾌﾟﾛｰﾄﾞ"));
    // The password never shows in the trace.
    EXPECT_TRUE(Contains(window->Log(), ">> PASS ****"));
    EXPECT_FALSE(Contains(window->Log(), "PASS pass"));
    // The transfer record of the host lands in the data folder.
    EXPECT_TRUE(common::FileExists(data.file("127.0.0.1.log")));
    // A successful run must raise no question or message box at all.
    EXPECT_TRUE(questions.Asked().empty());
}

// "確認": the window lists what the run would do and sends nothing; "実行"
// then does it.
TEST_F(AutoWindow, CheckListsTheRunWithoutChangingTheServerAndRunDoesIt) {
    Site();
    remote.write("stale.txt", "old\n");
    // Started in preview mode, so the first run only lists its actions.
    TFormAuto window(*context, nullptr, TFormAuto::TStart::Preview);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.Finished(); }));
    EXPECT_TRUE(Contains(window.MemoLog(), "確認のみ"));
    EXPECT_TRUE(Contains(window.MemoLog(), "\"/index.html\" をｱｯﾌﾟﾛｰﾄﾞ (新規)"));
    EXPECT_TRUE(Contains(window.MemoLog(), "ﾃﾞｨﾚｸﾄﾘ \"/sub\" を作成"));
    EXPECT_TRUE(Contains(window.MemoLog(), "ﾌｧｲﾙ \"/stale.txt\" を削除"));
    // The upload was only listed: the file is absent, and the stale remote file the preview said
    // it would delete is still there.
    EXPECT_FALSE(Remote("index.html"));
    EXPECT_TRUE(Remote("stale.txt"));
    EXPECT_EQ(window.Status()->text(), QString::fromUtf8("確認終了"));
    EXPECT_TRUE(window.isVisible());
    // ASSERT, because the second half of the test clicks this button.
    ASSERT_TRUE(window.RunButton()->isEnabled());
    EXPECT_TRUE(window.CheckButton()->isEnabled());
    EXPECT_TRUE(window.CloseButton()->isEnabled());

    // The same window object runs for real after the preview; the remote checks below show that
    // this time the files arrive.
    window.RunButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return window.Finished(); }));
    EXPECT_TRUE(window.Succeeded());
    EXPECT_TRUE(Remote("index.html"));
    EXPECT_TRUE(Remote("sub/a.txt"));
}

TEST_F(AutoWindow, AutoExitAndRestrictedRunsCloseTheWindow) {
    Site();
    // AutoExit on: the window hides itself once the run ends.
    Common("AutoExit", "1");
    auto window = Run();
    EXPECT_TRUE(window->Succeeded());
    EXPECT_FALSE(window->isVisible());

    Common("AutoExit", "0");
    // Points "upload0" at one local file, giving a restricted run of a single file that the key
    // describes as happening once.
    Profile("upload0", local.file("index.html"));  // one run only, then gone
    auto restricted = Run();
    EXPECT_FALSE(restricted->isVisible());
    // The profile section itself survives the run.
    EXPECT_FALSE(context->Settings().ReadSection("Home").empty());
    // "gone" is only the default of the read, so getting it back proves the "upload0" key was
    // removed after its one run.
    EXPECT_EQ(context->Settings().ReadString("Home", "upload0", "gone"), "gone");
}

TEST_F(AutoWindow, RunLogReplacesTheLastOneAndHidesThePassword) {
    Site();
    Common("LogSave", "1");
    // A previous log with content the new run must not keep.
    common::WriteFileAtomic(data.file("log.txt"), "previous run\r\n");
    auto window = Run();
    ASSERT_TRUE(window->Succeeded());
    const std::string log = testing_support::ReadAll(data.file("log.txt"));
    // rfind at position 0 is a prefix test: the log must begin with the profile header line.
    EXPECT_EQ(log.rfind("[Profile]Home\r\n// IniFile\r\n", 0), 0u) << log;
    // The old content is gone, so the log is replaced rather than appended to.
    EXPECT_EQ(log.find("previous run"), std::string::npos);
    EXPECT_NE(log.find(">> PASS ****"), std::string::npos);
    EXPECT_EQ(log.find("PASS pass"), std::string::npos);
    EXPECT_NE(log.find("== Dir"), std::string::npos);
}

TEST_F(AutoWindow, MissingLocalFolderIsReportedAndTheRunFails) {
    // The local folder points below the test folder at a path that was never created.
    Profile("Local", local.path() + "/missing/");
    auto window = Run();
    EXPECT_FALSE(window->Succeeded());
    EXPECT_TRUE(Contains(window->Log(), "接続できません"));
    // Even a failed run leaves Close enabled so the window can be left.
    EXPECT_TRUE(window->CloseButton()->isEnabled());
}

class SlowAutoWindow : public AutoWindow {
protected:
    // Every upload waits a little, so that the window is pumped mid-run.
    std::vector<std::string> Faults() const override { return {"delay-reply=STOR:150"}; }
};

TEST_F(SlowAutoWindow, AbortInTheMiddleStopsBetweenFiles) {
    Site(8);
    // Clicks Abort as soon as any upload line shows in the action log; the hook keeps firing on
    // later lines, so it may click more than once.
    auto window = Run([](TFormAuto& w) {
        if (w.MemoLog()->toPlainText().contains(QString::fromUtf8("をｱｯﾌﾟﾛｰﾄﾞ"))) w.AbortButton()->click();
    });
    EXPECT_FALSE(window->Succeeded());
    int arrived = 0;
    // Counts how many of the six extra files f2 to f7 reached the server.
    for (int i = 2; i < 8; ++i) arrived += Remote("f" + std::to_string(i) + ".bin") ? 1 : 0;
    // Fewer than all six means the run stopped before the end of the list.
    EXPECT_LT(arrived, 6);
    // An aborted run ends with the same status text and end line as a normal one.
    EXPECT_EQ(window->Status()->text(), QString::fromUtf8("終了"));
    EXPECT_TRUE(window->CloseButton()->isEnabled());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Contains(window->Log(), ">>>>>Home:終了("));
}

TEST_F(SlowAutoWindow, ClosingDuringTheRunStopsItAndClosesAfterwards) {
    Site(8);
    bool closedWhileRunning = false;
    auto window = Run([&](TFormAuto& w) {
        // Acts once, on the first upload line; the flag stops the hook from closing again on later
        // log lines.
        if (!w.MemoLog()->toPlainText().contains(QString::fromUtf8("をｱｯﾌﾟﾛｰﾄﾞ")) || closedWhileRunning) return;
        closedWhileRunning = true;
        w.close();
        // The engine is still below us: the window must stay.
        EXPECT_TRUE(w.isVisible());
    });
    ASSERT_TRUE(closedWhileRunning);
    // By the time Run returns the run is over, and it did not finish successfully.
    EXPECT_FALSE(window->Running());
    EXPECT_FALSE(window->Succeeded());
    // The requested close takes effect only after the run has ended.
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
}

TEST_F(SlowAutoWindow, EscapeNeitherStopsTheRunNorClosesTheWindow) {
    Site(4);
    const auto pressEscape = [](TFormAuto& w) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers the key press at once, inside the hook, while the run is still going.
        QApplication::sendEvent(&w, &escape);
    };
    bool pressedWhileRunning = false;
    auto window = Run([&](TFormAuto& w) {
        if (pressedWhileRunning || !w.MemoLog()->toPlainText().contains(QString::fromUtf8("をｱｯﾌﾟﾛｰﾄﾞ"))) return;
        pressedWhileRunning = true;
        pressEscape(w);
        EXPECT_TRUE(w.isVisible());
    });
    ASSERT_TRUE(pressedWhileRunning);
    // Escape had no effect on the run: with Site(4) both extra files f2 and f3 arrive.
    EXPECT_TRUE(window->Succeeded());  // the run went on to the end
    for (int i = 2; i < 4; ++i) EXPECT_TRUE(Remote("f" + std::to_string(i) + ".bin"));
    // Escape after the run is over leaves the window open as well.
    pressEscape(*window);
    EXPECT_TRUE(window->isVisible());  // only "閉じる" ends it
    window->CloseButton()->click();
    EXPECT_FALSE(window->isVisible());
}

// --- where the window opens --------------------------------------------------

TEST(WindowPlace, KeepsAReachableTitleBarAndMovesAnUnreachableOneOntoThePrimaryScreen) {
    // Primary screen at the origin, 1920 by 1080; the second screen lies directly to its right,
    // from x 1920 to 3199.
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1280, 1024);
    // Each case gives a frame and whether PlaceOnScreen must return it unchanged.
    const struct {
        const char* name;
        QRect frame;
        bool kept;
    } cases[] = {
        {"inside the primary screen", {100, 100, 560, 420}, true},
        {"on the second screen", {2000, 50, 560, 420}, true},
        {"across both screens", {1700, 100, 560, 420}, true},
        {"mostly off to the left, title bar still grabbable", {-480, 100, 560, 420}, true},
        {"title bar above every screen", {100, -5, 560, 420}, false},
        {"far to the right of every screen", {5000, 100, 560, 420}, false},
        {"below every screen", {100, 1100, 560, 420}, false},
        {"only a sliver of the title bar", {-550, 100, 560, 420}, false},
        {"larger than the primary screen, off it", {-4000, -4000, 3000, 2000}, false},
    };
    // Worked edge: {-480, 100, 560, 420} runs from x -480 to 79, leaving 80 pixels of title bar on
    // screen, so it is kept; {-550, ...} ends at x 9, leaving only 10 pixels, so it is moved.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The arguments are the frame, every screen's rectangle, and the primary screen to fall
        // back on.
        const QRect placed = PlaceOnScreen(c.frame, {left, right}, left);
        if (c.kept) {
            EXPECT_EQ(placed, c.frame);
        } else {
            // A moved frame lies wholly inside the primary screen.
            EXPECT_TRUE(left.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                                << placed.height();
            EXPECT_GE(placed.top(), 24);  // its title bar too
            // The width is kept unless it exceeds the primary screen: for the 3000-wide case,
            // min(3000, 1920) gives 1920.
            EXPECT_EQ(placed.width(), std::min(c.frame.width(), left.width()));
        }
    }
}

TEST_F(UploaderWindowTest, AutomaticWindowOpensOnScreenWhereverItWasLastClosed) {
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    {
        // Batch mode here, so the window does not start on its own.
        context->batch = true;
        TFormAuto window(*context);
        window.setGeometry(primary.left() + 30, primary.top() + 40, 300, 200);
        // Closing stores the geometry in the settings, which is what the next window reads.
        window.close();  // remembers its place
    }
    // A fresh window opens at exactly the stored place and size.
    EXPECT_EQ(TFormAuto(*context).geometry(), QRect(primary.left() + 30, primary.top() + 40, 300, 200));
    // -9000 on both axes is a place no current screen covers, so the next window must be pulled
    // onto the primary screen.
    Common("TFormAutoLeft", "-9000");  // a screen that is gone
    Common("TFormAutoTop", "-9000");
    const QRect placed = TFormAuto(*context).geometry();
    EXPECT_TRUE(primary.contains(placed.topLeft())) << placed.x() << "," << placed.y();
    // The stored size is kept while the position changes.
    EXPECT_EQ(placed.size(), QSize(300, 200));
}

// --- dial-up ------------------------------------------------------------------

TEST_F(AutoWindow, DialUpFailureEndsTheRunBeforeAnyConnection) {
    Site();
    Common("RasCon", "Provider");  // the system lists no such entry
    Common("AutoExit", "1");
    auto window = Run();
    EXPECT_FALSE(window->Succeeded());
    EXPECT_TRUE(Shown("ダイアルアップ接続に失敗しました"));
    // The server never received a single command: the run ended before connecting.
    EXPECT_TRUE(server->commands().empty());
    EXPECT_FALSE(Remote("index.html"));
    EXPECT_TRUE(window->CloseButton()->isEnabled());
    EXPECT_FALSE(window->AbortButton()->isEnabled());
    EXPECT_FALSE(window->isVisible());  // "-a" with "AutoExit" still ends
    // No dial is attempted when the entry is missing from the system's list.
    EXPECT_EQ(dialup.dials, 0);
}

// Columns: whether the entry exists, whether it is connected beforehand, whether dialing works,
// the "RasDis" setting, the reply to the hang-up question, then the expected run result, dial and
// hang-up counts, and the final connection state.
TEST_F(AutoWindow, DialUpBranches) {
    const struct {
        const char* name;
        bool known;
        bool connectedBefore;
        bool dialSucceeds;
        const char* rasDis;
        std::optional<platform::TAnswer> answer;  // to "切断しますか？"
        bool runs;
        int dials;
        int hangUps;
        bool connectedAfter;
    } cases[] = {
        {"dials, stays", true, false, true, "0", {}, true, 1, 0, true},
        {"dials, hangs up", true, false, true, "1", {}, true, 1, 1, false},
        {"already connected: no second dial", true, true, true, "1", {}, true, 0, 1, false},
        {"dial fails: hung up again", true, false, false, "1", {}, false, 1, 1, false},
        {"asks, Yes hangs up", true, false, true, "2", platform::TAnswer::Yes, true, 1, 1, false},
        {"asks, No stays", true, false, true, "2", platform::TAnswer::No, true, 1, 0, true},
        {"unknown entry", false, false, true, "1", {}, false, 0, 0, false},
    };
    Site();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh double per case, so the dial and hang-up counts start at zero.
        dialup = TDialupDouble();
        // "Other" is always listed; only the known cases add "Provider", the entry the settings
        // ask for.
        dialup.entries = {"Other"};
        if (c.known) dialup.entries.push_back("Provider");
        dialup.connected = c.connectedBefore;
        dialup.connectedEntry = "Provider";
        dialup.dialSucceeds = c.dialSucceeds;
        // Cleared per case, so the Shown checks see only this case's messages, and the queued
        // answer is used by this case alone.
        questions.Clear();
        if (c.answer) questions.Answer(*c.answer);
        Common("RasCon", "Provider");
        Common("RasDis", c.rasDis);
        auto window = Run();
        // Site files are already on the server after the first case, but each case is judged by
        // its own window's result and counters.
        EXPECT_EQ(window->Succeeded(), c.runs);
        EXPECT_EQ(Contains(window->Log(), ">>>>>Home:開始("), c.runs);
        EXPECT_EQ(dialup.dials, c.dials);
        EXPECT_EQ(dialup.hangUps, c.hangUps);
        EXPECT_EQ(dialup.connected, c.connectedAfter);
        EXPECT_EQ(Shown("ダイアルアップ接続に失敗しました"), !c.runs);
        // The hang-up question appears only in the cases that supply an answer, which are the
        // "RasDis" 2 ones.
        EXPECT_EQ(Shown("ダイアルアップ接続を切断しますか？"), c.answer.has_value());
        EXPECT_TRUE(window->CloseButton()->isEnabled());
    }
}

}  // namespace
}  // namespace uploader::ui::testing

namespace uploader::ui::testing {
namespace {

// "自動更新" of the profile dialog: the profile and common settings are
// saved, the run takes place, and the dialog comes back afterwards.
TEST_F(UploaderWindowTest, ProfileDialogRunsTheAutomaticWindowAndComesBack) {
    local.write("index.html", "<p>home</p>\n");
    context->batch = true;  // the window closes by itself at the end
    TFormLogin dialog(*context);
    dialog.show();
    dialog.ComboCall()->setEditText("Home");
    dialog.LoadProfile("Home");
    // Empty proxy, so the connection goes straight to the test server.
    dialog.ComboProxy()->setEditText("");
    // The upload check right after this call relies on it returning only once the automatic run
    // has ended.
    dialog.OpenWindow(true);
    EXPECT_TRUE(Remote("index.html"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(context->profile, "Home");
    // The dialog saved the common settings before the run.
    EXPECT_EQ(context->Settings().ReadString("Common", "DefHost", ""), "0");
    // The profile now holds the test server's host.
    EXPECT_EQ(context->Settings().ReadString("Home", "Host", ""), testing_support::FtpServer::kHost);
}

}  // namespace
}  // namespace uploader::ui::testing
