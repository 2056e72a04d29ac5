/*
 * Turns a page's font description into a Qt font and measures CP932 codes with it. SelectFont
 * looks up a process-wide map keyed by face, pixel size and style, and builds a TMeasured (font,
 * metrics, width cache) the first time a key is seen. current_ then points into that map, so
 * CharWidth, Ascent and the other queries read the selected font without another lookup. Widths
 * are cached per font and per code, and CodeText caches each code's Unicode text. As a result,
 * each code is converted and measured at most once per font.
 */
#include "platform/qt/qt_font_metrics.h"

#include <QColor>
#include <QFontDatabase>
#include <QSet>
#include <map>
#include <memory>
#include <tuple>

#include "common/codepage.h"
#include "common/convert.h"
#include "platform/font_faces.h"
#include "platform/qt/qt_text.h"

namespace platform::qt {

struct TQtFontMetrics::TMeasured {
    explicit TMeasured(const QFont& f) : font(f), metrics(f) {}
    QFont font;
    QFontMetrics metrics;
    // Holds CharWidth results keyed by code. It only grows, and only for this font.
    std::unordered_map<uint16_t, TCharWidth> widths;
};

namespace {

// The face of a page that names none.
const char kDefaultFamily[] = "IPAPGothic";

using TFontKey = std::tuple<std::string, int, unsigned>;

// Never destroyed: font engines must not be released after the application
// object has gone at exit.
std::map<TFontKey, std::unique_ptr<TQtFontMetrics::TMeasured>>& MeasuredFonts() {
    // Entries are never erased, so the TMeasured pointers that instances keep in current_ stay
    // valid.
    static auto* fonts = new std::map<TFontKey, std::unique_ptr<TQtFontMetrics::TMeasured>>;
    return *fonts;
}

// Installed families in lower case, read once.
const QSet<QString>& InstalledFamilies() {
    // The family list is read on first use only. Fonts installed while the program runs are not
    // seen by FaceExists.
    static const QSet<QString> families = [] {
        QSet<QString> out;
        for (const QString& f : QFontDatabase::families()) out.insert(f.toLower());
        return out;
    }();
    return families;
}

}  // namespace

QFont FontOf(const TFontSpec& spec) {
    QFont font(spec.face.empty() ? QString::fromLatin1(kDefaultFamily) : FromUtf8(FamilyForFace(spec.face)));
    // A negative size counts by its magnitude, and 0 becomes 1: -12 gives 12 pixels and 0 gives 1
    // pixel.
    font.setPixelSize(std::max(1, std::abs(spec.pixelSize)));
    font.setBold(spec.style & fsBold);
    font.setItalic(spec.style & fsItalic);
    font.setUnderline(spec.style & fsUnderline);
    font.setStrikeOut(spec.style & fsStrikeOut);
    font.setKerning(false);
    return font;
}

// Codes repeat endlessly while painting and measuring; each is converted once.
// Used from the user-interface thread only.
QString CodeText(uint16_t code) {
    static std::unordered_map<uint16_t, QString> cache;
    auto it = cache.find(code);
    if (it != cache.end()) return it->second;
    std::string bytes;
    // A code above 0xFF is split into a lead byte and a trail byte. For example, 0x82A0 gives the
    // bytes 0x82 then 0xA0. A code up to 0xFF is one byte.
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    return cache.emplace(code, FromSjis(bytes)).first->second;
}

QString CodesText(std::u16string_view codes) { return FromSjis(common::FromCodes(codes)); }

// Red is in the low byte and blue in the third byte. For example, 0x00FF8000 gives red 0x00, green
// 0x80 and blue 0xFF.
QColor ColorOf(int32_t color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// Selecting the default spec here means current_ is never null once an instance exists.
TQtFontMetrics::TQtFontMetrics() { SelectFont(TFontSpec{}); }
TQtFontMetrics::~TQtFontMetrics() = default;

void TQtFontMetrics::SelectFont(const TFontSpec& font) {
    auto& fonts = MeasuredFonts();
    // The key holds the raw pixel size, so -12 and 12 are separate entries even though FontOf
    // builds the same size for both.
    TFontKey key{font.face, font.pixelSize, font.style};
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.emplace(key, std::make_unique<TMeasured>(FontOf(font))).first;
    current_ = it->second.get();
}

TCharWidth TQtFontMetrics::CharWidth(uint16_t code) {
    auto it = current_->widths.find(code);
    if (it != current_->widths.end()) return it->second;
    const QString text = CodeText(code);
    const QFontMetrics& m = current_->metrics;
    TCharWidth w;
    const int advance = m.horizontalAdvance(text);
    // Bearings are read only when the code converts to one QChar. Otherwise b is the advance less
    // whatever a and c already hold.
    if (text.size() == 1) {
        w.a = m.leftBearing(text[0]);
        w.c = m.rightBearing(text[0]);
    }
    // The three widths always add up to the advance. For example, an advance of 10 with a=1 and
    // c=-2 gives b=11.
    w.b = advance - w.a - w.c;
    current_->widths.emplace(code, w);
    return w;
}

int TQtFontMetrics::Ascent() { return current_->metrics.ascent(); }
int TQtFontMetrics::Descent() { return current_->metrics.descent(); }
int TQtFontMetrics::UnderlineThickness() { return std::max(1, current_->metrics.lineWidth()); }

bool TQtFontMetrics::FaceExists(std::string_view face) {
    // Standard faces count as present without looking at the installed fonts. Other faces are
    // converted from CP932 and compared without case.
    if (IsStandardFace(face)) return true;
    return InstalledFamilies().contains(FromUtf8(common::SjisToUtf8(face)).toLower());
}

std::vector<std::string> TQtFontMetrics::Faces() {
    std::vector<std::string> faces = StandardFaces();
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        std::optional<std::string> name = common::Utf8ToSjisExact(ToUtf8(family));
        // This skips families without an exact CP932 name, and families already listed as standard
        // faces, so none appears twice.
        if (!name || IsStandardFace(*name)) continue;
        faces.push_back(*name);
    }
    return faces;
}

const QFont& TQtFontMetrics::Font() const { return current_->font; }
const QFontMetrics& TQtFontMetrics::Metrics() const { return current_->metrics; }

}  // namespace platform::qt
