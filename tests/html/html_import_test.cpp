// Importing pages into a project: referenced files become items (or
// address items when they lie outside), folders of pages link to each
// other by item id, pasted HTML takes the same path, and pagoreen-cli
// import writes a project that loads again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include "builder_support.h"
#include "common/fileutil.h"
#include "html/html_import.h"
#include "project/frames.h"
#include "project/project_test_support.h"
#include "records/cbrd.h"
#include "support/run_cli.h"
#include "support/temp_dir.h"

using namespace commands;
using namespace project;
using builder_test::Summary;
using project_test::Named;
using project_test::Sjis;

namespace {

// Fixture for imports: a temporary folder, an item factory, and an importer bound to that factory.
// SetUp creates the named home item with a URL that every drop goes under.
class ImportTest : public ::testing::Test {
protected:
    // Collects the questions the importer asks; the refused-file test reads them.
    project_test::TServicesScope services;
    testing_support::TempDir dir;
    TItemFactory factory;
    html::THtmlImporter importer{factory};
    TItemHome* home = nullptr;

    void SetUp() override {
        home = factory.NewHome();
        home->SetName("home");
        home->SetUrl("http://example.jp/");
    }

    // Pages are stored as Shift_JIS bytes converted from the UTF-8 text of the test.
    void Write(const std::string& name, const std::string& utf8) { dir.write(name, Sjis(utf8)); }

    // Turns names in the temporary folder into full paths and hands them to TakeDroppedFiles as
    // one drop onto the home.
    html::TDropResult Drop(const std::vector<std::string>& names) {
        std::vector<std::string> paths;
        for (const auto& n : names) paths.push_back(dir.file(n));
        return importer.TakeDroppedFiles(home, paths);
    }

    // A non-page item gives an empty list owned by id 0. A page's body is loaded from its stored
    // stream, and a load failure is recorded without stopping the test.
    static std::unique_ptr<TCbrdList> Body(TItem* item) {
        auto* page = dynamic_cast<TItemPage*>(item);
        auto list = std::make_unique<TCbrdList>(page ? page->Id() : 0);
        if (page) {
            EXPECT_TRUE(list->LoadFromStream(page->body));
        }
        return list;
    }

    // The first record of a kind in a page body.
    template <class T>
    static const T* First(const TCbrdList& list, uint8_t kind, int skip = 0) {
        for (int i = 0; i < list.Count(); ++i) {
            if (list.Items(i)->GetKind() == kind && skip-- == 0) return static_cast<const T*>(list.Items(i));
        }
        return nullptr;
    }
};

TEST_F(ImportTest, ReferencedFilesBecomeItemsAndOutsideOnesAddresses) {
    dir.write("site/img/a.gif", "GIF89a");
    dir.write("site/snd/s.mid", "MThd");
    dir.write("outside.gif", "GIF89a");
    Write("site/page.html",
          "<HTML><HEAD><TITLE>題</TITLE><BGSOUND SRC=\"snd/s.mid\" LOOP=2></HEAD><BODY BACKGROUND=\"img/a.gif\">"
          "<IMG SRC=\"img/a.gif\" ALT=\"絵\"><IMG SRC=\"./img/A.GIF\"><IMG SRC=\"missing.gif\">"
          "<IMG SRC=\"/etc/hosts\"><IMG SRC=\"../outside.gif\"><IMG SRC=\"C:\\pic\\p.gif\">"
          "<IMG SRC=\"\\\\server\\share\\q.gif\"><IMG SRC=\"http://example.com/b.png\" ALT=\"写真\">"
          "<EMBED SRC=\"snd/s.mid\"><APPLET CODE=\"Hi.class\" WIDTH=1></APPLET></BODY></HTML>");
    // Dropping a single page puts it straight under the home, and its TITLE becomes the page's
    // comment.
    html::TDropResult result = Drop({"site/page.html"});
    EXPECT_EQ(result.failed, 0);
    TItem* page = Named(factory, "page.html");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Parent(), home);
    EXPECT_EQ(page->GetComment(), Sjis("題"));
    auto body = Body(page);

    // The referenced file becomes an image item under an "img" folder created under the home,
    // keeping its source path.
    TItem* image = Named(factory, "a.gif");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Kind(), TItemKind::Image);
    EXPECT_EQ(image->Parent()->Name(), "img");
    EXPECT_EQ(image->Parent()->Parent(), home);
    EXPECT_EQ(image->GetSourcePath(), dir.file("site/img/a.gif"));
    EXPECT_EQ(image->GetComment(), Sjis("絵"));  // a file item takes the ALT as its comment

    std::vector<TItem*> images;
    // The eight IMG tags give eight image records, in order, and each must resolve to an item.
    for (int i = 0; i < 8; ++i) {
        const TCbrdImg* img = First<TCbrdImg>(*body, 2, i);
        ASSERT_NE(img, nullptr) << i;
        images.push_back(factory.ItemById(img->ItemId));
        ASSERT_NE(images.back(), nullptr) << i;
    }
    EXPECT_EQ(images[0], image);
    // "./img/A.GIF" finds the same item: the leading "./" and the letter case do not matter.
    EXPECT_EQ(images[1], image);  // a name in another case finds the same file
    struct {
        int index;
        const char* name;
        const char* url;
    } outside[] = {
        {2, "missing.gif", "missing.gif"},
        {3, "hosts", "/etc/hosts"},  // an absolute path is never read from the disk
        {4, "outside.gif", "../outside.gif"},  // leaves the dropped folder
        {5, "C:\\pic\\p.gif", "C:\\pic\\p.gif"},
        {6, "\\\\server\\share\\q.gif", "\\\\server\\share\\q.gif"},
        {7, "写真", "http://example.com/b.png"},  // renamed after its ALT
    };
    // Each of these becomes an address item that keeps the source text as its URL and has no
    // source path. Its name is the last path part, the whole Windows path, or the ALT text for a
    // web address.
    for (const auto& o : outside) {
        TItem* item = images[static_cast<size_t>(o.index)];
        EXPECT_TRUE(item->InUrlTree()) << o.url;
        EXPECT_EQ(item->UrlField(), o.url);
        EXPECT_EQ(item->Name(), Sjis(o.name)) << o.url;
        EXPECT_TRUE(item->GetSourcePath().empty()) << o.url;
    }

    // The BODY background is the same image item. BGSOUND becomes a sound item with its LOOP value
    // kept, EMBED refers to that same sound, and the APPLET code becomes an address item.
    const TCbrdHead* head = body->FindHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Background, image->Id());
    TItem* sound = factory.ItemById(head->BgSound);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Kind(), TItemKind::Sound);
    EXPECT_EQ(head->BgSoundLoop, 2);
    EXPECT_EQ(First<TCbrdEmbed>(*body, 6)->ItemId, sound->Id());
    TItem* code = factory.ItemById(First<TCbrdApplet>(*body, 20)->ItemId);
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code->InUrlTree());
}

TEST_F(ImportTest, EscapedSourcesNameTheirFiles) {
    dir.write("site/my pic.gif", "GIF89a");
    dir.write("site/写真.gif", "GIF89a");
    dir.write("site/100%.gif", "GIF89a");
    struct TCase {
        const char* src;
        const char* name;  // of the item the reference becomes
        bool file;         // a file item (else an address item)
    };
    // The source text is decoded before lookup, from Shift_JIS or UTF-8 escapes. A "%" that starts
    // no valid escape stays as written. An escaped NUL or escaped separators give an address item,
    // not a file.
    const TCase cases[] = {
        {"my%20pic.gif", "my pic.gif", true},
        {"my%20PIC.GIF", "my pic.gif", true},        // case-insensitive after decoding
        {"%8E%CA%90%5E.gif", "写真.gif", true},        // Shift_JIS bytes escaped
        {"%E5%86%99%E7%9C%9F.gif", "写真.gif", true},  // UTF-8 bytes escaped
        {"100%.gif", "100%.gif", true},              // a lone "%" stays as written
        {"my%00pic.gif", "my%00pic.gif", false},     // a NUL names no file
        {"..%2F..%2Fetc%2Fhosts", "..%2F..%2Fetc%2Fhosts", false},  // still inside the folder only
    };
    std::string html = "<HTML><BODY>";
    for (const TCase& c : cases) html += std::string("<IMG SRC=\"") + c.src + "\">";
    Write("site/page.html", html + "</BODY></HTML>");
    html::TDropResult result = Drop({"site/page.html"});
    EXPECT_EQ(result.failed, 0);
    auto body = Body(Named(factory, "page.html"));
    // The i-th image record belongs to the i-th case. File items are checked by name; address
    // items must keep the source text unchanged.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].src);
        const TCbrdImg* img = First<TCbrdImg>(*body, 2, static_cast<int>(i));
        ASSERT_NE(img, nullptr);
        TItem* item = factory.ItemById(img->ItemId);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->InUrlTree(), !cases[i].file);
        if (cases[i].file) EXPECT_EQ(item->Name(), Sjis(cases[i].name));
        else EXPECT_EQ(item->UrlField(), cases[i].src);
    }
}

TEST_F(ImportTest, AFolderOfPagesLinksByItemId) {
    dir.write("site/img/logo.png", "\x89PNG");
    Write("site/index.html",
          "<HTML><BODY><A HREF=\"sub/p.html\">p</A><A HREF=\"p2.html#x\">q</A><A HREF=\"http://x.jp/\">r</A>"
          "<FORM ACTION=\"sub/p.html\"></FORM></BODY></HTML>");
    Write("site/sub/p.html", "<HTML><BODY><A HREF=\"../index.html\">back</A><IMG SRC=\"../img/logo.png\"></BODY></HTML>");
    Write("site/p2.html", "<HTML><BODY><A NAME=x>x</A></BODY></HTML>");
    Write("site/frames.html",
          "<HTML><FRAMESET COLS=\"20%,*\"><FRAME SRC=\"sub/p.html\" NAME=nav><FRAME SRC=\"index.html\"></FRAMESET></HTML>");
    // A whole folder is dropped. taken counts the four pages and the logo, and the folder becomes
    // a "site" folder item under the home.
    html::TDropResult result = Drop({"site"});
    EXPECT_EQ(result.taken, 5);
    EXPECT_EQ(result.failed, 0);

    TItem* index = Named(factory, "index.html");
    TItem* sub = Named(factory, "p.html");
    TItem* p2 = Named(factory, "p2.html");
    TItem* logo = Named(factory, "logo.png");
    ASSERT_TRUE(index && sub && p2 && logo);
    EXPECT_EQ(index->Parent()->Name(), "site");
    EXPECT_EQ(index->Parent()->Parent(), home);
    EXPECT_EQ(logo->Parent()->Name(), "img");
    EXPECT_EQ(logo->Parent()->Parent(), index->Parent());

    auto body = Body(index);
    // Links to pages in the drop become item ids. An anchor after "#" is kept apart, and an
    // outside address keeps its URL with item id 0.
    EXPECT_EQ(First<TCbrdChar>(*body, 0, 0)->Link().ItemId, sub->Id());
    const TCbrdChar* q = First<TCbrdChar>(*body, 0, 1);
    EXPECT_EQ(q->Link().ItemId, p2->Id());
    EXPECT_EQ(q->Link().Anchor, "x");
    EXPECT_EQ(First<TCbrdChar>(*body, 0, 2)->Link().ItemId, 0);
    EXPECT_EQ(First<TCbrdChar>(*body, 0, 2)->Link().Url, "http://x.jp/");
    // The FORM record (kind 10) refers to its ACTION page by item id.
    EXPECT_EQ(First<TCbrdInputBegin>(*body, 10)->ItemId, sub->Id());

    auto subBody = Body(sub);
    EXPECT_EQ(First<TCbrdChar>(*subBody, 0)->Link().ItemId, index->Id());
    EXPECT_EQ(First<TCbrdImg>(*subBody, 2)->ItemId, logo->Id());

    // A FRAMESET page is stored as a frame page with its own frame data. Each FRAME points to its
    // page's item id, and "20%" is kept as the size -20.
    auto* frames = dynamic_cast<TItemPage*>(Named(factory, "frames.html"));
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->framePage);
    html::TFrame root;
    ASSERT_TRUE(root.LoadFromBytes(frames->frameSet));
    ASSERT_EQ(root.Children.size(), 2u);
    EXPECT_EQ(root.Children[0]->PageItem, sub->Id());
    EXPECT_EQ(root.Children[1]->PageItem, index->Id());
    EXPECT_EQ(root.Children[0]->Size, -20);
}

// Five encodings of one page plus a text file: all six are taken and none needs substitution.
// Every page reads the same title and text.
TEST_F(ImportTest, PagesInEveryEncodingAndTextFiles) {
    for (const char* name : {"enc_sjis.html", "enc_eucjp.html", "enc_jis.html", "enc_utf8.html", "enc_utf8bom.html"}) {
        std::string bytes = testing_support::ReadAll(testing_support::Fixture(std::string("html/") + name));
        dir.write(std::string("enc/") + name, bytes);
    }
    dir.write("enc/notes.txt", Sjis("一行目\r\n二行目"));
    html::TDropResult result = Drop({"enc"});
    EXPECT_EQ(result.taken, 6);
    EXPECT_EQ(result.substituted, 0);
    for (const char* name : {"enc_sjis.html", "enc_eucjp.html", "enc_jis.html", "enc_utf8.html", "enc_utf8bom.html"}) {
        TItem* page = Named(factory, name);
        ASSERT_NE(page, nullptr) << name;
        EXPECT_EQ(page->GetComment(), Sjis("表示テスト")) << name;
        auto body = Body(page);
        std::string text = Summary(*body);
        // The UTF-8 pages hold U+301C, which CP932 lacks (its wave dash
        // reads as U+FF5E): kept as a reference.
        const bool unicode = std::string(name).find("utf8") != std::string::npos;
        // Only the text before the first return record is compared. In the UTF-8 pages, U+301C
        // cannot be kept as a CP932 character, so it becomes a tag record holding a character
        // reference.
        EXPECT_EQ(text.substr(0, text.find("{R")), unicode ? "{H}表示とソフト{tag:&#x301C;}波" : "{H}表示とソフト～波")
            << name;
    }
    TItem* notes = Named(factory, "notes.txt");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->Kind(), TItemKind::File);  // a text file dropped is a file item
}

// The page is dropped first so it exists as the owner. The fragment's image is resolved against
// the "site" folder, the B tag leaves no record of its own, and a return ending a normal paragraph
// is appended.
TEST_F(ImportTest, PastedHtmlTakesTheSamePath) {
    dir.write("site/img/a.gif", "GIF89a");
    Write("site/page.html", "<HTML><BODY>x</BODY></HTML>");
    Drop({"site/page.html"});
    TItem* page = Named(factory, "page.html");
    ASSERT_NE(page, nullptr);
    TCbrdList records;
    html::BuildRecordsFromHtml(Sjis("<B>太</B><IMG SRC=\"img/a.gif\">"), dir.file("site"), &factory, page, records);
    EXPECT_EQ(Summary(records), "太{I}{R1 t20 l0 a0}");  // a pasted fragment ends in a normal paragraph end
    EXPECT_EQ(records.Owner, page->Id());
    TItem* image = Named(factory, "a.gif");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(static_cast<const TCbrdImg*>(records.Items(1))->ItemId, image->Id());

    // Again: the image is found by its project path, nothing new is made.
    int count = factory.Count();
    html::BuildRecordsFromFile(dir.write("site/frag.htm", "<BODY><IMG SRC=img/a.gif></BODY>"), &factory, page,
                               records);
    EXPECT_EQ(factory.Count(), count);
    EXPECT_EQ(Summary(records), "{I}{R1 t20 l0 a0}");
}

// One file name has a character with no Shift_JIS form. That file is refused and a question is
// asked, while the other file in the folder is still taken.
TEST_F(ImportTest, ARefusedFileIsReportedAndTheRestTaken) {
    dir.write("drop/ok.gif", "GIF89a");
    dir.write("drop/bad\xE2\x91\xA0\xF0\x9F\x98\x80.gif", "GIF89a");  // no Shift_JIS form for the emoji
    html::TDropResult result = Drop({"drop"});
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.taken, 1);
    EXPECT_NE(Named(factory, "ok.gif"), nullptr);
    ASSERT_FALSE(services.questions.Asked().empty());
}

// ---- the command-line import ----

using TRun = testing_support::TCliRun;

using testing_support::RunCli;

// Runs the command-line import on the bundled example site into a new project. The project is then
// loaded again and checked for the home name (from the project file name), the items, the stored
// text and the links.
TEST(CliImport, TheSampleSiteBecomesAProjectThatLoadsAgain) {
    testing_support::TempDir dir;
    const std::string site = std::string(PAGOREEN_SOURCE_DIR) + "/examples/site";
    const std::string project = dir.file("out/サンプル.pgj");
    TRun run = RunCli({"import", project, site + "/index.html", site + "/profile.html", site + "/links.html",
                       site + "/diary", site + "/images"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "taken=5 failed=0\n");

    TItemFactory factory;
    factory.LoadFromFile(project, false);
    TItem* home = nullptr;
    for (int i = 0; i < factory.Count(); ++i) {
        if (factory.Items(i)->Kind() == TItemKind::Home) home = factory.Items(i);
    }
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->Name(), Sjis("サンプル"));
    TItem* index = Named(factory, "index.html");
    TItem* profile = Named(factory, "profile.html");
    TItem* logo = Named(factory, "logo.png");
    ASSERT_TRUE(index && profile && logo);
    EXPECT_EQ(index->Parent(), home);
    EXPECT_EQ(logo->GetComment(), Sjis("ロゴ"));

    auto* diary = dynamic_cast<TItemPage*>(Named(factory, "2026.html"));
    ASSERT_NE(diary, nullptr);
    TCbrdList body(diary->Id());
    ASSERT_TRUE(body.LoadFromStream(diary->body));
    std::string text = Summary(body);
    EXPECT_NE(text.find("～ 波ダッシュと①②③、㈱も使える。"), std::string::npos);
    // Collects the link ids of character records, skipping repeats in a row so each linked run
    // counts once. The diary links to index, then profile.
    std::vector<int32_t> linked;
    for (int i = 0; i < body.Count(); ++i) {
        if (body.Items(i)->GetKind() != 0) continue;
        int32_t id = static_cast<const TCbrdChar*>(body.Items(i))->Link().ItemId;
        if (id && (linked.empty() || linked.back() != id)) linked.push_back(id);
    }
    EXPECT_EQ(linked, (std::vector<int32_t>{index->Id(), profile->Id()}));

    // dump --records shows the bodies: the logo's image record refers to it.
    run = RunCli({"dump", "--records", project});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(" TCbrdImg ItemId=" + std::to_string(logo->Id()) + " "), std::string::npos);
    EXPECT_NE(run.out.find("Title=\"自己紹介\""), std::string::npos);

    // Importing again keeps the existing items (the batch answer keeps them).
    int count = factory.Count();
    run = RunCli({"import", project, site + "/index.html"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "taken=0 failed=0\n");
    TItemFactory again;
    again.LoadFromFile(project, false);
    EXPECT_EQ(again.Count(), count);
}

// With no path to import, the exit code is 2. With a missing path, it is 1, the error names the
// file, and no project file is written.
TEST(CliImport, MissingPathsAndUsage) {
    testing_support::TempDir dir;
    EXPECT_EQ(RunCli({"import", dir.file("p.pgj")}).exitCode, 2);
    TRun run = RunCli({"import", dir.file("p.pgj"), dir.file("nothing.html")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("nothing.html"), std::string::npos);
    EXPECT_FALSE(common::FileExists(dir.file("p.pgj")));
}

}  // namespace
