/*
 * Tests ImageInfoFromFile and ImageInfoFromBytes. They identify GIF, PNG, BMP and JPEG data, read
 * the pixel width and height from the header, and answer an empty optional for data that is
 * unknown, cut short or impossible. kPictures gives each fixture's expected size and the header
 * length the answer depends on. The tests shorten, patch or pad those bytes and expect either the
 * same size or no answer, checking both readers on the same data so they agree.
 */
#include <gtest/gtest.h>

#include "common/fileutil.h"
#include "platform/image_info.h"
#include "support/temp_dir.h"

using platform::ImageInfoFromBytes;
using platform::ImageInfoFromFile;
using platform::TImageType;
using testing_support::Fixture;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

struct TKnownPicture {
    const char* file;
    TImageType type;
    int width, height;
    size_t headerSize;  // bytes the size is read from; any shorter prefix is unknown
};

const TKnownPicture kPictures[] = {
    {"platform/picture.gif", TImageType::Gif, 3, 2, 10},
    {"platform/picture87.gif", TImageType::Gif, 6, 5, 10},
    {"platform/picture.png", TImageType::Png, 5, 4, 24},
    {"platform/picture.bmp", TImageType::Bmp, 4, 3, 26},
    {"platform/picture_topdown.bmp", TImageType::Bmp, 4, 3, 26},
    {"platform/picture_core.bmp", TImageType::Bmp, 2, 7, 22},
};

// The string is taken by value, so each case patches its own copy; nesting the calls patches
// several bytes.
std::string WithByte(std::string bytes, size_t at, char value) {
    bytes.replace(at, 1, 1, value);
    return bytes;
}

}  // namespace

TEST(ImageInfo, ReadsTheSizeOfEachKnownLayoutFromFileAndBytes) {
    for (const TKnownPicture& p : kPictures) {
        SCOPED_TRACE(p.file);
        // The file reader and the byte reader must give the same type and size for each fixture.
        for (auto info : {ImageInfoFromFile(Fixture(p.file)), ImageInfoFromBytes(ReadAll(Fixture(p.file)))}) {
            ASSERT_TRUE(info.has_value());
            EXPECT_EQ(info->type, p.type);
            EXPECT_EQ(info->width, p.width);
            EXPECT_EQ(info->height, p.height);
        }
    }
}

TEST(ImageInfo, APrefixShorterThanTheHeaderIsUnknown) {
    for (const TKnownPicture& p : kPictures) {
        // Exactly headerSize bytes must be enough, which together with the loop below makes that
        // length the least that works.
        std::string bytes = ReadAll(Fixture(p.file)).substr(0, p.headerSize);
        ASSERT_TRUE(ImageInfoFromBytes(bytes).has_value()) << p.file;
        // Each shorter prefix is copied to its own buffer so that a read past
        // its end is caught by the sanitizer build.
        for (size_t n = 0; n < p.headerSize; ++n) {
            std::string cut = bytes.substr(0, n);
            EXPECT_FALSE(ImageInfoFromBytes(cut).has_value()) << p.file << " cut to " << n;
        }
        TempDir dir;
        // The file reader is also given a file one byte short of the header.
        EXPECT_FALSE(ImageInfoFromFile(dir.write("cut", bytes.substr(0, p.headerSize - 1))).has_value()) << p.file;
    }
}

TEST(ImageInfo, Jpeg) {
    const std::string jpeg = ReadAll(Fixture("platform/picture.jpg"));
    auto info = ImageInfoFromBytes(jpeg);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->type, TImageType::Jpeg);
    EXPECT_EQ(info->width, 7);
    EXPECT_EQ(info->height, 5);

    // Metadata far larger than any fixed prefix before the frame header: the
    // file reader must follow it.
    std::string app1 = "\xFF\xE1";
    // A segment's length field counts its own two bytes: 60002 is written big-endian as 234 then
    // 98, since 234 * 256 + 98 = 60002.
    const size_t payload = 60000;
    app1 += static_cast<char>((payload + 2) >> 8);
    app1 += static_cast<char>((payload + 2) & 0xFF);
    app1 += std::string(payload, 'x');
    TempDir dir;
    // The new segment goes right after the two-byte JPEG start marker, so it comes before every
    // original segment, including the frame header.
    std::string big = jpeg.substr(0, 2) + app1 + jpeg.substr(2);
    auto fromFile = ImageInfoFromFile(dir.write("big.jpg", big));
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(fromFile->width, 7);
    EXPECT_EQ(fromFile->height, 5);
}

TEST(ImageInfo, BrokenJpegIsUnknownAndDoesNotEndTheProgram) {
    const std::string jpeg = ReadAll(Fixture("platform/picture.jpg"));
    // \xFF\xC0 marks the baseline frame header, and the cases below cut or patch at offsets from
    // it.
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    struct TCase {
        const char* what;
        std::string bytes;
    };
    const TCase cases[] = {
        {"signature only", jpeg.substr(0, 3)},
        {"cut inside the frame header", jpeg.substr(0, sof + 6)},
        {"cut after the frame header", jpeg.substr(0, sof + 19)},
        {"garbage after the signature", std::string("\xFF\xD8\xFF") + std::string(40, '\x01')},
        {"segment length running past the end", std::string("\xFF\xD8\xFF\xE0\xFF\xFF", 6) + "JFIF"},
        {"zero width", WithByte(WithByte(jpeg, sof + 7, 0), sof + 8, 0)},
    };
    TempDir dir;
    for (const TCase& c : cases) {
        // Both readers must reject each broken input, and returning at all shows the program did
        // not end.
        EXPECT_FALSE(ImageInfoFromBytes(c.bytes).has_value()) << c.what;
        EXPECT_FALSE(ImageInfoFromFile(dir.write("broken.jpg", c.bytes)).has_value()) << c.what;
    }
}

TEST(ImageInfo, HeadersWithImpossibleFieldsAreUnknown) {
    const std::string png = ReadAll(Fixture("platform/picture.png"));
    const std::string bmp = ReadAll(Fixture("platform/picture.bmp"));
    struct TCase {
        const char* what;
        std::string bytes;
    };
    const TCase cases[] = {
        {"png whose first chunk is not IHDR", WithByte(png, 12, 'X')},
        {"png of width 0", WithByte(WithByte(png, 18, 0), 19, 0)},
        {"png wider than 2^31-1", WithByte(png, 16, '\x80')},
        {"bmp with negative width", WithByte(bmp, 21, '\xFF')},
        {"bmp of height -2^31", WithByte(WithByte(WithByte(WithByte(bmp, 22, 0), 23, 0), 24, 0), 25, '\x80')},
        {"bmp with an info header of 4 bytes", WithByte(bmp, 14, 4)},
        {"gif with another version", WithByte(ReadAll(Fixture("platform/picture.gif")), 4, '8')},
        {"text", "<html>"},
        {"empty", ""},
    };
    // Only the byte reader is checked here, since a patched header means the same to both readers.
    for (const TCase& c : cases) EXPECT_FALSE(ImageInfoFromBytes(c.bytes).has_value()) << c.what;
}

TEST(ImageInfo, MissingFileOrFolderIsUnknown) {
    TempDir dir;
    EXPECT_FALSE(ImageInfoFromFile(dir.file("none.gif")).has_value());
    // A missing path and a folder path both yield no answer.
    EXPECT_FALSE(ImageInfoFromFile(dir.path()).has_value());
}
