// The palette window off-screen: what it shows at the start, the colour
// tables and fields, the targets, the styles applied to a page, the modes
// given to the open editors and the custom table kept in "default.pal" -
// never written over a file it could not read.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "commands/command.h"
#include "common/fileutil.h"
#include "common/inifile.h"
#include "html/ui/page_site.h"
#include "platform/doubles/fixed_canvas.h"
#include "shell/ui/form_palette.h"
#include "support/temp_dir.h"
#include "view/html_control.h"

namespace shell::ui {
namespace {

// Each test gets a fresh temporary folder for the palette, so the "default.pal" and "PalStyle.ini"
// one test leaves are never seen by another; control stays null until OpenIndex runs.
class FormPaletteTest : public ::testing::Test {
protected:
    page_test::TServicesScope services;
    page_test::TSite site;
    testing_support::TempDir dir;
    platform::TFixedMetrics metrics;
    // Members are destroyed in reverse order, so the editor goes before the metrics it was built
    // with, and services outlives all the rest.
    std::unique_ptr<view::THtmlControl> control;

    std::string Folder() { return dir.path() + "/"; }
    // The palette reads its folder when it is built, as the colour checks right after Make in the
    // first test show. Both lambdas capture this and read control on every call, so the fixture
    // must outlive the palette, and an editor opened later is still handed out.
    std::unique_ptr<TFormPalette> Make() {
        auto p = std::make_unique<TFormPalette>(Folder());
        p->controls = [this] { return std::vector<view::THtmlControl*>{control.get()}; };
        p->activeControl = [this] { return control.get(); };
        return p;
    }
    void OpenIndex() {
        control = std::make_unique<view::THtmlControl>(metrics);
        control->Factory = &site.factory;
        control->LoadPage(site.index->Id());
    }
    QStringList TabNames(TFormPalette& p) {
        QStringList names;
        // findChild returns the first QTabWidget among the palette's children, and its captions
        // are read in display order.
        auto* tabs = p.findChild<QTabWidget*>();
        for (int i = 0; i < tabs->count(); ++i) names << tabs->tabText(i);
        return names;
    }
};

TEST_F(FormPaletteTest, StartsOnTheWebTableAndKeepsTheCustomTableInDefaultPal) {
    // A JASC-PAL text with two entries, red then blue, fills custom cells 0 and 1.
    common::WriteFileAtomic(Folder() + "default.pal", "JASC-PAL\r\n0100\r\n2\r\n255 0 0\r\n0 0 255\r\n");
    {
        // The block ends the palette's life before the file is read back, so the checks below see
        // what it had stored by then.
        auto p = Make();
        EXPECT_TRUE(p->WebTable()->isVisibleTo(p.get()));
        EXPECT_FALSE(p->CustomTable()->isVisibleTo(p.get()));
        EXPECT_FALSE(p->CustomButton(0)->isVisibleTo(p.get())) << "the custom buttons show on the custom tab only";
        EXPECT_EQ(p->SizeBox()->currentText(), QString("標準"));
        EXPECT_EQ(p->CustomColours()[0], Rgb(255, 0, 0));
        EXPECT_EQ(p->CustomColours()[1], Rgb(0, 0, 255));
        p->SetColourTab(1);
        EXPECT_TRUE(p->CustomButton(1)->isVisibleTo(p.get()));
        // A left drag stores the colour in another cell, a right drag swaps.
        p->CustomTable()->Drop(0, 5, false);
        p->CustomTable()->Drop(1, 0, true);
        p->CustomTable()->Drop(3, 3, false);  // onto itself: nothing
    }
    TCustomColours saved{};
    ASSERT_EQ(ReadPaletteFile(Folder() + "default.pal", saved), TPaletteRead::Loaded);
    EXPECT_EQ(saved[0], Rgb(0, 0, 255));
    EXPECT_EQ(saved[1], Rgb(255, 0, 0));
    EXPECT_EQ(saved[5], Rgb(255, 0, 0));
    EXPECT_TRUE(services.questions.Asked().empty());
}

TEST_F(FormPaletteTest, AnInvalidDefaultPalIsReportedAndLeftAlone) {
    // A palette text in another format, which the palette answers with exactly one question.
    const std::string other = "GIMP Palette\nName: mine\n255 0 0\n";
    common::WriteFileAtomic(Folder() + "default.pal", other);
    {
        auto p = Make();
        ASSERT_EQ(services.questions.Asked().size(), 1u);
        EXPECT_NE(services.questions.Asked()[0].text.find("無効なﾌｧｲﾙです"), std::string::npos);
        TCustomColours t = p->CustomColours();
        // Changing a cell gives the palette an altered table, so the check at the end proves the
        // unreadable file is kept byte for byte.
        t[0] = Rgb(1, 2, 3);
        p->SetCustomColours(t);
    }
    EXPECT_EQ(common::ReadFileBytes(Folder() + "default.pal"), other) << "not written over at the end";
}

TEST_F(FormPaletteTest, CellsAndFieldsSetTheSample) {
    auto p = Make();
    // Cells are counted row by row: this is row 7, column 8 of the web table.
    emit p->WebTable()->cellClicked(7 * kWebColumns + 8);
    EXPECT_EQ(p->Sample(), Rgb(0xCC, 0x33, 0x66));
    EXPECT_EQ(p->Field(0)->text(), QString("CC"));
    EXPECT_EQ(p->Field(1)->text(), QString("33"));
    EXPECT_EQ(p->Field(2)->text(), QString("66"));
    EXPECT_EQ(p->Field(3)->text(), QString("F1"));
    p->Field(1)->setText("zz");  // invalid as 0
    p->FieldEdited(1);
    EXPECT_EQ(p->Sample(), Rgb(0xCC, 0x00, 0x66));
    EXPECT_EQ(p->Field(1)->text(), QString("zz")) << "the edited field keeps its text";
    // Field 5 holds the HSL lightness of the sample in hex, recomputed after the edit of field 1.
    EXPECT_EQ(p->Field(5)->text(), QString(HexField(RgbToHsl(p->Sample()).Lightness).c_str()));
    p->Field(5)->setText("FF");
    p->FieldEdited(5);
    EXPECT_EQ(p->Sample(), Rgb(255, 255, 255)) << "full lightness";
    EXPECT_EQ(p->Field(0)->text(), QString("FF"));
}

TEST_F(FormPaletteTest, ReleasingTheOnlyTargetPressesTheNextAndTabsFollow) {
    auto p = Make();
    EXPECT_EQ(TabNames(*p), (QStringList{"色", "字体", "ﾘﾝｸ"}));
    p->ToggleTarget(ptFont, false);
    p->ToggleTarget(ptLink, false);
    EXPECT_EQ(p->Targets(), ptColour);
    EXPECT_EQ(TabNames(*p), QStringList{"色"});
    // Releasing colour while it is the only target presses font in its place, so one target stays
    // pressed and its tab alone shows.
    p->ToggleTarget(ptColour, false);
    EXPECT_EQ(p->Targets(), ptFont) << "色 released alone: 字";
    EXPECT_EQ(TabNames(*p), QStringList{"字体"});
}

TEST_F(FormPaletteTest, ModesReachTheEditorsAndClosingEndsThem) {
    OpenIndex();
    auto p = Make();
    // Paint mode also installs the editor's OnPick handler, which the palette clears when it is
    // destroyed.
    p->SetMode(pmPaint);
    EXPECT_EQ(control->PickMode, view::pmPaint);
    EXPECT_TRUE(static_cast<bool>(control->OnPick));
    p->SetMode(pmPick);
    EXPECT_EQ(control->PickMode, view::pmPick);
    p->show();
    // Closing the shown window brings both the palette and the editor back to their resting modes.
    p->close();
    EXPECT_EQ(p->Mode(), pmNormal);
    EXPECT_EQ(control->PickMode, view::pmNone);
    p.reset();
    EXPECT_FALSE(static_cast<bool>(control->OnPick)) << "no pick event into a window that is gone";
}

TEST_F(FormPaletteTest, StylesAreSavedChosenAndAppliedToTheSelection) {
    OpenIndex();
    auto p = Make();
    // A name with "[" keeps the save button off; a plain name turns it on, while delete stays off
    // until the name is a saved style.
    p->StyleBox()->setEditText("a[b");
    EXPECT_FALSE(p->SaveStyleButton()->isEnabled());
    p->StyleBox()->setEditText("red bold");
    EXPECT_TRUE(p->SaveStyleButton()->isEnabled());
    EXPECT_FALSE(p->DeleteStyleButton()->isEnabled());
    // ChooseStyle below brings back this sample, these targets (colour and font, link released)
    // and the checked first toggle, seen as style bit 0x01.
    p->ToggleTarget(ptLink, false);
    p->SetSample(0x0000FF);
    p->StyleToggle(0)->setChecked(true);
    p->SaveStyle();
    EXPECT_EQ(p->StyleBox()->count(), 1);
    EXPECT_TRUE(p->DeleteStyleButton()->isEnabled());

    // Chosen with "abc" selected: the selection takes the style, undoably.
    const std::string before = control->SaveToStream();
    // Caret at offset 3 and a selection from 0 to 3: glyph 1 takes colour and style but glyph 3
    // does not, so the end offset lies outside the selection.
    control->SetCurrent(control->GlyphAtOffset(3));
    control->Select(control->GlyphAtOffset(0), false);
    control->Select(control->GlyphAtOffset(3), true);
    // The sample is cleared first so the check proves the style restores it.
    p->SetSample(-1);
    p->ChooseStyle("red bold");
    EXPECT_EQ(p->Sample(), 0x0000FF);
    EXPECT_EQ(p->Targets(), ptColour | ptFont);
    EXPECT_EQ(control->GlyphAtOffset(1)->Color(), 0x0000FF);
    EXPECT_EQ(control->GlyphAtOffset(1)->Style(), 0x01);
    EXPECT_EQ(control->GlyphAtOffset(3)->Style(), 0x00);
    // One undo brings the whole stream back, so applying the style is a single command.
    control->Commands->Undo();
    EXPECT_EQ(control->SaveToStream(), before);

    // Read again by a new window; deleted.
    p.reset();
    // A new palette over the same folder reads the style back, and deleting it also empties
    // "PalStyle.ini".
    auto again = Make();
    ASSERT_EQ(again->StyleBox()->count(), 1);
    again->StyleBox()->setCurrentIndex(0);
    again->DeleteStyle();
    EXPECT_EQ(again->StyleBox()->count(), 0);
    EXPECT_TRUE(StyleNames(common::TIniFile(Folder() + "PalStyle.ini")).empty());
}

}  // namespace
}  // namespace shell::ui
