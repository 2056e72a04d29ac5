/*
 * TQtPictureDecoder decodes picture bytes held in memory, under a pixel limit. Each result must
 * match the size in its header. It must also equal, after conversion through ToQImage, what
 * LoadImageFile gives for the same file converted to ARGB32. The limit is inclusive: exactly width
 * × height pixels is accepted and one fewer is refused.
 */
#include <gtest/gtest.h>

#include "platform/image_info.h"
#include "platform/qt/qt_image.h"
#include "platform/qt/qt_picture.h"
#include "support/temp_dir.h"

using platform::qt::TQtPictureDecoder;
using testing_support::Fixture;
using testing_support::ReadAll;

TEST(QtPicture, DecodesFromMemoryWhateverTheName) {
    TQtPictureDecoder decoder;
    for (const char* name : {"picture.gif", "picture.png", "picture.jpg", "picture.bmp"}) {
        const std::string bytes = ReadAll(Fixture(std::string("platform/") + name));
        auto info = platform::ImageInfoFromBytes(bytes);
        auto picture = decoder.Decode(bytes, platform::kMaxPicturePixels);
        ASSERT_TRUE(picture) << name;
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(picture->width, info->width) << name;
        EXPECT_EQ(picture->height, info->height) << name;
        QImage direct = platform::qt::LoadImageFile(Fixture(std::string("platform/") + name))
                            .convertToFormat(QImage::Format_ARGB32);
        // Comparing whole QImages checks every pixel and the format, so the memory path and the
        // file path must agree exactly.
        EXPECT_EQ(platform::qt::ToQImage(*picture), direct) << name;
    }
}

TEST(QtPicture, RefusesTooManyPixelsAndNonPictures) {
    TQtPictureDecoder decoder;
    const std::string png = ReadAll(Fixture("platform/picture.png"));
    auto info = platform::ImageInfoFromBytes(png);
    ASSERT_TRUE(info);
    // A limit one below the picture's pixel count is refused. The int64_t operand keeps the
    // product from overflowing int.
    EXPECT_FALSE(decoder.Decode(png, int64_t{info->width} * info->height - 1));
    EXPECT_TRUE(decoder.Decode(png, int64_t{info->width} * info->height));
    // Text, empty input and a truncated PNG are refused even under the largest limit.
    for (std::string bytes : {std::string("not a picture"), std::string(), png.substr(0, 30)})
        EXPECT_FALSE(decoder.Decode(bytes, platform::kMaxPicturePixels));
}
