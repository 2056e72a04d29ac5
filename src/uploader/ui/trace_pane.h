#pragma once
// The trace panes of the uploader's windows: every line of the FTP dialogue,
// the password hidden, the oldest lines dropped when the pane is full.
#include <string>

class QPlainTextEdit;

namespace uploader::ui {

inline constexpr int kTraceLines = 5000;

// Prepares a read-only pane that keeps at most kTraceLines lines.
void SetUpTracePane(QPlainTextEdit* pane);
// Appends a trace line as it came from the client (CP932); answers the
// line as shown, password masked, still CP932.
std::string AppendTrace(QPlainTextEdit* pane, const std::string& line);
// Appends a UTF-8 line.
void AppendLine(QPlainTextEdit* pane, const std::string& utf8);

}  // namespace uploader::ui
