/*
 * Checks the fixed command table: each index from 0 to kCommandCount - 1 except 151 is used
 * exactly once. It also checks that lookup by index returns the table's own entry, how CommandsOf
 * groups commands into categories, and each command's default shortcut. A category's commands need
 * not form one block of indices: View runs from 22 to 178 with 15 commands.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "shell/command_table.h"

namespace shell {
namespace {

using C = TCommandCategory;

// 181 distinct indices with 0 lowest, kCommandCount - 1 highest and only 151 missing means
// kCommandCount is 182. FindCommand must return the address of the table entry itself, and null
// for the free slot and for indices outside the range.
TEST(CommandTable, EveryIndexButTheFreeSlotHasOneCommand) {
    std::set<int> seen;
    for (const TCommandDef& def : Commands()) {
        EXPECT_TRUE(seen.insert(def.index).second) << "index " << def.index << " twice";
        EXPECT_FALSE(def.name.empty()) << def.index;
        EXPECT_EQ(FindCommand(def.index), &def);
    }
    EXPECT_EQ(seen.size(), 181u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), kCommandCount - 1);
    EXPECT_EQ(seen.count(151), 0u);
    EXPECT_EQ(FindCommand(151), nullptr);
    EXPECT_EQ(FindCommand(-1), nullptr);
    EXPECT_EQ(FindCommand(kCommandCount), nullptr);
}

// first and last are the indices of the first and last command in CommandsOf order, not the
// category's lowest and highest bounds alone. FileList spans 35 to 181 while Table spans 112 to
// 167, with Form's 126 to 135 inside it. Category ranges therefore overlap.
TEST(CommandTable, CategoriesHoldTheirCommandsInDialogOrder) {
    struct Case {
        C category;
        const char* caption;
        size_t count;
        int first, last;
    };
    const Case cases[] = {
        {C::File, "ﾌｧｲﾙ", 10, 0, 9},         {C::Edit, "編集", 12, 10, 21},
        {C::View, "表示", 15, 22, 178},       {C::FileList, "ﾌｧｲﾙﾘｽﾄ", 25, 35, 181},
        {C::Search, "検索", 6, 57, 62},       {C::Insert, "挿入", 11, 63, 73},
        {C::Format, "書式", 38, 74, 111},     {C::Table, "表", 24, 112, 167},
        {C::Form, "ﾌｫｰﾑ", 10, 126, 135},      {C::Frame, "ﾌﾚｰﾑ", 5, 136, 140},
        {C::Window, "ｳｨﾝﾄﾞｳ", 7, 141, 147},  {C::Help, "ﾍﾙﾌﾟ", 5, 148, 153},
        {C::Palette, "ﾊﾟﾚｯﾄ", 3, 156, 158},   {C::IMode, "iﾓｰﾄﾞ", 10, 168, 177},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(CategoryName(c.category), c.caption);
        std::vector<const TCommandDef*> list = CommandsOf(c.category);
        ASSERT_EQ(list.size(), c.count);
        EXPECT_EQ(list.front()->index, c.first);
        EXPECT_EQ(list.back()->index, c.last);
        for (const TCommandDef* def : list) EXPECT_EQ(def->category, c.category) << def->index;
    }
}

// These captions repeat under different indices, so a command is identified by its index and never
// by its name.
TEST(CommandTable, NamesThatShareACaptionStayApartByIndex) {
    struct Case {
        int index;
        const char* name;
    };
    const Case cases[] = {
        {1, "開く"},   {41, "開く"},   {55, "ﾌﾟﾛﾊﾟﾃｨ"}, {136, "ﾌﾟﾛﾊﾟﾃｨ"}, {111, "文書設定"}, {180, "文書設定"},
        {26, "ﾌｧｲﾙ･編集(ﾂｰﾙﾊﾞｰ)"}, {130, "ﾁｪｯｸﾎﾞｯｸｽ/ﾗｼﾞｵﾎﾞﾀﾝ"}, {108, "→(ｲﾝﾃﾞﾝﾄ)"}, {181, "参照元ﾌｧｲﾙのﾌｫﾙﾀﾞを開く"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(FindCommand(c.index), nullptr) << c.index;
        EXPECT_EQ(FindCommand(c.index)->name, c.name) << c.index;
    }
}

TEST(CommandTable, DefaultShortcutsAreTheWindowsKeyValues) {
    const std::map<int, TShortcut> expected = {
        {1, 0x4000 | 'O'},  {2, 0x4000 | 'S'},    {10, 0x4000 | 'Z'},  {11, 0x4000 | 'Y'},  {12, 0x4000 | 'X'},
        {13, 0x4000 | 'C'}, {14, 0x4000 | 'V'},   {16, 0x4000 | 'A'},  {18, 0x4000 | 'Q'},  {19, 0x4000 | 'P'},
        {20, 0x4000 | 'N'}, {21, 0x4000 | 'G'},   {42, 0x4000 | 'T'},  {43, 0x4000 | 'U'},  {54, 0x71},
        {55, 0x4000 | 'P'}, {56, 0x4000 | 'R'},   {57, 0x4000 | 'F'},  {58, 0x4000 | 'H'},  {59, 0x2000 | 0x72},
        {60, 0x72},         {61, 0x8000 | 'L'},   {62, 0x4000 | 'J'},  {63, 0x4000 | 'R'},  {64, 0x4000 | 'I'},
        {66, 0x4000 | 'K'}, {67, 0x4000 | 'B'},   {83, 0x4000 | 'M'},  {105, 0xC000 | 'L'}, {106, 0xC000 | 'C'},
        {107, 0xC000 | 'R'}, {108, 0xC000 | 'I'}, {109, 0xC000 | 'U'}, {110, 0x4000 | 'L'}, {111, 0x4000 | 'D'},
        {114, 0x4000 | 'T'}, {115, 0x4000 | 'E'}, {145, 0x7B},         {147, 0x4000 | 'W'},
    };
    // The set is indexed by command index. Each command missing from the expected map must have 0,
    // meaning no default key.
    TShortcutSet keys = DefaultShortcuts();
    for (int i = 0; i < kCommandCount; ++i) {
        auto it = expected.find(i);
        EXPECT_EQ(keys[i], it == expected.end() ? 0 : it->second) << "command " << i;
    }
}

// A key may repeat only between categories that act in different windows;
// within one window two menu items with the same key would fight.
TEST(CommandTable, NoWindowGetsTheSameDefaultKeyTwice) {
    // Categories are grouped by the window in which their commands act. Inside one group, each
    // non-zero default key may belong to only one command. emplace fails on a repeated key, and
    // the message names both commands that share it.
    const std::vector<std::vector<C>> windows = {
        {C::File, C::View, C::Help, C::Palette, C::Window},  // main window
        {C::FileList},                                       // file list
        {C::Edit, C::Search, C::Insert, C::Format, C::Table, C::Form, C::Frame, C::IMode},  // pages
    };
    for (const auto& categories : windows) {
        std::map<TShortcut, int> owner;
        for (C category : categories) {
            for (const TCommandDef* def : CommandsOf(category)) {
                if (def->defaultKey == 0) continue;
                auto [it, fresh] = owner.emplace(def->defaultKey, def->index);
                EXPECT_TRUE(fresh) << "commands " << it->second << " and " << def->index;
            }
        }
    }
}

}  // namespace
}  // namespace shell
