#pragma once
// Texts of the file-list window and the item property dialog (UTF-8).
#include <string>

#include "project/items.h"

namespace project::ui {

inline constexpr const char* kListCaption = "ﾌｧｲﾙﾘｽﾄ";
inline constexpr const char* kDeleteQuestion = "選択されたｱｲﾃﾑを削除します";
inline constexpr const char* kUpdateReferrersQuestion = "参照ﾍﾟｰｼﾞの更新情報を更新しますか？";
inline constexpr const char* kFtpUpdateQuestion = "FTP自動更新を開始します";
inline constexpr const char* kFolderUrlQuestion =
    "\"URL\"には通常何も入力する必要はありません\r\n詳細はヘルプをご覧ください\r\n\r\nこのまま設定しますか？";
inline constexpr const char* kOutputFolderQuestion =
    "[出力先]に指定されたﾌｫﾙﾀﾞには既にﾌｧｲﾙが存在します\r\n[FTPｲﾒｰｼﾞ出力]によって、これらのﾌｧｲﾙが削除・上書きされる可能性があります\r\n[出力先]には空のﾌｫﾙﾀﾞを設定することをおすすめします\r\n\r\n構わずにこのﾌｫﾙﾀﾞに設定しますか？";
inline constexpr const char* kHtmlFileFilter = "HTMLﾌｧｲﾙ (*.htm; *.html)|*.htm;*.html";
// The address a new home or URL item starts with (CP932, plain ASCII).
inline constexpr const char* kExampleAddress = "http://www.example.jp/~user/";

// The file chooser's filter of "変更..." for an item kind.
inline const char* SourceFilter(TItemKind kind) {
    switch (kind) {
        case TItemKind::Image:
            return "すべてのﾌｧｲﾙ (*.gif;*.jpg;*.png)|*.gif;*.jpg;*.png|GIF画像 (*.gif)|*.gif|JPEG画像 "
                   "(*.jpg)|*.jpg|PNG画像 (*.png)|*.png";
        case TItemKind::Sound:
            return "ｻｳﾝﾄﾞﾌｧｲﾙ (*.WAV;*.AU;*.SND;*.AIF;*.AIFC;*.AIFF;*.MID)|*.WAV;*.AU;*.SND;*.AIF;*.AIFC;*.AIFF;*.MID|"
                   "Waveｻｳﾝﾄﾞ (*.WAV)|*.WAV|AUｻｳﾝﾄﾞ (*.AU;*.SND)|*.AU;*.SND|AIFFｻｳﾝﾄﾞ "
                   "(*.AIF;*.AIFC;*.AIFF)|*.AIF;*.AIFC;*.AIFF|MIDIｼｰｹﾝｻ (*.MID)|*.MID|全てのﾌｧｲﾙ (*.*)|*.*";
        default: return "全てのﾌｧｲﾙ (*.*)|*.*";
    }
}

}  // namespace project::ui
