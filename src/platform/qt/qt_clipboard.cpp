/*
 * Maps the program's named clipboard formats onto the system clipboard through QClipboard. The
 * entry with the empty name is the plain text: SetData converts it from CP932 to Unicode and
 * GetText converts it back. Every other name becomes the MIME type built by MimeTypeOfFormat, and
 * its bytes are stored and read back unchanged. SetData replaces the whole clipboard content at
 * once, so formats from an earlier call do not survive.
 */
#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/qt/qt_text.h"

namespace platform::qt {

// The name is read as Latin-1, so each byte becomes one character. For example, "Foo" gives
// application/x-qt-windows-mime;value="Foo".
QString MimeTypeOfFormat(const std::string& name) {
    return QStringLiteral("application/x-qt-windows-mime;value=\"") + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) +
           QLatin1Char('"');
}

TQtClipboard::TQtClipboard() : clipboard_(QGuiApplication::clipboard()) {}

// The text entry (name "") holds CP932 bytes; the clipboard gets Unicode.
void TQtClipboard::SetData(const std::map<std::string, std::string>& formats) {
    auto* data = new QMimeData;
    for (const auto& [name, bytes] : formats) {
        if (name.empty()) {
            // Text that cannot be converted back exactly will differ when GetText turns it into
            // CP932 again.
            data->setText(FromSjis(bytes));
        } else {
            data->setData(MimeTypeOfFormat(name), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
        }
    }
    clipboard_->setMimeData(data);  // takes ownership
}

bool TQtClipboard::HasFormat(const std::string& name) const {
    const QMimeData* data = clipboard_->mimeData();
    if (!data) return false;
    // The empty name asks for the text, matching how SetData stores it.
    return name.empty() ? data->hasText() : data->hasFormat(MimeTypeOfFormat(name));
}

std::optional<std::string> TQtClipboard::GetFormat(const std::string& name) const {
    if (name.empty()) return GetText();
    const QMimeData* data = clipboard_->mimeData();
    if (!data || !data->hasFormat(MimeTypeOfFormat(name))) return std::nullopt;
    QByteArray bytes = data->data(MimeTypeOfFormat(name));
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::optional<std::string> TQtClipboard::GetText() const {
    const QMimeData* data = clipboard_->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return ToSjis(data->text());
}

void TQtClipboard::Clear() { clipboard_->clear(); }

}  // namespace platform::qt
