// Characters of a stored page are read from the record list's compact
// entries in runs, sharing the decoration and link records of the character
// before them. The tree and the control's pools must come out as reading
// every character's own record leaves them, and edits afterwards must find
// the same records with the same counts.
#include <map>

#include "view_fixture.h"

namespace view_test {
namespace {

using document::TChar;

// Item 7 exists; every other item is gone.
class TOneItem : public document::TItemResolver {
public:
    bool ItemExists(int32_t id) const override { return id == 7; }
};

void AddChars(TCbrdList& list, const std::string& bytes, uint8_t style = 0,
              const commands::TLinkStyle& link = {}, const std::string& face = {}, const std::string& ruby = {}) {
    for (char16_t code : common::ToCodes(bytes)) {
        auto r = std::make_unique<commands::TCbrdChar>(&list);
        r->Code = code;
        r->Style = style;
        if (!face.empty()) r->SetFontName(face);
        if (link.IsLinked() || link.ItemId != 0) r->SetLink(link);
        if (!ruby.empty()) r->SetRuby(ruby);
        list.Add(std::move(r));
    }
}

commands::TLinkStyle Link(int32_t item, const std::string& url, const std::string& anchor = {}) {
    commands::TLinkStyle link;
    link.ItemId = item;
    link.Url = url;
    link.Anchor = anchor;
    return link;
}

// Characters of every kind of decoration and link, equal decorations on
// both sides of a line break, and a head record between a lead byte and
// its trail (taking the head joins them, freeing the trail's glyph) that
// is followed by a character of the trail's decoration.
void MixedPage(TPageBuilder& b) {
    b.Head();
    TCbrdList& list = b.List();
    AddChars(list, "ab");
    AddChars(list, "cd", document::stBold);
    AddChars(list, "ef", 0, Link(7, "", "#top"));
    AddChars(list, "gh", 0, Link(99, "x.html"));
    AddChars(list, "ij", 0, Link(99, ""));
    b.Break();
    AddChars(list, "kl", 0, Link(99, ""));
    AddChars(list, "mn", 0, {}, "\x82\x6c\x82\x72 \x96\xbe\x92\xa9", "ruby\\(\\)");
    AddChars(list, "ab");
    b.Paragraph(3);
    AddChars(list, std::string("\x82"));
    AddChars(list, std::string("\xA0"));
    b.Head();
    AddChars(list, "x");
    b.End();
}

// Reads the stream the way the control reads no more: every character made
// into a record of its own first.
void InsertMadeRecords(THtmlControl& control, const std::string& stream, bool loading) {
    TCbrdList list;
    ASSERT_TRUE(list.LoadFromStream(stream));
    for (int32_t i = 0; i < list.Count(); ++i) ASSERT_NE(list.Items(i), nullptr);
    control.InsertRecords(list, loading);
}

std::vector<const TChar*> CharsOf(const THtmlControl& control) {
    std::vector<const TChar*> chars;
    for (int r = 0; r < control.Body->ChildCount(); ++r)
        for (int i = 0; i < control.Body->RowAt(r)->ChildCount(); ++i)
            if (const TGlyph* g = control.Body->RowAt(r)->ChildAt(i); g->IsChar()) chars.push_back(static_cast<const TChar*>(g));
    return chars;
}

int LinkIndex(THtmlControl& control, const document::TLink* link) {
    for (int i = 0; i < control.Links().Count(); ++i)
        if (control.Links().Record(i) == link) return i;
    return -1;
}

// Same stored page, same pool records in the same order with the same
// counts, and the same characters sharing them.
void ExpectSameTreeAndPools(THtmlControl& a, THtmlControl& b) {
    EXPECT_EQ(a.SaveToStream(), b.SaveToStream());
    ASSERT_EQ(a.Links().Count(), b.Links().Count());
    for (int i = 0; i < a.Links().Count(); ++i) {
        EXPECT_EQ(a.Links().Record(i)->Value(), b.Links().Record(i)->Value()) << "link " << i;
        EXPECT_EQ(a.Links().Record(i)->RefCount(), b.Links().Record(i)->RefCount()) << "link " << i;
    }
    EXPECT_EQ(a.Decorates().Count(), b.Decorates().Count());
    const auto charsA = CharsOf(a), charsB = CharsOf(b);
    ASSERT_EQ(charsA.size(), charsB.size());
    std::map<const document::TDecorate*, const document::TDecorate*> same;
    for (size_t i = 0; i < charsA.size(); ++i) {
        SCOPED_TRACE("character " + std::to_string(i));
        const auto* da = charsA[i]->DecorationRecord();
        const auto* db = charsB[i]->DecorationRecord();
        auto [known, fresh] = same.emplace(da, db);
        EXPECT_EQ(known->second, db);
        EXPECT_EQ(da->RefCount(), db->RefCount());
        EXPECT_EQ(LinkIndex(a, charsA[i]->LinkRecord()), LinkIndex(b, charsB[i]->LinkRecord()));
    }
}

class LoadRunsTest : public ViewTest {
protected:
    TOneItem items;
    std::unique_ptr<THtmlControl> other = std::make_unique<THtmlControl>(metrics, &host);

    void SetUp() override {
        control->SetItems(&items);
        other->SetItems(&items);
    }
};

TEST_F(LoadRunsTest, RunsLoadAsEveryCharactersOwnRecordWould) {
    TPageBuilder page;
    MixedPage(page);
    const std::string stream = page.Stream();
    control->LoadFromStream(stream);
    InsertMadeRecords(*other, stream, true);
    EXPECT_EQ(Text(), "abcdefghij\r\nklmnab\r\nあx\r\n");  // the lead and its trail became one character
    ExpectSameTreeAndPools(*control, *other);
    // The missing item is dropped from the links that named it; a link of
    // nothing else is no link.
    EXPECT_FALSE(At(0, 8).IsLinked());
    EXPECT_EQ(At(0, 6).GetLink().Url, "x.html");
    EXPECT_EQ(At(0, 6).GetLink().ItemId, 0);
    EXPECT_EQ(At(0, 4).GetLink().ItemId, 7);
    EXPECT_EQ(At(0, 4).GetLink().Anchor, "top");

    // Offsets of a freshly read page find their glyphs again.
    int previous = -1;
    for (int r = 0; r < control->Body->ChildCount(); ++r)
        for (int i = 0; i < Row(r).ChildCount(); ++i) {
            const int offset = control->DocumentOffset(&At(r, i));
            EXPECT_GT(offset, previous);
            EXPECT_EQ(control->GlyphAtOffset(offset), &At(r, i));
            previous = offset;
        }

    // Edits find shared and unshared records alike: a changed decoration or
    // link leaves the other users of a record alone.
    for (THtmlControl* c : {control.get(), other.get()}) {
        c->Body->RowAt(0)->ChildAt(1)->SetStyle(document::stItalic);
        c->Body->RowAt(1)->ChildAt(0)->SetLink(Link(7, "", "end"));
        c->Body->RowAt(2)->ChildAt(0)->SetColor(0x0000FF);
    }
    ExpectSameTreeAndPools(*control, *other);
}

TEST_F(LoadRunsTest, RunsPastedInsideARowLandAtTheCaret) {
    TPageBuilder page;
    page.Head().Text("0123").End();
    control->LoadFromStream(page.Stream());
    other->LoadFromStream(page.Stream());
    TPageBuilder pasted;
    MixedPage(pasted);
    control->Current = control->Body->RowAt(0)->ChildAt(2);
    other->Current = other->Body->RowAt(0)->ChildAt(2);
    TCbrdList list;
    ASSERT_TRUE(list.LoadFromStream(pasted.Stream()));
    control->InsertRecords(list, false);
    InsertMadeRecords(*other, pasted.Stream(), false);
    ExpectSameTreeAndPools(*control, *other);
    std::string text;
    other->Body->PlainText(text);
    EXPECT_EQ(Text(), common::SjisToUtf8(text));
    EXPECT_EQ(Text().substr(0, 12), "01abcdefghij");
}

}  // namespace
}  // namespace view_test
