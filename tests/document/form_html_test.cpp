// Form glyphs: their HTML in each target mode, access keys, list-box
// options, sizes and records.
#include <gtest/gtest.h>

#include <functional>

#include "common/convert.h"
#include "document/form_inputs.h"
#include "document/glyph_records.h"
#include "glyph_fixture.h"
#include "records/cbrd_list.h"

namespace {

using namespace glyph_test;

// Adds placement and per-target HTML helpers to the glyph fixture; every test here builds controls
// in the body's first row and reads their HTML, sizes or painting back.
class FormHtmlTest : public GlyphTest {
protected:
    // `glyph` placed in the body's first row (before the final return).
    template <typename T>
    T& Place(int at = -1) {
        // Only row 0 is used. With at = -1 the new glyph goes before the row's last child, the
        // final return, so the return stays last. A non-negative at, such as 1 after typing "ab",
        // puts the glyph between existing characters.
        TRow& row = Row(0);
        auto g = std::make_unique<T>(control);
        // The reference is taken before the unique_ptr is moved into the row, which then owns the
        // glyph; callers keep using the glyph through this reference.
        T& ref = *g;
        row.Insert(at < 0 ? row.ChildCount() - 1 : at, std::move(g));
        return ref;
    }
    // Writes one glyph alone in the given target mode; the cases compare target 0, ordinary pages,
    // with targets 1 and 2.
    std::string Html(const TGlyph& g, int target) {
        control.Settings.TargetMode = target;
        std::string out;
        g.WriteHtml(out);
        // Resets the mode to 0 so that later size, caption and access-key checks in the same test
        // see an ordinary page again.
        control.Settings.TargetMode = 0;
        return out;
    }
};

// Table-driven: each case builds one control and gives its expected HTML for targets 0, 1 and 2.
// An empty string means the control writes nothing in that target.
TEST_F(FormHtmlTest, ControlsInEachTarget) {
    struct TCase {
        const char* name;
        // Builds the control through Place in the current body and returns it; the lambdas capture
        // the fixture by reference.
        std::function<TGlyph&()> make;
        const char* html[3];  // targets 0, 1, 2
    };
    const TCase cases[] = {
        {"text field with access key",
         [&]() -> TGlyph& {
             auto& g = Place<TInputText>();
             g.SetFieldName("q");
             g.SetFieldSize(10);
             g.SetMaxLength(20);
             g.SetFieldValue("v");
             g.SetAccessKey("5");
             // Blanks around the extra attributes are dropped, and the rest is written last, after
             // the access key.
             g.SetExtraAttributes("  class=x ");
             return g;
         },
         {"<INPUT TYPE=\"text\" NAME=\"q\" SIZE=10 MAXLENGTH=20 VALUE=\"v\" class=x>",
          "<INPUT TYPE=\"text\" NAME=\"q\" SIZE=10 MAXLENGTH=20 VALUE=\"v\" accesskey=\"5\" class=x>",
          "<INPUT TYPE=\"text\" NAME=\"q\" SIZE=10 MAXLENGTH=20 VALUE=\"v\" accesskey=\"5\" class=x>"}},
        {"password field",
         [&]() -> TGlyph& {
             auto& g = Place<TInputText>();
             g.SetIsPassword(true);
             return g;
         },
         {"<INPUT TYPE=\"password\">", "<INPUT TYPE=\"password\">", "<INPUT TYPE=\"password\">"}},
        {"text area escapes its text",
         [&]() -> TGlyph& {
             auto& g = Place<TInputTexts>();
             g.SetFieldName("t");
             g.SetRowCount(3);
             g.SetColCount(40);
             // Less-than, greater-than and ampersand become entities, while the last two bytes
             // pass through unchanged.
             g.SetFieldValue("<b> & \x95\x5C");
             return g;
         },
         {"<TEXTAREA NAME=\"t\" ROWS=3 COLS=40>&lt;b&gt; &amp; \x95\x5C</TEXTAREA>",
          "<TEXTAREA NAME=\"t\" ROWS=3 COLS=40>&lt;b&gt; &amp; \x95\x5C</TEXTAREA>",
          "<TEXTAREA NAME=\"t\" ROWS=3 COLS=40>&lt;b&gt; &amp; \x95\x5C</TEXTAREA>"}},
        {"checked radio button",
         [&]() -> TGlyph& {
             auto& g = Place<TInputCheck>();
             g.SetIsRadio(true);
             g.SetChecked(true);
             g.SetFieldName("r");
             g.SetFieldValue("1");
             // "#" is one of the twelve accepted keys, so it is kept, but it is written in targets
             // 1 and 2 only.
             g.SetAccessKey("#");
             return g;
         },
         {"<INPUT TYPE=\"radio\" NAME=\"r\" VALUE=\"1\" CHECKED>",
          "<INPUT TYPE=\"radio\" NAME=\"r\" VALUE=\"1\" CHECKED accesskey=\"#\">",
          "<INPUT TYPE=\"radio\" NAME=\"r\" VALUE=\"1\" CHECKED accesskey=\"#\">"}},
        {"list box: MULTIPLE never in the first i-mode version",
         [&]() -> TGlyph& {
             auto& g = Place<TInputSelect>();
             g.SetFieldName("s");
             g.SetRowCount(2);
             g.SetMultiple(true);
             // The options go in as one encoded field value. The first option's text is escaped in
             // its OPTION line, and an empty value writes no VALUE attribute.
             g.SetFieldValue(EncodeOptions({{"<a>", "1", true}, {"b", "", false}}));
             return g;
         },
         {"<SELECT NAME=\"s\" SIZE=2 MULTIPLE>\r\n<OPTION VALUE=\"1\" SELECTED>&lt;a&gt;\r\n<OPTION>b\r\n</SELECT>",
          "<SELECT NAME=\"s\" SIZE=2>\r\n<OPTION VALUE=\"1\" SELECTED>&lt;a&gt;\r\n<OPTION>b\r\n</SELECT>",
          "<SELECT NAME=\"s\" SIZE=2 MULTIPLE>\r\n<OPTION VALUE=\"1\" SELECTED>&lt;a&gt;\r\n<OPTION>b\r\n</SELECT>"}},
        {"reset button without caption has no VALUE",
         [&]() -> TGlyph& {
             auto& g = Place<TInputButton>();
             // Kind 1 is the reset button here; with no caption the input has only its TYPE.
             g.SetButtonKind(1);
             return g;
         },
         {"<INPUT TYPE=\"reset\">", "<INPUT TYPE=\"reset\">", "<INPUT TYPE=\"reset\">"}},
        {"hidden field",
         [&]() -> TGlyph& {
             auto& g = Place<TInputHide>();
             g.SetFieldName("h");
             g.SetFieldValue("x");
             return g;
         },
         {"<INPUT TYPE=\"hidden\" NAME=\"h\" VALUE=\"x\">", "<INPUT TYPE=\"hidden\" NAME=\"h\" VALUE=\"x\">",
          "<INPUT TYPE=\"hidden\" NAME=\"h\" VALUE=\"x\">"}},
        {"file input only in ordinary pages",
         [&]() -> TGlyph& {
             auto& g = Place<TInputFile>();
             g.SetFieldName("f");
             return g;
         },
         {"<INPUT TYPE=\"file\" NAME=\"f\">", "", ""}},
    };
    for (const TCase& c : cases) {
        // A fresh body for each case keeps earlier controls out of Row(0), so each case's glyph is
        // placed and written alone.
        body = TColumn::CreateBody(control);
        TGlyph& g = c.make();
        // The same glyph is written in all three targets, and Html restores target 0 after each
        // one.
        for (int target = 0; target < 3; ++target) EXPECT_EQ(Html(g, target), c.html[target]) << c.name << " target " << target;
    }
}

TEST_F(FormHtmlTest, FormMarksStandOnLinesOfTheirOwn) {
    auto& begin = Place<TInputBegin>();
    begin.SetActionUrl("/cgi");
    // Method 2 comes out as METHOD=POST.
    begin.SetFormMethod(2);
    begin.SetFieldName("f");
    begin.SetFormTarget("_blank");
    begin.SetEncType("multipart/form-data");
    // Alone in its row: no line ends around it.
    EXPECT_EQ(Html(begin, 0), "<FORM ACTION=\"/cgi\" METHOD=POST NAME=\"f\" TARGET=_blank ENCTYPE=\"multipart/form-data\">");
    // Target 1 keeps only ACTION and METHOD, dropping the name, target and encoding type.
    EXPECT_EQ(Html(begin, 1), "<FORM ACTION=\"/cgi\" METHOD=POST>");
    begin.SetFormTarget("main");
    // "_blank" was written bare, but "main" is quoted; only the quoted form is checked here.
    EXPECT_NE(Html(begin, 0).find(" TARGET=\"main\""), std::string::npos);
    // In the middle of a row: one line end before and one after.
    Type("ab");
    // Index 1 lands between "a" and "b", so the end mark has characters on both sides and gains a
    // line end on each.
    auto& end = Place<TInputEnd>(1);
    EXPECT_EQ(Html(end, 0), "\r\n</FORM>\r\n");
    // CheckTree must find no faults after form marks have been inserted among characters.
    ExpectSound();
}

TEST_F(FormHtmlTest, AccessKeysAreOneOfTwelve) {
    auto& g = Place<TInputText>();
    // The accepted keys are the ten digits, "*" and "#"; four of them are tried here.
    for (const char* key : {"0", "9", "*", "#"}) {
        g.SetAccessKey(key);
        EXPECT_EQ(g.StoredAccessKey(), key);
    }
    for (const char* bad : {"A", "", "12", "\x82\x60"}) {
        // Storing "5" first makes each bad key prove that it clears the stored key, rather than
        // merely leaving an empty one empty.
        g.SetAccessKey("5");
        g.SetAccessKey(bad);
        EXPECT_EQ(g.StoredAccessKey(), "") << bad;
    }
    g.SetAccessKey("5");
    // AccessKey depends on the target mode while StoredAccessKey does not, so target 0 answers
    // empty even though "5" is stored.
    EXPECT_EQ(g.AccessKey(), "") << "an ordinary page has no access keys";
    control.Settings.TargetMode = 2;
    EXPECT_EQ(g.AccessKey(), "5");
}

TEST_F(FormHtmlTest, OptionTrailBytesDoNotSeparate) {
    // 0x81 0x01 is not a character of CP932, but a lead byte swallows the
    // next byte whatever it is; so do 0x88 0x02.
    const std::string options = std::string("\x88\x02x") + '\x02' + "v" + '\x02' + "1" + '\x01' + "b" + '\x02' + '\x02' + "0";
    const auto decoded = DecodeOptions(options);
    // Two options: the first has value "v" and is selected; the second, "b", has an empty value
    // and is not selected.
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0].Text, std::string("\x88\x02x"));
    EXPECT_EQ(decoded[0].Value, "v");
    EXPECT_TRUE(decoded[0].Selected);
    EXPECT_EQ(decoded[1].Text, "b");
    EXPECT_FALSE(decoded[1].Selected);
    // Encoding the decoded list gives back the exact bytes, trail byte included.
    EXPECT_EQ(EncodeOptions(decoded), options);
    EXPECT_TRUE(DecodeOptions("").empty());
}

TEST_F(FormHtmlTest, SizesFollowTheAttributes) {
    auto& text = Place<TInputText>();
    // Under the fixed metrics a text field's width is its field size times 7. The default counts
    // 20 characters, and size 4 gives 28.
    EXPECT_EQ(text.Width(), 20 * 7);
    EXPECT_EQ(text.Height(), 21);
    text.SetFieldSize(4);
    EXPECT_EQ(text.Width(), 28);
    auto& area = Place<TInputTexts>();
    // A text area counts 20 characters plus 13 and 5 more pixels; its default height is two lines
    // of 13 plus 8.
    EXPECT_EQ(area.Width(), 13 + 20 * 7 + 5);
    EXPECT_EQ(area.Height(), 2 * 13 + 8);
    auto& select = Place<TInputSelect>();
    // With no options a list box counts 5 characters. One 8-character option widens it to 8 × 7
    // plus the same 18 pixels.
    EXPECT_EQ(select.Width(), 13 + 5 * 7 + 5);
    select.SetFieldValue(EncodeOptions({{"abcdefgh", "", false}}));
    EXPECT_EQ(select.Width(), 13 + 8 * 7 + 5);
    select.SetMultiple(true);
    // Setting MULTIPLE gives a height of two 13-pixel lines plus 4.
    EXPECT_EQ(select.Height(), 2 * 13 + 4);
    auto& button = Place<TInputButton>();
    button.SetFieldValue("OK");
    // A button's width is its caption's characters times 7 plus 12, so "OK" gives 26.
    EXPECT_EQ(button.Width(), 2 * 7 + 12);
    auto& file = Place<TInputFile>();
    EXPECT_EQ(file.Width(), 6 * 6 + 136);
    auto& check = Place<TInputCheck>();
    EXPECT_EQ(check.Width(), 16);
    // All six glyphs share Row(0), and the tree must stay sound after the insertions.
    ExpectSound();
}

TEST_F(FormHtmlTest, RecordsCarryEveryField) {
    auto& text = Place<TInputText>();
    text.SetFieldName("n");
    text.SetFieldSize(3);
    text.SetMaxLength(9);
    text.SetFieldValue("v");
    text.SetIsPassword(true);
    text.SetAccessKey("*");
    auto& select = Place<TInputSelect>();
    select.SetFieldValue(EncodeOptions({{"a", "1", true}}));
    select.SetMultiple(true);
    auto& button = Place<TInputButton>();
    button.SetButtonKind(2);
    button.SetFieldValue("go");
    // Inserted at index 0 so the form begins before the other controls; SetActionItem(7) makes it
    // the only glyph here that refers to an item.
    Place<TInputBegin>(0).SetActionItem(7);
    Place<TInputEnd>();
    commands::TCbrdList list;
    // Records written from the body are read into a fresh body and written again. SameAs compares
    // the two lists, so a field lost on the way in or out breaks the match.
    ColumnToRecords(*body, list);
    // Into a fresh body and out again: the same records.
    auto copy = TColumn::CreateBody(control);
    // The list has just been written, so it is rewound before AppendRecords reads it from the
    // start.
    list.Rewind();
    AppendRecords(*copy, list);
    commands::TCbrdList again;
    ColumnToRecords(*copy, again);
    EXPECT_TRUE(again.SameAs(list));
    std::vector<int32_t> items;
    copy->CollectItems(items);
    // Only the form's action item, 7, is collected from the copy.
    EXPECT_EQ(items, std::vector<int32_t>{7});
}

}  // namespace

namespace {

TEST_F(FormHtmlTest, ControlsPaintWithinTheirBoxAndGiveTheClipBack) {
    auto& text = Place<TInputText>();
    text.SetFieldValue("pw");
    text.SetIsPassword(true);
    auto& select = Place<TInputSelect>();
    select.SetFieldValue(EncodeOptions({{"one", "1", false}}));
    Place<TInputButton>().SetFieldValue("go");
    platform::TFixedCanvas canvas;
    // The canvas records drawing calls as text lines. It is detached after painting so the control
    // keeps no pointer to the local canvas.
    control.SetCanvas(&canvas);
    control.ViewRect = {0, 0, 300, 200};
    Row(0).Paint();
    control.SetCanvas(nullptr);
    const std::string dump = canvas.Dump();
    // A password shows stars, never its value.
    EXPECT_NE(dump.find(" **\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("pw"), std::string::npos) << dump;
    EXPECT_NE(dump.find("one"), std::string::npos) << dump;
    EXPECT_NE(dump.find("go"), std::string::npos) << dump;
    // Every clip to a control's part is followed by the painted area again.
    size_t at = 0;
    int clips = 0;
    while ((at = dump.find("SetClip ", at)) != std::string::npos) {
        const size_t end = dump.find('\n', at);
        const std::string line = dump.substr(at, end - at);
        if (++clips % 2 == 0) {
            EXPECT_EQ(line, "SetClip 0,0,300,200");
        }
        // The search resumes at the line end, so the same SetClip line is not counted twice.
        at = end;
    }
    EXPECT_EQ(clips, 6);
}

// Captions in the page's code page reach the canvas as its character codes:
// the file box's "参照..." and a Japanese value, never mojibake.
TEST_F(FormHtmlTest, JapaneseCaptionsPaintAsThemselves) {
    Place<TInputFile>();
    // The caption is stored as the page's code-page bytes, and the dump is expected to show the
    // same text again.
    Place<TInputButton>().SetFieldValue(common::Utf8ToSjis("送信ソ"));
    platform::TFixedCanvas canvas;
    control.SetCanvas(&canvas);
    control.ViewRect = {0, 0, 400, 200};
    Row(0).Paint();
    control.SetCanvas(nullptr);
    const std::string dump = canvas.Dump();
    EXPECT_NE(dump.find(" 参照...\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find(" 送信ソ\n"), std::string::npos) << dump;
}

}  // namespace

namespace {

TEST_F(FormHtmlTest, PreviewSizesAreCharacterCells) {
    // Target 2 together with a preview size and column count turns on the mobile preview, which is
    // asserted before any size is read.
    control.Settings.TargetMode = 2;
    control.Settings.PreviewCharSize = 12;
    control.Settings.PreviewColumns = 8;
    ASSERT_TRUE(control.MobilePreview());
    // One preview line is the character size plus a sixth of it: 12 + 2 = 14 pixels.
    const int line = 12 + 12 / 6;
    auto& text = Place<TInputText>();
    // A text field spans its characters plus one cell of 12 pixels. With no size it takes the 7
    // characters left on the 8-column line, 8 cells in all, and size 3 gives 4 cells.
    EXPECT_EQ(text.Width(), 12 * (7 + 1)) << "the characters left on the line: 8 - 1";
    EXPECT_EQ(text.Height(), line);
    text.SetFieldSize(3);
    EXPECT_EQ(text.Width(), 12 * 4);
    auto& area = Place<TInputTexts>();
    area.SetRowCount(3);
    EXPECT_EQ(area.Height(), 3 * line);
    auto& submit = Place<TInputButton>();
    // An empty caption reads as the browser's "送信" (four bytes).
    EXPECT_EQ(submit.ShownCaption(), std::string("\x91\x97\x90\x4D"));
    // The default caption is two characters, so the button takes 2 + 1 = 3 cells.
    EXPECT_EQ(submit.Width(), 3 * 12);
    submit.SetButtonKind(1);
    EXPECT_EQ(submit.ShownCaption(), std::string("\x83\x4E\x83\x8A\x83\x41"));
    auto& check = Place<TInputCheck>();
    // A check box is one cell wide and one line high.
    EXPECT_EQ(check.Width(), 12);
    EXPECT_EQ(check.Height(), line);
    // Back in target 0, the default caption is no longer shown.
    control.Settings.TargetMode = 0;
    EXPECT_EQ(submit.ShownCaption(), "") << "ordinary pages show the caption as stored";
}

}  // namespace
