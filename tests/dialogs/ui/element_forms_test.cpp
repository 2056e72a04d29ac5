// The element dialogs off-screen, opened as a user opens them on a real
// page (menu item, double click, the hidden double-click item): a field is
// changed, OK pressed, and the page's stored records and its history
// checked. The checks that keep a dialog open are pressed for as well.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <fstream>
#include <functional>

#include "commands/command.h"
#include "commands/command_codes.h"
#include "common/convert.h"
#include "dialogs/ui/element_dialogs_ui.h"
#include "dialogs/ui/shared_controls.h"
#include "document/glyph.h"
#include "html/ui/form_html.h"
#include "html/ui/page_preview.h"
#include "html/ui/page_site.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "records/cbrd_list.h"
#include "support/temp_dir.h"
#include "view/html_control.h"

namespace dialogs::ui {
namespace {

using document::TGlyph;
using document::TGlyphClass;
using html::ui::TFormHtml;

// Drives the element dialogs of a page window without running them modally. The fixture builds a
// site with a folder and a 30×20 GIF image item, opens a TFormHtml on a page, and swaps both
// dialog runners for callbacks. Each callback runs the test's work or workChild on the live dialog
// and returns its result. Each test sets work before the menu command or double click that opens a
// dialog, then reloads the page's records by kind and reads the history position and the recorded
// warnings. GifOf writes a minimal GIF whose header carries w and h as little-endian 16-bit
// values, low byte first.
std::string GifOf(int w, int h) {
    std::string gif("GIF89a", 6);
    gif += static_cast<char>(w & 0xFF);
    gif += static_cast<char>(w >> 8);
    gif += static_cast<char>(h & 0xFF);
    gif += static_cast<char>(h >> 8);
    gif += std::string("\x80\x00\x00\0\0\0\xff\xff\xff;", 11);
    return gif;
}

// Looks a child widget up by object name; a missing name fails the test, but the null pointer is
// still returned to the caller.
template <class T>
T* Child(QDialog& d, const char* name) {
    T* w = d.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The click runs the dialog's own slot, so afterwards the dialog may be accepted or rejected, or
// still open with its result unchanged when its checks refuse the input.
void Press(QDialog& d, const char* button) { Child<QPushButton>(d, button)->click(); }

class ElementFormsTest : public ::testing::Test {
protected:
    // Order matters here: the GIF file is written into the temporary directory before the image
    // item points its source path at it, and both runners are installed before any window can open
    // a dialog.
    ElementFormsTest() {
        html::ui::TPagePreview::SetBrowserAllowed(false);
        folder = site.factory.NewFolder(site.home);
        folder->SetName("pics");
        const std::string gif = dir.path() + "/logo.gif";
        std::ofstream(gif, std::ios::binary) << GifOf(30, 20);
        image = site.factory.NewImage(folder);
        image->SetName("logo.gif");
        image->SetSourcePath(gif);
        // Replaces the modal run, so nothing blocks: the callback works on the dialog in place,
        // and whatever result its buttons left is returned. With work empty, the dialog's initial
        // result is returned. Every top-level dialog is counted in opened and its title kept in
        // titles.
        dialogs.runDialog = [this](QDialog& d) {
            ++opened;
            titles.push_back(d.windowTitle().toStdString());
            if (work) work(d);
            return d.result();
        };
        // Dialogs opened from inside another dialog, such as the parameter dialog, go through this
        // runner instead and are not counted in opened or titles.
        ChildDialogRunner() = [this](QDialog& d) {
            if (workChild) workChild(d);
            return d.result();
        };
    }
    // The child runner is process-wide and captures this, so it is cleared before the fixture is
    // destroyed.
    ~ElementFormsTest() override { ChildDialogRunner() = nullptr; }

    // Wires the window to the fixture's site, open-page list and dialogs. noImgList is read
    // through a lambda at each use, so a test may change it after the window exists.
    std::unique_ptr<TFormHtml> Open(project::TItemPage* page) {
        html::ui::TPageWindowHost host;
        host.factory = &site.factory;
        host.openPages = &site.openPages;
        host.dialogs = &dialogs;
        host.noImgList = [this] { return noImgList; };
        auto window = std::make_unique<TFormHtml>(std::move(host));
        window->resize(640, 480);
        // The window is shown and pending events processed before the test goes on, so its layout
        // and page load have finished.
        window->show();
        window->LoadPage(page->Id());
        QApplication::processEvents();
        return window;
    }
    // The page's records once the window wrote it back.
    std::vector<std::unique_ptr<commands::TCbrd>> Stored(TFormHtml& w, uint8_t kind) {
        // StorePage first writes the editor's current content into the page item's body; without
        // it the records would be those of the last load. A page id that no longer resolves gives
        // an empty stream and so no records.
        w.StorePage();
        commands::TCbrdList list(w.PageItem());
        list.LoadFromStream(site.factory.ItemById(w.PageItem()) ? static_cast<project::TItemPage*>(
                                                                       site.factory.ItemById(w.PageItem()))->body
                                                                 : std::string());
        std::vector<std::unique_ptr<commands::TCbrd>> out;
        // Records are cloned so they outlive the list, and they keep the page's order, which tests
        // rely on when they read the first and last.
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items(i)->GetKind() == kind) out.push_back(list.Items(i)->Clone(nullptr));
        return out;
    }
    // Expects exactly one record of the kind; with zero or several it fails and returns null. The
    // cast assumes T is the record class for that kind.
    template <class T>
    std::unique_ptr<T> StoredOne(TFormHtml& w, uint8_t kind) {
        auto all = Stored(w, kind);
        EXPECT_EQ(all.size(), 1u);
        if (all.size() != 1) return nullptr;
        return std::unique_ptr<T>(static_cast<T*>(all[0].release()));
    }
    // Walks only the first row, leaf by leaf through NextLeaf, returning the first glyph of the
    // class in page order, or null.
    static TGlyph* Find(TFormHtml& w, TGlyphClass cls) {
        for (TGlyph* g = w.Control().Body->RowAt(0)->FirstChild(); g != nullptr; g = g->NextLeaf())
            if (g->Class() == cls) return g;
        return nullptr;
    }
    // The history position: each command adds one, undo takes one back, and a dialog closed with
    // nothing changed adds none.
    static int Steps(TFormHtml& w) { return w.Control().Commands->Position(); }
    std::vector<std::string> Warnings() const { return services.questions.Texts(); }

    page_test::TServicesScope services;
    page_test::TSite site;
    testing_support::TempDir dir;
    project::TItemFolder* folder = nullptr;
    project::TItemImage* image = nullptr;
    TElementDialogs dialogs;
    // Set by a test before it opens a dialog; it runs inside the runner while the dialog is live.
    std::function<void(QDialog&)> work;
    std::function<void(QDialog&)> workChild;
    // Counts only top-level dialogs; titles holds their titles in the order they opened.
    int opened = 0;
    std::vector<std::string> titles;
    // Passed to the window as its image-list preference. When true, the image menu opens the image
    // dialog directly instead of the list.
    bool noImgList = false;
};

// ---------------------------------------------------------------- rule

TEST_F(ElementFormsTest, RuleFromTheInsertMenuIsEditedInItsDialog) {
    auto w = Open(site.index);
    // Width is set through the size control's mode combo and spin box. Index 2 is the percent
    // mode, so 50 is stored negated as -50.
    work = [](QDialog& d) {
        auto* width = d.findChild<QWidget*>("SizeWidth");
        ASSERT_NE(width, nullptr);
        auto* mode = width->findChild<QComboBox*>();
        mode->setCurrentIndex(2);  // "％指定"
        width->findChild<QSpinBox*>()->setValue(50);
        Child<QCheckBox>(d, "CheckShade")->setChecked(false);
        Press(d, "btnOK");
    };
    // Menu command 63 inserts a rule and then opens its dialog, which gives two history steps.
    w->RunMenuCommand(63);
    EXPECT_EQ(titles, std::vector<std::string>{"水平線"});
    auto rule = StoredOne<commands::TCbrdHr>(*w, 3);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->Width, -50);
    EXPECT_EQ(rule->NoShade, 1);
    EXPECT_EQ(Steps(*w), 2);  // the insert and the change
    // Undo takes back only the dialog's change, leaving the inserted rule with width 0 and the
    // history at one step.
    w->RunMenuCommand(html::ui::kCmdUndo);
    EXPECT_EQ(StoredOne<commands::TCbrdHr>(*w, 3)->Width, 0);

    // Opened again by a double click and closed with OK unchanged: nothing.
    work = [](QDialog& d) { Press(d, "btnOK"); };
    // The double click opens the same dialog again and selects the rule. OK with nothing changed
    // adds no step, so the count stays at one.
    w->Control().DoubleClickOn(*Find(*w, TGlyphClass::HorzLine));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Steps(*w), 1);
    EXPECT_EQ(w->Control().ObjectSelected, Find(*w, TGlyphClass::HorzLine));
}

// Apply writes the first alignment into the page at once. Cancel then discards only the later,
// unapplied choice, so align 1 stays stored.
TEST_F(ElementFormsTest, ApplyThenCancelKeepsWhatWasApplied) {
    auto w = Open(site.index);
    work = [](QDialog& d) {
        Child<QComboBox>(d, "ComboAlign")->setCurrentIndex(1);
        Press(d, "btnApply");
        Child<QComboBox>(d, "ComboAlign")->setCurrentIndex(3);
        Press(d, "btnCancel");
    };
    w->RunMenuCommand(63);
    EXPECT_EQ(StoredOne<commands::TCbrdHr>(*w, 3)->Align, 1);
}

// ---------------------------------------------------------------- image

TEST_F(ElementFormsTest, ImageAltChangedFromItsDoubleClick) {
    // A page with one character gives the image a place to go in.
    site.index->body = page_test::TBody().Text("a").End().Stream();
    auto w = Open(site.index);
    commands::TCommandParams p;
    p.Value = image->Id();
    // cmInputImg inserts the image item named by Value directly, with no dialog, as the first
    // step.
    ASSERT_TRUE(w->Execute(commands::cmInputImg, p));
    TGlyph* img = Find(*w, TGlyphClass::Img);
    ASSERT_NE(img, nullptr);
    int attempts = 0;
    work = [&](QDialog& d) {
        // The tree opens on the image the glyph already refers to.
        EXPECT_EQ(Child<TItemTree>(d, "TreeItems")->ChosenItem(), image->Id());
        // A folder is no picture: the dialog stays open.
        auto* tree = Child<TItemTree>(d, "TreeItems");
        tree->SelectItem(folder->Id());
        // OK with a folder chosen is refused: a warning is recorded, the result is not Accepted,
        // and the callback goes on in the same dialog.
        Press(d, "btnOK");
        ++attempts;
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        tree->SelectItem(image->Id());
        Child<QLineEdit>(d, "EditAlt")->setText("say \"cheese\"");
        Press(d, "btnOK");
    };
    // The button pressed for the double click is released over the dialog.
    w->Control().MouseDownFlag = w->Control().MouseIsDown = true;
    // Both mouse flags were set as if the button were still held from the double click; the dialog
    // run must clear MouseDownFlag.
    w->Control().DoubleClickOn(*img);
    EXPECT_FALSE(w->Control().MouseDownFlag) << "moves after the dialog would go on selecting";
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"画像を選択してください"});
    auto stored = StoredOne<commands::TCbrdImg>(*w, 2);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Alt, "say \"cheese\"");
    EXPECT_EQ(stored->ItemId, image->Id());
    // Two steps, the insert and the changed alt text; the quotes are kept as typed.
    EXPECT_EQ(Steps(*w), 2);
    EXPECT_EQ(w->Control().ObjectSelected, img);
}

TEST_F(ElementFormsTest, ImageMenuUsesTheImageListOrTheDialog) {
    auto w = Open(site.index);
    // The image list: the chosen image goes in with command 10.
    work = [this](QDialog& d) {
        EXPECT_EQ(d.objectName().toStdString(), "FormImages");
        Child<TItemTree>(d, "TreeItems")->SelectItem(image->Id());
        Press(d, "btnOK");
    };
    w->RunMenuCommand(64);
    EXPECT_EQ(Stored(*w, 2).size(), 1u);
    EXPECT_EQ(Steps(*w), 1);
    // "NoImgList": the image dialog puts the new image in itself.
    noImgList = true;
    work = [this](QDialog& d) {
        EXPECT_EQ(d.objectName().toStdString(), "FormImg");
        Child<TItemTree>(d, "TreeItems")->SelectItem(image->Id());
        Child<QLineEdit>(d, "EditAlt")->setText("second");
        Press(d, "btnOK");
    };
    // Through the image dialog, the new image and its alt go in as two more steps, and the image
    // lands after the first, as images[1].
    w->RunMenuCommand(64);
    const auto images = Stored(*w, 2);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(static_cast<commands::TCbrdImg&>(*images[1]).Alt, "second");
    EXPECT_EQ(Steps(*w), 3);
}

TEST_F(ElementFormsTest, ImageMenuWithoutImagesSaysSo) {
    // With the only image item deleted, menu 64 warns and opens no dialog at all.
    site.factory.DeleteItem(image);
    auto w = Open(site.index);
    w->RunMenuCommand(64);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"画像ｱｲﾃﾑがありません"});
    EXPECT_EQ(opened, 0);
}

// ---------------------------------------------------------------- anchors and tags

TEST_F(ElementFormsTest, AnchorNameIsCheckedBeforeItGoesIn) {
    auto w = Open(site.next);  // has the anchor "sec"
    // An empty name and the existing name are each refused with a warning and leave the dialog
    // open. Only the third name is accepted, so the warnings come in that order and one step is
    // taken.
    std::vector<std::string> tries = {"", "sec", "top"};
    work = [&](QDialog& d) {
        EXPECT_EQ(d.findChild<QPushButton*>("btnApply"), nullptr);  // a new anchor has OK only
        for (const std::string& name : tries) {
            Child<QLineEdit>(d, "EditName")->setText(QString::fromStdString(name));
            Press(d, "btnOK");
        }
    };
    w->RunMenuCommand(66);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{"名前を入力してください", "同名のﾏｰｸが存在します"}));
    EXPECT_TRUE(w->GoToMark("top"));
    EXPECT_EQ(Steps(*w), 1);
    // Renamed through its double click.
    work = [](QDialog& d) {
        Child<QLineEdit>(d, "EditName")->setText("bottom");
        Press(d, "btnOK");
    };
    // Current is taken to be the mark just inserted. Its double click reopens the anchor dialog,
    // and the rename replaces the old name rather than adding a second one.
    w->Control().DoubleClickOn(*w->Control().Current);
    EXPECT_TRUE(w->GoToMark("bottom"));
    EXPECT_FALSE(w->GoToMark("top"));
}

TEST_F(ElementFormsTest, TagTextGoesInAndIsChangedOnlyWhenItDiffers) {
    auto w = Open(site.index);
    work = [](QDialog& d) {
        // The text box's line feed is stored as CR LF.
        Child<QPlainTextEdit>(d, "MemoTag")->setPlainText("<!-- a -->\n<!-- b -->");
        Press(d, "btnOK");
    };
    w->RunMenuCommand(71);
    auto tag = StoredOne<commands::TCbrdTag>(*w, 5);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->Text, "<!-- a -->\r\n<!-- b -->");
    work = [](QDialog& d) { Press(d, "btnOK"); };
    // Reopened by double click and closed with unchanged text, the tag adds no new step.
    w->Control().DoubleClickOn(*Find(*w, TGlyphClass::Tag));
    EXPECT_EQ(Steps(*w), 1);
    // Cancelled: nothing.
    work = [](QDialog& d) { Press(d, "btnCancel"); };
    // Menu 72 opens the tag-conversion dialog; cancelling it inserts nothing.
    w->RunMenuCommand(72);
    EXPECT_EQ(Steps(*w), 1);
    EXPECT_EQ(titles.back(), "ﾀｸﾞ変換挿入");
}

// ---------------------------------------------------------------- characters

TEST_F(ElementFormsTest, FontDialogAndGradientColourTheSelection) {
    auto w = Open(site.index);
    // Selects the whole page, whose characters are checked below as four records.
    w->RunMenuCommand(html::ui::kCmdSelectAll);
    work = [](QDialog& d) {
        auto* colors = Child<TColorList>(d, "ComboColor");
        colors->setCurrentIndex(10);  // red
        Child<QCheckBox>(d, "CheckStyle0")->setChecked(true);
        Press(d, "btnOK");
    };
    w->RunMenuCommand(html::ui::kCmdCharDialog);
    const auto chars = Stored(*w, 0);
    ASSERT_EQ(chars.size(), 4u);
    for (const auto& c : chars) {
        EXPECT_EQ(static_cast<commands::TCbrdChar&>(*c).Color, 0x0000FF);
        EXPECT_EQ(static_cast<commands::TCbrdChar&>(*c).Style & 1, 1);
    }
    EXPECT_EQ(Steps(*w), 1);
    // A custom colour through the picker; then the gradient.
    TColorList::PickColor() = [](int32_t, QWidget*) { return 0x123456; };
    // The stubbed picker answers 0x123456 whenever the custom entry is chosen, and no colour
    // dialog is shown.
    work = [](QDialog& d) {
        auto* start = Child<TColorList>(d, "ComboColor1");
        start->setCurrentIndex(kColorListCustom);
        auto* end = Child<TColorList>(d, "ComboColor2");
        end->setCurrentIndex(16);  // white
        Child<QComboBox>(d, "ComboMode")->setCurrentIndex(1);
        Press(d, "btnOK");
    };
    // The gradient runs from the first selected character, at the start colour, to the last, at
    // white, as one further step.
    w->RunMenuCommand(html::ui::kCmdCharGradient);
    const auto graded = Stored(*w, 0);
    EXPECT_EQ(static_cast<commands::TCbrdChar&>(*graded.front()).Color, 0x123456);
    EXPECT_EQ(static_cast<commands::TCbrdChar&>(*graded.back()).Color, 0xFFFFFF);
    EXPECT_EQ(Steps(*w), 2);
}

// ---------------------------------------------------------------- objects

TEST_F(ElementFormsTest, ObjectParametersGoThroughTheParameterDialog) {
    auto w = Open(site.index);
    // Answers the parameter dialog that btnAdd opens. The control character in the value is
    // removed, giving high, and a note is recorded.
    workChild = [](QDialog& d) {
        Child<QLineEdit>(d, "EditName")->setText("quality");
        Child<QLineEdit>(d, "EditValue")->setText("hi\x01gh");
        Press(d, "btnOK");
    };
    work = [](QDialog& d) {
        Child<QComboBox>(d, "ComboType")->setCurrentIndex(1);
        Press(d, "btnAdd");
        Child<QPlainTextEdit>(d, "MemoRaw")->setPlainText("<P>none</P>");
        Press(d, "btnOK");
    };
    // The stored parameters join name, value and raw text with separator bytes, as the expected
    // string shows. The insert and the dialog make two steps.
    w->RunMenuCommand(67);
    auto embed = StoredOne<commands::TCbrdEmbed>(*w, 6);
    ASSERT_NE(embed, nullptr);
    EXPECT_EQ(embed->Kind, 1);
    EXPECT_EQ(embed->Params, "quality\x02high\x03<P>none</P>");
    EXPECT_EQ(Steps(*w), 2);
    EXPECT_NE(std::find(Warnings().begin(), Warnings().end(), kSeparatorsRemovedNote), Warnings().end());
}

TEST_F(ElementFormsTest, AppletAndMarqueeFromTheInsertMenu) {
    auto w = Open(site.index);
    work = [](QDialog& d) {
        Child<QLineEdit>(d, "EditName")->setText("clock");
        Press(d, "btnOK");
    };
    // Menu 68 inserts an applet and 69 a marquee, each through its own dialog, and their titles
    // are recorded in that order.
    w->RunMenuCommand(68);
    EXPECT_EQ(StoredOne<commands::TCbrdApplet>(*w, 20)->Name, "clock");
    work = [](QDialog& d) {
        Child<QComboBox>(d, "ComboDirection")->setCurrentIndex(1);
        Child<QSpinBox>(d, "EditLoop")->setValue(3);
        Press(d, "btnOK");
    };
    w->RunMenuCommand(69);
    auto marquee = StoredOne<commands::TCbrdMarqueeBegin>(*w, 21);
    ASSERT_NE(marquee, nullptr);
    EXPECT_EQ(marquee->Direction, 1);
    EXPECT_EQ(marquee->Loop, 3);
    EXPECT_EQ(titles, (std::vector<std::string>{"ｱﾌﾟﾚｯﾄ", "ﾏｰｷｰ"}));
}

// ---------------------------------------------------------------- breaks, paragraphs, hidden items

TEST_F(ElementFormsTest, BreakAndParagraphDialogsFromTheDoubleClickItem) {
    auto w = Open(site.index);
    // Value 2 picks the kind of line break inserted after the first character.
    commands::TCommandParams br;
    br.Value = 2;
    w->Control().SetCurrent(w->Control().GlyphAtOffset(1));
    ASSERT_TRUE(w->Execute(commands::cmInputReturn, br));
    // The caret stands after the break: put it on the break itself.
    w->Control().SetCurrent(w->Control().GlyphAtOffset(1));
    ASSERT_TRUE(w->Control().Current->IsReturn());
    work = [](QDialog& d) {
        Child<QRadioButton>(d, "RadioKind1")->setChecked(true);  // "左右"
        Press(d, "btnOK");
    };
    // Menu 19 opens the dialog of the glyph at the caret, as a double click would. The radio
    // choice is stored as break kind 5, a second step.
    w->RunMenuCommand(19);  // "ﾀﾞﾌﾞﾙｸﾘｯｸ"
    EXPECT_EQ(titles.back(), "回り込み解除");
    EXPECT_EQ(w->Control().GlyphAtOffset(1)->BreakKind(), 5);
    EXPECT_EQ(Steps(*w), 2);
    // The page's last return: its paragraph's extra attributes.
    TGlyph* last = w->Control().Body->RowAt(w->Control().Body->ChildCount() - 1)->LastChild();
    // The last row's last child is the page's final return, and its dialog edits the paragraph's
    // extra attributes.
    work = [](QDialog& d) {
        d.findChild<QPlainTextEdit*>("MemoExt")->setPlainText("CLASS=\"x\"");
        Press(d, "btnOK");
    };
    w->Control().DoubleClickOn(*last);
    EXPECT_EQ(titles.back(), "<P>の拡張");
    EXPECT_EQ(last->ExtraAttributes(), "CLASS=\"x\"");
    // Extra attributes are set without a command, so the history stays at two.
    EXPECT_EQ(Steps(*w), 2);  // not a command
    // On a character the item selects the word instead.
    const int before = opened;
    w->Control().SetCurrent(w->Control().GlyphAtOffset(3));
    // With a character at the caret, the same item selects a word and opens no dialog.
    w->RunMenuCommand(19);
    EXPECT_EQ(opened, before);
    EXPECT_TRUE(w->Control().HasSelection());
}

}  // namespace
}  // namespace dialogs::ui
