#include "project/ui/form_item_prop.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "common/fileutil.h"
#include "common/errors.h"
#include "common/inifile.h"
#include "list_test_support.h"
#include "project/messages.h"
#include "support/temp_dir.h"

namespace project::ui {
namespace {

using list_test::Sjis;
using list_test::TServicesScope;
using list_test::TSite;
using platform::TAnswer;

QString U(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string Text(const QLabel* label) { return label->text().toStdString(); }

class ItemPropTest : public ::testing::Test {
protected:
    TServicesScope services;
    TSite site;
    testing_support::TempDir dir;
};

TEST_F(ItemPropTest, ChecksRunInOrderAndTheFirstFailureKeepsTheDialogOpen) {
    TItemFolder* folder = site.docs;
    TFormItemProp dialog(site.f, folder, false);
    dialog.nameEdit->setText("bad:name");
    dialog.urlEdit->setText("http://elsewhere.example.jp/docs/");
    EXPECT_FALSE(dialog.Apply());
    // The name failed: the address was neither asked about nor set.
    EXPECT_EQ(services.questions.Texts(), std::vector<std::string>{msg::kBadNameChars});
    EXPECT_EQ(folder->UrlField(), "");
    EXPECT_EQ(folder->Name(), "docs");

    // A folder's own address is normally left empty: No keeps the dialog.
    services.questions.Clear();
    dialog.nameEdit->setText("  docs2  ");
    services.questions.Answer(TAnswer::No);
    EXPECT_FALSE(dialog.Apply());
    EXPECT_EQ(folder->Name(), "docs2");  // set before the address check
    EXPECT_EQ(folder->UrlField(), "");
    ASSERT_EQ(services.questions.Asked().size(), 1u);
    EXPECT_EQ(services.questions.Asked()[0].buttons, platform::TButtons::YesNo);

    services.questions.Answer(TAnswer::Yes);
    EXPECT_TRUE(dialog.Apply());
    EXPECT_EQ(folder->UrlField(), "http://elsewhere.example.jp/docs/");
    EXPECT_TRUE(dialog.AddressChanged());
    EXPECT_TRUE(site.project.IsChanged());
}

TEST_F(ItemPropTest, NewPageNamesTakeTheExtensionOfTheSetting) {
    const struct {
        int pageExt;
        const char* typed;
        const char* stored;
    } cases[] = {
        {2, "about", "about.htm"}, {2, "about.", "about.htm"}, {2, "about.txt", "about.txt"},
        {1, "about", "about.html"}, {0, "about", "about"},
    };
    for (const auto& c : cases) {
        shell::Settings().pageExt = c.pageExt;
        TItemPage* page = site.f.NewPage(site.docs);
        TFormItemProp dialog(site.f, page, true);
        dialog.nameEdit->setText(c.typed);
        ASSERT_TRUE(dialog.Apply()) << c.typed;
        EXPECT_EQ(page->Name(), c.stored) << c.pageExt << " " << c.typed;
        site.f.DeleteItem(page);
    }
    // An unnamed new page starts with the setting's name.
    shell::Settings().pageExt = 2;
    TItemPage* page = site.f.NewPage(site.docs);
    TFormItemProp dialog(site.f, page, true);
    EXPECT_EQ(dialog.nameEdit->text().toStdString(), "newpage.htm");
}

TEST_F(ItemPropTest, HomeAddressOutputFolderAndUploaderSettings) {
    std::string used = dir.write("Out/index.html", "old");
    std::string ini = dir.file("Skyferry.ini");
    site.home->outputFolder = dir.file("out");  // another folder: names are case-sensitive
    TFormItemProp dialog(site.f, site.home, false);
    dialog.SetUploaderIniPath(ini);

    dialog.urlEdit->setText("http://www.example.jp");
    EXPECT_FALSE(dialog.Apply());
    EXPECT_EQ(services.questions.Texts(), std::vector<std::string>{"URLはｽﾗｯｼｭ\"/\"で終わるように入力してください"});

    // A folder that already holds files asks, even when only the case of
    // its name differs from the current one.
    services.questions.Clear();
    dialog.urlEdit->setText("http://www.example.jp/site/");
    dialog.sourceEdit->setText(U(dir.file("Out")));
    services.questions.Answer(TAnswer::No);
    EXPECT_FALSE(dialog.Apply());
    ASSERT_EQ(services.questions.Asked().size(), 1u);
    EXPECT_NE(services.questions.Asked()[0].text.find("[出力先]に指定されたﾌｫﾙﾀﾞには既にﾌｧｲﾙが存在します"),
              std::string::npos);
    EXPECT_EQ(site.home->outputFolder, dir.file("out"));

    dialog.hostEdit->setText("ftp.example.jp");
    dialog.overwriteCombo->setCurrentIndex(2);
    dialog.checkDateCheck->setChecked(true);
    dialog.deleteCombo->setCurrentIndex(2);
    services.questions.Answer(TAnswer::Yes);
    EXPECT_TRUE(dialog.Apply());
    EXPECT_EQ(site.home->outputFolder, dir.file("Out"));
    EXPECT_EQ(site.home->UrlField(), "http://www.example.jp/site/");
    EXPECT_EQ(site.home->host, "ftp.example.jp");
    EXPECT_EQ(site.home->overwriteMode, 2);
    EXPECT_EQ(site.home->deleteMode, 2);
    EXPECT_TRUE(dialog.AddressChanged());
    EXPECT_EQ(common::TIniFile(ini).ReadString("site", "CheckDate", ""), "1");
    EXPECT_EQ(common::ReadFileBytes(used), "old");
}

TEST_F(ItemPropTest, HomeNamesTheUploaderFileCannotHoldAreRefused) {
    TItemHome* home = site.f.NewHome();
    for (const char* name : {"Common", "common", "[x]", "a]b", "two\nlines"}) {
        EXPECT_THROW(home->SetName(name), common::TUserError) << name;
    }
    // "ー" carries a "[" byte as its second half: still a good name.
    EXPECT_NO_THROW(home->SetName(Sjis("ホームページ")));
    EXPECT_NO_THROW(home->SetName("Commons"));
}

TEST_F(ItemPropTest, SeveralRowsChangeOnlyWhatTheUserTouched) {
    TItemFile* a = site.f.NewFile(site.docs);
    TItemFile* b = site.f.NewFile(site.docs);
    TItemFile* c = site.f.NewFile(site.docs);
    a->SetExcluded(true);
    a->SetPermission(0x755);
    b->SetPermission(0x644);
    c->SetPermission(0);
    {
        TFormItemProp untouched(site.f, std::vector<TItem*>{a, b, c});
        EXPECT_EQ(untouched.excludedCheck->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(untouched.permissionCheck->checkState(), Qt::PartiallyChecked);
        ASSERT_TRUE(untouched.Apply());
    }
    EXPECT_TRUE(a->Excluded());
    EXPECT_FALSE(b->Excluded());
    EXPECT_EQ(a->Permission(), 0x755);
    EXPECT_EQ(b->Permission(), 0x644);
    EXPECT_EQ(c->Permission(), 0);

    // Other+write ticked: only items with permissions and not excluded.
    {
        TFormItemProp dialog(site.f, std::vector<TItem*>{a, b, c});
        dialog.permissionBits[7]->setCheckState(Qt::Checked);
        ASSERT_TRUE(dialog.Apply());
    }
    EXPECT_EQ(a->Permission(), 0x755);
    EXPECT_EQ(b->Permission(), 0x646);
    EXPECT_EQ(c->Permission(), 0);

    // The mark cleared for all; then every permission cleared.
    {
        TFormItemProp dialog(site.f, std::vector<TItem*>{a, b, c});
        dialog.excludedCheck->setCheckState(Qt::Unchecked);
        dialog.permissionCheck->setCheckState(Qt::Unchecked);
        ASSERT_TRUE(dialog.Apply());
    }
    EXPECT_FALSE(a->Excluded());
    EXPECT_EQ(a->Permission(), 0);
    EXPECT_EQ(b->Permission(), 0);
}

TEST_F(ItemPropTest, OneItemPermissionsStartFromTheUsualModes) {
    TFormItemProp folderDialog(site.f, site.docs, false);
    folderDialog.permissionCheck->click();
    EXPECT_EQ(folderDialog.PermissionValue(), kFolderPermission);
    EXPECT_EQ(folderDialog.permissionGroups[0]->text().toStdString(), "Owner = 7");
    EXPECT_EQ(folderDialog.permissionGroups[2]->text().toStdString(), "Other = 5");
    ASSERT_TRUE(folderDialog.Apply());
    EXPECT_EQ(site.docs->Permission(), 0x755);

    TFormItemProp pageDialog(site.f, site.page, false);
    pageDialog.permissionCheck->click();
    EXPECT_EQ(pageDialog.PermissionValue(), kFilePermission);
    pageDialog.permissionCheck->click();
    EXPECT_EQ(pageDialog.PermissionValue(), 0);
}

TEST_F(ItemPropTest, SizeThreadAddsUpTheTreeAndStopsWhenTheDialogCloses) {
    for (int i = 0; i < 2; ++i) {
        TItemFile* file = site.f.NewFile(site.img);
        file->SetName("f" + std::to_string(i));
        file->SetSourcePath(dir.write("f" + std::to_string(i), std::string(i == 0 ? 1000 : 3000, 'x')));
    }
    {
        TFormItemProp dialog(site.f, site.home, false);
        EXPECT_EQ(Text(dialog.sizeLabel), "計算する");
        dialog.StartSizeCalculation();
        dialog.WaitForSize();
        EXPECT_EQ(Text(dialog.sizeLabel), "3.91KB (4,000 ﾊﾞｲﾄ)");
        EXPECT_EQ(Text(dialog.timeLabel), "2秒(28.8kbps)   1秒(33.6kbps)\r\n1秒(56kbps)   1秒(64kbps)");
    }
    // Closing while the walk runs: the thread is stopped and waited for.
    for (int i = 0; i < 3000; ++i) site.f.NewFile(site.docs)->SetName("n" + std::to_string(i));
    auto* dialog = new TFormItemProp(site.f, site.home, false);
    dialog->StartSizeCalculation();
    EXPECT_TRUE(dialog->SizeRunning());
    delete dialog;
    SUCCEED();
}

}  // namespace
}  // namespace project::ui

namespace project::ui {
namespace {

// Every label with an access key names the field it leads to; one without
// would show its "&" as text ("出力先(&O)：" on a home's page).
TEST_F(ItemPropTest, LabelsWithAccessKeysLeadToTheirFields) {
    TItem* image = site.f.NewOfKind(TItemKind::Image, site.img);
    image->SetName("a.gif");
    for (TItem* item : std::vector<TItem*>{site.home, site.docs, site.page, image, site.link}) {
        SCOPED_TRACE(list_test::Utf8(item->Name()));
        TFormItemProp dialog(site.f, item, false);
        int withKeys = 0;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            const QString text = label->text();
            if (!text.contains('&') || text.contains("&&")) continue;
            ++withKeys;
            EXPECT_NE(label->buddy(), nullptr) << text.toStdString();
        }
        EXPECT_GT(withKeys, 0);
    }
}

}  // namespace
}  // namespace project::ui
