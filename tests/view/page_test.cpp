// Loading a page item's record stream into the editor control and writing
// it back: an unedited page comes back byte for byte; damaged, frame and
// unchanged pages are written back only when that is safe and needed.
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "records/cbrd_stream.h"
#include "records/records_dump.h"
#include "support/temp_dir.h"
#include "view_fixture.h"

namespace view_test {
namespace {

using project::TItemFactory;
using project::TItemPage;

std::string GifHeader(int w, int h) {
    std::string g = "GIF89a";
    for (int v : {w, h}) {
        g += static_cast<char>(v & 0xFF);
        g += static_cast<char>(v >> 8);
    }
    return g + std::string(3, '\0');
}

class PageTest : public ViewTest {
protected:
    testing_support::TempDir dir;
    TItemFactory factory;
    TItemPage* page = nullptr;
    int32_t imageId = 0;
    platform::TScriptedQuestions questions;
    platform::TServices saved;

    void SetUp() override {
        saved = platform::InstallServices({&questions});
        project::TItemHome* home = factory.NewHome();
        home->SetName("site");
        home->SetUrl("http://example.jp/");
        page = factory.NewPage(home);
        page->SetName("index.html");
        project::TItemImage* image = factory.NewImage(home);
        image->SetName("logo.gif");
        image->SetSourcePathRaw(dir.write("logo.gif", GifHeader(40, 20)));
        imageId = image->Id();
        control->Factory = &factory;
    }
    void TearDown() override { platform::InstallServices(saved); }

    // A page of every element the control builds, with its settings.
    void RichPage(TPageBuilder& b) {
        auto head = std::make_unique<commands::TCbrdHead>(&b.List());
        head->BaseFontSize = 4;
        head->Text = 0x123456;
        head->BgColor = 0xEEFFEE;
        head->Title = common::Utf8ToSjis("表紙");
        head->HeadExtras = "<META NAME=\"x\" CONTENT=\"y\">";
        head->BodyAttrs = "onload=\"f()\"";
        head->Charset = "Shift_JIS";
        head->LeftMargin = 4;
        head->TopMargin = 6;
        b.List().Add(std::move(head));
        b.Text("ソ表 plain ");
        b.Text("bold", 0x01, 5);
        auto linked = std::make_unique<commands::TCbrdChar>(&b.List());
        linked->Code = 'L';
        linked->MutableLink().Url = "http://example.com/x.html";
        linked->MutableLink().Target = "_top";
        linked->Color = 0x0000FF;
        linked->SetFontName(common::Utf8ToSjis("ＭＳ 明朝"));
        b.List().Add(std::move(linked));
        // The rows of one paragraph carry its attributes on every return.
        b.Paragraph(12, 1, 4, document::bkBreak).Text("after a break").Paragraph(12, 1, 4, document::bkClearAll);
        b.Image(imageId, 5, 0, 0).Mark("top").Paragraph(12, 1, 4);
        b.Rule(1, -50, 3).Paragraph(1, 0, 2);
        auto tag = std::make_unique<commands::TCbrdTag>(&b.List());
        tag->Text = "<!-- kept -->";
        b.List().Add(std::move(tag));
        b.Text("end").End(9, 0, 1);
    }
};

TEST_F(PageTest, AnUneditedPageIsWrittenBackByteForByte) {
    TPageBuilder rich;
    RichPage(rich);
    TPageBuilder plain;
    plain.Head().Text("one").End();
    for (TPageBuilder* b : {&rich, &plain}) {
        page->body = b->Stream();
        auto c = std::make_unique<THtmlControl>(metrics, &host);
        c->Factory = &factory;
        c->LoadPage(page->Id());
        c->SetViewWidth(416);
        c->SavePage();
        // Records first, for a readable difference; then the bytes.
        EXPECT_EQ(commands::DumpStoredRecords(page->body, commands::kCbrdDataVersion),
                  commands::DumpRecords(b->List()));
        EXPECT_EQ(page->body, b->Stream());
        EXPECT_FALSE(c->PageChanged);
    }
    EXPECT_TRUE(questions.Asked().empty());
}

TEST_F(PageTest, LoadingBuildsTheTreeAndTakesTheSettings) {
    TPageBuilder rich;
    RichPage(rich);
    page->body = rich.Stream();
    control->LoadPage(page->Id());
    control->SetViewWidth(416);
    EXPECT_EQ(control->Body->ChildCount(), 5);
    EXPECT_EQ(control->Settings.BaseFontSize, 4);
    EXPECT_EQ(control->Settings.BgColor, 0xEEFFEE);
    EXPECT_EQ(control->Head.Title, common::Utf8ToSjis("表紙"));
    EXPECT_EQ(control->Body->InsetX(), 4);
    EXPECT_EQ(Row(2).ParagraphType(), 12);
    EXPECT_EQ(Row(2).ListLevel(), 1);
    EXPECT_EQ(At(2, 0).Class(), document::TGlyphClass::Img);
    EXPECT_EQ(At(2, 0).Width(), 40);  // the picture's own size from the file
    // The anchor made a mark item of the page.
    const auto marks = factory.Children(page);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->Name(), "top");
    // The caret stands on the first leaf and nothing is selected.
    EXPECT_EQ(control->Current, &At(0, 0));
    EXPECT_FALSE(control->HasSelection());
}

TEST_F(PageTest, ElementsWhoseItemsAreGoneAreSkipped) {
    TPageBuilder b;
    b.Head().Text("a").Image(9999, 5, 10, 10).Text("b").End();
    page->body = b.Stream();
    control->LoadPage(page->Id());
    EXPECT_EQ(Text(), "ab\r\n");
}

TEST_F(PageTest, AFramePanelMakesNoAnchorsAndNeverWritesBack) {
    TPageBuilder b;
    b.Head().Text("a").Mark("here").Text("b").End();
    const std::string stored = b.Stream();
    page->body = stored;
    control->FrameContent = true;
    control->LoadPage(page->Id());
    EXPECT_EQ(Row(0).ChildCount(), 3);
    EXPECT_TRUE(factory.Children(page).empty());
    control->MarkChanged();
    control->ClosePage();
    EXPECT_EQ(page->body, stored);
}

TEST_F(PageTest, ClosingWritesBackOnlyAChangedPage) {
    TPageBuilder b;
    b.Head().Text("abc").End();
    page->body = b.Stream();
    int projectChanges = 0;
    control->OnProjectChanged = [&] { ++projectChanges; };
    control->LoadPage(page->Id());
    // A stand-in for what is stored, to see whether closing writes.
    page->body = "untouched";
    control->ClosePage();
    EXPECT_EQ(page->body, "untouched");
    Row(0).Insert(0, std::make_unique<document::TChar>(*control, 'X'));
    control->MarkChanged();
    EXPECT_EQ(projectChanges, 1);
    control->ClosePage();
    TCbrdList back;
    ASSERT_TRUE(back.LoadFromStream(page->body));
    EXPECT_EQ(back.PlainText(), "Xabc\r\n");
    // Written once: the flag is clear again.
    page->body = "untouched";
    control.reset();
    EXPECT_EQ(page->body, "untouched");
}

TEST_F(PageTest, ADamagedPageLoadsWhatIsReadableAndKeepsItWithTheEdits) {
    TPageBuilder b;
    b.Head().Text("readable text").Break();
    for (int i = 0; i < 200; ++i) b.Text("more ");
    b.End();
    std::string raw = b.List().SaveToBytes();
    raw.resize(raw.size() * 2 / 3);  // cut in the middle of the records
    const std::string damaged = commands::CompressRecordStream(raw);
    page->body = damaged;
    control->LoadPage(page->Id());
    ASSERT_EQ(questions.Asked().size(), 1u);
    EXPECT_EQ(questions.Asked()[0].text,
              "index.html\r\n\r\nﾃﾞｰﾀが壊れています\r\n正常な部分だけ読み込みます");
    const std::string text = Text();
    EXPECT_EQ(text.rfind("readable text\r\nmore more ", 0), 0u) << text;
    // Unedited, the damaged stream stays as it was.
    control->ClosePage();
    EXPECT_EQ(page->body, damaged);
    // Edited, what was read is written back with the edit.
    Row(0).Insert(0, std::make_unique<document::TChar>(*control, '!'));
    control->MarkChanged();
    control->ClosePage();
    TCbrdList back;
    ASSERT_TRUE(back.LoadFromStream(page->body));
    EXPECT_EQ(common::SjisToUtf8(back.PlainText()), "!" + text);
}

TEST_F(PageTest, AnUnknownCharsetKeepsItsNameAndReadsAsShiftJis) {
    TPageBuilder b;
    b.Head(0xFFFFFF, "x-unknown").Text("ソ").End();
    page->body = b.Stream();
    control->LoadPage(page->Id());
    EXPECT_EQ(control->Settings.CodePage, 932);
    EXPECT_EQ(Text(), "ソ\r\n");
    control->SavePage();
    EXPECT_EQ(page->body, b.Stream());
}

}  // namespace
}  // namespace view_test
