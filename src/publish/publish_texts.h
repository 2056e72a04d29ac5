/*
 * Message texts of the image output and the uploader start, filled in by common::Format or joined
 * to other text.
 */
#pragma once
// The texts of the upload image and the uploader start (UTF-8; "%s" takes
// a name or path already converted to UTF-8).
namespace publish::texts {

// CheckOutputFolder fills this one with the home's name and the next three with the folder path;
// kCreateFailed has no slot.
inline constexpr const char* kNoOutputFolder = "\"%s\" ﾎｰﾑの出力先ﾃﾞｨﾚｸﾄﾘが指定されていません";
inline constexpr const char* kSystemFolder =
    "%s\r\n\r\nﾙｰﾄﾃﾞｨﾚｸﾄﾘ・Windowsﾃﾞｨﾚｸﾄﾘ・ｼｽﾃﾑﾃﾞｨﾚｸﾄﾘを\r\n出力先にすることはできません";
inline constexpr const char* kProgramFolder = "%s\r\n\r\nPagoreenのﾃﾞｨﾚｸﾄﾘを出力先にすることはできません";
inline constexpr const char* kCreateFolder = "\"%s\" ﾃﾞｨﾚｸﾄﾘは存在しません\r\n作成してもよろしいですか？";
inline constexpr const char* kCreateFailed = "ﾃﾞｨﾚｸﾄﾘの作成に失敗しました";

inline constexpr const char* kWideName = "警告【%s】：ﾌｧｲﾙ名(またはﾌｫﾙﾀﾞ名)に全角文字が使われています";
inline constexpr const char* kSourceMissing = "ｴﾗｰ【%s】：参照ﾌｧｲﾙが見つかりません";
inline constexpr const char* kNoName = "ｴﾗｰ：ｱｲﾃﾑに名前がありません";
inline constexpr const char* kSameFile = "ｴﾗｰ【%s】：参照ﾌｧｲﾙと出力ﾌｧｲﾙのﾊﾟｽが同じです";
inline constexpr const char* kOutsideOutput = "ｴﾗｰ【%s】：出力先ﾃﾞｨﾚｸﾄﾘの外にあるため削除しません";
// Two slots, filled in order with the path and the reason; kNotCopied works the same way.
inline constexpr const char* kNotRemoved = "ｴﾗｰ【%s】：削除できません（%s）";
inline constexpr const char* kNotCopied = "ｴﾗｰ【%s】：ｺﾋﾟｰできません（%s）";
// ItemFailed adds it to the error text when it asks whether to go on.
inline constexpr const char* kContinue = "\r\n\r\n処理を続けますか？";

inline constexpr const char* kMakingFolders = "ﾃﾞｨﾚｸﾄﾘを作成しています...";
inline constexpr const char* kCopyingFiles = "ﾌｧｲﾙをｺﾋﾟｰしています...";
// No slot: it is appended to the item's UTF-8 name.
inline constexpr const char* kChecking = "の更新状態をチェック中...";
inline constexpr const char* kWriting = "%s を作成しています...";
inline constexpr const char* kEscToStop = "ESCで中断";

inline constexpr const char* kRemoveCaption = "未使用ﾌｧｲﾙの削除";
// ConfirmRemoval follows it with a blank line and one stale path per line.
inline constexpr const char* kRemoveQuestion =
    "以下はファイルリストにないファイル（またはフォルダ）です\r\n削除しますか？";

inline constexpr const char* kUpdateQuestion = "FTP自動更新を開始します";
inline constexpr const char* kUploaderMissing =
    "Skyferry.exe が見つかりません\r\nSkyferry.exe をPagoreenのﾌｫﾙﾀﾞにｺﾋﾟｰしてください\r\n\r\n"
    "FTP機能を使うにはSkyferryが必要です\r\nSkyferryのﾎｰﾑﾍﾟｰｼﾞを開きますか？";
// Where "Yes" to the question above leads.
inline constexpr const char* kMakerPage = "https://www.vortane.jp/skyferry/";

}  // namespace publish::texts
