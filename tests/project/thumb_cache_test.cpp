// The thumbnail cache: preview sizes, bitmap files, the cache files across
// runs, staleness, and damaged cache files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/fileutil.h"
#include "platform/trash.h"
#include "project/thumb_bitmap.h"
#include "project/thumb_cache.h"
#include "support/temp_dir.h"
#include "text_picture_decoder.h"

namespace fs = std::filesystem;
using platform::TPicture;
using project::TSamManager;
using testing_support::TempDir;

namespace {

using project_test::TTextPictureDecoder;

// Builds the text the test decoder accepts. %06x pads the colour to six hex digits, so 0xFF is
// written as "0000ff" and the decoder's %x reads it back as 0xFF.
std::string PictureText(int w, int h, unsigned rgb) {
    char text[64];
    std::snprintf(text, sizeof text, "PIC %d %d %06x", w, h, rgb);
    return text;
}

// Sets the access time and the modification time to the same instant, including the nanosecond
// part. The touched-file test depends on a change in that fraction alone. ASSERT_EQ in a void
// helper returns only from this helper, so after a failure the calling test still goes on.
void SetTime(const std::string& path, int64_t seconds, long nanos = 0) {
    struct timespec times[2] = {{seconds, nanos}, {seconds, nanos}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Reads the centre pixel and masks off the alpha byte. A one-colour preview then compares equal to
// its 0xRRGGBB value whatever size it was scaled to.
uint32_t Colour(const TPicture& p) { return p.At(p.width / 2, p.height / 2) & 0xFFFFFF; }

// Compresses at zlib level 1 into a buffer of compressBound bytes, then trims it to the size
// compress2 reports. The result is a valid zlib stream whose contents need not match the index,
// which the damaged-cache cases rely on.
std::string Deflate(const std::string& raw) {
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 1);
    out.resize(size);
    return out;
}

// Every test gets fresh data and image directories and its own decoder, so decoder.calls counts
// only the decodes made in that test.
struct CacheFixture : ::testing::Test {
    TempDir data;
    TempDir images;
    TTextPictureDecoder decoder;

    // Fixes the file's modification time after writing it. Files written at different moments can
    // then still share both size and time.
    std::string Image(const std::string& name, int w, int h, unsigned rgb, int64_t time = 1700000000) {
        std::string path = images.write(name, PictureText(w, h, rgb));
        SetTime(path, time);
        return path;
    }
    // A second manager built in the same test works over the same data directory, so it reads what
    // an earlier manager saved.
    std::unique_ptr<TSamManager> Manager(int edge = 48) {
        auto m = std::make_unique<TSamManager>(data.path(), decoder);
        m->SetSamSize(edge);
        return m;
    }
};

}  // namespace

// Each row gives the source width and height, the edge, and the expected preview size. The longer
// side is scaled to the edge and the other side in proportion, cut down: 64x200 at 32 gives
// 64*32/200 = 10.24, so 10x32. Pictures already within the edge keep their size (30x20 stays
// 30x20). A side that would scale below 1 stays 1, so 1000x1 gives 48x1.
TEST(ThumbPreview, SizeKeepsProportionWithinTheEdge) {
    struct Case {
        int w, h, edge, ew, eh;
    } cases[] = {
        {100, 50, 48, 48, 24}, {50, 100, 48, 24, 48}, {30, 20, 48, 30, 20},
        {1000, 1, 48, 48, 1},  {1, 1000, 48, 1, 48},  {48, 48, 48, 48, 48},
        {49, 49, 48, 48, 48},  {64, 200, 32, 10, 32},
    };
    // Each failure message carries the source size, which shows which row failed.
    for (const Case& c : cases) {
        auto s = project::PreviewSize(c.w, c.h, c.edge);
        EXPECT_EQ(s.width, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.eh) << c.w << "x" << c.h;
    }
}

// A fully transparent pixel must come out as opaque white, while an opaque pixel keeps its exact
// value. The 2x1 picture is within the edge, so pixel positions do not move.
TEST(ThumbPreview, TransparentPixelsLieOnWhite) {
    TPicture p;
    p.width = 2;
    p.height = 1;
    p.pixels = {0x00000000u, 0xFF102030u};
    TPicture preview = project::MakePreview(p, 48);
    EXPECT_EQ(preview.At(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(preview.At(1, 0), 0xFF102030u);
}

// Encoding and then decoding must give back the same six 0xAARRGGBB values in the same order,
// padding bytes included in between.
TEST(ThumbBitmap, RoundTripKeepsPixelsOfOddWidths) {
    TPicture p;
    p.width = 3;  // rows padded to 12 bytes
    p.height = 2;
    p.pixels = {0xFF010203u, 0xFF040506u, 0xFF070809u, 0xFFA0B0C0u, 0xFFFFFFFFu, 0xFF000000u};
    auto back = project::DecodeBitmapFile(project::EncodeBitmapFile(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, p.pixels);
}

// A 2 × 2 top-down 32-bit bitmap written byte by byte.
TEST(ThumbBitmap, ReadsTopDownThirtyTwoBitFiles) {
    // le32 appends a value in little-endian byte order. The height is written as -2, the negative
    // height the test name calls top-down.
    std::string file = "BM";
    auto le32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) file.push_back(static_cast<char>(v >> (8 * i))); };
    le32(54 + 16); le32(0); le32(54);
    le32(40); le32(2); le32(static_cast<uint32_t>(-2));
    file += std::string("\x01\x00\x20\x00", 4);
    le32(0); le32(16); le32(0); le32(0); le32(0); le32(0);
    file += std::string("\x00\x00\xff\x00" "\x00\xff\x00\x00" "\xff\x00\x00\x00" "\x10\x20\x30\x00", 16);
    // The expected values fix both the row order and the channel order the decoder must follow for
    // this layout.
    auto p = project::DecodeBitmapFile(file);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->At(0, 0), 0xFFFF0000u);
    EXPECT_EQ(p->At(1, 0), 0xFF00FF00u);
    EXPECT_EQ(p->At(0, 1), 0xFF0000FFu);
    EXPECT_EQ(p->At(1, 1), 0xFF302010u);
}

// Starts from a valid 4x4 file and overwrites one little-endian 32-bit field at a given byte
// offset, so each case damages exactly one thing. Every case must make DecodeBitmapFile return
// nothing.
TEST(ThumbBitmap, RefusesFilesThatCannotHoldTheirSize) {
    TPicture p;
    p.width = p.height = 4;
    p.pixels.assign(16, 0xFF00FF00u);
    const std::string good = project::EncodeBitmapFile(p);
    auto patched = [&](size_t at, uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut pixels", good.substr(0, good.size() - 1)},
        {"cut header", good.substr(0, 30)},
        {"huge width", patched(18, 0x7FFFFFFF)},
        {"zero height", patched(22, 0)},
        {"most negative height", patched(22, 0x80000000u)},
        {"pixels beyond the file", patched(10, 0xFFFFFFF0u)},
        {"compressed", patched(30, 1)},
        {"not a bitmap", "GIF89a" + good.substr(6)},
    };
    for (const Case& c : cases) EXPECT_FALSE(project::DecodeBitmapFile(c.bytes)) << c.what;
    // The second argument caps the pixel count. 4x4 is 16 pixels, so a cap of 15 refuses a file
    // that is otherwise good.
    EXPECT_FALSE(project::DecodeBitmapFile(good, 15)) << "more pixels than allowed";
}

// The second MakeThumbnail is served from memory, so calls stays 1. After Save, Count() is 0. The
// saved pair must exist and no ~Thumb.dat file may be left behind.
TEST_F(CacheFixture, PreviewIsDecodedOnceAndKeptAcrossRuns) {
    const std::string logo = Image("logo.pic", 100, 50, 0xFF0000);
    {
        auto m = Manager();
        TPicture first = m->MakeThumbnail(logo);
        EXPECT_EQ(first.width, 48);
        EXPECT_EQ(first.height, 24);
        EXPECT_EQ(Colour(first), 0xFF0000u);
        m->MakeThumbnail(logo);
        EXPECT_EQ(decoder.calls, 1);
        ASSERT_TRUE(m->Save());
        EXPECT_EQ(m->Count(), 0);
    }
    EXPECT_TRUE(common::FileExists(data.file("Thumb.db")));
    EXPECT_TRUE(common::FileExists(data.file("Thumb.dat")));
    EXPECT_FALSE(common::FileExists(data.file("~Thumb.dat")));
    // A new manager loads the saved pair, reports progress ending at 100, and serves the thumbnail
    // without decoding. Its pixels must equal a preview made fresh from the same picture. That
    // fresh Decode raises calls only after the check.
    auto m = Manager();
    std::vector<int> progress;
    m->SetProgress([&](int percent) { progress.push_back(percent); });
    m->Load();
    ASSERT_EQ(m->Count(), 1);
    EXPECT_EQ(m->Entry(0).sourcePath, logo);
    EXPECT_EQ(m->Entry(0).pictureWidth, 100);
    EXPECT_EQ(m->Entry(0).pictureHeight, 50);
    EXPECT_EQ(progress, std::vector<int>{100});
    TPicture again = m->MakeThumbnail(logo);
    EXPECT_EQ(decoder.calls, 1);
    EXPECT_EQ(again.pixels, project::MakePreview(*decoder.Decode(PictureText(100, 50, 0xFF0000), 1 << 20), 48).pixels);
}

// Making a thumbnail puts its entry at index 0, so b, made last, leads.
TEST_F(CacheFixture, ReplacedOrTouchedFileIsMadeAgainAndMovesToFront) {
    const std::string a = Image("a.pic", 40, 40, 0x00FF00);
    const std::string b = Image("b.pic", 40, 40, 0x0000FF);
    auto m = Manager();
    m->MakeThumbnail(a);
    m->MakeThumbnail(b);
    ASSERT_EQ(m->Entry(0).sourcePath, b);
    // Same size, same second, another picture: the fraction of the second tells.
    images.write("a.pic", PictureText(40, 40, 0xABCDEF));
    // The file keeps its size and its whole second, and only 1000000 ns differ. That alone must
    // cause a third decode, move a to the front and replace its old entry, so the count stays 2.
    SetTime(a, 1700000000, 1000000);
    EXPECT_EQ(Colour(m->MakeThumbnail(a)), 0xABCDEFu);
    EXPECT_EQ(decoder.calls, 3);
    EXPECT_EQ(m->Entry(0).sourcePath, a);
    EXPECT_EQ(m->Count(), 2);
    // Replaced by another file through a rename, as editors save.
    const std::string other = Image("other.pic", 40, 40, 0x123456, 1700000100);
    ASSERT_EQ(std::rename(other.c_str(), b.c_str()), 0);
    // The rename leaves b's path in place but with a new time and new content. The next
    // MakeThumbnail for b must pick up that content.
    EXPECT_EQ(Colour(m->MakeThumbnail(b)), 0x123456u);
    // The replaced entries' bitmap files were deleted with them.
    EXPECT_EQ(std::distance(fs::directory_iterator(data.file("ThumbData")), fs::directory_iterator()), 2);
}

TEST_F(CacheFixture, PathsAreComparedExactly) {
    // Same size and time: only the path tells the two apart.
    const std::string upper = Image("A.pic", 40, 40, 0x111111);
    const std::string lower = Image("a.pic", 40, 40, 0x222222);
    auto m = Manager();
    EXPECT_EQ(Colour(m->MakeThumbnail(upper)), 0x111111u);
    EXPECT_EQ(Colour(m->MakeThumbnail(lower)), 0x222222u);
    EXPECT_EQ(Colour(m->MakeThumbnail(upper)), 0x111111u);
    // Find returns an entry's index, or -1. Using A.pic again moved it back to the front. A.PIC
    // differs only in case and matches nothing.
    EXPECT_EQ(m->Find(upper), 0);
    EXPECT_EQ(m->Find(lower), 1);
    EXPECT_EQ(m->Find(images.file("A.PIC")), -1);
}

TEST_F(CacheFixture, NewEdgeMakesEveryPreviewAgain) {
    const std::string big = Image("big.pic", 200, 100, 0x333333);
    {
        auto m = Manager(48);
        m->MakeThumbnail(big);
        ASSERT_TRUE(m->Save());
    }
    auto m = Manager(64);
    m->Load();
    ASSERT_EQ(m->Count(), 1);
    // The saved entry was made at edge 48, so a manager at edge 64 sees it as stale. It decodes
    // again (calls 2): 200x100 scaled to 64 gives 64x32.
    EXPECT_TRUE(m->IsStale(m->Entry(0)));
    TPicture p = m->MakeThumbnail(big);
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.height, 32);
    EXPECT_EQ(decoder.calls, 2);
    // The entry just remade at 64 becomes stale again, so staleness is judged against the current
    // edge.
    m->SetSamSize(48);
    EXPECT_TRUE(m->IsStale(m->Entry(0)));
}

TEST_F(CacheFixture, SaveKeepsTheMostRecentlyUsedUpToTheLimit) {
    struct Case {
        int max;
        std::vector<std::string> kept;
    } cases[] = {{0, {}}, {2, {"c.pic", "b.pic"}}, {5, {"c.pic", "b.pic", "a.pic"}}};
    for (const Case& c : cases) {
        auto m = Manager();
        // The data directory persists across the loop, so Load reads the pair the previous case
        // saved. The three MakeThumbnail calls then leave c at the front.
        m->Load();
        for (const char* name : {"a.pic", "b.pic", "c.pic"}) m->MakeThumbnail(Image(name, 10, 10, 0x444444));
        m->SetSamMax(c.max);
        ASSERT_TRUE(m->Save());
        // Checks Save's output by parsing the index file alone. The limit keeps entries from the
        // front: 0 keeps none, 2 keeps c and b, and 5 keeps all three.
        auto index = project::ReadThumbIndex(testing_support::ReadAll(data.file("Thumb.db")));
        ASSERT_TRUE(index) << c.max;
        std::vector<std::string> names;
        for (const auto& e : *index) names.push_back(common::ExtractFileName(e.sourcePath));
        EXPECT_EQ(names, c.kept) << c.max;
    }
}

TEST_F(CacheFixture, ReadsAPairWrittenByTheDocumentedLayout) {
    fs::copy_file(testing_support::Fixture("thumbs/Thumb.db"), data.file("Thumb.db"));
    fs::copy_file(testing_support::Fixture("thumbs/Thumb.dat"), data.file("Thumb.dat"));
    auto m = Manager();
    m->Load();
    ASSERT_EQ(m->Count(), 2);
    const project::TSamData& logo = m->Entry(0);
    EXPECT_EQ(logo.sourcePath, "/srv/site/images/logo.png");
    EXPECT_EQ(logo.sourceSize, 1234);
    EXPECT_EQ(logo.sourceTime, 45000.5);
    EXPECT_EQ(logo.previewWidth, 48);
    EXPECT_EQ(logo.previewHeight, 24);
    EXPECT_EQ(m->Entry(1).sourcePath, "/srv/site/images/写真.jpg");
    // The fixture entries are read in stored order. The second entry's bitmap is reached through
    // its serial.
    auto bitmap = project::DecodeBitmapFile(testing_support::ReadAll(m->BitmapPath(m->Entry(1).serial)));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(Colour(*bitmap), 0x0000FFu);
    // The bitmap files are named by serial, never by the stored path.
    EXPECT_EQ(m->BitmapPath(m->Entry(1).serial), data.file("ThumbData/0001.dat"));
}

TEST_F(CacheFixture, DamagedOrMismatchedFilesGiveAnEmptyCache) {
    const std::string goodIndex = testing_support::ReadAll(testing_support::Fixture("thumbs/Thumb.db"));
    const std::string goodData = testing_support::ReadAll(testing_support::Fixture("thumbs/Thumb.dat"));
    // Inflates the good data file into 65536 bytes. If the raw data were larger, uncompress would
    // fail and the ASSERT would stop the test.
    std::string raw(65536, '\0');
    uLongf rawSize = raw.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                         reinterpret_cast<const Bytef*>(goodData.data()), goodData.size()), Z_OK);
    raw.resize(rawSize);
    auto withInt = [&](size_t at, int32_t v) {
        std::string b = goodIndex;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // Byte offset of the first entry's preview-size field: the count, the path length, the 25 path
    // bytes (the length of /srv/site/images/logo.png), then fields of four, eight, four and four
    // bytes.
    const size_t firstPreviewSize = 4 + 4 + 25 + 4 + 8 + 4 + 4;
    struct Case {
        const char* what;
        std::string index, data;
    } cases[] = {
        {"index cut", goodIndex.substr(0, goodIndex.size() - 3), goodData},
        {"index with bytes left over", goodIndex + "x", goodData},
        {"count beyond the bytes", withInt(0, 0x7FFFFFFF), goodData},
        {"negative count", withInt(0, -1), goodData},
        {"path length beyond the bytes", withInt(4, 0x10000000), goodData},
        {"negative preview size", withInt(firstPreviewSize, -54), goodData},
        {"huge preview size", withInt(firstPreviewSize, 0x7FFFFFF0), goodData},
        {"data shorter than the index", goodIndex, Deflate(raw.substr(0, raw.size() - 100))},
        {"data longer than the index", goodIndex, Deflate(raw + raw)},
        {"data not compressed", goodIndex, raw},
        {"data cut", goodIndex, goodData.substr(0, goodData.size() / 2)},
        {"sizes shifted between entries", withInt(firstPreviewSize, 54 + 48 * 3 * 24 - 4), goodData},
        {"data without an index", "", goodData},
    };
    // The index is removed first so that the last case leaves only Thumb.dat. For every case, Load
    // must give an empty cache and write no bitmap from the pair it rejects.
    for (const Case& c : cases) {
        fs::remove(data.file("Thumb.db"));
        if (!c.index.empty()) data.write("Thumb.db", c.index);
        data.write("Thumb.dat", c.data);
        auto m = Manager();
        m->Load();
        EXPECT_EQ(m->Count(), 0) << c.what;
        EXPECT_FALSE(fs::exists(data.file("ThumbData/0000.dat"))) << c.what;
    }
    // A damaged pair is rebuilt: the next save writes a good one.
    auto m = Manager();
    m->Load();
    m->MakeThumbnail(Image("new.pic", 8, 8, 0x555555));
    ASSERT_TRUE(m->Save());
    m->Load();
    EXPECT_EQ(m->Count(), 1);
}

// Load removes a leftover .dat bitmap that no entry owns, but leaves files of other kinds in
// ThumbData.
TEST_F(CacheFixture, LeftoverBitmapsOfACrashedRunAreRemoved) {
    data.write("ThumbData/0007.dat", "old");
    data.write("ThumbData/notes.txt", "mine");
    auto m = Manager();
    m->Load();
    EXPECT_FALSE(fs::exists(data.file("ThumbData/0007.dat")));
    EXPECT_TRUE(fs::exists(data.file("ThumbData/notes.txt")));
}

// The pair is read under the old names. Save writes the new names, removes the old pair, and moves
// the old bitmap folder to the trash instead of deleting it.
TEST_F(CacheFixture, OlderNamesAreReadAndReplaced) {
    fs::copy_file(testing_support::Fixture("thumbs/Thumb.db"), data.file("Samnail.db"));
    fs::copy_file(testing_support::Fixture("thumbs/Thumb.dat"), data.file("Samnail.dat"));
    data.write("SamData/0001.bmp", "old bitmap");
    TempDir elsewhere;
    elsewhere.write("keep.txt", "not the cache's");
    auto m = Manager();
    m->Load();
    EXPECT_EQ(m->Count(), 2);
    ASSERT_TRUE(m->Save());
    EXPECT_TRUE(fs::exists(data.file("Thumb.db")));
    EXPECT_FALSE(fs::exists(data.file("Samnail.db")));
    EXPECT_FALSE(fs::exists(data.file("Samnail.dat")));
    EXPECT_FALSE(fs::exists(data.file("SamData")));
    EXPECT_TRUE(fs::exists(platform::TrashFolder() + "files/SamData/0001.bmp"));

    // A link named like the old folder is left alone, and so is its target.
    fs::create_directory_symlink(elsewhere.path(), data.file("SamData"));
    m->Load();
    ASSERT_TRUE(m->Save());
    EXPECT_TRUE(fs::is_symlink(data.file("SamData")));
    EXPECT_TRUE(fs::exists(elsewhere.file("keep.txt")));
}

// A file that is not a picture, one of 100000x100000 = 10^10 pixels, and a missing path all give
// the placeholder preview and add no entry.
TEST_F(CacheFixture, UnreadablePicturesShowThePlaceholderAndAreNotCached) {
    const std::string broken = images.write("broken.pic", "not a picture");
    const std::string huge = Image("huge.pic", 100000, 100000, 0x666666);
    auto m = Manager();
    const TPicture placeholder = m->PreviewOf(project::NoPicture());
    for (const std::string& path : {broken, huge, images.file("missing.pic")})
        EXPECT_EQ(m->MakeThumbnail(path).pixels, placeholder.pixels) << path;
    EXPECT_EQ(m->Count(), 0);
}

// A PNG header claiming a picture far too large is refused before the
// decoder is asked.
TEST(ThumbDecode, HeaderSizeIsBoundedBeforeDecoding) {
    // DecodePicture must refuse from the header's size alone, so the decoder is never called and
    // calls stays 0.
    TTextPictureDecoder decoder;
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\x00\x01\x00\x00\x00\x01\x00\x00\x08\x06\0\0\0", 33);
    EXPECT_FALSE(project::DecodePicture(decoder, png));
    EXPECT_EQ(decoder.calls, 0);
}
