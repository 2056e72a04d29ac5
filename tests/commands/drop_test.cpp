// File-list items dropped on the editor control: which drops are taken,
// what the drop menu offers, and what each chosen entry puts in the page.
#include <optional>
#include <tuple>

#include "commands/command.h"
#include "commands/command_layer.h"
#include "commands/html_drop.h"
#include "document/table.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "support/temp_dir.h"
#include "view/view_fixture.h"

namespace view_test {
namespace {

using view::TDropMenuState;

// A host whose drop menu answers a scripted tag and remembers what it offered.
class TMenuHost : public TRecordingHost {
public:
    int answer = -1;
    std::vector<TDropMenuState> offered;
    std::vector<document::TPoint> at;
    int ShowDropMenu(document::TPoint p, const TDropMenuState& state) override {
        offered.push_back(state);
        at.push_back(p);
        return answer;
    }
};

std::string Gif(int w, int h) {
    std::string g = "GIF89a";
    for (int v : {w, h}) {
        g += static_cast<char>(v & 0xFF);
        g += static_cast<char>(v >> 8);
    }
    return g + std::string(3, '\0');
}

// A site with a page, an image, a sound, a folder and an address in the
// URL folder; a page "abc" / "de" open in the control with the real commands.
class DropTest : public ViewTest {
protected:
    testing_support::TempDir dir;
    project::TItemFactory factory;
    platform::TScriptedQuestions questions;
    platform::TServices saved;
    TMenuHost menu;
    view::TCommandLayer previousLayer = view::CommandLayer();
    int32_t pageId = 0, imageId = 0, soundId = 0, folderId = 0, urlId = 0;

    void SetUp() override {
        saved = platform::InstallServices({&questions});
        commands::InstallCommands();
        project::TItemHome* home = factory.NewHome();
        home->SetName("site");
        home->SetUrl("http://example.jp/");
        project::TItemPage* page = factory.NewPage(home);
        page->SetName("index.html");
        pageId = page->Id();
        project::TItemPage* other = factory.NewPage(home);
        other->SetName(common::Utf8ToSjis("案内.html"));
        other->SetComment(common::Utf8ToSjis("ご案内"));
        otherId = other->Id();
        project::TItemImage* image = factory.NewImage(home);
        image->SetName("logo.gif");
        image->SetSourcePathRaw(dir.write("logo.gif", Gif(40, 20)));
        imageId = image->Id();
        soundId = factory.NewSound(home)->Id();
        folderId = factory.NewFolder(home)->Id();
        urlId = factory.TakeUrl("http://example.com/x.html", project::TItemKind::File)->Id();

        control = std::make_unique<THtmlControl>(metrics, &menu);
        control->Factory = &factory;
        control->PageItem = pageId;
        TPageBuilder b;
        b.Head().Text("abc").Paragraph().Text("de").End();
        page->body = b.Stream();
        control->LoadPage(pageId);
        control->SetViewWidth(416);
        original = control->SaveToStream();
        Put(0, 0);
    }
    void TearDown() override {
        control.reset();
        view::InstallCommandLayer(previousLayer);
        platform::InstallServices(saved);
    }
    int32_t otherId = 0;
    std::string original;

    void Put(int row, int child) {
        control->SetCurrent(&At(row, child));
        control->Select(&At(row, child), false);
    }
    document::TPoint PointOf(int row, int child) {
        const TGlyph& g = At(row, child);
        return {g.AbsoluteLeft() + 1, g.AbsoluteTop() + 2};
    }
    bool Drop(int32_t id, int row, int child) { return view::DropItems(*control, {id}, PointOf(row, child)); }
    void UndoAll() {
        while (control->Commands->CanUndo()) control->Commands->Undo();
    }
};

TEST_F(DropTest, OnlyOneItemThatIsNotAFolderIsTaken) {
    menu.answer = view::dtUrl;
    struct Case {
        std::vector<int32_t> ids;
        bool taken;
    } cases[] = {
        {{pageId}, true},           {{imageId}, true},        {{soundId}, true},
        {{urlId}, true},            {{folderId}, false},      {{pageId, imageId}, false},
        {{}, false},                {{99999}, false},         {{factory.UrlFolder()->Id()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids.empty() ? -1 : c.ids.front());
        EXPECT_EQ(view::CanDropItems(*control, c.ids), c.taken);
        const size_t menus = menu.offered.size();
        const bool done = view::DropItems(*control, c.ids, PointOf(0, 1));
        EXPECT_EQ(done, c.taken);
        EXPECT_EQ(menu.offered.size(), menus + (c.taken ? 1 : 0));
        UndoAll();
    }
    EXPECT_EQ(control->SaveToStream(), original);
    // A frame panel and a control without a page take nothing.
    control->FrameContent = true;
    EXPECT_FALSE(view::CanDropItems(*control, {pageId}));
}

TEST_F(DropTest, TheMenuOffersWhatFitsTheItemAndThePlace) {
    struct Case {
        const char* what;
        int32_t* id;
        bool images, comments;
    } cases[] = {
        {"page", &otherId, false, true},
        {"image", &imageId, true, true},
        {"sound", &soundId, false, true},
        {"address", &urlId, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menu.offered.clear();
        ASSERT_FALSE(Drop(*c.id, 1, 1));  // cancelled
        ASSERT_EQ(menu.offered.size(), 1u);
        EXPECT_EQ(menu.offered[0].ItemId, *c.id);
        EXPECT_EQ(menu.offered[0].Images, c.images);
        EXPECT_EQ(menu.offered[0].Comments, c.comments);
        EXPECT_FALSE(menu.offered[0].TableBackgrounds);  // not in a cell
        EXPECT_EQ(menu.at[0].x, PointOf(1, 1).x);
        EXPECT_EQ(menu.at[0].y, PointOf(1, 1).y);
    }
    // The caret went to the drop point even though the menu was cancelled.
    EXPECT_EQ(control->Current, &At(1, 1));
    EXPECT_EQ(control->SaveToStream(), original);
}

TEST_F(DropTest, EachEntryPutsItsPartOfTheItemAtTheDropPoint) {
    struct Case {
        const char* what;
        int32_t* id;
        int tag;
        const char* text;   // the first row afterwards
        bool linked;        // the inserted part links to the item
        int undos;          // commands it ran
    } cases[] = {
        {"name", &otherId, view::dtName, "a案内.htmlbc", false, 1},
        {"name and link", &otherId, view::dtNameLink, "a案内.htmlbc", true, 2},
        {"comment", &otherId, view::dtComment, "aご案内bc", false, 1},
        {"comment and link", &otherId, view::dtCommentLink, "aご案内bc", true, 2},
        {"address", &urlId, view::dtUrl, "ahttp://example.com/x.htmlbc", false, 1},
        {"address and link", &urlId, view::dtUrlLink, "ahttp://example.com/x.htmlbc", true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menu.answer = c.tag;
        ASSERT_TRUE(Drop(*c.id, 0, 1));
        const std::string text = Text();
        EXPECT_EQ(text.substr(0, text.find('\r')), c.text);
        const int inserted = static_cast<int>(common::ToCodes(common::Utf8ToSjis(c.text)).size()) - 3;
        for (int i = 0; i < Row(0).ChildCount() - 1; ++i) {
            const bool inside = i >= 1 && i < 1 + inserted;
            EXPECT_EQ(At(0, i).GetLink().ItemId, inside && c.linked ? *c.id : 0) << i;
        }
        for (int i = 0; i < c.undos; ++i) control->Commands->Undo();
        EXPECT_FALSE(control->Commands->CanUndo());
        EXPECT_EQ(control->SaveToStream(), original);
    }
}

TEST_F(DropTest, ImagesGoInAsImagesAndCanBeLinked) {
    for (int tag : {view::dtImage, view::dtImageLink}) {
        SCOPED_TRACE(tag);
        menu.answer = tag;
        ASSERT_TRUE(Drop(imageId, 1, 1));
        EXPECT_EQ(Text().substr(Text().find('\n') + 1, 1), "d");
        const TGlyph& image = At(1, 1);
        ASSERT_EQ(image.Class(), document::TGlyphClass::Img) << LayoutDump(*control);
        EXPECT_EQ(image.GetLink().ItemId, tag == view::dtImageLink ? imageId : 0);
        EXPECT_EQ(At(1, 0).GetLink().ItemId, 0);
        UndoAll();
        EXPECT_EQ(control->SaveToStream(), original);
    }
}

// "ｵﾌﾞｼﾞｪｸﾄ": an embedded object showing the item, as large as its picture;
// the insert and the settings are two steps, as from the insert menu.
TEST_F(DropTest, TheObjectEntryPutsInAnObjectForTheItem) {
    for (auto [id, width, height] : {std::tuple{imageId, 40, 20}, std::tuple{soundId, 0, 0}}) {
        SCOPED_TRACE(id);
        menu.answer = view::dtObject;
        ASSERT_TRUE(Drop(id, 1, 1));
        const TGlyph& object = At(1, 1);
        ASSERT_EQ(object.Class(), document::TGlyphClass::Embed) << LayoutDump(*control);
        EXPECT_EQ(object.ItemId(), id);
        EXPECT_EQ(object.SpecifiedSize().Width, width);
        EXPECT_EQ(object.SpecifiedSize().Height, height);
        EXPECT_EQ(control->Current, &At(1, 2));  // the caret stays after it
        EXPECT_EQ(control->Commands->Position(), 2);
        UndoAll();
        EXPECT_EQ(control->SaveToStream(), original);
    }
}

TEST_F(DropTest, AnEntryTheMenuHadDisabledDoesNothing) {
    // A host that answers an image entry for a page, or the page
    // background for a sound, gets no change.
    for (auto [id, tag] : {std::pair{otherId, int(view::dtImage)}, std::pair{soundId, int(view::dtPageBackground)},
                           std::pair{urlId, int(view::dtCommentLink)}, std::pair{otherId, 42}}) {
        menu.answer = tag;
        EXPECT_FALSE(Drop(id, 0, 1));
    }
    EXPECT_EQ(control->SaveToStream(), original);
    EXPECT_FALSE(control->Commands->CanUndo());
}

TEST_F(DropTest, ThePageBackgroundEntryMarksThePageChanged) {
    menu.answer = view::dtPageBackground;
    ASSERT_TRUE(Drop(imageId, 0, 1));
    EXPECT_EQ(control->Head.BackgroundItem, imageId);
    EXPECT_TRUE(control->PageChanged);
    EXPECT_NE(control->SaveToStream(), original);
}

TEST_F(DropTest, DroppingOnASelectionLinksItWithoutTheMenu) {
    // "ab" already links to an address with a target frame.
    control->Select(&At(0, 0), false);
    control->Select(&At(0, 2), true);
    commands::TLinkStyle before;
    before.Url = "http://example.com/#top";
    before.Target = "_top";
    view::TCommandArgs args;
    args.Link = &before;
    control->ExecuteCommand(view::cmLink, args);
    const std::string linked = control->SaveToStream();
    control->SetCurrent(&At(0, 1));
    ASSERT_TRUE(control->IsSelected(At(0, 1)));
    ASSERT_TRUE(Drop(otherId, 0, 1));
    EXPECT_TRUE(menu.offered.empty());
    // The selection ends before "c"; the target frame stays, the address goes.
    for (int i = 0; i < 3; ++i) {
        const commands::TLinkStyle link = At(0, i).GetLink();
        EXPECT_EQ(link.ItemId, i < 2 ? otherId : 0) << i;
        EXPECT_EQ(link.Url, "") << i;
        EXPECT_EQ(link.Target, i < 2 ? "_top" : "") << i;
    }
    EXPECT_EQ(Text().substr(0, 3), "abc");
    control->Commands->Undo();
    EXPECT_EQ(control->SaveToStream(), linked);
}

// A page "x", then a table of one cell "in" (within a table of its own
// as the page shows it), then "y".
void TablePage(TPageBuilder& b) {
    b.Head().Text("x");
    auto table = std::make_unique<commands::TCbrdTable>(&b.List());
    table->Width = 200;
    table->Border = 2;
    b.List().Add(std::move(table));
    auto cell = std::make_unique<commands::TCbrdCell>(&b.List());
    cell->NewRow = 1;
    cell->BgColor = 0x00FF00;
    b.List().Add(std::move(cell));
    b.Text("in").End(document::kParagraphCellDefault);
    b.Text("y").End();
}

TEST_F(DropTest, AnImageBecomesTheBackgroundOfTheTableOrCellAtTheCaret) {
    TPageBuilder b;
    TablePage(b);
    dynamic_cast<project::TItemPage*>(factory.ItemById(pageId))->body = b.Stream();
    control->LoadPage(pageId);
    control->SetViewWidth(416);
    const std::string before = control->SaveToStream();
    auto& table = dynamic_cast<document::TTable&>(At(0, 1));
    TGlyph& inCell = *table.Cell(0, 0)->RowAt(0)->ChildAt(1);
    const document::TPoint inside{inCell.AbsoluteLeft() + 1, inCell.AbsoluteTop() + 2};

    // Outside the table the entries are not offered; a host choosing them anyway changes nothing.
    menu.answer = view::dtCellBackground;
    EXPECT_FALSE(Drop(imageId, 0, 0));
    ASSERT_EQ(menu.offered.size(), 1u);
    EXPECT_FALSE(menu.offered[0].TableBackgrounds);
    // Inside, for an image only.
    EXPECT_FALSE(view::DropItems(*control, {otherId}, inside));
    EXPECT_FALSE(menu.offered[1].TableBackgrounds);

    ASSERT_TRUE(view::DropItems(*control, {imageId}, inside));
    EXPECT_TRUE(menu.offered[2].TableBackgrounds);
    EXPECT_EQ(table.Cell(0, 0)->BackgroundItem(), imageId);
    EXPECT_EQ(table.Cell(0, 0)->BgColor(), 0x00FF00);  // the rest of the cell stays
    EXPECT_EQ(table.BackgroundItem(), 0);

    menu.answer = view::dtTableBackground;
    ASSERT_TRUE(view::DropItems(*control, {imageId}, inside));
    EXPECT_EQ(table.BackgroundItem(), imageId);
    EXPECT_EQ(table.Border(), 2);
    EXPECT_EQ(table.SpecifiedWidth(), 200);

    // Table commands undo by putting the saved table back: a new glyph.
    control->Commands->Undo();
    EXPECT_EQ(dynamic_cast<document::TTable&>(At(0, 1)).BackgroundItem(), 0);
    control->Commands->Undo();
    EXPECT_EQ(control->SaveToStream(), before);
}

}  // namespace
}  // namespace view_test
