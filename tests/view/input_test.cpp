// Keys, characters, input-method text and the mouse, turned into caret
// moves, selections and commands; typing runs the real command list.
#include "commands/command_layer.h"
#include "platform/services.h"
#include "view_fixture.h"

namespace view_test {
namespace {

using view::TKey;
using view::kmAlt;
using view::kmCtrl;
using view::kmShift;

std::string Sjis(const std::string& utf8) { return common::Utf8ToSjis(utf8); }

// A page "abc def" / "ghi" laid out at 416 pixels.
class InputTest : public ViewTest {
protected:
    void SetUp() override {
        commands::InstallCommands();
        control = std::make_unique<THtmlControl>(metrics, &host);
        TPageBuilder page;
        page.Head().Text("abc def").Paragraph().Text("ghi").End();
        Load(page);
        control->SetCurrent(&At(0, 0));
        control->Select(&At(0, 0), false);
    }
    // The caret as "row,child".
    std::string Caret() {
        const TGlyph* g = control->Current;
        const TGlyph* row = g->Parent();
        return std::to_string(control->Body->IndexOf(row)) + "," + std::to_string(row->IndexOf(g));
    }
    void Put(int row, int child) {
        control->SetCurrent(&At(row, child));
        control->Select(&At(row, child), false);
    }
    document::TPoint PointOf(int row, int child, int dx = 1) {
        const TGlyph& g = At(row, child);
        return {g.AbsoluteLeft() + dx, g.AbsoluteTop() + 2};
    }
};

TEST_F(InputTest, MovementKeys) {
    struct TCase {
        int row, child;
        TKey key;
        unsigned modifiers;
        const char* caret;
    };
    const TCase cases[] = {
        {0, 0, TKey::Right, 0, "0,1"},
        {0, 1, TKey::Left, 0, "0,0"},
        {0, 0, TKey::Left, 0, "0,0"},        // nothing before the first leaf
        {0, 7, TKey::Right, 0, "1,0"},       // over the paragraph end
        {0, 3, TKey::Home, 0, "0,0"},
        {0, 1, TKey::End, 0, "0,7"},
        {0, 0, TKey::Right, kmCtrl, "0,3"},  // to the end of "abc"
        {0, 7, TKey::Left, kmCtrl, "0,4"},   // to the start of "def"
        {0, 1, TKey::Down, 0, "1,1"},
        {1, 2, TKey::Up, 0, "0,2"},
        {1, 1, TKey::Home, kmCtrl, "0,0"},
        {0, 1, TKey::End, kmCtrl, "1,3"},
        {0, 1, TKey::PageDown, 0, "1,1"},
        {0, 1, TKey::Right, kmAlt, "0,1"},   // no cell to move into
    };
    for (const auto& c : cases) {
        Put(c.row, c.child);
        EXPECT_TRUE(control->KeyDown(c.key, c.modifiers));
        EXPECT_EQ(Caret(), c.caret) << c.row << "," << c.child << " key " << static_cast<int>(c.key);
    }
    EXPECT_FALSE(control->KeyDown(TKey::Other, 0));
}

TEST_F(InputTest, ShiftExtendsAndTheEndOfTheBodyKeepsOrCollapses) {
    Put(1, 1);
    control->KeyDown(TKey::Right, kmShift);
    control->KeyDown(TKey::Right, kmShift);
    control->KeyDown(TKey::Right, kmShift);  // at the final return: no target
    EXPECT_TRUE(control->HasSelection());
    EXPECT_EQ(control->SelFirst, &At(1, 1));
    EXPECT_EQ(control->SelLast, &At(1, 3));
    control->KeyDown(TKey::Right, 0);  // no target, no Shift: collapses at the caret
    EXPECT_FALSE(control->HasSelection());
    EXPECT_EQ(Caret(), "1,3");
    Put(0, 5);
    control->KeyDown(TKey::Home, kmShift);
    EXPECT_EQ(control->SelFirst, &At(0, 0));
    EXPECT_EQ(control->SelLast, &At(0, 5));
}

TEST_F(InputTest, TypingReturnsAndInputMethodTextEditThePage) {
    Put(1, 3);
    for (char c : std::string("xy")) control->CharInput(static_cast<uint8_t>(c));
    const std::string a = Sjis("あ");
    control->CharInput(static_cast<uint8_t>(a[0]));  // a lead byte waits for its trail
    control->CharInput(static_cast<uint8_t>(a[1]));
    control->CharInput(9);  // control codes are not typed
    control->KeyDown(TKey::Return, 0);
    control->InputMethodCommit(Sjis("日本語"));
    control->KeyDown(TKey::Return, kmCtrl);
    control->CharInput('z');
    EXPECT_EQ(Text(), "abc def\r\nghixyあ\r\n日本語\r\nz\r\n");
    EXPECT_TRUE(control->PageChanged);
    // Plain Enter is a line break, Ctrl+Enter a paragraph end.
    EXPECT_EQ(Row(1).BreakKind(), document::bkBreak);
    EXPECT_EQ(Row(2).BreakKind(), document::bkEndOfParagraph);
}

TEST_F(InputTest, BackspaceAndDeleteAtTheEdges) {
    Put(0, 0);
    control->KeyDown(TKey::Backspace, 0);  // the very start: nothing
    Put(1, 3);
    control->KeyDown(TKey::Delete, 0);  // before the body's final return: nothing
    EXPECT_EQ(Text(), "abc def\r\nghi\r\n");
    Put(0, 1);
    control->KeyDown(TKey::Backspace, 0);
    EXPECT_EQ(Text(), "bc def\r\nghi\r\n");
    Put(0, 0);
    control->KeyDown(TKey::Delete, 0);
    EXPECT_EQ(Text(), "c def\r\nghi\r\n");
    Put(1, 0);
    control->KeyDown(TKey::Backspace, 0);  // joins the paragraphs
    EXPECT_EQ(Text(), "c defghi\r\n");
}

TEST_F(InputTest, WhatTheKeysIssue) {
    TRecordingLayer layer;
    control = std::make_unique<THtmlControl>(metrics, &host);
    TPageBuilder page;
    page.Head().Text("ab").End();
    Load(page);
    Put(0, 1);
    struct TCase {
        bool swap;
        unsigned modifiers;
        int kind;
    };
    const TCase returns[] = {{false, 0, 2}, {false, kmCtrl, 1}, {true, 0, 1}, {true, kmCtrl, 2}};
    for (const auto& c : returns) {
        layer.issued.clear();
        control->SwapRet = c.swap;
        control->KeyDown(TKey::Return, c.modifiers);
        ASSERT_EQ(layer.issued.size(), 1u);
        EXPECT_EQ(layer.issued[0].code, view::cmInputReturn);
        EXPECT_EQ(layer.issued[0].value, c.kind) << c.swap << " " << c.modifiers;
    }
    layer.issued.clear();
    control->Flags.HalfKanaToFull = true;
    control->CharInput(0xB1);  // ｱ
    control->CharInput(0x82);
    control->CharInput(0xA0);
    control->InputMethodCommit(Sjis("漢字"));
    ASSERT_EQ(layer.issued.size(), 3u);
    EXPECT_EQ(layer.issued[0].value, 0x8341);  // ア
    EXPECT_EQ(layer.issued[1].value, 0x82A0);
    EXPECT_EQ(layer.issued[2].code, view::cmInputWords);
    EXPECT_EQ(layer.issued[2].words, (std::vector<uint16_t>{0x8ABF, 0x8E9A}));
    // An off-screen control takes no input.
    layer.issued.clear();
    control->Flags.Offscreen = true;
    control->CharInput('a');
    EXPECT_FALSE(control->KeyDown(TKey::Return, 0));
    EXPECT_TRUE(layer.issued.empty());
}

TEST_F(InputTest, MouseClicksDragsAndDoubleClicks) {
    platform::TManualClock clock;
    const platform::TServices saved = platform::InstallServices({nullptr, nullptr, nullptr, &clock});
    // The right half of "b" puts the caret before "c".
    control->MouseDown(PointOf(0, 1, 6), 0);
    control->MouseUp(PointOf(0, 1, 6), 0);
    EXPECT_EQ(Caret(), "0,2");
    // A drag selects once the first 100 ms have passed.
    control->MouseDown(PointOf(0, 1), 0);
    clock.tick += 50;
    control->MouseMove(PointOf(1, 1), 0);
    EXPECT_FALSE(control->HasSelection());
    clock.tick += 100;
    control->MouseMove(PointOf(1, 1), 0);  // ends the delay
    control->MouseMove(PointOf(1, 1), 0);
    control->MouseUp(PointOf(1, 1), 0);
    EXPECT_TRUE(control->HasSelection());
    EXPECT_EQ(control->SelFirst, &At(0, 1));
    EXPECT_EQ(control->SelLast, &At(1, 1));
    // Shift+click extends from the anchor.
    control->MouseDown(PointOf(0, 5), kmShift);
    control->MouseUp(PointOf(0, 5), kmShift);
    EXPECT_EQ(control->SelLast, &At(0, 5));
    // A double click selects the word.
    control->DoubleClick(PointOf(0, 5));
    EXPECT_EQ(control->SelFirst, &At(0, 4));
    EXPECT_EQ(control->SelLast, &At(0, 7));
    control->RightClick({5, 6});
    ASSERT_EQ(host.popups.size(), 1u);
    platform::InstallServices(saved);
}

TEST_F(InputTest, PickModeReportsClicksAndDrags) {
    platform::TManualClock clock;
    const platform::TServices saved = platform::InstallServices({nullptr, nullptr, nullptr, &clock});
    std::vector<std::pair<const TGlyph*, bool>> picks;
    control->OnPick = [&](THtmlControl&, TGlyph* g, int, int, bool clicked) { picks.emplace_back(g, clicked); };
    control->SetPickMode(view::pmPick);
    control->MouseDown(PointOf(0, 1), 0);
    clock.tick += 30;
    control->MouseMove(PointOf(0, 1), 0);  // inside the first 100 ms: still a click
    control->MouseUp(PointOf(0, 1), 0);
    control->MouseDown(PointOf(0, 2), 0);
    clock.tick += 150;
    control->MouseMove(PointOf(0, 3), 0);
    control->MouseUp(PointOf(0, 3), 0);
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0].first, &At(0, 1));
    EXPECT_TRUE(picks[0].second);
    EXPECT_EQ(picks[1].first, &At(0, 2));
    EXPECT_FALSE(picks[1].second);
    platform::InstallServices(saved);
}

}  // namespace
}  // namespace view_test
