#pragma once
// Decoding pictures (GIF, PNG, JPEG, BMP) for painting and previews.
#include <QImage>
#include <string>

namespace platform::qt {

// The picture in the file, the format told by its content rather than its
// extension; a null image when it cannot be read (`error` then says why).
QImage LoadImageFile(const std::string& path, QString* error = nullptr);

// The same through a small cache of recently drawn pictures, decoded again
// when the file's size or time changed. User-interface thread only.
QImage CachedImage(const std::string& path);

}  // namespace platform::qt
