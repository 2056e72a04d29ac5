// The link dialog: what it starts with for a value, what its panels show,
// and what OK gives or refuses.
#include <gtest/gtest.h>

#include <fstream>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include "commands/command.h"
#include "commands/command_layer.h"
#include "list_test_support.h"
#include "platform/doubles/fixed_canvas.h"
#include "project/ui/form_link.h"
#include "records/cbrd_list.h"
#include "support/temp_dir.h"
#include "view/html_control.h"

using namespace project;
using project::ui::TFormLink;

namespace {

// Fixture for the link dialog tests: each test gets its own services scope and item factory, with
// one home holding two pages. The dialog is opened from page, and other is the page it links to.
class FormLinkTest : public ::testing::Test {
protected:
    // Records the questions, warnings and file choosers the dialog raises, and replays queued
    // replies; tests read them through services.questions.
    list_test::TServicesScope services;
    TItemFactory factory;
    TItemPage* page = nullptr;
    TItemPage* other = nullptr;

    void SetUp() override {
        TItemHome* home = factory.NewHome();
        home->SetName("site");
        home->SetUrl("http://example.jp/");
        home->mail = "owner@example.jp";
        page = factory.NewPage(home);
        page->SetName("index.html");
        other = factory.NewPage(home);
        other->SetName("other.html");
    }

    // Builds the value handed to Init and compared with Result(). The target is always "_blank",
    // so a link that comes back from OK untouched compares equal; the i-mode test clears it,
    // because the dialog shows no target panel there.
    static commands::TLinkStyle Link(int32_t id, const std::string& url, const std::string& anchor = {}) {
        commands::TLinkStyle v;
        v.ItemId = id;
        v.Url = url;
        v.Anchor = anchor;
        v.Target = "_blank";
        return v;
    }
};

// An item link with anchor "sec" opens on the Item choice with the mark and target panels shown.
// The access key box is disabled because SetImode was never called, and OK returns a value equal
// to the one given to Init.
TEST_F(FormLinkTest, AnItemLinkComesBackUnchangedThroughOk) {
    TFormLink dialog(factory);
    dialog.SetOwnerPage(page);
    dialog.Init(Link(other->Id(), "", "sec"));
    TLinkFields f = dialog.Fields();
    EXPECT_EQ(f.choice, TLinkChoice::Item);
    EXPECT_EQ(f.itemId, other->Id());
    EXPECT_FALSE(dialog.MarkPanel()->isHidden());
    EXPECT_FALSE(dialog.TargetPanel()->isHidden());
    EXPECT_FALSE(dialog.AccessKeyBox()->isEnabled());
    // Every field is valid here, so accept() closes with Accepted. The missing-address test shows
    // accept() refusing instead.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result(), Link(other->Id(), "", "sec"));
}

// A closed page offers the anchors its stored body holds, in page order.
TEST_F(FormLinkTest, TheMarksOfAClosedPageComeFromItsBody) {
    // The body is built from records, so the dialog must read the anchors out of the stored bytes
    // of a page it has not loaded: a mark, a character, a second mark, a character, then a return
    // that ends the body.
    commands::TCbrdList records;
    for (const char* name : {"top", "\x95\x5C"}) {  // "表": its trail byte is a backslash
        auto mark = std::make_unique<commands::TCbrdMark>(&records);
        mark->Name = name;
        records.Add(std::move(mark));
        auto ch = std::make_unique<commands::TCbrdChar>(&records);
        ch->Code = 'a';
        records.Add(std::move(ch));
    }
    records.Add(std::make_unique<commands::TCbrdReturn>(&records));
    // SaveToStream turns the records into the page's stored body; other is never opened in a
    // control.
    other->body = records.SaveToStream();
    TFormLink dialog(factory);
    dialog.SetOwnerPage(page);
    dialog.Init(Link(other->Id(), "", "sec"));
    // The combo box has no accessor, so it is found as a child of the mark panel.
    auto* marks = dialog.MarkPanel()->findChild<QComboBox*>();
    ASSERT_NE(marks, nullptr);
    QStringList names;
    for (int i = 0; i < marks->count(); ++i) names << marks->itemText(i);
    // The names keep body order, and the second is compared after conversion to Unicode.
    EXPECT_EQ(names, (QStringList{"top", QString::fromUtf8("表")}));
    EXPECT_EQ(marks->currentText(), "sec") << "the link's own anchor stays";
}

// Runs once for the Address choice and once for Mail. Each pass builds a new dialog on a web link
// and clears the address field. OK must then leave the dialog open and raise the warning that
// matches the choice.
TEST_F(FormLinkTest, MissingAddressesKeepTheDialogOpenWithTheirWarning) {
    struct TCase {
        TLinkChoice choice;
        std::string warning;
    } cases[] = {{TLinkChoice::Address, kPickAddress}, {TLinkChoice::Mail, kEnterMail}};
    for (const TCase& c : cases) {
        TFormLink dialog(factory);
        dialog.SetOwnerPage(page);
        // The address field starts with text so that clearing it leaves a field that is really
        // empty. The choice is switched only after that.
        dialog.Init(Link(0, "http://a.example/"));
        dialog.AddressEdit()->clear();
        dialog.SetChoice(c.choice);
        if (c.choice == TLinkChoice::Mail) {
            // An empty mail field starts with the home's address.
            EXPECT_EQ(dialog.Fields().mail, "owner@example.jp");
            dialog.MailEdit()->clear();
        }
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Questions pile up across both passes because services is never cleared, so only the
        // latest text is checked for this pass's warning.
        ASSERT_FALSE(services.questions.Texts().empty());
        EXPECT_NE(services.questions.Texts().back().find(c.warning), std::string::npos);
    }
}

// SetImode comes before SetOwnerPage and Init. A tel: address is read as the Phone choice. In this
// mode the target panel is hidden and the access key box is enabled.
TEST_F(FormLinkTest, InImodeANumberLinkHasNoTargetButAnAccessKey) {
    TFormLink dialog(factory);
    dialog.SetImode();
    dialog.SetOwnerPage(page);
    commands::TLinkStyle tel = Link(0, "tel:0120");
    // The target is emptied and key '5' added so that tel matches exactly what the dialog returns
    // in this mode.
    tel.Target.clear();
    tel.LinkAccessKey.push_back('5');
    dialog.Init(tel);
    EXPECT_EQ(dialog.Fields().choice, TLinkChoice::Phone);
    EXPECT_TRUE(dialog.TargetPanel()->isHidden());
    EXPECT_TRUE(dialog.AccessKeyBox()->isEnabled());
    dialog.accept();
    // The whole value comes back unchanged, including the empty target and the access key.
    EXPECT_EQ(dialog.Result(), tel);
}

TEST_F(FormLinkTest, ImportFillsTheAddressFromAChosenFileStartingWhereTheSiteIs) {
    testing_support::TempDir dir;
    const std::string existing = dir.file("photo.gif");
    // A real .gif file, so the first case names a file that exists.
    std::ofstream(existing) << "GIF89a";
    struct TCase {
        const char* what;
        std::string homeUrl, field;
        std::string folder;  // where the chooser starts
        const char* filter;  // its first entry
    } cases[] = {
        {"local site, file named", "file://" + dir.path() + "/", "file://" + existing, dir.path() + "/",
         "すべてのﾌｧｲﾙ (*.gif;*.jpg;*.png)"},
        {"local site, no such file", "file://" + dir.path() + "/", "file:///nowhere/x.html", dir.path() + "/",
         "全てのﾌｧｲﾙ (*.*)"},
        {"web site", "http://example.jp/", "", QDir::homePath().toStdString() + "/", "ｲﾝﾀｰﾈｯﾄ ｼｮｰﾄｶｯﾄ (*.url)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Root() of the page is the home, whose URL changes before each dialog is built, so Init
        // sees the new URL.
        static_cast<TItemHome*>(page->Root())->SetUrl(c.homeUrl);
        TFormLink dialog(factory);
        dialog.SetOwnerPage(page);
        dialog.Init(Link(0, c.field));
        // Clearing first leaves exactly this case's chooser in Asked(), as the size check below
        // expects.
        services.questions.Clear();
        // The queued path contains a space. The expected address keeps that space as it is.
        services.questions.Reply(dir.path() + "/chosen file.html");
        dialog.ImportAddress();
        ASSERT_EQ(services.questions.Asked().size(), 1u);
        EXPECT_EQ(services.questions.Asked()[0].folder, c.folder);
        // rfind with position 0 matches only at the start, so this checks that the filter list
        // begins with the expected entry. On failure the full filter string is printed.
        EXPECT_EQ(services.questions.Asked()[0].filter.rfind(c.filter, 0), 0u) << services.questions.Asked()[0].filter;
        EXPECT_EQ(dialog.AddressEdit()->text().toStdString(), "file://" + dir.path() + "/chosen file.html");
    }
    // Cancel leaves the field alone.
    TFormLink dialog(factory);
    dialog.SetOwnerPage(page);
    dialog.Init(Link(0, "http://kept.example/"));
    // A reply of nullopt stands for cancelling the chooser.
    services.questions.Reply(std::nullopt);
    dialog.ImportAddress();
    EXPECT_EQ(dialog.AddressEdit()->text(), "http://kept.example/");
}

// ---------------------------------------------------------------- applying the value

class ApplyLinkTest : public FormLinkTest {
protected:
    // Fixed metrics give the control a known layout without a real screen.
    platform::TFixedMetrics metrics;
    std::unique_ptr<view::THtmlControl> control;

    // Gives the owner page a stored body of "hello" followed by a return, then opens it in an
    // editing control. Factory is set before LoadPage, which is given only the page id.
    void SetUp() override {
        FormLinkTest::SetUp();
        commands::InstallCommands();
        // This record list is built with the page's id, unlike the one in the closed-page test.
        commands::TCbrdList records(page->Id());
        for (char c : std::string("hello")) {
            auto ch = std::make_unique<commands::TCbrdChar>(&records);
            ch->Code = static_cast<uint8_t>(c);
            records.Add(std::move(ch));
        }
        auto end = std::make_unique<commands::TCbrdReturn>(&records);
        end->BreakKind = 0;
        records.Add(std::move(end));
        page->body = records.SaveToStream();
        control = std::make_unique<view::THtmlControl>(metrics);
        control->Factory = &factory;
        control->LoadPage(page->Id());
    }
    // Makes the glyph at offset to the current one, then starts the selection at from and extends
    // it to to. For example, Select(1, 4) links offsets 1, 2 and 3, which is the range the apply
    // test checks.
    void Select(int from, int to) {
        document::TGlyph* a = control->GlyphAtOffset(from);
        document::TGlyph* b = control->GlyphAtOffset(to);
        control->SetCurrent(b);
        control->Select(a, false);
        control->Select(b, true);
    }
};

// Applying the value to offsets 1 to 3 links exactly those glyphs and leaves one undoable command
// with the link caption, and the page is marked changed. Applying the same value again, or
// applying with only a caret, adds nothing, so the count stays 1, and undoing removes the link.
TEST_F(ApplyLinkTest, TheDialogsValueBecomesOneUndoableStepOnlyWhenItChangesSomething) {
    const commands::TLinkStyle value = Link(other->Id(), "", "sec");
    Select(1, 4);
    ASSERT_TRUE(project::ui::ApplyLinkCommand(*control, value));
    for (int offset = 0; offset < 5; ++offset) {
        const bool inside = offset >= 1 && offset < 4;
        // Prints the offset on failure. For example, offset 0 and offset 4 must stay unlinked.
        EXPECT_EQ(control->GlyphAtOffset(offset)->GetLink() == value, inside) << offset;
    }
    EXPECT_EQ(control->Commands->UndoCaption(), "  [ﾘﾝｸ設定]");
    EXPECT_TRUE(control->PageChanged);
    // The same value again, or a caret without a selection: no command.
    EXPECT_FALSE(project::ui::ApplyLinkCommand(*control, value));
    control->CollapseSelection();
    EXPECT_FALSE(project::ui::ApplyLinkCommand(*control, Link(0, "http://example.jp/x.html")));
    EXPECT_EQ(control->Commands->Count(), 1);
    control->Commands->Undo();
    EXPECT_FALSE(control->GlyphAtOffset(2)->IsLinked());
}

}  // namespace
