// The shape of the glyph tree under every structural operation.
#include <functional>

#include "document/objects.h"
#include "glyph_fixture.h"

namespace glyph_test {
namespace {

using ::testing::ElementsAre;

// A new body is one row holding only its final return, which ends the column. The single position
// is that return, and margins read -1 until they are set.
TEST_F(GlyphTest, NewPageIsOneRowWithAFinalReturn) {
    ASSERT_EQ(body->ChildCount(), 1);
    ASSERT_EQ(Row(0).ChildCount(), 1);
    EXPECT_TRUE(Row(0).ChildAt(0)->IsReturn());
    EXPECT_EQ(Row(0).BreakKind(), bkEndOfColumn);
    EXPECT_EQ(body->PositionCount(), 1);
    EXPECT_EQ(body->MarginX(), -1);
    EXPECT_EQ(body->MarginY(), -1);
    EXPECT_EQ(body->Parent(), nullptr);
    ExpectSound();
}

// Each step is a primitive; the tree must be sound after every one.
TEST_F(GlyphTest, EveryPrimitiveKeepsTheTreeSound) {
    struct TStep {
        const char* name;
        std::function<void()> run;
        const char* text;  // plain text after the step
    };
    // The steps run in order on one tree, and each text depends on the steps before it. A split
    // index past the row's end (99) adds an empty row, and every row contributes "\r\n" through
    // its return.
    const std::vector<TStep> steps = {
        {"type", [&] { Type("abcdef"); }, "abcdef\r\n"},
        {"split as paragraph", [&] { body->SplitRow(0, 3, bkEndOfParagraph); }, "abc\r\ndef\r\n"},
        {"split as line break", [&] { body->SplitRow(1, 1, bkBreak); }, "abc\r\nd\r\nef\r\n"},
        {"split at row end", [&] { body->SplitRow(2, 99, bkClearAll); }, "abc\r\nd\r\nef\r\n\r\n"},
        {"merge rows", [&] { body->MergeChildren(1, 2); }, "abc\r\ndef\r\n\r\n"},
        {"delete last row", [&] { body->Delete(2); }, "abc\r\ndef\r\n"},
        {"break kind to paragraph", [&] { Row(0).SetBreakKind(bkClearLeft); }, "abc\r\ndef\r\n"},
        {"delete a character", [&] { Row(1).Delete(0); }, "abc\r\nef\r\n"},
        {"take children", [&] {
             auto row = std::make_unique<TRow>(control);
             // The text after this step shows row 0 keeping "a" while the new row, inserted at 1,
             // takes "bc".
             row->TakeChildren(Row(0), 1);
             body->Insert(1, std::move(row));
         }, "a\r\nbc\r\nef\r\n"},
        {"insert empty row at end", [&] { body->Add(TRow::CreateEmpty(control, bkEndOfColumn)); }, "a\r\nbc\r\nef\r\n\r\n"},
        {"delete first row", [&] { body->Delete(0); }, "bc\r\nef\r\n\r\n"},
        {"clear a row", [&] { Row(0).Clear(); }, "\r\nef\r\n\r\n"},
        {"clear content", [&] { body->ClearContent(); }, "\r\n"},
        {"type again", [&] { Type("xy"); }, "xy\r\n"},
        {"reset content", [&] { body->ResetContent(); }, "\r\n"},
        {"clear column", [&] { body->Clear(); }, "\r\n"},
    };
    // SCOPED_TRACE names the failing step, and soundness is checked after every primitive, not
    // only at the end.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        ExpectSound();
        EXPECT_EQ(Text(), step.text);
    }
}

// Each refused operation throws TGlyphError with a short fixed message. The row and column guards
// refuse: a glyph after the final return, a second return, a row inside a row, a character in a
// column, and deleting the last return or the only row.
TEST_F(GlyphTest, LeavesAndGuardedCompositesRefuseWithShortTexts) {
    Type("a");
    TGlyph& leaf = *Row(0).ChildAt(0);
    struct TCase {
        const char* name;
        std::function<void()> run;
        const char* message;
    };
    const std::vector<TCase> cases = {
        {"add to a leaf", [&] { leaf.Add(std::make_unique<TChar>(control)); }, "can't insert!"},
        {"insert into a leaf", [&] { leaf.Insert(0, std::make_unique<TChar>(control)); }, "can't insert!"},
        {"delete from a leaf", [&] { leaf.Delete(0); }, "can't delete!"},
        {"clear a leaf", [&] { leaf.Clear(); }, "can't clear!"},
        {"assign to a leaf", [&] { leaf.TakeChildren(Row(0), 0); }, "can't assign!"},
        {"character after the final return", [&] { Row(0).Add(std::make_unique<TChar>(control)); }, "can't insert!"},
        {"second return", [&] { Row(0).Insert(0, std::make_unique<TReturn>(control)); }, "can't insert!"},
        {"row inside a row", [&] { Row(0).Insert(0, std::make_unique<TRow>(control)); }, "can't insert!"},
        {"character into a column", [&] { body->Insert(0, std::make_unique<TChar>(control)); }, "can't insert!"},
        {"row without return into a column", [&] { body->Add(std::make_unique<TRow>(control)); }, "can't insert!"},
        {"delete the final return", [&] { Row(0).Delete(1); }, "can't delete!"},
        {"delete the only row", [&] { body->Delete(0); }, "can't delete!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ADD_FAILURE runs only if run() returned without throwing.
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const TGlyphError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The tree is checked after each refusal, and the text at the end is still "a", so a
        // refused operation leaves nothing half done.
        ExpectSound();
    }
    EXPECT_EQ(Text(), "a\r\n");
}

// Unlike the guarded inserts, SetBreakKind refuses without throwing. The end-of-column kind
// belongs only to the last row, and the last row cannot give it up.
TEST_F(GlyphTest, OnlyTheLastRowEndsTheColumn) {
    Type("ab");
    body->SplitRow(0, 1, bkEndOfParagraph);
    Row(0).SetBreakKind(bkEndOfColumn);  // not the last row: refused
    Row(1).SetBreakKind(bkBreak);        // the last row: refused
    EXPECT_EQ(Row(0).BreakKind(), bkEndOfParagraph);
    EXPECT_EQ(Row(1).BreakKind(), bkEndOfColumn);
    // A row that ends the column, inserted before the end, ends a paragraph.
    body->Insert(0, TRow::CreateEmpty(control, bkEndOfColumn));
    EXPECT_EQ(Row(0).BreakKind(), bkEndOfParagraph);
    ExpectSound();
}

// Rows joined by bkBreak form one paragraph. Paragraph type, list level and extra attributes set
// on any of its rows read the same on every row.
TEST_F(GlyphTest, ParagraphAttributesReachEveryRowOfTheParagraph) {
    Type("abcd");
    body->SplitRow(0, 1, bkBreak);
    body->SplitRow(1, 1, bkBreak);
    body->SplitRow(2, 1, bkEndOfParagraph);  // rows 0-2 one paragraph, row 3 another
    Row(1).SetParagraphType(3);              // set on a middle row
    Row(2).SetListLevel(2);
    Row(0).SetExtraAttributes("class=\"x\"");
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Row(r).ParagraphType(), 3);
        EXPECT_EQ(Row(r).ListLevel(), 2);
        EXPECT_EQ(Row(r).ExtraAttributes(), "class=\"x\"");
    }
    // Row 3 is its own paragraph and keeps the default type 1.
    EXPECT_EQ(Row(3).ParagraphType(), 1);
    EXPECT_EQ(Row(2).ParagraphFirstRow(), &Row(0));
    EXPECT_EQ(Row(3).ParagraphFirstRow(), &Row(3));
    EXPECT_TRUE(Row(3).ChildAt(0)->StartsParagraph());
    EXPECT_FALSE(Row(1).ChildAt(0)->StartsParagraph());
    // Joining the paragraphs gives the later rows the first paragraph's attributes.
    Row(2).SetBreakKind(bkBreak);
    EXPECT_EQ(Row(3).ParagraphType(), 3);
    ExpectSound();
}

// Positions count every glyph including returns: a, b and a return in row 0, then c and a return
// in row 1 make 5. PositionOf returns -1 for a glyph of another row.
TEST_F(GlyphTest, PositionsCountEveryGlyphOfEveryRow) {
    Type("abc");
    body->SplitRow(0, 2, bkEndOfParagraph);
    EXPECT_EQ(body->PositionCount(), 5);  // a b ret | c ret
    EXPECT_EQ(Row(0).PositionOf(Row(0).ChildAt(2)), 2);
    EXPECT_EQ(Row(1).PositionOf(Row(0).ChildAt(0)), -1);
}

// NextLeaf and PrevLeaf cross row boundaries and include returns, written here as "|".
TEST_F(GlyphTest, LeavesFollowDocumentOrderAcrossRows) {
    Type("ab");
    body->SplitRow(0, 1, bkEndOfParagraph);
    std::string walked;
    for (const TGlyph* g = Row(0).FirstChild(); g != nullptr; g = g->NextLeaf())
        walked += g->IsReturn() ? "|" : g->CharText();
    EXPECT_EQ(walked, "a|b|");
    std::string back;
    for (const TGlyph* g = Row(1).LastChild(); g != nullptr; g = g->PrevLeaf())
        back += g->IsReturn() ? "|" : g->CharText();
    EXPECT_EQ(back, "|b|a");
}

// Setting align 1 on the image lists it in the column's float list, and the list follows it when
// the row is split. Align 5 takes it off the list, and deleting its row removes it too.
TEST_F(GlyphTest, FloatListFollowsImagesInAndOutOfTheColumn) {
    Type("ab");
    auto img = std::make_unique<TImg>(control);
    TImg* image = img.get();
    Row(0).Insert(1, std::move(img));
    image->SetAlign(1);
    EXPECT_THAT(*body->FloatList(), ElementsAre(image));
    ExpectSound();
    body->SplitRow(0, 1, bkEndOfParagraph);  // the image moves to the new row
    EXPECT_THAT(*body->FloatList(), ElementsAre(image));
    ExpectSound();
    // Resizing a float marks the rows from its own down for layout.
    Row(1).SetBounds(0, 40, 100, 20);
    body->DirtyTop = -1;
    body->SetNeedsLayout(false);
    image->SetSpecifiedSize({30, 30});
    EXPECT_EQ(body->DirtyTop, 40);
    EXPECT_TRUE(body->NeedsLayout());
    image->SetAlign(5);
    EXPECT_TRUE(body->FloatList()->empty());
    image->SetAlign(2);
    body->Delete(1);  // the row with the image goes
    EXPECT_TRUE(body->FloatList()->empty());
    ExpectSound();
}

// With nothing stored (0), a row's Align reads 1. The column's own Align is not changed by the
// row.
TEST_F(GlyphTest, RowAlignmentReadsLeftWhenUnset) {
    EXPECT_EQ(Row(0).Align(), 1);
    EXPECT_EQ(Row(0).StoredAlign(), 0);
    Row(0).SetAlign(4);
    EXPECT_EQ(Row(0).Align(), 4);
    EXPECT_EQ(body->Align(), 1);
}

// With margins at -1, the insets are 10 and 15. Margins that are set are used as they are.
// TargetMode 1 gives 16 on both axes whatever the margins are.
TEST_F(GlyphTest, BodyInsetsFollowMarginsAndPreview) {
    EXPECT_EQ(body->InsetX(), 10);
    EXPECT_EQ(body->InsetY(), 15);
    body->SetMarginX(0);
    body->SetMarginY(4);
    EXPECT_EQ(body->InsetX(), 0);
    EXPECT_EQ(body->InsetY(), 4);
    control.Settings.TargetMode = 1;
    EXPECT_EQ(body->InsetX(), 16);
    EXPECT_EQ(body->InsetY(), 16);
}

// A bare TGlyph returns null, -1, 0 or 1 defaults, font size 3 and an empty wide text. None of
// these calls throws.
TEST_F(GlyphTest, DefaultsAreHarmless) {
    // A plain glyph answers the whole interface without doing anything.
    TGlyph g(control);
    EXPECT_EQ(g.ChildAt(0), nullptr);
    EXPECT_EQ(g.ChildCount(), 0);
    EXPECT_EQ(g.IndexOf(&g), -1);
    EXPECT_EQ(g.Color(), -1);
    EXPECT_EQ(g.Border(), -1);
    EXPECT_EQ(g.BgColor(), -1);
    EXPECT_EQ(g.ListLevel(), -1);
    EXPECT_EQ(g.BreakKind(), 1);
    EXPECT_EQ(g.ColSpan(), 1);
    EXPECT_EQ(g.RowSpan(), 1);
    EXPECT_EQ(g.MapAreas(), nullptr);
    EXPECT_EQ(g.FloatList(), nullptr);
    EXPECT_EQ(g.CellAt(0, 0), nullptr);
    EXPECT_FALSE(g.RowIsPlain(0));
    EXPECT_EQ(g.PositionOf(&g), -1);
    EXPECT_EQ(g.AvailableWidth(), 0);
    EXPECT_EQ(g.EffectiveFontSize(), 3);
    EXPECT_TRUE(g.IsInView());
    EXPECT_EQ(g.CharTextWide(), u"");
}

// Destroying a glyph calls ForgetGlyph on its control with its own address. raw is only compared
// after the glyph is freed, never read through.
TEST_F(GlyphTest, GlyphsLeaveTheLayoutQueueWhenFreed) {
    struct TQueue : TTestControl {
        using TTestControl::TTestControl;
        std::vector<const TGlyph*> forgotten;
        void ForgetGlyph(const TGlyph& g) override { forgotten.push_back(&g); }
    } queue(metrics, &items);
    const TGlyph* raw;
    {
        auto ch = std::make_unique<TChar>(queue, 'a');
        raw = ch.get();
    }
    EXPECT_THAT(queue.forgotten, ElementsAre(raw));
}

}  // namespace
}  // namespace glyph_test

namespace glyph_test {
namespace {

// The checker itself must see each kind of damage.
TEST_F(GlyphTest, CheckerReportsEachKindOfDamage) {
    // Each case starts from a fresh body with rows "a" and "b". It damages the tree through raw
    // operations (Extract, AssignBreakKind, AssignParagraph, RemoveFloat), not through the guarded
    // setters, which would refuse. Only the first fault is matched, by substring.
    struct TCase {
        const char* name;
        std::function<void()> damage;
        const char* expected;
    };
    const std::vector<TCase> cases = {
        {"row without return", [&] { Row(0).Extract(Row(0).ChildCount() - 1); }, "does not end with a return"},
        {"last row not ending the column", [&] { Row(1).FinalReturn()->AssignBreakKind(bkBreak); },
         "is the last row but ends with kind 2"},
        {"column end inside", [&] { Row(0).FinalReturn()->AssignBreakKind(bkEndOfColumn); },
         "ends the column but is not the last row"},
        {"paragraph attributes differ", [&] {
             Row(0).FinalReturn()->AssignBreakKind(bkBreak);
             TParagraphAttributes a;
             a.Type = 9;
             Row(1).AssignParagraph(a);
         }, "differs from its paragraph's attributes"},
        {"float not listed", [&] {
             auto img = std::make_unique<TImg>(control);
             TImg* image = img.get();
             Row(0).Insert(0, std::move(img));
             image->SetAlign(1);
             body->RemoveFloat(*image);
         }, "does not list one of its floating glyphs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        body = TColumn::CreateBody(control);
        Type("ab");
        body->SplitRow(0, 1, bkEndOfParagraph);
        // The undamaged tree must pass first, so any fault found comes from the damage.
        ASSERT_TRUE(CheckTree(*body).empty());
        c.damage();
        const auto faults = CheckTree(*body);
        ASSERT_FALSE(faults.empty());
        EXPECT_NE(faults.front().find(c.expected), std::string::npos) << faults.front();
    }
}

}  // namespace
}  // namespace glyph_test

namespace glyph_test {
namespace {

// Row 2 is split with bkBreak, so rows 2 and 3 are one list item and share ordinal 1. Row 4 is at
// level 1 and counts from 0. The expectation also shows row 5 at 0: its count does not reach back
// past the level-1 item.
TEST_F(GlyphTest, ListOrdinalsCountEarlierItemsOfTheSameList) {
    // Paragraphs: P, LI, LI (two rows), LI at level 1, LI.
    Type("abcdef");
    for (int r = 0; r < 5; ++r) body->SplitRow(r, 1, r == 2 ? bkBreak : bkEndOfParagraph);
    const int types[] = {1, 12, 12, 12, 12, 12};
    for (int r = 0; r < 6; ++r) Row(r).SetParagraphType(types[r]);
    Row(4).SetListLevel(1);
    const int expected[] = {0, 0, 1, 1, 0, 0};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Row(r).ListOrdinal(), expected[r]) << r;
    ExpectSound();
}

}  // namespace
}  // namespace glyph_test

namespace glyph_test {
namespace {

// Index lookups start from where a glyph was last seen; edits anywhere in
// the row must not make them miss.
TEST_F(GlyphTest, ChildrenAreFoundAtTheirIndexAfterEdits) {
    Type("abcdefghij");
    // This baseline confirms every index before the edits start.
    for (int i = 0; i < Row(0).ChildCount(); ++i) ASSERT_EQ(Row(0).IndexOf(Row(0).ChildAt(i)), i);
    struct TEdit {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<TEdit> edits = {
        {"insert at the front", [&] { Row(0).Insert(0, std::make_unique<TChar>(control, 'x')); }},
        {"insert three in the middle", [&] {
             for (int k = 0; k < 3; ++k) Row(0).Insert(5, std::make_unique<TChar>(control, 'y'));
         }},
        {"delete the first four", [&] { for (int k = 0; k < 4; ++k) Row(0).Delete(0); }},
        {"split and merge back", [&] {
             body->SplitRow(0, 4, bkEndOfParagraph);
             body->MergeChildren(0, 1);
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        e.run();
        // After each edit, every child is checked at its index, and the sibling links match the
        // child order.
        for (int i = 0; i < Row(0).ChildCount(); ++i) EXPECT_EQ(Row(0).IndexOf(Row(0).ChildAt(i)), i);
        for (int i = 0; i + 1 < Row(0).ChildCount(); ++i) EXPECT_EQ(Row(0).ChildAt(i)->NextSibling(), Row(0).ChildAt(i + 1));
        ExpectSound();
    }
    // IndexOf returns -1 for null and for a glyph that is not in the row.
    EXPECT_EQ(Row(1 - 1).IndexOf(nullptr), -1);
    TChar stranger(control, 'z');
    EXPECT_EQ(Row(0).IndexOf(&stranger), -1);
}

// Glyphs made with another control are refused with TGlyphError. That control ends up with no
// decorates registered, and the tree stays sound.
TEST_F(GlyphTest, GlyphsOfAnotherControlAreRefused) {
    TTestControl other(metrics, &items);
    EXPECT_THROW(Row(0).Insert(0, std::make_unique<TChar>(other, 'a')), TGlyphError);
    EXPECT_THROW(body->Insert(0, TRow::CreateEmpty(other, bkEndOfParagraph)), TGlyphError);
    EXPECT_EQ(other.Decorates().Count(), 0);
    ExpectSound();
}

}  // namespace
}  // namespace glyph_test
