// The upload image dialog offscreen, with scripted answers: the homes and
// their marks, the page choice, the removal question, the message list, a
// refused folder ending the output and "中断(&A)"; and the uploader
// commands of the file list.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <filesystem>

#include "platform/shell.h"
#include "publish/publish_fixture.h"
#include "publish/ui/form_ftp.h"
#include "publish/ui/publish_commands.h"
#include "support/qt_application.h"

namespace {

namespace fs = std::filesystem;
using platform::TAnswer;
using publish::ui::TFormFtp;
using publish_test::Sjis;

// The members are built before the constructor body runs; the body clears the remembered page
// choice, which is static, so the choice one test stores on close does not carry over to the next
// test.
class FormFtp : public ::testing::Test {
protected:
    // The Qt application must exist before any dialog is built.
    FormFtp() {
        testing_support::TestApplication();
        settings.programFolder = "/nowhere/";
        TFormFtp::RememberedChoice() = 0;
    }
    publish_test::TServicesScope services;
    publish_test::TSite site;
    publish::TImageSettings settings;

    // A second home with its own output folder.
    project::TItemHome* SecondHome(const std::string& name) {
        // The new home is made in the same factory, so the dialog lists it after the fixture's
        // home.
        project::TItemHome* home = site.factory.NewHome();
        home->SetName(Sjis(name));
        home->outputFolder = site.dir.file("out-" + name);
        fs::create_directories(home->outputFolder);
        return home;
    }
    // Each row's visible text, from top to bottom.
    static std::vector<std::string> Rows(QListWidget* list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text().toStdString());
        return rows;
    }
};

TEST_F(FormFtp, WritesTheCheckedHomesAndKeepsMarksAndChoiceOnClose) {
    site.Page("index.html", "one");
    project::TItemHome* second = SecondHome("二番目");
    project::TItemPage* other = site.Page("other.html", "two", second);
    // flagC 0 makes the second home start unchecked in the dialog.
    second->flagC = 0;
    {
        TFormFtp dialog(site.factory, settings);
        EXPECT_EQ(Rows(dialog.ListHome), (std::vector<std::string>{"site (" + site.home->outputFolder + ")",
                                                                   "二番目 (" + second->outputFolder + ")"}));
        EXPECT_EQ(dialog.ListHome->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(dialog.ListHome->item(1)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(dialog.RadioChanged->isChecked());
        EXPECT_FALSE(dialog.btnAbort->isEnabled());
        // With the changed-pages choice, only the checked home's page is written, and the
        // unchecked home's folder stays empty.
        EXPECT_TRUE(dialog.btnOutputClick());
        EXPECT_TRUE(fs::exists(site.Out("index.html")));
        EXPECT_FALSE(fs::exists(second->outputFolder + "/other.html"));
        EXPECT_EQ(dialog.LabelStatus->text(), "FTPｲﾒｰｼﾞ出力が完了しました") << "the end is told";

        // "すべてｸﾘｱ", then the second home only, all pages.
        for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
            // The button is found by its caption; after the click no home is checked until the
            // second home is checked below.
            if (b->text() == QString::fromUtf8("すべてｸﾘｱ")) b->click();
        }
        dialog.ListHome->item(1)->setCheckState(Qt::Checked);
        dialog.RadioAll->setChecked(true);
        // index.html is removed so that its absence after the output shows the first home was
        // skipped.
        fs::remove(site.Out("index.html"));
        EXPECT_TRUE(dialog.btnOutputClick());
        EXPECT_FALSE(fs::exists(site.Out("index.html")));
        EXPECT_TRUE(fs::exists(second->outputFolder + "/other.html"));
        // Writing a page clears its needs-output mark.
        EXPECT_FALSE(other->GetNeedsOutput());
        // Closing with this button stores the check marks and the choice, and the checks after the
        // block read them.
        dialog.btnClose->click();
    }
    // The check states are stored back into flagC, 0 for the now unchecked first home and 1 for
    // the second; choice 1 is the all-pages radio, which the new dialog shows checked.
    EXPECT_EQ(site.home->flagC, 0);
    EXPECT_EQ(second->flagC, 1);
    EXPECT_EQ(TFormFtp::RememberedChoice(), 1);
    TFormFtp again(site.factory, settings);
    EXPECT_TRUE(again.RadioAll->isChecked());
}

TEST_F(FormFtp, AsksBeforeRemovingAndListsMessages) {
    site.Page("全角.html");
    project::TItemFile* gone = site.File("gone.gif", "x");
    fs::remove(gone->GetSourcePath());
    site.dir.write("out/left-over-ui.html", "old");
    // Answers are used in order: the No refuses the removal at the first output, and the Yes waits
    // for the second output.
    services.questions.Answer(TAnswer::No).Answer(TAnswer::Yes);
    TFormFtp dialog(site.factory, settings);
    // The output still succeeds with one warning and one error listed, and the leftover file is
    // kept.
    EXPECT_TRUE(dialog.btnOutputClick());
    EXPECT_TRUE(fs::exists(site.Out("left-over-ui.html")));
    ASSERT_EQ(services.questions.Asked().size(), 1u);
    EXPECT_EQ(services.questions.Asked()[0].caption, "未使用ﾌｧｲﾙの削除");
    EXPECT_EQ(services.questions.Asked()[0].defaultButton, TAnswer::No) << "Enter keeps the files";
    EXPECT_EQ(Rows(dialog.ListMessage),
              (std::vector<std::string>{"警告【全角.html】：ﾌｧｲﾙ名(またはﾌｫﾙﾀﾞ名)に全角文字が使われています",
                                        "ｴﾗｰ【gone.gif】：参照ﾌｧｲﾙが見つかりません"}));
    // The list starts afresh with each output.
    EXPECT_TRUE(dialog.btnOutputClick());
    // The queued Yes lets the second output remove the leftover file.
    EXPECT_FALSE(fs::exists(site.Out("left-over-ui.html")));
    // Two rows rather than four, because the list is cleared before each output.
    EXPECT_EQ(dialog.ListMessage->count(), 2);
    EXPECT_EQ(dialog.LabelStatus->text(), "FTPｲﾒｰｼﾞ出力が終了しました (ﾒｯｾｰｼﾞを確認してください)");
    // The gauge returns to zero once the output ends.
    EXPECT_EQ(dialog.Gauge->value(), 0);
}

TEST_F(FormFtp, ARefusedFolderEndsTheWholeOutput) {
    // The first home's empty folder is refused before the second home is reached, so not even the
    // second home's page is written.
    site.home->outputFolder = "";
    project::TItemHome* second = SecondHome("second");
    site.Page("p.html", "x", second);
    TFormFtp dialog(site.factory, settings);
    EXPECT_FALSE(dialog.btnOutputClick());
    // The warning is the only text shown; nothing else is asked.
    EXPECT_EQ(services.questions.Texts(), std::vector<std::string>{"\"site\" ﾎｰﾑの出力先ﾃﾞｨﾚｸﾄﾘが指定されていません"});
    EXPECT_FALSE(fs::exists(second->outputFolder + "/p.html"));
    EXPECT_EQ(dialog.LabelStatus->text(), "FTPｲﾒｰｼﾞ出力が終了しました (ﾒｯｾｰｼﾞを確認してください)");
}

TEST_F(FormFtp, AbortStopsTheOutputAndOnlyItWorksMeanwhile) {
    // Thirty pages keep the output running long enough for the queued timer to fire during it.
    for (int i = 0; i < 30; ++i) site.Page("p" + std::to_string(i) + ".html");
    TFormFtp dialog(site.factory, settings);
    bool othersDisabled = false;
    // No other event loop runs in this test, so the zero-delay timer can only fire inside
    // btnOutputClick while it processes events.
    QTimer::singleShot(0, &dialog, [&] {
        othersDisabled = dialog.Running() && !dialog.btnOutput->isEnabled() && !dialog.btnClose->isEnabled() &&
                         !dialog.ListHome->isEnabled() && dialog.btnAbort->isEnabled();
        dialog.reject();  // closing is refused while it runs
        dialog.btnAbort->click();
    });
    // An aborted output returns false and writes fewer than the thirty pages.
    EXPECT_FALSE(dialog.btnOutputClick());
    EXPECT_TRUE(othersDisabled);
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.LabelStatus->text(), "FTPｲﾒｰｼﾞ出力を中断しました");
    EXPECT_TRUE(dialog.btnOutput->isEnabled());
    int written = 0;
    for (int i = 0; i < 30; ++i) written += fs::exists(site.Out("p" + std::to_string(i) + ".html"));
    EXPECT_LT(written, 30);
}

// The shell records program starts instead of launching them; the destructor puts back the
// services that were installed before.
class UploaderCommands : public FormFtp {
protected:
    platform::TRecordingShell shell;
    platform::TServices previous;
    publish::TUploaderStart start;

    UploaderCommands() {
        previous = platform::InstallServices({nullptr, nullptr, &shell});
        // The uploader is a file that only has to exist; the shell records its start together with
        // the arguments.
        start.program = site.dir.write("bin/skyferry", "#!/bin/sh\n");
        start.settingsPath = site.dir.file("cfg/Skyferry.ini");
        start.image = settings;
    }
    ~UploaderCommands() override { platform::InstallServices(previous); }
};

TEST_F(UploaderCommands, UpdateAsksFirstAndAllHomesStopAtTheFirstFailure) {
    SecondHome("second");
    services.questions.Answer(TAnswer::Cancel);
    // Cancel at the first question gives false, and nothing is started.
    EXPECT_FALSE(publish::ui::FtpUpdate(start, site.factory, *site.home, {}));
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_EQ(services.questions.Asked()[0].text, "FTP自動更新を開始します");
    EXPECT_EQ(services.questions.Asked()[0].buttons, platform::TButtons::OkCancel);

    services.questions.Answer(TAnswer::Ok);
    // The argument is "-a" followed by the home's name.
    EXPECT_TRUE(publish::ui::FtpUpdate(start, site.factory, *site.home, {}));
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].args, std::vector<std::string>{"-asite"});

    shell.calls.clear();
    services.questions.Answer(TAnswer::Ok);
    // The count of homes started, here two, in the factory's order.
    EXPECT_EQ(publish::ui::FtpUpdateAll(start, site.factory, {}), 2);
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].args, std::vector<std::string>{"-asecond"});

    // Without the uploader: the first home's question, then nothing more.
    fs::remove(start.program);
    shell.calls.clear();
    services.questions.Clear();
    services.questions.Answer(TAnswer::Ok).Answer(TAnswer::No);
    EXPECT_EQ(publish::ui::FtpUpdateAll(start, site.factory, {}), 0);
    EXPECT_EQ(services.questions.Asked().size(), 2u);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(UploaderCommands, AutomaticOutputReportsInTheStatusAndStopsOnEscape) {
    for (int i = 0; i < 20; ++i) site.Page("p" + std::to_string(i) + ".html");
    // With autoFtp set, the output runs first and the uploader starts after it.
    start.autoFtp = true;
    std::vector<std::string> texts;
    std::vector<int> percents;
    publish::ui::TStatusSink sink{[&texts](const std::string& t) { texts.push_back(t); },
                                  [&percents](int p) { percents.push_back(p); }};
    EXPECT_TRUE(publish::ui::RunAutoUpdateWithStatus(start, site.factory, *site.home, sink));
    // The status shows the escape hint and is cleared at the end; the percentages reach 100 and
    // end at 0.
    EXPECT_EQ(texts, (std::vector<std::string>{"ESCで中断", ""}));
    EXPECT_EQ(percents.back(), 0);
    EXPECT_NE(std::find(percents.begin(), percents.end(), 100), percents.end());

    // Escape pressed while it runs: no uploader.
    for (int i = 0; i < site.factory.Count(); ++i) site.factory.Items(i)->SetNeedsOutput(true);
    shell.calls.clear();
    QWidget focus;
    focus.show();
    // The timer sends Escape to a shown widget during the run; the run then returns false and
    // starts no uploader.
    QTimer::singleShot(0, &focus, [&focus] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&focus, &press);
    });
    EXPECT_FALSE(publish::ui::RunAutoUpdateWithStatus(start, site.factory, *site.home, sink));
    EXPECT_TRUE(shell.calls.empty());
}

}  // namespace
