/*
 * Loads pictures from files. CachedImage keeps up to kCachedPictures decoded images in a list with
 * the most recent first. An entry is reused only while the file's size and modification time still
 * match. A stale entry is dropped and the file is decoded again. The least recently used entry
 * falls off the end when the list is full.
 */
#include "platform/qt/qt_image.h"

#include <QImageReader>
#include <list>

#include "common/fileutil.h"
#include "platform/qt/qt_text.h"

namespace platform::qt {

namespace {

struct TCachedPicture {
    std::string path;
    int64_t size = -1;
    int64_t time = -1;
    QImage image;
};

// Pages draw the same few pictures over and over; a page's worth is kept.
constexpr size_t kCachedPictures = 64;

}  // namespace

QImage LoadImageFile(const std::string& path, QString* error) {
    QImageReader reader(FromUtf8(path));
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull() && error) *error = reader.errorString();
    return image;
}

QImage CachedImage(const std::string& path) {
    static std::list<TCachedPicture> cache;  // most recently used first
    const int64_t size = common::FileSize(path);
    const int64_t time = common::FileModTime(path);
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->path != path) continue;
        if (it->size == size && it->time == time) {
            // Moving the hit to the front keeps the least recently used picture at the back, where
            // pop_back removes it.
            cache.splice(cache.begin(), cache, it);
            return cache.front().image;
        }
        cache.erase(it);
        break;
    }
    if (size < 0) return QImage();
    // A failed decode is cached as a null image too. It is not retried until the file's size or
    // time changes.
    cache.push_front({path, size, time, LoadImageFile(path)});
    if (cache.size() > kCachedPictures) cache.pop_back();
    return cache.front().image;
}

}  // namespace platform::qt
