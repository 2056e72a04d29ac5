/*
 * Sets up read-only trace panes and fills them. AppendTrace masks the password in a CP932 line,
 * strips its line ends, and hands it to AppendLine as UTF-8.
 */
#include "uploader/ui/trace_pane.h"

#include <QPlainTextEdit>

#include "common/convert.h"
#include "uploader/profile.h"

namespace uploader::ui {

void SetUpTracePane(QPlainTextEdit* pane) {
    pane->setReadOnly(true);
    // A full pane drops its first lines instead of refusing new ones.
    pane->setMaximumBlockCount(kTraceLines);
}

std::string AppendTrace(QPlainTextEdit* pane, const std::string& line) {
    std::string masked = MaskPasswordLine(line);
    while (!masked.empty() && (masked.back() == '\r' || masked.back() == '\n')) masked.pop_back();
    // The trailing CR and LF are stripped first, since appendPlainText starts a new line itself.
    AppendLine(pane, common::SjisToUtf8(masked));
    return masked;
}

void AppendLine(QPlainTextEdit* pane, const std::string& utf8) {
    pane->appendPlainText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace uploader::ui
