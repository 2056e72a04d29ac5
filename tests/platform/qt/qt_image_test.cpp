/*
 * Loads fixture pictures through LoadImageFile and CachedImage. Decoded sizes must equal what
 * ImageInfoFromFile reads from each header. The file's bytes, not its extension, choose the
 * decoder. A broken or missing file gives a null image together with a non-empty error string. The
 * cache decodes a file again once it changes on disk.
 */
#include <gtest/gtest.h>

#include "platform/image_info.h"
#include "platform/qt/qt_image.h"
#include "support/temp_dir.h"

using platform::qt::CachedImage;
using platform::qt::LoadImageFile;
using testing_support::Fixture;
using testing_support::ReadAll;
using testing_support::TempDir;

TEST(QtImage, DecodesEveryKindToTheSizeItsHeaderGives) {
    // Both GIF versions and three bitmap layouts are covered, and these differ in row order and
    // header form.
    for (const char* name : {"picture.gif", "picture87.gif", "picture.png", "picture.jpg", "picture.bmp",
                             "picture_topdown.bmp", "picture_core.bmp"}) {
        const std::string path = Fixture(std::string("platform/") + name);
        auto info = platform::ImageInfoFromFile(path);
        ASSERT_TRUE(info.has_value()) << name;
        QImage image = LoadImageFile(path);
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.width(), info->width) << name;
        EXPECT_EQ(image.height(), info->height) << name;
    }
}

TEST(QtImage, TopDownBitmapHasTheSamePictureTurnedOver) {
    QImage up = LoadImageFile(Fixture("platform/picture.bmp"));
    QImage down = LoadImageFile(Fixture("platform/picture_topdown.bmp"));
    ASSERT_EQ(up.size(), down.size());
    // A top-down bitmap stores its rows in reverse, so its last row holds what the bottom-up file
    // shows in its first.
    EXPECT_EQ(up.pixel(0, 0), down.pixel(0, up.height() - 1));
}

TEST(QtImage, ContentDecidesTheFormatAndBrokenFilesGiveAnError) {
    TempDir dir;
    // GIF bytes saved under a .png name must still load, which shows the extension is ignored.
    EXPECT_FALSE(LoadImageFile(dir.write("really_a_gif.png", ReadAll(Fixture("platform/picture.gif")))).isNull());
    struct TCase {
        const char* name;
        std::string bytes;
    };
    // Each case must give a null image and fill the error: a PNG cut to 30 bytes, plain text, and
    // an empty file.
    const TCase cases[] = {
        {"cut.png", ReadAll(Fixture("platform/picture.png")).substr(0, 30)},
        {"text.gif", "not a picture"},
        {"empty.jpg", ""},
    };
    for (const TCase& c : cases) {
        QString error;
        EXPECT_TRUE(LoadImageFile(dir.write(c.name, c.bytes), &error).isNull()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
    QString error;
    // A path that was never written still returns a null image and a message.
    EXPECT_TRUE(LoadImageFile(dir.file("missing.gif"), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST(QtImage, CachedPictureIsDecodedAgainWhenItsFileChanges) {
    TempDir dir;
    const std::string path = dir.write("a.gif", ReadAll(Fixture("platform/picture.gif")));
    EXPECT_EQ(CachedImage(path).size(), QSize(3, 2));
    // The file is unchanged, so this second call must return the same picture from the cache.
    EXPECT_EQ(CachedImage(path).size(), QSize(3, 2));
    // The same path is rewritten with a picture of another size, so the test can tell a fresh
    // decode from the cached one.
    dir.write("a.gif", ReadAll(Fixture("platform/picture87.gif")));
    EXPECT_EQ(CachedImage(path).size(), QSize(6, 5)) << "a different size marks the change";
    std::remove(path.c_str());
    // After the file is deleted, the cache gives a null image instead of the old picture.
    EXPECT_TRUE(CachedImage(path).isNull());
}
