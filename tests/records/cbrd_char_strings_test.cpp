// Characters keep face, link and ruby in one value shared with equal
// neighbours: the direct read and write of characters must match the field
// list, and changing one character must never reach another.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "html/record_builder.h"
#include "html/tags.h"
#include "records/cbrd.h"
#include "records/cbrd_fields.h"
#include "records/cbrd_list.h"
#include "records/cbrd_stream.h"

using namespace commands;

namespace {

// Every link field except Url is set, so each one takes part in the byte comparisons. ItemId 12 is
// the id that RemapItems later changes.
TLinkStyle SomeLink() {
    TLinkStyle link;
    link.ItemId = 12;
    link.Anchor = "top";
    link.Target = "_blank";
    link.LinkExtra = "TITLE=\"x\"";
    link.LinkAccessKey = "5";
    return link;
}

// One case fills the three values a character keeps in its shared strings: face, link and ruby.
struct TCharCase {
    const char* what;
    std::string face;
    TLinkStyle link;
    std::string ruby;
};

std::vector<TCharCase> CharCases() {
    TLinkStyle outside;
    outside.Url = "http://example.jp/a.html";
    TLinkStyle negative;  // an id below 0 is stored as it stands
    negative.ItemId = -3;
    // Later tests pick cases by index: 0 is plain and 6 is everything.
    return {
        {"plain", "", {}, ""},
        {"face", "\x82\x6C\x82\x72 Gothic", {}, ""},
        {"item link", "", SomeLink(), ""},
        {"outside address", "", outside, ""},
        {"negative id", "", negative, ""},
        {"ruby with 5C trail bytes", "", {}, "\x83\x5C\\\x95\x5C"},
        {"everything", "Arial", SomeLink(), "r\\(\\)"},
    };
}

std::unique_ptr<TCbrdChar> MakeChar(const TCharCase& c) {
    auto ch = std::make_unique<TCbrdChar>();
    // 0x835C has a 0x5C trail byte, so the code is stored as a double-byte character rather than
    // split.
    ch->Code = 0x835C;
    ch->Style = 0x41;
    ch->FontSize = 15;
    ch->Color = 0xFF;
    ch->NoBreak = 1;
    ch->SetFontName(c.face);
    ch->SetLink(c.link);
    ch->SetRuby(c.ruby);
    return ch;
}

// The bytes the generic field list gives for a record.
std::string VisitorBytes(TCbrd& record) {
    // Kind byte first, then each field in the field list's order; WriteTo must produce these same
    // bytes.
    std::string bytes;
    TCbrdWriter writer(bytes);
    writer.WriteByte(record.GetKind());
    TCbrdWriteVisitor visitor(writer);
    record.VisitFields(visitor);
    return bytes;
}

// A raw stream of `records` written through the list.
std::string StreamOf(const std::vector<const TCbrd*>& records) {
    std::string raw;
    TCbrdWriter writer(raw);
    // The count is written first, then each record's own bytes. WriteTo is not const, hence the
    // cast.
    writer.WriteInt(static_cast<int32_t>(records.size()));
    for (const TCbrd* r : records) const_cast<TCbrd*>(r)->WriteTo(writer);
    return raw;
}

}  // namespace

TEST(CharStrings, DirectWriteAndReadMatchTheFieldList) {
    for (const TCharCase& c : CharCases()) {
        SCOPED_TRACE(c.what);
        auto ch = MakeChar(c);
        std::string direct;
        TCbrdWriter writer(direct);
        ch->WriteTo(writer);
        // The direct write must equal the field-list bytes, and GetSize must equal their length.
        EXPECT_EQ(direct, VisitorBytes(*ch));
        EXPECT_EQ(ch->GetSize(), static_cast<int32_t>(direct.size()));

        // Every version gate: the list's direct read against the field list.
        for (int32_t version : {200, 230, 231, 240}) {
            SCOPED_TRACE(version);
            std::string older;
            TCbrdWriter olderWriter(older);
            // Count 1, then kind 0 (a character). These 5 bytes are what the substr(5) below skips
            // to reach the character's own fields.
            olderWriter.WriteInt(1);
            olderWriter.WriteByte(0);
            olderWriter.WriteChar16(ch->Code);
            olderWriter.WriteByte(ch->Style);
            olderWriter.WriteInt(ch->FontSize);
            olderWriter.WriteInt(ch->Color);
            olderWriter.WriteString(ch->FontName());
            olderWriter.WriteInt(ch->Link().ItemId);
            olderWriter.WriteString(ch->Link().Anchor);
            olderWriter.WriteString(ch->Link().Url);
            olderWriter.WriteString(ch->Link().Target);
            olderWriter.WriteString(ch->Link().LinkExtra);
            if (version > 231) olderWriter.WriteString(ch->Link().LinkAccessKey);
            if (version > 230) {
                olderWriter.WriteByte(ch->NoBreak);
                olderWriter.WriteString(ch->Ruby());
            }
            TCbrdList list;
            list.DataVersion = version;
            // The list reads its stream at its own DataVersion, taking the same gates as the
            // generic ReadFrom.
            ASSERT_TRUE(list.LoadFromBytes(older));
            TCbrdChar generic;
            TCbrdReader genericReader(std::string_view(older).substr(5));
            ASSERT_TRUE(generic.ReadFrom(genericReader, version));
            ASSERT_EQ(list.Count(), 1);
            EXPECT_TRUE(list.Items(0)->SameAs(generic));
            // Only at the current version does the read equal the original; older forms drop the
            // access key, NoBreak or ruby.
            if (version == kCbrdDataVersion) {
                EXPECT_TRUE(generic.SameAs(*ch));
            }
        }
    }
}

TEST(CharStrings, EqualNeighboursShareAndChangesStayWithTheirRecord) {
    // a and b are equal but separate objects, and a is written twice, at positions 0 and 3.
    auto a = MakeChar(CharCases()[6]);
    auto b = MakeChar(CharCases()[6]);
    auto plain = MakeChar(CharCases()[0]);
    const std::string raw = StreamOf({a.get(), b.get(), plain.get(), a.get()});

    TCbrdList list;
    ASSERT_TRUE(list.LoadFromBytes(raw));
    ASSERT_EQ(list.Count(), 4);
    auto* first = static_cast<TCbrdChar*>(list.Items(0));
    auto* second = static_cast<TCbrdChar*>(list.Items(1));
    auto* after = static_cast<TCbrdChar*>(list.Items(3));
    // Equal neighbours 0 and 1 share one strings object after loading. Saving still gives back the
    // exact input bytes.
    EXPECT_EQ(&first->Strings(), &second->Strings());
    EXPECT_EQ(list.SaveToBytes(), raw);

    // Each way of changing one record leaves the records sharing with it alone.
    struct TChange {
        const char* what;
        void (*apply)(TCbrdChar&);
    };
    const TChange changes[] = {
        {"SetFontName", [](TCbrdChar& c) { c.SetFontName("Other"); }},
        {"SetRuby", [](TCbrdChar& c) { c.SetRuby(""); }},
        {"SetLink", [](TCbrdChar& c) { c.SetLink(TLinkStyle()); }},
        {"MutableLink", [](TCbrdChar& c) { c.MutableLink().Target = "_top"; }},
        {"RemapItems", [](TCbrdChar& c) { c.RemapItems({{12, 40}}); }},
        {"read over", [](TCbrdChar& c) {
             TCbrdChar plainChar;
             std::string bytes;
             TCbrdWriter w(bytes);
             TCbrdWriteVisitor v(w);
             plainChar.VisitFields(v);
             TCbrdReader r(bytes);
             c.ReadFrom(r, kCbrdDataVersion);
         }},
    };
    for (const TChange& change : changes) {
        SCOPED_TRACE(change.what);
        TCbrdList copy;
        ASSERT_TRUE(copy.LoadFromBytes(raw));
        auto* changed = static_cast<TCbrdChar*>(copy.Items(0));
        change.apply(*changed);
        EXPECT_FALSE(changed->SameAs(*a));
        for (int i : {1, 3}) EXPECT_TRUE(copy.Items(i)->SameAs(*a)) << i;
        EXPECT_EQ(copy.Items(2)->GetSize(), plain->GetSize());
    }
    // A clone is equal and independent as well.
    std::unique_ptr<TCbrd> clone = first->Clone(nullptr);
    EXPECT_TRUE(clone->SameAs(*first));
    static_cast<TCbrdChar*>(clone.get())->SetFontName("");
    EXPECT_EQ(first->FontName(), "Arial");
    EXPECT_EQ(after->FontName(), "Arial");
}

TEST(CharStrings, BuilderGivesARunOneValueAndLeavesTheRestEmpty) {
    html::TTagList tags;
    // Six characters, a to f. b and c share one link run; e is inside FONT with no link; f has
    // both the font and a link.
    tags.LoadFromBytes("<BODY>a<A HREF=\"x.htm\">bc</A>d<FONT FACE=\"F\">e<A HREF=\"y.htm\">f</A></FONT></BODY>", false);
    TCbrdList records;
    html::TImportScope scope;
    html::TBuildOptions options;
    html::BuildRecords(tags, nullptr, nullptr, records, options, scope);
    std::vector<const TCbrdChar*> chars;
    for (int i = 0; i < records.Count(); ++i)
        if (auto* ch = dynamic_cast<const TCbrdChar*>(records.Items(i))) chars.push_back(ch);
    ASSERT_EQ(chars.size(), 6u);
    EXPECT_FALSE(chars[0]->Link().IsLinked());
    EXPECT_EQ(chars[1]->Link().Url, "x.htm");
    // Characters of the same run share one strings value.
    EXPECT_EQ(&chars[1]->Strings(), &chars[2]->Strings());
    EXPECT_FALSE(chars[3]->Link().IsLinked());
    EXPECT_EQ(chars[3]->FontName(), "");
    EXPECT_EQ(chars[4]->FontName(), "F");
    EXPECT_FALSE(chars[4]->Link().IsLinked());
    EXPECT_EQ(chars[5]->FontName(), "F");
    EXPECT_EQ(chars[5]->Link().Url, "y.htm");
    // The first run's value was not changed by the later ones.
    EXPECT_EQ(chars[1]->Link().Url, "x.htm");
    EXPECT_EQ(chars[1]->FontName(), "");
}
