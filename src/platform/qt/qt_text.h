#pragma once
// Conversions between the programs' strings and Qt's.
#include <QString>
#include <string>
#include <string_view>

namespace platform::qt {

// UTF-8 message text to a widget string.
inline QString FromUtf8(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }
inline std::string ToUtf8(const QString& s) { return s.toUtf8().toStdString(); }
// CP932 bytes (names, page text) to and from a widget string.
QString FromSjis(std::string_view sjis);
std::string ToSjis(const QString& s, int* substituted = nullptr);

}  // namespace platform::qt
