// Filling each element dialog from its element and applying it as the
// element's command, on a page of a real project: one undoable step for a
// change, nothing for no change, and the checks that keep a dialog open.
#include <gtest/gtest.h>

#include "commands/com_basic.h"
#include "commands/command.h"
#include "commands/command_codes.h"
#include "commands/edit_fixture.h"
#include "dialogs/anchor_tag_values.h"
#include "dialogs/break_values.h"
#include "dialogs/font_values.h"
#include "dialogs/image_values.h"
#include "dialogs/marquee_values.h"
#include "dialogs/object_values.h"
#include "dialogs/rule_values.h"
#include "document/objects.h"
#include "view/html_control.h"

namespace dialogs {
namespace {

using document::TGlyph;
using document::TGlyphClass;
using edit_test::Sjis;

// Fixture that opens objects.page before each test. Its helpers walk leaves starting from the
// first child of the body's first row and use the command list's position as a count of undoable
// steps.
class ElementValuesTest : public edit_test::EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        Open("objects.page");
    }
    // The n-th leaf of a class in document order.
    TGlyph* Find(TGlyphClass cls, int n = 0) {
        // NextLeaf continues past the first row, so later rows are reached too. n is compared
        // before it is decremented: with n = 1, the first match sees 1 and the second sees 0 and
        // is returned. The result is nullptr when fewer than n + 1 leaves match.
        for (TGlyph* g = C().Body->RowAt(0)->FirstChild(); g != nullptr; g = g->NextLeaf())
            if (g->Class() == cls && n-- == 0) return g;
        return nullptr;
    }
    // Targets an existing glyph. The tests pass nullptr instead to get an editor that creates a
    // new element.
    TElementTarget Target(TGlyph* g) { return TElementTarget(&C(), g); }
    // Comparing this value before and after Apply gives the number of undoable steps that Apply
    // added.
    int Steps() { return List().Position(); }
    // Inserts an element with its defaults, as the insert menus do.
    TGlyph* Inserted(int code) {
        Caret(0);
        EXPECT_TRUE(Run(code));
        // The element is taken from the command just run, not from the caret, so it is the glyph
        // this insert created.
        return commands::LastInsertedElement(List());
    }
    std::string Html() {
        std::string out;
        // Concatenates the HTML of every leaf so a test can search for an attribute exactly as it
        // is written.
        for (TGlyph* g = C().Body->RowAt(0)->FirstChild(); g != nullptr; g = g->NextLeaf()) g->WriteHtml(out);
        return out;
    }
};

// ---------------------------------------------------------------- rule

TEST_F(ElementValuesTest, RuleFillsFromItsSettingsAndAppliesOnlyChanges) {
    TGlyph* rule = Find(TGlyphClass::HorzLine);
    ASSERT_NE(rule, nullptr);
    {
        // The page's rule has no size set, so the size is not given and the width has no mode,
        // while shading starts on and can be changed.
        THorzEditor editor(Target(rule));
        EXPECT_FALSE(editor.Values.SizeGiven);
        EXPECT_EQ(editor.Values.Width.Mode(), TSizeMode::None);
        EXPECT_TRUE(editor.Values.Shade);
        EXPECT_TRUE(editor.Values.ShadeEnabled);
        const int before = Steps();
        EXPECT_FALSE(editor.Apply());  // OK without a change
        EXPECT_EQ(Steps(), before);
    }
    // 300 pixels wide, then "％指定": the number becomes 100 and -100 is written.
    THorzEditor editor(Target(rule));
    // A positive stored length means pixels, so this is 300 pixels.
    editor.Values.Width = TSizeValue::FromLength(300);
    editor.Values.SizeGiven = true;
    editor.Values.SetSize(5);
    editor.Values.AlignIndex = 3;  // "右"
    editor.Values.Shade = false;
    // Size, height, alignment and shade are applied together, and the next editor reads them back
    // from the rule.
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(rule->SpecifiedSize().Width, 300);
    THorzEditor again(Target(rule));
    EXPECT_EQ(again.Values.Width.Number(), 300);
    again.Values.Width.SetMode(TSizeMode::Percent);
    EXPECT_EQ(again.Values.Width.Number(), 100);
    const int before = Steps();
    ASSERT_TRUE(again.Apply());
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(rule->SpecifiedSize().Width, -100);
    EXPECT_EQ(rule->SpecifiedSize().Height, 5);
    // Box item 3 is stored as code 2, the mapping RuleAlignCode checks below.
    EXPECT_EQ(rule->StoredAlign(), 2);
    EXPECT_TRUE(rule->NoShade());
    EXPECT_FALSE(again.Apply());  // "更新" then OK: the second adds nothing
    // Undo takes back only the percent change, so the width returns to the 300 applied by the
    // earlier editor.
    List().Undo();
    EXPECT_EQ(rule->SpecifiedSize().Width, 300);
}

TEST_F(ElementValuesTest, RuleShadeIsOffInIModePages) {
    // With TargetMode 2 the editor disables the shade setting.
    C().Settings.TargetMode = 2;
    THorzEditor editor(Target(Find(TGlyphClass::HorzLine)));
    EXPECT_FALSE(editor.Values.ShadeEnabled);
}

TEST(RuleAlignTest, BoxItemsMapToStoredCodes) {
    // Box items 0 to 3 map to stored codes 0, 1, 4 and 2 and back again. Stored code 3, which no
    // item has, reads as item 0.
    const int codes[] = {0, 1, 4, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(RuleAlignCode(i), codes[i]);
        EXPECT_EQ(RuleAlignIndex(codes[i]), i);
    }
    EXPECT_EQ(RuleAlignIndex(3), 0);
}

// ---------------------------------------------------------------- image

TEST_F(ElementValuesTest, ImageChangesAreOneStepAndQuotesAreEscapedWhenWritten) {
    TGlyph* img = Find(TGlyphClass::Img);
    ASSERT_NE(img, nullptr);
    // The editor starts from the image's picture item with border and size not given, so an
    // unchanged Apply adds nothing.
    TImgEditor editor(Target(img));
    EXPECT_EQ(editor.Values.ItemId, image->Id());
    EXPECT_FALSE(editor.Values.BorderGiven);
    EXPECT_FALSE(editor.Values.SizeGiven);
    EXPECT_FALSE(editor.Apply());  // nothing changed
    const int before = Steps();
    editor.Values.Alt = "say \"hi\"";
    editor.Values.AlignIndex = 4;  // "左寄せ"
    editor.Values.BorderGiven = true;
    // A border far above the range is cut to 9999.
    editor.Values.SetBorder(123456);
    const auto* picture = static_cast<document::TImg*>(img);
    // GiveSize turns the size on and starts it from the picture's natural size. Only the width is
    // then changed, so the height keeps its natural 10.
    editor.Values.GiveSize(true, picture->NaturalSize().Width, picture->NaturalSize().Height);
    EXPECT_EQ(editor.Values.Width.Number(), 20);  // the picture's size to start from
    editor.Values.Width.SetNumber(40);
    ASSERT_TRUE(editor.Apply());
    // Alt text, alignment, border and size all land in one command.
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(img->AltText(), "say \"hi\"");
    EXPECT_EQ(img->Border(), 9999);
    EXPECT_EQ(img->StoredAlign(), 1);
    EXPECT_EQ(img->SpecifiedSize().Width, 40);
    EXPECT_EQ(img->SpecifiedSize().Height, 10);
    // The alt text is kept with plain quotes and escaped as &quot; only in the written HTML.
    EXPECT_NE(Html().find("ALT=\"say &quot;hi&quot;\""), std::string::npos) << Html();
    List().Undo();
    // One undo restores every field of that command: empty alt text and a border of -1.
    EXPECT_EQ(img->AltText(), "");
    EXPECT_EQ(img->Border(), -1);
}

TEST_F(ElementValuesTest, ImageWithoutPictureIsRefusedOnEveryApplication) {
    project::TItemFolder* folder = factory.NewFolder(home);
    // Both choices leave no picture: no item at all, and a folder, which ChosenItem turns into 0
    // because only image items are accepted.
    for (int32_t chosen : {0, ChosenItem(factory, folder->Id(), project::KindBit(project::TItemKind::Image))}) {
        TImgEditor editor(Target(Find(TGlyphClass::Img)));
        editor.Values.ItemId = chosen;
        editor.Values.Alt = "x";
        // Check returns the message shown while the dialog stays open, and Apply refuses the same
        // values without a step.
        EXPECT_EQ(editor.Check(), kChooseImageMessage);
        const int before = Steps();
        EXPECT_FALSE(editor.Apply());  // "更新(&A)" too
        EXPECT_EQ(Steps(), before);
    }
    // A new image without a picture inserts nothing.
    Caret(0);
    // With no glyph the editor stands for a new element and stays new until an Apply inserts one.
    TImgEditor fresh(TElementTarget(&C(), nullptr));
    EXPECT_TRUE(fresh.IsNew());
    const std::string text = Text();
    EXPECT_FALSE(fresh.Apply());
    EXPECT_EQ(Text(), text);
}

TEST_F(ElementValuesTest, NewImageEditsTheGlyphItsInsertMade) {
    // The caret stands after an image, so "the glyph before the caret" would
    // be the old one.
    TGlyph* old = Find(TGlyphClass::Img, 1);
    ASSERT_NE(old, nullptr);
    // Setting the current leaf to the one after the second image puts the caret just after that
    // image.
    C().SetCurrent(old->NextLeaf());
    TImgEditor editor(TElementTarget(&C(), nullptr));
    editor.Values.ItemId = image->Id();
    editor.Values.Alt = "new";
    const int before = Steps();
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(Steps(), before + 2);  // insert (10), then the settings (25)
    // After the insert the editor is bound to the created glyph, so it is no longer new and the
    // older image keeps its empty alt text.
    EXPECT_FALSE(editor.IsNew());
    ASSERT_NE(editor.Target().Element(), old);
    EXPECT_EQ(editor.Target().Element()->AltText(), "new");
    EXPECT_EQ(old->AltText(), "");
    // Going on with "更新" changes the same new image.
    editor.Values.Alt = "newer";
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(editor.Target().Element()->AltText(), "newer");
    // The second Apply only changes the bound glyph's settings: one more step and no second
    // insert.
    EXPECT_EQ(Steps(), before + 3);
}

TEST(ImageAlignTest, BoxItemsMapToAlignmentCodes) {
    // Box items 0 to 5 map to alignment codes 3, 6, 4, 5, 1 and 2, and each code maps back to its
    // item.
    const int codes[] = {3, 6, 4, 5, 1, 2};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ImageAlignCode(i), codes[i]);
        EXPECT_EQ(ImageAlignIndex(codes[i]), i);
    }
}

// ---------------------------------------------------------------- anchor and tag

TEST_F(ElementValuesTest, AnchorNamesAreCheckedAndRenamed) {
    TGlyph* top = Find(TGlyphClass::Mark);
    ASSERT_NE(top, nullptr);
    TMarkEditor editor(Target(top));
    EXPECT_EQ(editor.Name, "top");
    EXPECT_EQ(editor.Check(), "");  // its own name is no duplicate
    const int before = Steps();
    EXPECT_FALSE(editor.Apply());
    struct {
        const char* name;
        const char* message;
    } cases[] = {{"", kEnterNameMessage}, {"bottom", kDuplicateMarkMessage}, {"middle", ""}};
    // An empty name and a name another anchor already has are refused with their messages, and a
    // free name passes with an empty message.
    for (const auto& c : cases) {
        editor.Name = c.name;
        EXPECT_EQ(editor.Check(), c.message) << c.name;
    }
    editor.Name = "bottom";
    // A refused name makes Apply return false without a step, so the dialog can stay open.
    EXPECT_FALSE(editor.Apply());
    EXPECT_EQ(Steps(), before);
    editor.Name = "middle";
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(static_cast<document::TMark*>(top)->Name(), "middle");
    EXPECT_EQ(Steps(), before + 1);
    // The rename is recorded as a change-anchor command, identified by its class name.
    EXPECT_STREQ(List().Items(Steps() - 1)->ClassName(), commands::CommandClassName(commands::cmChangeMark));
}

TEST_F(ElementValuesTest, NewAnchorIsInsertedOnceAndRefusedWhenTaken) {
    // With no target the editor inserts a new anchor at the caret, and a name already taken is
    // refused before anything is inserted.
    Caret(2);
    TMarkEditor taken(TElementTarget(&C(), nullptr));
    taken.Name = "top";
    EXPECT_EQ(taken.Check(), kDuplicateMarkMessage);
    EXPECT_FALSE(taken.Apply());
    TMarkEditor editor(TElementTarget(&C(), nullptr));
    editor.Name = "here";
    const int before = Steps();
    ASSERT_TRUE(editor.Apply());
    EXPECT_STREQ(List().Items(before)->ClassName(), commands::CommandClassName(commands::cmInputMark));
    // After its insert the editor is bound to the new anchor, so applying the same name again is
    // no change.
    EXPECT_FALSE(editor.Apply());  // the same name again changes nothing
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_NE(Find(TGlyphClass::Mark, 1), nullptr);
    // The page's top and bottom anchors plus the new one make three names.
    EXPECT_EQ(OtherAnchorNames(C(), nullptr).size(), 3u);
}

TEST_F(ElementValuesTest, TagTextChangesOnlyWhenItDiffers) {
    TGlyph* tag = Find(TGlyphClass::Tag);
    ASSERT_NE(tag, nullptr);
    TTagEditor editor(Target(tag));
    EXPECT_EQ(editor.Text, "<!-- note -->");
    EXPECT_EQ(editor.Caption(), "ﾀｸﾞ");
    const int before = Steps();
    EXPECT_FALSE(editor.Apply());
    editor.Text = "<!-- changed -->";
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(tag->TagText(), "<!-- changed -->");
    // Only a differing text makes a change-tag command, which is the first step after the
    // unchanged Apply.
    EXPECT_STREQ(List().Items(before)->ClassName(), commands::CommandClassName(commands::cmChangeTag));
    // New text: a raw tag, or elements; nothing for an empty text.
    Caret(0);
    TTagEditor empty(TElementTarget(&C(), nullptr));
    // An editor for a new tag with empty text inserts nothing.
    EXPECT_FALSE(empty.Apply());
    TTagEditor raw(TElementTarget(&C(), nullptr));
    raw.Text = "<BLINK>";
    ASSERT_TRUE(raw.Apply());
    EXPECT_EQ(raw.Target().Element()->TagText(), "<BLINK>");
    // The true argument selects the converting insert, which shows in its caption.
    TTagEditor convert(TElementTarget(&C(), nullptr), true);
    EXPECT_EQ(convert.Caption(), "ﾀｸﾞ変換挿入");
}

// ---------------------------------------------------------------- characters

TEST_F(ElementValuesTest, FontDialogSetsEveryCharacterSettingAtOnce) {
    SelectRange(2, 5);  // "bef"
    // The font editor works on the current selection, not on a single glyph. A colour of -1 means
    // that no colour is set.
    TFontEditor editor(&C());
    EXPECT_EQ(editor.Values.Color, -1);
    EXPECT_FALSE(editor.Apply());
    editor.Values.SetColor(0x0000FF);
    // Toggle 0 sets style bit 1 and toggle -1 sets no-wrap, as the checks on the character at 3
    // show.
    editor.Values.SetToggle(0, true);
    editor.Values.SetToggle(-1, true);
    // Size code 44 ends up on the characters as font size 19.
    editor.Values.SetSizeCode(44);
    editor.Values.Face = Sjis("ＭＳ 明朝");
    const int before = Steps();
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(Steps(), before + 1);
    // All settings went into one command, and a second Apply with the same values adds nothing.
    EXPECT_FALSE(editor.Apply());
    const TGlyph* ch = At(3);
    EXPECT_EQ(ch->Color(), 0x0000FF);
    EXPECT_EQ(ch->Style() & 1, 1);
    EXPECT_TRUE(ch->NoWrap());
    EXPECT_EQ(ch->FontSize(), 19);
    EXPECT_EQ(ch->Face(), Sjis("ＭＳ 明朝"));
    EXPECT_EQ(At(6)->Color(), -1);  // outside the selection
}

TEST_F(ElementValuesTest, ToolbarColourListColoursTheSelection) {
    Caret(2);
    EXPECT_FALSE(ApplyFontColor(C(), 0x0000FF));  // nothing selected
    SelectRange(2, 5);
    ASSERT_TRUE(ApplyFontColor(C(), 0x0000FF));
    EXPECT_EQ(At(2)->Color(), 0x0000FF);
    EXPECT_FALSE(ApplyFontColor(C(), 0x0000FF));  // already so
    ASSERT_TRUE(ApplyFontColor(C(), -1));           // "標準"
    EXPECT_EQ(At(2)->Color(), -1);
}

TEST_F(ElementValuesTest, GradientIsRememberedForTheNextDialog) {
    // The selection covers positions 2 to 6, so the first selected character gets the start colour
    // and the last gets the end colour.
    SelectRange(2, 7);
    TGradEditor editor(&C());
    editor.Values.SetStart(0x000000);
    // Values are bounded as they are set: 0x7FFFFFFF becomes 0xFFFFFF and mode 9 becomes 4.
    editor.Values.SetEnd(0x7FFFFFFF);
    editor.Values.SetMode(9);
    EXPECT_EQ(editor.Values.End, 0xFFFFFF);
    EXPECT_EQ(editor.Values.Mode, 4);
    editor.Values.SetMode(1);
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(At(2)->Color(), 0x000000);
    EXPECT_EQ(At(6)->Color(), 0xFFFFFF);
    // A new editor starts from the last applied end colour and mode instead of from defaults.
    TGradEditor next(&C());
    EXPECT_EQ(next.Values.End, 0xFFFFFF);
    EXPECT_EQ(next.Values.Mode, 1);
}

// ---------------------------------------------------------------- breaks and paragraphs

TEST_F(ElementValuesTest, LineBreakKindIsOneStep) {
    TGlyph* br = nullptr;
    // Searching forward from the first tag finds a line break of kind 2, which the editor shows as
    // item 0.
    for (TGlyph* g = Find(TGlyphClass::Tag); g != nullptr; g = g->NextLeaf())
        if (g->IsReturn() && g->BreakKind() == 2) {
            br = g;
            break;
        }
    ASSERT_NE(br, nullptr);
    TBrEditor editor(Target(br));
    EXPECT_EQ(editor.Index, 0);
    EXPECT_FALSE(editor.Apply());
    editor.Index = 2;  // "左"
    const int before = Steps();
    ASSERT_TRUE(editor.Apply());
    // Box item 2 is stored as break kind 3, and undo brings back kind 2.
    EXPECT_EQ(br->BreakKind(), 3);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_FALSE(editor.Apply());
    List().Undo();
    EXPECT_EQ(br->BreakKind(), 2);
}

TEST_F(ElementValuesTest, ParagraphExtensionIsSetDirectly) {
    TGlyph* end = C().Body->RowAt(0)->LastChild();  // a P paragraph's end
    ASSERT_TRUE(HasExtension(*end));
    TExtEditor editor(Target(end));
    EXPECT_EQ(editor.Caption(), "<P>の拡張");
    EXPECT_FALSE(editor.Apply());
    // The typed text holds one attribute per line, and applying joins the lines with two spaces.
    editor.Text = "CLASS=\"x\"\r\nID=\"y\"";
    C().PageChanged = false;
    const int before = Steps();
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(Steps(), before);  // not a command
    // Since no command marks the page, Apply sets PageChanged itself, which is why the flag is
    // cleared first.
    EXPECT_TRUE(C().PageChanged);
    EXPECT_EQ(end->ExtraAttributes(), "CLASS=\"x\"  ID=\"y\"");
    const TGlyph* h3End = C().Body->RowAt(4)->LastChild();  // after two line breaks
    EXPECT_EQ(TExtEditor(Target(const_cast<TGlyph*>(h3End))).Caption(), "<H2>の拡張");
    // Paragraph code 0 has no tag name, and code 15 is LI.
    EXPECT_EQ(ParagraphTagName(0), "");
    EXPECT_EQ(ParagraphTagName(15), "LI");
}

// ---------------------------------------------------------------- objects, applets, marquees

TEST_F(ElementValuesTest, ObjectSettingsParametersAndMemos) {
    // The inserted element reads back as mode 0, and an Apply with no change adds no step.
    TGlyph* embed = Inserted(commands::cmInputEmbed);
    ASSERT_NE(embed, nullptr);
    TEmbedEditor editor(Target(embed));
    EXPECT_EQ(editor.Values.Mode, 0);
    EXPECT_FALSE(editor.Apply());
    editor.Values.Mode = 2;
    editor.Values.ItemId = image->Id();
    // A negative length is a percent width and reads back as -50.
    editor.Values.Width = TSizeValue::FromLength(-50);
    editor.Values.Height.SetMode(TSizeMode::Pixels);
    editor.Values.Height.SetNumber(77);
    editor.Values.Params.Add({"quality", "high"});
    // Separator bytes 1, 2 and 3 are removed from typed names, values and extra text when applied,
    // so the stored list keeps its shape.
    editor.Values.Params.Add({"bad\x01name", "v\x02"});
    // Raw is the text kept after the parameters and reads back unchanged.
    editor.Values.Params.List().Raw = "<P>no plugin</P>";
    editor.Values.EmbedExtra = "PLUGINSPAGE=\"x\"";
    editor.Values.ObjectExtra = "CLASSID=\"y\"\x01";
    const int before = Steps();
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(Steps(), before + 1);
    TEmbedEditor again(Target(embed));
    EXPECT_EQ(again.Values.Mode, 2);
    EXPECT_EQ(again.Values.ItemId, image->Id());
    EXPECT_EQ(again.Values.Width.Length(), -50);
    EXPECT_EQ(again.Values.Height.Length(), 77);
    ASSERT_EQ(again.Values.Params.List().Items.size(), 2u);
    EXPECT_EQ(again.Values.Params.List().Items[1], (TParameter{"badname", "v"}));
    EXPECT_EQ(again.Values.Params.List().Raw, "<P>no plugin</P>");
    EXPECT_EQ(again.Values.EmbedExtra, "PLUGINSPAGE=\"x\"");
    EXPECT_EQ(again.Values.ObjectExtra, "CLASSID=\"y\"");
    // A new editor on the applied values sees no change.
    EXPECT_FALSE(again.Apply());
    // Removing a parameter is a change and leaves one item.
    again.Values.Params.Remove(0);
    ASSERT_TRUE(again.Apply());
    EXPECT_EQ(TEmbedEditor(Target(embed)).Values.Params.List().Items.size(), 1u);
}

TEST_F(ElementValuesTest, AppletSettings) {
    TGlyph* applet = Inserted(commands::cmInputApplet);
    ASSERT_NE(applet, nullptr);
    TAppletEditor editor(Target(applet));
    EXPECT_FALSE(editor.Values.SpaceGiven);
    EXPECT_FALSE(editor.Apply());
    editor.Values.Name = "clock";
    editor.Values.Alt = "a \"clock\"";
    editor.Values.SpaceGiven = true;
    // A negative vertical space is stored as 0, while 4 is kept.
    editor.Values.SetVSpace(-3);
    editor.Values.SetHSpace(4);
    editor.Values.Width = TSizeValue::FromLength(120);
    editor.Values.Params.Add({"tz", "JST"});
    ASSERT_TRUE(editor.Apply());
    EXPECT_EQ(applet->FieldName(), "clock");
    EXPECT_EQ(applet->MarginY(), 0);
    EXPECT_EQ(applet->MarginX(), 4);
    // Each parameter is written into the HTML as a NAME and VALUE pair.
    EXPECT_NE(Html().find("NAME=\"tz\" VALUE=\"JST\""), std::string::npos) << Html();
    EXPECT_FALSE(TAppletEditor(Target(applet)).Apply());
}

TEST_F(ElementValuesTest, MarqueeSettingsAreBounded) {
    TGlyph* marquee = Inserted(commands::cmInputMarqueeBegin);
    ASSERT_NE(marquee, nullptr);
    TMarqueeEditor editor(Target(marquee));
    EXPECT_EQ(editor.Values.ScrollDelay, 100);
    EXPECT_EQ(editor.Values.ScrollAmount, 6);
    EXPECT_FALSE(editor.Apply());
    editor.Values.Direction = 3;
    editor.Values.Behavior = 2;
    // A loop of -4 is stored as 0, and a delay of 2^40 is cut to kMaxMarqueeNumber.
    editor.Values.SetLoop(-4);
    editor.Values.SetScrollDelay(1LL << 40);
    editor.Values.BgColor = 0x00FF00;
    ASSERT_TRUE(editor.Apply());
    const auto* begin = static_cast<document::TMarqueeBegin*>(marquee);
    EXPECT_EQ(begin->Direction, 3);
    EXPECT_EQ(begin->Behavior, 2);
    EXPECT_EQ(begin->Loop, 0);
    EXPECT_EQ(begin->ScrollDelay, kMaxMarqueeNumber);
    EXPECT_EQ(begin->BgColor(), 0x00FF00);
    List().Undo();
    // Undo restores the default direction 0 along with the other fields.
    EXPECT_EQ(begin->Direction, 0);
}

TEST(ParamValuesTest, NameIsNeededAndSeparatorsGo) {
    TParamValues p{"", "v"};
    // A parameter needs a name. Clean drops the separator byte and returns true because it changed
    // something.
    EXPECT_EQ(p.Check(), "名前を入力してください");
    p.Name = "a\x03";
    EXPECT_TRUE(p.Clean());
    EXPECT_EQ(p.Name, "a");
    EXPECT_EQ(p.Check(), "");
    // An unchanged page keeps the stored text as read (an empty raw part).
    EXPECT_EQ(TParamPageValues("a\x02" "b\x03").Stored(), "a\x02" "b\x03");
}

}  // namespace
}  // namespace dialogs
