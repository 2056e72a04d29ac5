// Page bodies as records inside the project: ids follow merged items, and
// bodies of older versions come back in the current form.
#include <gtest/gtest.h>
#include <zlib.h>

#include "project/page_bodies.h"
#include "project/project.h"
#include "records/cbrd_list.h"
#include "support/temp_dir.h"

namespace {

using commands::TCbrdChar;
using commands::TCbrdList;

// Builds a body of two character records, 'a' and 'b', each carrying a link to the given item id,
// serialized with SaveToStream; BodyLinkingTo(7) thus reads back through LinkedIds as {7, 7}.
std::string BodyLinkingTo(int32_t item) {
    TCbrdList records;
    for (char c : std::string("ab")) {
        auto ch = std::make_unique<TCbrdChar>();
        ch->Code = static_cast<uint16_t>(c);
        ch->MutableLink().ItemId = item;
        records.Add(std::move(ch));
    }
    return records.SaveToStream();
}

// Parses a body with LoadFromStream and collects the link target of each character record in
// order, skipping records of other types; a parse failure is reported as a non-fatal test failure
// and yields whatever ids were read.
std::vector<int32_t> LinkedIds(const std::string& body) {
    TCbrdList records;
    EXPECT_TRUE(records.LoadFromStream(body));
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < records.Count(); ++i) {
        if (auto* ch = dynamic_cast<TCbrdChar*>(records.Items(i))) ids.push_back(ch->Link().ItemId);
    }
    return ids;
}

// Linear search over every item by exact name; returns the first match, or nullptr when no item
// has that name.
project::TItem* FindByName(project::TItemFactory& factory, const std::string& name) {
    for (int i = 0; i < factory.Count(); ++i) {
        if (factory.Items(i)->Name() == name) return factory.Items(i);
    }
    return nullptr;
}

TEST(PageBodies, ImportedPagesLinkToTheImportedItemsUnderTheirNewIds) {
    testing_support::TempDir dir;
    const std::string other = dir.file("other.pgj");
    {
        project::TProject source;
        auto* home = source.Factory().NewHome();
        home->SetName("site");
        auto* target = source.Factory().NewPage(home);
        target->SetName("target.html");
        auto* page = source.Factory().NewPage(home);
        page->SetName("page.html");
        page->body = BodyLinkingTo(target->Id());
        source.Save(other);
    }
    project::TProject project;
    // Items of its own first, so that the imported ids must change.
    auto* home = project.Factory().NewHome();
    home->SetName("mine");
    for (int i = 0; i < 5; ++i) project.Factory().NewPage(home)->SetName("p" + std::to_string(i) + ".html");

    project.Import(other);
    auto* target = FindByName(project.Factory(), "target.html");
    auto* page = dynamic_cast<project::TItemPage*>(FindByName(project.Factory(), "page.html"));
    ASSERT_TRUE(target && page);
    // Both character records must point at the target's id in this project, which shows the import
    // rewrote the body's links instead of copying the stored ids.
    EXPECT_EQ(LinkedIds(page->body), (std::vector<int32_t>{target->Id(), target->Id()}));
}

TEST(PageBodies, RemapLeavesADamagedBodyAsItWas) {
    std::string body = BodyLinkingTo(7);
    // Dropping the last three bytes leaves a stream that cannot be read; RemapBody must then hand
    // back exactly the bytes it was given, not a partly remapped body.
    std::string cut = body.substr(0, body.size() - 3);
    EXPECT_EQ(project::RemapBody(cut, {{7, 9}}), cut);
    // On an intact body the mapping 7 to 9 rewrites both links, {7, 7} becoming {9, 9}.
    EXPECT_EQ(LinkedIds(project::RemapBody(body, {{7, 9}})), (std::vector<int32_t>{9, 9}));
}

TEST(PageBodies, UpgradeKeepsTheReadablePartAndSaysWhenDamaged) {
    std::string body = BodyLinkingTo(3);
    bool damaged = false;
    // A body already at version 240 comes back byte for byte and is not flagged as damaged.
    EXPECT_EQ(project::UpgradeBody(body, 240, damaged), body);
    EXPECT_FALSE(damaged);

    // The second character record ends early: the first one stays.
    TCbrdList records;
    ASSERT_TRUE(records.LoadFromStream(body));
    // The raw record bytes lose their last two bytes and are compressed again with zlib, so the
    // outer stream decompresses cleanly and only the record list inside it ends early.
    std::string raw = records.SaveToBytes();
    raw.resize(raw.size() - 2);
    // compressBound gives the worst-case output size; compress2 sets size to the real length, and
    // the buffer is cut to that.
    uLongf size = compressBound(raw.size());
    std::string cut(size, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(cut.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                        raw.size(), 1),
              Z_OK);
    cut.resize(size);
    damaged = false;
    std::string upgraded = project::UpgradeBody(cut, 240, damaged);
    EXPECT_TRUE(damaged);
    // Only the first record survives, so only its link id 3 is left.
    EXPECT_EQ(LinkedIds(upgraded), (std::vector<int32_t>{3}));
}

}  // namespace
