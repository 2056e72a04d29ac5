#pragma once
// Texts the project model shows or raises, UTF-8. "%s" and "%d" are filled
// by common::Format.
namespace project::msg {

// Names
inline constexpr const char* kBadNameChars = "ファイル名に次の文字は使えません\r\n\r\n\\/:,;*?\"<>|";
inline constexpr const char* kSameFile = "同名のﾌｧｲﾙが存在します";
inline constexpr const char* kSameFolder = "同名のﾌｫﾙﾀﾞが存在します";
inline constexpr const char* kSameHome = "同名のﾎｰﾑが存在します";
inline constexpr const char* kEmptyName = "名前を入力してください";
// A home name that the uploader's settings file cannot hold as a section
// ("Common" is its own section; brackets and line breaks end a section name).
inline constexpr const char* kBadHomeName = "\"%s\"\r\n\r\nこの名前はﾎｰﾑ名として使えません";
// A name that would leave its folder on disk ("", ".", "..", separators, NUL).
inline constexpr const char* kUnsafeName = "\"%s\"\r\n\r\nこの名前はﾌｧｲﾙ名として使えません";
// A name or path that Shift_JIS cannot hold.
inline constexpr const char* kNotShiftJis = "\"%s\"\r\n\r\nShift_JISで表せない文字を含むため使えません";

// Addresses and source files
inline constexpr const char* kEnterUrl = "URLを入力してください";
inline constexpr const char* kEnterSource = "参照ﾌｧｲﾙを指定してください";
inline constexpr const char* kSourceMissing = "参照ﾌｧｲﾙが見つかりません";
inline constexpr const char* kEnterOutput = "出力先ﾃﾞｨﾚｸﾄﾘを指定してください";
inline constexpr const char* kForbiddenOutput =
    "%s\r\n\r\nﾙｰﾄﾃﾞｨﾚｸﾄﾘ・Windowsﾃﾞｨﾚｸﾄﾘ・ｼｽﾃﾑﾃﾞｨﾚｸﾄﾘを\r\n出力先にすることはできません";

// Moving
inline constexpr const char* kMoveSameFolder = "移動できません\r\n送り側と受け側のﾌｫﾙﾀﾞが同じです";
inline constexpr const char* kMoveRefused = "移動できません";
inline constexpr const char* kMoveIntoSub = "移動できません\r\n受け側のﾌｫﾙﾀﾞは、送り側のﾌｫﾙﾀﾞのｻﾌﾞﾌｫﾙﾀﾞです";

// Taking files in
inline constexpr const char* kConfirmCaption = "確認";
inline constexpr const char* kReplaceQuestion = "\"%s\"は既に存在しています\r\n内容を置き換えますか？";
// A dropped folder that cannot be listed, or a dropped path that is gone.
inline constexpr const char* kUnreadableFolder = "\"%s\"\r\n\r\nを読み込めません";
inline constexpr const char* kLargePageQuestion =
    "ファイル \"%s\" の\r\nファイルサイズが200KBを超えています\r\nサイズの大きなファイルは編集が困難になることが予想されるため\r\nファイルアイテムとして取り込むことをおすすめします\r\n\r\nファイルアイテムとして取り込みますか？";

// Saving and loading
inline constexpr const char* kCompressing = "圧縮中...";
inline constexpr const char* kSaveFailed =
    "保存に失敗しました。ディスクの空き容量が足りないか、またはディスクに障害がある可能性があります";
inline constexpr const char* kLoadFailed =
    "%s\r\n\r\nﾌｧｲﾙの読み込みに失敗しました\r\nこのﾌｧｲﾙは、お使いのPagoreenより新しいﾊﾞｰｼﾞｮﾝで保存された可能性があります\r\n[ﾍﾙﾌﾟ]->[ﾊﾞｰｼﾞｮﾝ情報]でPagoreenのﾊﾞｰｼﾞｮﾝをお確かめください";
inline constexpr const char* kPasteFailed = "ﾌｧｲﾙの読み込みに失敗しました";
inline constexpr const char* kMissingSourcesQuestion =
    "参照ファイルが見つからないアイテムがあります\r\nそれらのアイテムをそのまま残しますか？\r\n\r\n([いいえ]を選ぶと該当アイテムを削除します)";
inline constexpr const char* kMissingSource =
    "\"%s\"\r\n\r\nが参照しているﾌｧｲﾙ\r\n\r\n\"%s\"\r\n\r\nが見つかりません。代わりとなるﾌｧｲﾙを指定してください";
inline constexpr const char* kPickSourceCaption = "\"%s\" の参照ﾌｧｲﾙを指定";
inline constexpr const char* kUnlinkQuestion =
    "削除されるｱｲﾃﾑへのﾘﾝｸを[URL直接入力]に変換しますか？\r\n（[いいえ]を選択するとﾘﾝｸは解除されます）";
inline constexpr const char* kAdjustingFormat = "ﾌｧｲﾙﾌｫｰﾏｯﾄ調整中...";
inline constexpr const char* kDamagedPage = "%s\r\n\r\nﾃﾞｰﾀが壊れています\r\n正常な部分だけ読み込みます";
inline constexpr const char* kExcludedNotice =
    "アイテムのプロパティに[更新対象外]という設定項目が追加されています\r\nFTP自動更新を行う際、Skyferryで設定した[自動更新対象外]は\r\n上書きされてしまいますので、事前にこの[更新対象外]を設定してください\r\n\r\n[更新対象外]はプロパティの[FTP設定]の中にあります";
// A stored path that Shift_JIS cannot hold stops the save before anything
// is replaced.
inline constexpr const char* kPathNotStorable = "\"%s\"\r\n\r\nのﾊﾟｽにShift_JISで表せない文字があるため保存できません";

// Converting projects of the first generation (versions 100 to 103).
inline constexpr const char* kOldCreating = "%s を作成中...";
inline constexpr const char* kOldConverting = "%s を変換中...";
inline constexpr const char* kOldMissingSource =
    "\"%s\" が参照しているﾌｧｲﾙが見つかりません\r\n代わりとなるﾌｧｲﾙを指定してください";
inline constexpr const char* kOldRepairs =
    "古い形式のﾌﾟﾛｼﾞｪｸﾄを変換しました。次のﾃﾞｰﾀは読み替えたか読み飛ばしました\r\n\r\n"
    "範囲外の値 (既定値にしました): %d\r\n"
    "見つからないﾌｧｲﾙ番号 (参照なし): %d\r\n"
    "見つからないｲﾒｰｼﾞﾏｯﾌﾟ番号 (ﾏｯﾌﾟなし): %d\r\n"
    "見つからないﾏｰｸ番号 (ﾏｰｸなし): %d\r\n"
    "URLが空のURLｱｲﾃﾑ (作成しませんでした): %d";

// File choosers of a missing source file.
inline constexpr const char* kPictureFilter =
    "すべてのﾌｧｲﾙ (*.gif;*.jpg;*.png)|*.gif;*.jpg;*.png|GIF画像 (*.gif)|*.gif|JPEG画像 (*.jpg)|*.jpg|PNG画像 (*.png)|*.png";
inline constexpr const char* kAnyFileFilter = "全てのﾌｧｲﾙ (*.*)|*.*";

// Type names shown in the file list, by kind 0..7.
inline constexpr const char* kTypeNames[8] = {"ﾎｰﾑ",  "ﾌｫﾙﾀﾞ", "HTML文書", "画像",
                                              "ｻｳﾝﾄﾞ", "ﾌｧｲﾙ",  "URLﾌｫﾙﾀﾞ", ""};

}  // namespace project::msg
