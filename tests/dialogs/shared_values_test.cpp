// The values of the controls the element dialogs share: the size box, the
// colour list, the access-key box, the stored parameter list and the item
// tree's choice.
#include <gtest/gtest.h>

#include "dialogs/shared_values.h"
#include "project/item_factory.h"
#include "project/items.h"

namespace dialogs {
namespace {

// One size-box case: the stored length, the mode then chosen, the number typed, and the expected
// mode, number and stored length.
struct TSizeCase {
    const char* what;
    int32_t stored;
    TSizeMode chosen;
    int64_t typed;  // 0: nothing typed
    TSizeMode mode;
    int number;
    int32_t length;
};

// Pixels run from 1 to 9999 and percent from 1 to 100, and a percent is stored negated. For
// example, INT32_MIN read as percent gives 100, stored as -100. Choosing None keeps the number but
// stores 0.
TEST(SizeValueTest, ModesAndNumbersGiveStoredLengths) {
    const TSizeCase cases[] = {
        {"not given", 0, TSizeMode::None, 0, TSizeMode::None, 0, 0},
        {"pixels read", 300, TSizeMode::Pixels, 0, TSizeMode::Pixels, 300, 300},
        {"percent read", -50, TSizeMode::Percent, 0, TSizeMode::Percent, 50, -50},
        {"300 pixels chosen as percent is cut to 100", 300, TSizeMode::Percent, 0, TSizeMode::Percent, 100, -100},
        {"percent chosen as pixels keeps the number", -50, TSizeMode::Pixels, 0, TSizeMode::Pixels, 50, 50},
        {"a size chosen from nothing starts at 1", 0, TSizeMode::Pixels, 0, TSizeMode::Pixels, 1, 1},
        {"typed pixels above the range", 10, TSizeMode::Pixels, 123456, TSizeMode::Pixels, 9999, 9999},
        {"typed percent above the range", -10, TSizeMode::Percent, 250, TSizeMode::Percent, 100, -100},
        {"typed zero", 10, TSizeMode::Pixels, -5, TSizeMode::Pixels, 1, 1},
        {"a huge stored width", 2000000000, TSizeMode::Pixels, 0, TSizeMode::Pixels, 9999, 9999},
        {"the smallest stored length", INT32_MIN, TSizeMode::Percent, 0, TSizeMode::Percent, 100, -100},
        {"back to not given", 120, TSizeMode::None, 0, TSizeMode::None, 120, 0},
    };
    for (const auto& c : cases) {
        TSizeValue v = TSizeValue::FromLength(c.stored);
        v.SetMode(c.chosen);
        // Only a nonzero typed number is applied, so the "typed zero" case types -5, which is
        // raised to 1.
        if (c.typed != 0) v.SetNumber(c.typed);
        EXPECT_EQ(v.Mode(), c.mode) << c.what;
        // The number is checked only when a mode is chosen, because with None it is not shown.
        if (c.mode != TSizeMode::None) {
            EXPECT_EQ(v.Number(), c.number) << c.what;
        }
        EXPECT_EQ(v.Length(), c.length) << c.what;
        EXPECT_EQ(v.NumberShown(), c.mode != TSizeMode::None) << c.what;
    }
}

TEST(ColorListTest, EntriesColoursAndBounds) {
    const TBasicColors& basic = StandardColors();
    // -1 maps to the default entry. The basic colours map to indexes 1 to 16 in list order, so
    // entry 3 of the list is found at 4. Any other colour maps to the custom entry.
    EXPECT_EQ(ColorListIndex(-1, basic), kColorListDefault);
    EXPECT_EQ(ColorListIndex(0x000000, basic), 1);
    EXPECT_EQ(ColorListIndex(0x0000FF, basic), 10);  // red
    EXPECT_EQ(ColorListIndex(0xFFFFFF, basic), 16);
    EXPECT_EQ(ColorListIndex(0x123456, basic), kColorListCustom);
    EXPECT_EQ(ColorOfListIndex(kColorListDefault, basic, 0x123456), -1);
    EXPECT_EQ(ColorOfListIndex(10, basic, 0x123456), 0x0000FF);
    EXPECT_EQ(ColorOfListIndex(kColorListCustom, basic, 0x123456), 0x123456);
    // The custom colour is bounded to 0xFFFFFF before it is returned.
    EXPECT_EQ(ColorOfListIndex(kColorListCustom, basic, 0x7FFFFFFF), 0xFFFFFF);
    // A changed basic colour (the options) is found at its place.
    TBasicColors mine = basic;
    mine[3] = 0x123456;
    EXPECT_EQ(ColorListIndex(0x123456, mine), 4);
    // Any negative value becomes -1 (no colour), and values above 0xFFFFFF are cut to 0xFFFFFF.
    EXPECT_EQ(BoundColor(-7), -1);
    EXPECT_EQ(BoundColor(0x1000000), 0xFFFFFF);
    EXPECT_EQ(BoundColor(0xABCDEF), 0xABCDEF);
}

TEST(AccessKeyBoxTest, ItemsAndStoredKeys) {
    // Item 0 means no key and the other twelve are single keys. An unknown key or index falls back
    // to no key.
    ASSERT_EQ(AccessKeyItems().size(), 13u);
    EXPECT_EQ(AccessKeyItems().front(), "なし");
    EXPECT_EQ(AccessKeyIndex(""), 0);
    EXPECT_EQ(AccessKeyIndex("0"), 1);
    EXPECT_EQ(AccessKeyIndex("#"), 12);
    EXPECT_EQ(AccessKeyIndex("x"), 0);
    EXPECT_EQ(AccessKeyOf(0), "");
    EXPECT_EQ(AccessKeyOf(11), "*");
    EXPECT_EQ(AccessKeyOf(99), "");
}

TEST(ParameterListTest, ReadsAndWritesTheStoredForm) {
    // Items are separated by byte 1, a name from its value by byte 2, and byte 3 starts the raw
    // text. Stored writes the same bytes back.
    const std::string stored = std::string("src\x02") + "a.swf\x01loop\x02" + "false\x03<EMBED SRC=\"a.swf\">";
    TParameterList list = TParameterList::Parse(stored);
    ASSERT_EQ(list.Items.size(), 2u);
    EXPECT_EQ(list.Items[0], (TParameter{"src", "a.swf"}));
    EXPECT_EQ(list.Items[1], (TParameter{"loop", "false"}));
    EXPECT_EQ(list.Raw, "<EMBED SRC=\"a.swf\">");
    EXPECT_EQ(list.Stored(), stored);

    // Entries without a value, an empty list with raw text, nothing at all.
    EXPECT_EQ(TParameterList::Parse("name").Items[0], (TParameter{"name", ""}));
    // A text starting with byte 3 has no items, only raw text.
    EXPECT_TRUE(TParameterList::Parse("\x03raw").Items.empty());
    EXPECT_EQ(TParameterList::Parse("\x03raw").Raw, "raw");
    EXPECT_TRUE(TParameterList::Parse("").Items.empty());
}

TEST(ParameterListTest, SeparatorBytesInTypedTextCannotShiftTheFields) {
    TParameterList list;
    // Stored drops separator bytes from every field, so an item left with an empty name disappears
    // and the raw text loses its byte 3.
    list.Items.push_back({"na\x02me", "va\x01lue"});
    list.Items.push_back({"\x01", "\x03"});  // nothing left of it
    list.Raw = "text\x03more";
    const std::string stored = list.Stored();
    const TParameterList back = TParameterList::Parse(stored);
    ASSERT_EQ(back.Items.size(), 1u);
    EXPECT_EQ(back.Items[0], (TParameter{"name", "value"}));
    EXPECT_EQ(back.Raw, "textmore");
    // Clean removes the separators in place and returns true only when it removed something, so
    // the second call returns false.
    EXPECT_TRUE(list.Clean());
    EXPECT_FALSE(list.Clean());

    std::string memo = "a\x01" "b\x02" "c\x03" "d\x04";
    // Byte 4 is not a separator and stays.
    EXPECT_TRUE(RemoveSeparators(memo));
    EXPECT_EQ(memo, "abcd\x04");
}

TEST(ItemTreeChoiceTest, OnlyItemsOfTheAcceptedKinds) {
    project::TItemFactory factory;
    project::TItemHome* home = factory.NewHome();
    project::TItemFolder* folder = factory.NewFolder(home);
    project::TItemImage* image = factory.NewImage(folder);
    project::TItemPage* page = factory.NewPage(home);
    const uint32_t images = project::KindBit(project::TItemKind::Image);
    // ChosenItem returns the id only for an item of an accepted kind. Folders, the home item even
    // with all kinds, pages outside the mask, 0 and unknown ids all give 0.
    EXPECT_EQ(ChosenItem(factory, image->Id(), images), image->Id());
    EXPECT_EQ(ChosenItem(factory, folder->Id(), images), 0);
    EXPECT_EQ(ChosenItem(factory, home->Id(), project::kAllKinds), 0);
    EXPECT_EQ(ChosenItem(factory, page->Id(), images), 0);
    EXPECT_EQ(ChosenItem(factory, 0, images), 0);
    EXPECT_EQ(ChosenItem(factory, 987654, images), 0);
}

}  // namespace
}  // namespace dialogs
