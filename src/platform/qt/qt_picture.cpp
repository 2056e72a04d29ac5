/*
 * Converts between encoded bytes, Qt's QImage and the core's TPicture. Decode reads the image
 * header first and refuses pictures that are empty or larger than maxPixels before decoding any
 * pixels. It then converts the result with FromQImage. ToQImage and FromQImage copy pixels one by
 * one or one row at a time through 32-bit ARGB.
 */
#include "platform/qt/qt_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace platform::qt {

std::optional<TPicture> TQtPictureDecoder::Decode(std::string_view bytes, int64_t maxPixels) {
    // fromRawData does not copy. The bytes are only read while `bytes` is still in scope.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The size is read from the header before any pixel is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return std::nullopt;
    // The product is taken in 64 bits so that large sides cannot overflow int. For example, 4000 x
    // 3000 = 12,000,000 is refused when maxPixels is 10,000,000.
    if (static_cast<int64_t>(size.width()) * size.height() > maxPixels) return std::nullopt;
    QImage image = reader.read();
    // A read that fails, or that gives a size other than the header's, is treated as undecodable.
    if (image.isNull() || image.size() != size) return std::nullopt;
    return FromQImage(image);
}

QImage ToQImage(const TPicture& picture) {
    if (picture.Empty()) return QImage();
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x) line[x] = picture.At(x, y);
    }
    return image;
}

TPicture FromQImage(const QImage& image) {
    TPicture picture;
    if (image.isNull()) return picture;
    // Converting first gives every row width 32-bit ARGB values, whatever the source format.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    picture.width = argb.width();
    picture.height = argb.height();
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        // Row y lands at offset y * width in the flat pixel vector.
        std::copy(line, line + picture.width, picture.pixels.begin() + static_cast<ptrdiff_t>(y) * picture.width);
    }
    return picture;
}

}  // namespace platform::qt
