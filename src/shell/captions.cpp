/*
 * Builds the window captions and the message texts of project files. Both captions share one
 * decorator, which falls back to the untitled name for an empty path, then adds the changed mark
 * and the program tail; the task bar caption passes only the file name. The messages put the path
 * into fixed texts that break lines with \r\n.
 */
#include "shell/captions.h"

#include "common/fileutil.h"
#include "common/format.h"

namespace shell {

namespace {

std::string Decorated(std::string_view shown, bool changed) {
    std::string caption(shown.empty() ? kUntitled : shown);
    if (changed) caption += kChangedMark;
    caption += kCaptionTail;
    return caption;
}

}  // namespace

std::string MainWindowCaption(std::string_view projectPath, bool changed) { return Decorated(projectPath, changed); }

std::string TaskbarCaption(std::string_view projectPath, bool changed) {
    return Decorated(common::ExtractFileName(projectPath), changed);
}

std::string QuerySaveText(std::string_view projectPath) {
    std::string_view name = projectPath.empty() ? kUntitled : projectPath;
    // Only this text falls back to the untitled name; the two warnings below show an empty path as
    // it is.
    return "ﾌｧｲﾙ \"" + std::string(name) + "\"　の内容が変更されています\r\n保存しますか？";
}

std::string MissingFileText(std::string_view path) {
    // The path, then a blank line, then the message.
    return common::Format("%s\r\n\r\n", {path}) + "ﾌｧｲﾙがありません";
}

std::string LoadFailedText(std::string_view path) {
    return common::Format("%s\r\n\r\nﾌｧｲﾙの読み込みに失敗しました\r\n"
                          "このﾌｧｲﾙは、お使いのPagoreenより新しいﾊﾞｰｼﾞｮﾝで保存された可能性があります\r\n"
                          "[ﾍﾙﾌﾟ]->[ﾊﾞｰｼﾞｮﾝ情報]でPagoreenのﾊﾞｰｼﾞｮﾝをお確かめください",
                          {path});
}

}  // namespace shell
