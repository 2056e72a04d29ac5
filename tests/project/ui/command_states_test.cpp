/*
 * Checks ComputeCommandStates, which turns a selection and a context into enable flags for the
 * list window's commands. The selection is a tree node, list rows, or both, with a flag for which
 * one has focus. The context carries the clipboard contents, a path-exists callback and an upload
 * flag. The fixture adds an image backed by a real file and a subfolder of the URL folder to a
 * small site. The table test covers the flags that change from row to row, and the later tests
 * cover paste, document settings and opening output.
 */
#include "project/ui/command_states.h"

#include <gtest/gtest.h>

#include "common/fileutil.h"
#include "list_test_support.h"
#include "support/temp_dir.h"

namespace project::ui {
namespace {

using list_test::TServicesScope;
using list_test::TSite;

// What each kind of selection allows. Columns: the commands that change
// from row to row; the rest are checked in the tests below.
struct TCase {
    const char* what;
    TListSelection selection;
    // One column checks several flags: cutCopy covers cut and copy, openUrl covers openUrl,
    // copyUrl and references, and ftp covers ftpLogin and ftpUpdate.
    bool cutCopy, remove, rename, properties, open, htmlOutput, openSourceFolder, openUrl, ftp;
};

class CommandStatesTest : public ::testing::Test {
protected:
    TServicesScope services;
    TSite site;
    TItemImage* image = nullptr;
    TItemFolder* urlSub = nullptr;

    // dir is declared last, but every member is built before this body runs, so writing into it
    // here is allowed.
    CommandStatesTest() {
        std::string file = dir.write("a.gif", "GIF89a");
        image = site.f.NewImage(site.img);
        image->SetName("a.gif");
        image->SetSourcePath(file);
        urlSub = site.f.NewFolder(site.f.UrlFolder());
    }
    static TListSelection Tree(TItem* node) {
        TListSelection s;
        s.treeFocused = true;
        s.treeItem = node;
        return s;
    }
    // focusedRow is the first row, or null when there are none, as in the "nothing selected" case.
    static TListSelection List(TItem* node, std::vector<TItem*> rows) {
        TListSelection s;
        s.treeItem = node;
        s.listFocused = true;
        s.rows = rows;
        s.focusedRow = rows.empty() ? nullptr : rows.front();
        return s;
    }
    static TStateContext WithClipboard(bool items, bool urlItems) {
        TStateContext c;
        c.clipboardHasItems = items;
        c.clipboardHasUrlItems = urlItems;
        return c;
    }
    testing_support::TempDir dir;
};

TEST_F(CommandStatesTest, EachKindOfSelection) {
    TItem* url = site.f.UrlFolder();
    const TCase cases[] = {
        {"nothing", {}, false, false, false, false, false, false, false, false, false},
        {"home in tree", Tree(site.home), false, true, true, true, false, false, false, true, true},
        {"folder in tree", Tree(site.docs), true, true, true, true, false, false, false, true, false},
        {"URL folder in tree", Tree(url), false, false, false, false, false, false, false, false, false},
        {"URL subfolder in tree", Tree(urlSub), true, true, true, true, false, false, false, false, false},
        {"one page row", List(site.docs, {site.page}), true, true, true, true, true, true, false, true, false},
        {"one image row", List(site.img, {image}), true, true, true, true, true, false, true, true, false},
        {"two rows", List(site.home, {site.docs, site.img}), true, true, false, true, false, false, false, false, true},
        {"URL page row", List(url, {site.link}), true, true, true, true, true, false, false, false, false},
        {"two URL rows", List(url, {site.link, urlSub}), true, true, false, false, false, false, false, false, false},
        {"list focused, nothing selected", List(site.docs, {}), false, false, false, false, false, false, false, false,
         false},
    };
    // The default context has an empty clipboard, so the table does not check paste.
    TStateContext context;
    for (const TCase& c : cases) {
        // SCOPED_TRACE adds the case name to every failure inside the loop.
        SCOPED_TRACE(c.what);
        TCommandStates s = ComputeCommandStates(c.selection, context);
        EXPECT_EQ(s.cut, c.cutCopy);
        EXPECT_EQ(s.copy, c.cutCopy);
        EXPECT_EQ(s.remove, c.remove);
        EXPECT_EQ(s.rename, c.rename);
        EXPECT_EQ(s.properties, c.properties);
        EXPECT_EQ(s.open, c.open);
        EXPECT_EQ(s.htmlOutput, c.htmlOutput);
        EXPECT_EQ(s.openSourceFolder, c.openSourceFolder);
        EXPECT_EQ(s.openUrl, c.openUrl);
        EXPECT_EQ(s.copyUrl, c.openUrl);
        EXPECT_EQ(s.references, c.openUrl);
        EXPECT_EQ(s.ftpLogin, c.ftp);
        EXPECT_EQ(s.ftpUpdate, c.ftp);
    }
}

// Paste needs clipboard items of the target tree's kind: project items for the project tree and
// URL items for the URL folder. A URL subfolder refuses project items.
TEST_F(CommandStatesTest, PasteNeedsTheFormatOfTheTargetTree) {
    TStateContext projectItems = WithClipboard(true, false);
    TStateContext urlItems = WithClipboard(false, true);
    EXPECT_TRUE(ComputeCommandStates(Tree(site.docs), projectItems).paste);
    EXPECT_FALSE(ComputeCommandStates(Tree(site.docs), urlItems).paste);
    EXPECT_TRUE(ComputeCommandStates(Tree(site.f.UrlFolder()), urlItems).paste);
    EXPECT_FALSE(ComputeCommandStates(Tree(urlSub), projectItems).paste);
    // The tree's node decides, wherever the focus is.
    EXPECT_TRUE(ComputeCommandStates(List(site.docs, {site.page}), projectItems).paste);
    EXPECT_FALSE(ComputeCommandStates(TListSelection{}, projectItems).paste);
}

// Two pages in an ordinary folder allow both commands. Mixing a page with an image, rows in the
// URL tree, and a tree-focused folder each refuse document settings.
TEST_F(CommandStatesTest, DocumentSettingsAndNotOutputNeedPagesOutsideTheUrlTree) {
    TItemPage* second = site.f.NewPage(site.docs);
    second->SetName("b.html");
    TStateContext context;
    EXPECT_TRUE(ComputeCommandStates(List(site.docs, {site.page, second}), context).documentSettings);
    EXPECT_TRUE(ComputeCommandStates(List(site.docs, {site.page, second}), context).markNotOutput);
    EXPECT_FALSE(ComputeCommandStates(List(site.img, {site.page, image}), context).documentSettings);
    EXPECT_FALSE(ComputeCommandStates(List(site.f.UrlFolder(), {site.link}), context).documentSettings);
    EXPECT_FALSE(ComputeCommandStates(List(site.f.UrlFolder(), {site.link}), context).markNotOutput);
    EXPECT_FALSE(ComputeCommandStates(Tree(site.docs), context).documentSettings);
}

TEST_F(CommandStatesTest, OpenOutputFileNeedsTheFileOrAutoOutputOfAPage) {
    TStateContext context;
    // The callback answers from the real disk, so files the test writes change the result.
    context.pathExists = [](const std::string& path) {
        return common::FileExists(path) || common::DirectoryExists(path);
    };
    // No output folder yet.
    EXPECT_FALSE(ComputeCommandStates(List(site.docs, {site.page}), context).openOutput);
    // With an output folder set but no file written yet, the page still cannot be opened.
    site.home->outputFolder = dir.path() + "/out";
    EXPECT_FALSE(ComputeCommandStates(List(site.docs, {site.page}), context).openOutput);
    // Once docs/index.html exists, the page, its folder and the home all allow openOutput, but the
    // image row does not.
    dir.write("out/docs/index.html", "<html>");
    EXPECT_TRUE(ComputeCommandStates(List(site.docs, {site.page}), context).openOutput);
    EXPECT_TRUE(ComputeCommandStates(Tree(site.docs), context).openOutput);
    EXPECT_TRUE(ComputeCommandStates(Tree(site.home), context).openOutput);
    EXPECT_FALSE(ComputeCommandStates(List(site.img, {image}), context).openOutput);

    // "AutoFtp2": a page that is uploaded is written first, so it counts
    // even before its file exists; an excluded page does not.
    TItemPage* fresh = site.f.NewPage(site.docs);
    fresh->SetName("new.html");
    // With autoFtp2 set, a page that has no output file yet counts, unless it is excluded.
    context.autoFtp2 = true;
    EXPECT_TRUE(ComputeCommandStates(List(site.docs, {fresh}), context).openOutput);
    fresh->SetExcluded(true);
    EXPECT_FALSE(ComputeCommandStates(List(site.docs, {fresh}), context).openOutput);
    // Never for the URL tree, whatever is on disk.
    EXPECT_FALSE(ComputeCommandStates(List(site.f.UrlFolder(), {site.link}), context).openOutput);
}

}  // namespace
}  // namespace project::ui
