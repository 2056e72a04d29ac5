#pragma once
// The system clipboard through Qt. A private format keeps its registered
// name inside a MIME type, the form in which Qt on Windows shows a format
// registered by name, so that copies interoperate with a Windows build.
#include <QString>

#include "platform/clipboard.h"

class QClipboard;

namespace platform::qt {

class TQtClipboard : public IClipboard {
public:
    // The application's clipboard (a QGuiApplication must exist).
    TQtClipboard();
    explicit TQtClipboard(QClipboard* clipboard) : clipboard_(clipboard) {}

    void SetData(const std::map<std::string, std::string>& formats) override;
    bool HasFormat(const std::string& name) const override;
    std::optional<std::string> GetFormat(const std::string& name) const override;
    std::optional<std::string> GetText() const override;
    void Clear() override;

private:
    QClipboard* clipboard_;
};

// application/x-qt-windows-mime;value="PagoreenVer0200"
QString MimeTypeOfFormat(const std::string& name);

}  // namespace platform::qt
