// The file list's uploader commands reach the publishing code: "FTPﾛｸﾞｲﾝ"
// on the tree's home writes its profile and starts (or looks for) the
// uploader with "-m<home>"; "FTP自動更新" asks first.
#include <gtest/gtest.h>

#include <QAction>
#include <QTreeView>

#include "common/inifile.h"
#include "project/ui/form_list.h"
#include "project/ui/item_models.h"
#include "project/ui/list_test_support.h"
#include "publish/uploader_profile.h"
#include "support/temp_dir.h"

namespace {

using platform::TAnswer;

QAction* ActionNamed(QWidget& window, const char* caption) {
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == QString::fromUtf8(caption)) return action;
    }
    return nullptr;
}

TEST(FileListUploaderCommands, LoginWritesTheProfileAndStartsTheUploader) {
    list_test::TServicesScope services;
    list_test::TSite site;
    testing_support::TempDir out;
    site.home->outputFolder = out.path();
    project::ui::TFormList list(site.project);
    list.show();
    list.Tree()->setCurrentIndex(list.TreeModel().IndexOf(site.home));
    list.FocusTree();
    list.UpdateCommandStates();

    QAction* login = ActionNamed(list, "FTPﾛｸﾞｲﾝ(&F)...");
    QAction* update = ActionNamed(list, "FTP自動更新(&A)");
    ASSERT_NE(login, nullptr);
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(login->isEnabled());
    services.questions.Answer(TAnswer::No);  // in case the uploader is not built
    login->trigger();
    common::TIniFile ini(publish::UploaderSettingsPath());
    EXPECT_EQ(ini.ReadString("site", "Local", ""), out.path() + "/");
    const bool started = !services.shell.calls.empty();
    if (started) {
        EXPECT_EQ(services.shell.calls[0].what, "StartProgram");
        EXPECT_EQ(services.shell.calls[0].args, std::vector<std::string>{"-msite"});
    } else {
        ASSERT_EQ(services.questions.Asked().size(), 1u);
        EXPECT_EQ(services.questions.Asked()[0].text.rfind("Skyferry.exe が見つかりません", 0), 0u);
    }

    services.shell.calls.clear();
    services.questions.Clear();
    services.questions.Answer(TAnswer::Cancel);
    update->trigger();
    EXPECT_EQ(services.questions.Texts(), std::vector<std::string>{"FTP自動更新を開始します"});
    EXPECT_TRUE(services.shell.calls.empty());

    // Not a home: the commands are off.
    list.Tree()->setCurrentIndex(list.TreeModel().IndexOf(site.docs));
    list.UpdateCommandStates();
    EXPECT_FALSE(login->isEnabled());
    EXPECT_FALSE(update->isEnabled());
}

}  // namespace
