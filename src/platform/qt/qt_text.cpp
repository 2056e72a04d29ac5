/*
 * Converts CP932 through UTF-8 in both directions. `substituted` is passed on to Utf8ToSjis
 * unchanged.
 */
#include "platform/qt/qt_text.h"

#include "common/convert.h"

namespace platform::qt {

QString FromSjis(std::string_view sjis) { return FromUtf8(common::SjisToUtf8(sjis)); }

std::string ToSjis(const QString& s, int* substituted) { return common::Utf8ToSjis(ToUtf8(s), substituted); }

}  // namespace platform::qt
