/*
 * Maps each command code to its class name and its display name through one constant table indexed
 * by the code. Both lookups apply the same range check, so a code outside 0 to kCommandCodeCount -
 * 1 gives an empty name instead of an index into the table.
 */
#include "commands/command_codes.h"

#include <array>

namespace commands {

namespace {

// One row per code, holding the command's class name and its display name.
struct TCodeEntry {
    const char* className;
    const char* name;
};

// Rows are in code order, so row i belongs to code i: row 17 is TComInputTable, matching
// cmInputTable = 17. Inserting, removing or reordering a row shifts the names of every later code.
// Several codes share one display name, such as the three paste classes.
constexpr std::array<TCodeEntry, kCommandCodeCount> kCodes{{
    {"TComInputAscii", "文字入力"},
    {"TComInputWords", "文字入力"},
    {"TComInputReturn", "改行"},
    {"TComFontStyle", "文字属性の変更"},
    {"TComFontHeight", "文字ｻｲｽﾞの変更"},
    {"TComFontColor", "文字色の変更"},
    {"TComFontGrad", "文字ｸﾞﾗﾃﾞｰｼｮﾝ"},
    {"TComFontName", "書体名の変更"},
    {"TComFontNoBr", "文字属性の変更"},
    {"TComFont", "字体設定"},
    {"TComInputImg", "画像の挿入"},
    {"TComSetMap", "ｲﾒｰｼﾞﾏｯﾌﾟの設定"},
    {"TComRowAlign", "段落の揃えの変更"},
    {"TComRowType", "段落属性の変更"},
    {"TComRowIndent", "ｲﾝﾃﾞﾝﾄの変更"},
    {"TComDelete", "削除"},
    {"TComInputHr", "水平線の挿入"},
    {"TComInputTable", "表の挿入"},
    {"TComUniteCell", "ｾﾙの結合"},
    {"TComUnuniteCell", "ｾﾙの結合解除"},
    {"TComInputMark", "ﾏｰｸの挿入"},
    {"TComChangeRetType", "改行属性の変更"},
    {"TComChangeCell", "ｾﾙ属性の変更"},
    {"TComChangeTable", "表属性の変更"},
    {"TComChangeHr", "水平線属性の変更"},
    {"TComChangeImg", "画像属性の変更"},
    {"TComChangeMark", "ﾏｰｸ名の変更"},
    {"TComLink", "ﾘﾝｸ設定"},
    {"TComTableAddRow", "(表)行の追加"},
    {"TComTableAddCol", "(表)列の追加"},
    {"TComTableDelCol", "(表)列の削除"},
    {"TComTableDelRow", "(表)行の削除"},
    {"TComTableSort", "表のｿｰﾄ"},
    {"TComTableMove", "ｾﾙ移動"},
    {"TComCut", "切り取り"},
    {"TComPaste", "貼り付け"},
    {"TComPasteFile", "貼り付け"},
    {"TComPasteTag", "貼り付け"},
    {"TComMove", "移動"},
    {"TComInputTag", "ﾀｸﾞの挿入"},
    {"TComChangeTag", "ﾀｸﾞの変更"},
    {"TComInputEmbed", "ｵﾌﾞｼﾞｪｸﾄの挿入"},
    {"TComChangeEmbed", "ｵﾌﾞｼﾞｪｸﾄ属性の変更"},
    {"TComInputApplet", "ｱﾌﾟﾚｯﾄの挿入"},
    {"TComChangeApplet", "ｱﾌﾟﾚｯﾄ属性の変更"},
    {"TComInputMarqueeBegin", "ﾏｰｷｰ開始の挿入"},
    {"TComInputMarqueeEnd", "ﾏｰｷｰ終了の挿入"},
    {"TComChangeMarqueeBegin", "ﾏｰｷｰ属性の変更"},
    {"TComInputInputBegin", "ﾌｫｰﾑ開始"},
    {"TComChangeInputBegin", "ﾌｫｰﾑの変更"},
    {"TComInputInputEnd", "ﾌｫｰﾑ終了"},
    {"TComInputInputText", "ﾃｷｽﾄ入力の挿入"},
    {"TComChangeInputText", "ﾃｷｽﾄ入力の変更"},
    {"TComInputInputTexts", "複数行ﾃｷｽﾄ入力の挿入"},
    {"TComChangeInputTexts", "複数行ﾃｷｽﾄ入力の変更"},
    {"TComInputInputCheck", "ﾁｪｯｸﾎﾞｯｸｽ/ﾗｼﾞｵﾎﾞﾀﾝの挿入"},
    {"TComChangeInputCheck", "ﾁｪｯｸﾎﾞｯｸｽ/ﾗｼﾞｵﾎﾞﾀﾝの変更"},
    {"TComInputInputSelect", "ﾘｽﾄﾎﾞｯｸｽの挿入"},
    {"TComChangeInputSelect", "ﾘｽﾄﾎﾞｯｸｽの変更"},
    {"TComInputInputButton", "ﾎﾞﾀﾝの挿入"},
    {"TComChangeInputButton", "ﾎﾞﾀﾝの変更"},
    {"TComInputInputHide", "隠しﾌｨｰﾙﾄﾞの挿入"},
    {"TComChangeInputHide", "隠しﾌｨｰﾙﾄﾞの変更"},
    {"TComInputInputImg", "ﾌｫｰﾑｲﾒｰｼﾞの挿入"},
    {"TComChangeInputImg", "ﾌｫｰﾑｲﾒｰｼﾞの変更"},
    {"TComInputInputFile", "ﾌｧｲﾙ転送の挿入"},
    {"TComChangeInputFile", "ﾌｧｲﾙ転送の変更"},
    {"TComDirectPaste", "置き換え"},
    {"TComTablePaste", "ｾﾙ貼り付け"},
}};

}  // namespace

const char* CommandClassName(int code) {
    // Negative codes are rejected too, since the value is converted to size_t below and a negative
    // one would wrap to a huge index.
    if (code < 0 || code >= kCommandCodeCount) return "";
    return kCodes[static_cast<size_t>(code)].className;
}

std::string CommandName(int code) {
    if (code < 0 || code >= kCommandCodeCount) return {};
    // The entry's text is copied into the returned string; out of range gives an empty
    // std::string, where the function above gives an empty C string.
    return kCodes[static_cast<size_t>(code)].name;
}

}  // namespace commands
