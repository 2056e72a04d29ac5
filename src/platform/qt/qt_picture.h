#pragma once
// Pictures decoded with Qt's image readers for the core's previews.
#include <QImage>

#include "platform/picture.h"

namespace platform::qt {

class TQtPictureDecoder : public IPictureDecoder {
public:
    std::optional<TPicture> Decode(std::string_view bytes, int64_t maxPixels) override;
};

// Conversions between the core's pictures and Qt's images.
QImage ToQImage(const TPicture& picture);
TPicture FromQImage(const QImage& image);

}  // namespace platform::qt
