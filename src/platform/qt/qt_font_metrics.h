#pragma once
// Measuring text of 16-bit CP932 codes with Qt's font metrics, outside
// painting as well (layout, the off-screen control). The Windows faces a
// page names are measured with the IPA fonts they map to.
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <unordered_map>

#include "platform/canvas.h"

namespace platform::qt {

// The Qt font for a font of a page: mapped family, pixel size, style, and no
// kerning, so that a run of text is as wide as the sum of its characters.
QFont FontOf(const TFontSpec& spec);
// The Unicode text of one code (lead * 256 + trail) and of a run of codes.
QString CodeText(uint16_t code);
QString CodesText(std::u16string_view codes);
// 0x00BBGGRR to a colour.
QColor ColorOf(int32_t color);

class TQtFontMetrics : public IFontMetrics {
public:
    TQtFontMetrics();
    ~TQtFontMetrics() override;

    void SelectFont(const TFontSpec& font) override;
    // ABC widths: a = left bearing, c = right bearing, b the rest of the
    // advance (a negative bearing is an overhang).
    TCharWidth CharWidth(uint16_t code) override;
    int Ascent() override;
    int Descent() override;
    int UnderlineThickness() override;
    bool FaceExists(std::string_view face) override;
    // The standard faces first, then every other installed family that can
    // write Japanese and has a CP932 name.
    std::vector<std::string> Faces() override;

    const QFont& Font() const;
    const QFontMetrics& Metrics() const;

    // Measured fonts and their widths are shared by every instance, so that
    // the canvas of each paint event starts with what earlier ones learned
    // (user-interface thread only).
    struct TMeasured;

private:
    TMeasured* current_ = nullptr;
};

}  // namespace platform::qt
