/*
 * Holds every command definition in one table, in the order the options dialog lists them. On
 * first use it derives a copy sorted by index and a slot array that maps each index to its entry
 * in that copy. Commands, FindCommand and DefaultShortcuts work through the sorted copy.
 * CommandsOf walks the listed table, so a category's commands come back in dialog order, each one
 * resolved to the same sorted entry that FindCommand returns. Category names come from an array
 * indexed by the enum's value.
 */
#include "shell/command_table.h"

#include <algorithm>

namespace shell {

namespace {

using C = TCommandCategory;

// A shortcut is a bit set: modifier flags or'd with the key code that VkLetter gives for the
// letter, so Ctrl('O') is kCtrl | VkLetter('O').
constexpr TShortcut Ctrl(char c) { return kCtrl | VkLetter(c); }
constexpr TShortcut CtrlAlt(char c) { return kCtrl | kAlt | VkLetter(c); }
constexpr TShortcut Alt(char c) { return kAlt | VkLetter(c); }

// Indexed by the category's numeric value, so these fourteen names must stay in the enum's order,
// from File to IMode. Any slot up to kCategoryCount without a name is an empty view.
constexpr std::string_view kCategoryNames[kCategoryCount] = {
    "ﾌｧｲﾙ", "編集", "表示", "ﾌｧｲﾙﾘｽﾄ", "検索", "挿入", "書式",
    "表",   "ﾌｫｰﾑ", "ﾌﾚｰﾑ", "ｳｨﾝﾄﾞｳ", "ﾍﾙﾌﾟ", "ﾊﾟﾚｯﾄ", "iﾓｰﾄﾞ",
};

// In the options dialog's order: by category, and within a category as
// listed there (which is not always by index).
constexpr TCommandDef kListed[] = {
    {0, C::File, "新規作成", 0},
    {1, C::File, "開く", Ctrl('O')},
    {2, C::File, "上書き保存", Ctrl('S')},
    {3, C::File, "名前を付けて保存", 0},
    {4, C::File, "ﾊﾟｯｹｰｼﾞ保存", 0},
    {5, C::File, "ｲﾝﾎﾟｰﾄ", 0},
    {6, C::File, "FTPｲﾒｰｼﾞ出力", 0},
    {7, C::File, "Skyferry起動", 0},
    {8, C::File, "環境設定", 0},
    {9, C::File, "終了", 0},

    {10, C::Edit, "元に戻す", Ctrl('Z')},
    {11, C::Edit, "やり直し", Ctrl('Y')},
    {12, C::Edit, "切り取り", Ctrl('X')},
    {13, C::Edit, "ｺﾋﾟｰ", Ctrl('C')},
    {14, C::Edit, "貼り付け", Ctrl('V')},
    {15, C::Edit, "削除", 0},
    {16, C::Edit, "すべて選択", Ctrl('A')},
    {17, C::Edit, "HTML出力", 0},
    {18, C::Edit, "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ", Ctrl('Q')},
    {19, C::Edit, "ﾀﾞﾌﾞﾙｸﾘｯｸ", Ctrl('P')},
    {20, C::Edit, "段落属性ﾒﾆｭｰ", Ctrl('N')},
    {21, C::Edit, "字体ﾒﾆｭｰ", Ctrl('G')},

    {22, C::View, "通常", 0},
    {23, C::View, "ﾌﾚｰﾑ", 0},
    {24, C::View, "ﾚｲｱｳﾄ", 0},
    {25, C::View, "HTML", 0},
    {26, C::View, "ﾌｧｲﾙ･編集(ﾂｰﾙﾊﾞｰ)", 0},
    {27, C::View, "ｱｲﾃﾑ(ﾂｰﾙﾊﾞｰ)", 0},
    {28, C::View, "段落(ﾂｰﾙﾊﾞｰ)", 0},
    {29, C::View, "書体(ﾂｰﾙﾊﾞｰ)", 0},
    {30, C::View, "挿入(ﾂｰﾙﾊﾞｰ)", 0},
    {31, C::View, "表(ﾂｰﾙﾊﾞｰ)", 0},
    {32, C::View, "ﾌｫｰﾑ(ﾂｰﾙﾊﾞｰ)", 0},
    {33, C::View, "ﾊﾟﾚｯﾄ", 0},
    {34, C::View, "ｽﾃｰﾀｽﾊﾞｰ", 0},
    {155, C::View, "ﾌｧｲﾙﾘｽﾄ", 0},
    {178, C::View, "ﾍﾟｰｼﾞ", 0},

    {35, C::FileList, "ﾎｰﾑ(新規作成)", 0},
    {36, C::FileList, "ﾌｫﾙﾀﾞ(新規作成)", 0},
    {37, C::FileList, "ﾍﾟｰｼﾞ(新規作成)", 0},
    {38, C::FileList, "画像(新規作成)", 0},
    {39, C::FileList, "ｻｳﾝﾄﾞ(新規作成)", 0},
    {40, C::FileList, "ﾌｧｲﾙ(新規作成)", 0},
    {41, C::FileList, "開く", 0},
    {42, C::FileList, "出力ﾌｧｲﾙを開く", Ctrl('T')},
    {43, C::FileList, "URLを開く", Ctrl('U')},
    {44, C::FileList, "URLをｺﾋﾟｰ", 0},
    {45, C::FileList, "FTPﾛｸﾞｲﾝ", 0},
    {46, C::FileList, "FTP自動更新", 0},
    {47, C::FileList, "全ﾎｰﾑのFTP自動更新", 0},
    {48, C::FileList, "参照情報", 0},
    {49, C::FileList, "大きいｱｲｺﾝ(表示)", 0},
    {50, C::FileList, "小さいｱｲｺﾝ(表示)", 0},
    {51, C::FileList, "一覧(表示)", 0},
    {52, C::FileList, "詳細(表示)", 0},
    {53, C::FileList, "ｱｲｺﾝの整列", 0},
    {54, C::FileList, "名前の変更", VkF(2)},
    {55, C::FileList, "ﾌﾟﾛﾊﾟﾃｨ", Ctrl('P')},
    {56, C::FileList, "最新の情報に更新", Ctrl('R')},
    {179, C::FileList, "未出力にする", 0},
    {180, C::FileList, "文書設定", 0},
    {181, C::FileList, "参照元ﾌｧｲﾙのﾌｫﾙﾀﾞを開く", 0},

    {57, C::Search, "検索", Ctrl('F')},
    {58, C::Search, "置き換え", Ctrl('H')},
    {59, C::Search, "上候補", kShift | VkF(3)},
    {60, C::Search, "下候補", VkF(3)},
    {61, C::Search, "ﾘﾝｸ先を開く", Alt('L')},
    {62, C::Search, "ﾌｧｲﾙﾘｽﾄ参照", Ctrl('J')},

    {63, C::Insert, "水平線", Ctrl('R')},
    {64, C::Insert, "画像", Ctrl('I')},
    {65, C::Insert, "ｲﾒｰｼﾞﾏｯﾌﾟ", 0},
    {66, C::Insert, "ﾏｰｸ", Ctrl('K')},
    {67, C::Insert, "ｵﾌﾞｼﾞｪｸﾄ", Ctrl('B')},
    {68, C::Insert, "ｱﾌﾟﾚｯﾄ", 0},
    {69, C::Insert, "ﾏｰｷｰ開始", 0},
    {70, C::Insert, "ﾏｰｷｰ終了", 0},
    {71, C::Insert, "ﾀｸﾞ", 0},
    {72, C::Insert, "ﾀｸﾞ変換挿入", 0},
    {73, C::Insert, "HTMLﾌｧｲﾙ", 0},

    {74, C::Format, "標準(字体)", 0},
    {75, C::Format, "太字(字体)", 0},
    {76, C::Format, "斜体(字体)", 0},
    {77, C::Format, "下線(字体)", 0},
    {78, C::Format, "抹消線(字体)", 0},
    {79, C::Format, "等幅(字体)", 0},
    {80, C::Format, "点滅(字体)", 0},
    {81, C::Format, "上付(字体)", 0},
    {82, C::Format, "下付(字体)", 0},
    {83, C::Format, "字体設定", Ctrl('M')},
    {84, C::Format, "文字ｸﾞﾗﾃﾞｰｼｮﾝ", 0},
    {85, C::Format, "標準段落(段落)", 0},
    {86, C::Format, "見出し１(段落)", 0},
    {87, C::Format, "見出し２(段落)", 0},
    {88, C::Format, "見出し３(段落)", 0},
    {89, C::Format, "見出し４(段落)", 0},
    {90, C::Format, "見出し５(段落)", 0},
    {91, C::Format, "見出し６(段落)", 0},
    {92, C::Format, "整形済みﾃｷｽﾄ(段落)", 0},
    {93, C::Format, "引用(段落)", 0},
    {94, C::Format, "定義語(段落)", 0},
    {95, C::Format, "定義内容(段落)", 0},
    {96, C::Format, "箇条書き●(段落)", 0},
    {97, C::Format, "箇条書き○(段落)", 0},
    {98, C::Format, "箇条書き■(段落)", 0},
    {99, C::Format, "番号1(段落)", 0},
    {100, C::Format, "番号A(段落)", 0},
    {101, C::Format, "番号a(段落)", 0},
    {102, C::Format, "番号I(段落)", 0},
    {103, C::Format, "番号i(段落)", 0},
    {104, C::Format, "段落属性なし(段落)", 0},
    {105, C::Format, "左(揃え)", CtrlAlt('L')},
    {106, C::Format, "中央(揃え)", CtrlAlt('C')},
    {107, C::Format, "右(揃え)", CtrlAlt('R')},
    {108, C::Format, "→(ｲﾝﾃﾞﾝﾄ)", CtrlAlt('I')},
    {109, C::Format, "←(ｲﾝﾃﾞﾝﾄ)", CtrlAlt('U')},
    {110, C::Format, "ﾘﾝｸ", Ctrl('L')},
    {111, C::Format, "文書設定", Ctrl('D')},

    {112, C::Table, "表の挿入", 0},
    {113, C::Table, "CSVから作成", 0},
    {114, C::Table, "表の設定", Ctrl('T')},
    {115, C::Table, "ｾﾙの設定", Ctrl('E')},
    {116, C::Table, "上(行の追加)", 0},
    {117, C::Table, "下(行の追加)", 0},
    {118, C::Table, "左(列の追加)", 0},
    {119, C::Table, "右(列の追加)", 0},
    {120, C::Table, "行を削除", 0},
    {121, C::Table, "列を削除", 0},
    {122, C::Table, "右(ｾﾙの結合)", 0},
    {123, C::Table, "下(ｾﾙの結合)", 0},
    {124, C::Table, "横(結合を解除)", 0},
    {125, C::Table, "縦(結合を解除)", 0},
    {154, C::Table, "CSVを作成", 0},
    {159, C::Table, "ｿｰﾄ", 0},
    {160, C::Table, "左(ｾﾙ移動)", 0},
    {161, C::Table, "右(ｾﾙ移動)", 0},
    {162, C::Table, "上(ｾﾙ移動)", 0},
    {163, C::Table, "下(ｾﾙ移動)", 0},
    {164, C::Table, "左(貼り付け)", 0},
    {165, C::Table, "右(貼り付け)", 0},
    {166, C::Table, "上(貼り付け)", 0},
    {167, C::Table, "下(貼り付け)", 0},

    {126, C::Form, "ﾌｫｰﾑ開始", 0},
    {127, C::Form, "ﾌｫｰﾑ終了", 0},
    {128, C::Form, "ﾃｷｽﾄ入力", 0},
    {129, C::Form, "複数行ﾃｷｽﾄ入力", 0},
    {130, C::Form, "ﾁｪｯｸﾎﾞｯｸｽ/ﾗｼﾞｵﾎﾞﾀﾝ", 0},
    {131, C::Form, "ﾘｽﾄﾎﾞｯｸｽ", 0},
    {132, C::Form, "ﾎﾞﾀﾝ", 0},
    {133, C::Form, "隠しﾌｨｰﾙﾄﾞ", 0},
    {134, C::Form, "ｲﾒｰｼﾞ", 0},
    {135, C::Form, "ﾌｧｲﾙ転送", 0},

    {136, C::Frame, "ﾌﾟﾛﾊﾟﾃｨ", 0},
    {137, C::Frame, "親ﾌﾚｰﾑを選択", 0},
    {138, C::Frame, "ｿｰｽを開く", 0},
    {139, C::Frame, "ﾌｧｲﾙから取込", 0},
    {140, C::Frame, "全ﾌﾚｰﾑ削除", 0},

    {141, C::Window, "重ねて表示", 0},
    {142, C::Window, "縦に並べて表示", 0},
    {143, C::Window, "横に並べて表示", 0},
    {144, C::Window, "ｱｲｺﾝの整列", 0},
    {145, C::Window, "閉じる", VkF(12)},
    {146, C::Window, "全てのﾍﾟｰｼﾞを閉じる", 0},
    {147, C::Window, "開き直す", Ctrl('W')},

    {148, C::Help, "目次", 0},
    {149, C::Help, "ｷｰﾜｰﾄﾞ検索", 0},
    {150, C::Help, "ﾂｰﾙﾊﾞｰの説明", 0},
    {152, C::Help, "Pagoreenのﾎｰﾑﾍﾟｰｼﾞ", 0},
    {153, C::Help, "ﾊﾞｰｼﾞｮﾝ情報", 0},

    {156, C::Palette, "通常ﾓｰﾄﾞ", 0},
    {157, C::Palette, "塗るﾓｰﾄﾞ", 0},
    {158, C::Palette, "拾うﾓｰﾄﾞ", 0},

    {168, C::IMode, "絵文字挿入", 0},
    {169, C::IMode, "8x6(画面設定)", 0},
    {170, C::IMode, "8x7(画面設定)", 0},
    {171, C::IMode, "8x10(画面設定)", 0},
    {172, C::IMode, "10x10(画面設定)", 0},
    {173, C::IMode, "ﾕｰｻﾞｰ定義(画面設定)", 0},
    {174, C::IMode, "version1.0(設定)", 0},
    {175, C::IMode, "version2.0(設定)", 0},
    {176, C::IMode, "解除(設定)", 0},
    {177, C::IMode, "ﾌｫｰﾏｯﾄﾁｪｯｸ", 0},
};

// A sorted copy of the listed table plus a pointer per index. `sorted` has kCommandCount places,
// but only the first `count` are filled. No listed entry has index 151, so slot[151] stays null.
struct TByIndex {
    std::array<TCommandDef, kCommandCount> sorted{};
    std::array<const TCommandDef*, kCommandCount> slot{};
    size_t count = 0;

    TByIndex() {
        // Copies the entries in dialog order; afterwards `count` equals the number of entries in
        // the listed table.
        for (const TCommandDef& def : kListed) sorted[count++] = def;
        // Only the filled prefix is sorted, so the default-constructed entries past it never mix
        // in. Each index occurs once, so the unstable sort cannot reorder equal keys.
        std::sort(sorted.begin(), sorted.begin() + count,
                  [](const TCommandDef& a, const TCommandDef& b) { return a.index < b.index; });
        // The slots point into `sorted` of the one static table built below. That table is never
        // copied or moved, so the pointers stay valid for the life of the program.
        for (size_t i = 0; i < count; ++i) slot[sorted[i].index] = &sorted[i];
    }
};

const TByIndex& ByIndex() {
    // A function-local static, built on the first call and only once, even when threads race to
    // it.
    static const TByIndex table;
    return table;
}

}  // namespace

std::string_view CategoryName(TCommandCategory category) {
    int i = static_cast<int>(category);
    // A value outside the enum's range gives an empty name rather than reading past the array.
    return i >= 0 && i < kCategoryCount ? kCategoryNames[i] : std::string_view();
}

std::span<const TCommandDef> Commands() {
    const TByIndex& t = ByIndex();
    // All definitions in ascending index order; the gap at 151 is simply absent, so position and
    // index differ from that point on.
    return std::span<const TCommandDef>(t.sorted.data(), t.count);
}

const TCommandDef* FindCommand(int index) {
    // Negative or too-large indexes give null. An index inside the range with no definition, such
    // as 151, also gives null through its empty slot.
    if (index < 0 || index >= kCommandCount) return nullptr;
    return ByIndex().slot[index];
}

// Dialog order, not index order: View yields 22 to 34, then 155 and 178.
std::vector<const TCommandDef*> CommandsOf(TCommandCategory category) {
    std::vector<const TCommandDef*> result;
    for (const TCommandDef& def : kListed) {
        // Every listed index has a filled slot, so no pushed pointer is null, and each one equals
        // what FindCommand returns for that index.
        if (def.category == category) result.push_back(FindCommand(def.index));
    }
    return result;
}

TShortcutSet DefaultShortcuts() {
    // Value-initialized, so an index with no definition keeps 0, the same value as a definition
    // without a default key.
    TShortcutSet keys{};
    for (const TCommandDef& def : Commands()) keys[def.index] = def.defaultKey;
    return keys;
}

}  // namespace shell
