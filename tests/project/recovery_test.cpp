// The recovery copy: its reader against fixtures made by an independent
// script, damage of every kind, the atomic write under injected faults, and
// a project taken apart into a copy and rebuilt from its file and the copy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "common/fileutil.h"
#include "project/byte_stream.h"
#include "project/file_ops.h"
#include "project/project.h"
#include "project/recovery_changes.h"
#include "project/recovery_copy.h"
#include "project/zlib_stream.h"
#include "project_test_support.h"
#include "support/temp_dir.h"

using namespace project;
using namespace project_test;
using testing_support::Fixture;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace fs = std::filesystem;

namespace {

std::string RecoveryFixture(const std::string& name) { return ReadAll(Fixture("project/recovery/" + name)); }

// One line per stored item: id, kind, parent, name, and a page's title and
// body; what a restored project must show.
std::string Dump(TItemFactory& f) {
    std::string out = "next=" + std::to_string(f.NextId()) + "\n";
    for (int i = 0; i < f.Count(); ++i) {
        TItem* item = f.Items(i);
        if (item->Kind() == TItemKind::UrlFolder || item->Kind() == TItemKind::Mark) continue;
        out += std::to_string(item->Id()) + " " + std::to_string(static_cast<int>(item->Kind())) + " " +
               std::to_string(item->Parent() ? item->Parent()->Id() : -1) + " " + Utf8(item->Name());
        if (auto* page = dynamic_cast<TItemPage*>(item)) out += " \"" + Utf8(page->title) + "\" " + page->body;
        out += "\n";
    }
    return out;
}

TEST(RecoveryCopyTest, ReadsTheIndependentlyWrittenCopy) {
    const TRecoveryCopy copy = DecodeRecoveryCopy(RecoveryFixture("changed.pgr"));
    const std::string base = RecoveryFixture("base.pgj");
    EXPECT_EQ(copy.projectPath, "/placeholder/site.pgj");
    EXPECT_EQ(copy.base, StampOfBytes(base));
    EXPECT_EQ(copy.writtenAt, 1700000000);
    EXPECT_EQ(copy.nextId, 7);
    ASSERT_EQ(copy.items.size(), 4u);
    EXPECT_EQ(copy.items[0], (TRecoveryItem{2, 0, std::nullopt}));
    EXPECT_EQ(copy.items[1], (TRecoveryItem{3, 1, std::nullopt}));
    EXPECT_TRUE(copy.items[2].record);
    EXPECT_EQ(copy.items[3].id, 6);
    ASSERT_EQ(copy.pages.size(), 1u);
    EXPECT_EQ(copy.pages[0].id, 4);

    // Our writer gives the same bytes for the same copy.
    EXPECT_EQ(EncodeRecoveryCopy(copy), RecoveryFixture("changed.pgr"));
}

TEST(RecoveryCopyTest, RefusesDamagedCopies) {
    const std::string good = RecoveryFixture("changed.pgr");
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, kRecoveryHeaderSize)},
        {"cut short", RecoveryFixture("cut.pgr")},
        {"one byte changed", RecoveryFixture("flipped.pgr")},
        {"a byte too many", RecoveryFixture("trailing.pgr")},
        {"another magic", RecoveryFixture("magic.pgr")},
        {"page count beyond the file (checksum right)", RecoveryFixture("huge_count.pgr")},
        {"block length beyond the file (checksum right)", RecoveryFixture("long_block.pgr")},
        {"an item kind that is never stored", RecoveryFixture("bad_kind.pgr")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(DecodeRecoveryCopy(c.bytes), TRecoveryDamaged);
    }
    // Every cut of a good copy is refused, not misread.
    for (size_t n = 0; n < good.size(); ++n) EXPECT_THROW(DecodeRecoveryCopy(good.substr(0, n)), TRecoveryDamaged) << n;
}

// Fails one chosen step of the write; everything else is real.
class TFaultyOps : public TFileOps {
public:
    enum class TFault { None, ShortWrite, FailFsync, FailRename };
    TFault fault = TFault::None;

    ssize_t Write(int fd, const std::string& path, const char* data, size_t size) override {
        if (fault != TFault::ShortWrite) return TFileOps::Write(fd, path, data, size);
        if (wrote_) {
            errno = ENOSPC;
            return -1;
        }
        wrote_ = true;
        return TFileOps::Write(fd, path, data, size / 2);
    }
    int Fsync(int fd, const std::string& path) override {
        if (fault != TFault::FailFsync) return TFileOps::Fsync(fd, path);
        errno = EIO;
        return -1;
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (fault != TFault::FailRename) return TFileOps::Rename(from, to);
        errno = EIO;
        return -1;
    }

private:
    bool wrote_ = false;
};

TEST(RecoveryFileTest, WritesAtomicallyForTheOwnerOnly) {
    TempDir dir;
    const std::string path = dir.file("Recovery.pgr");
    // A temporary file an earlier run left with a wider mode.
    dir.write("Recovery.pgr.$$$", "left over");
    ::chmod(dir.file("Recovery.pgr.$$$").c_str(), 0644);
    const std::string bytes = RecoveryFixture("changed.pgr");
    ASSERT_TRUE(WriteRecoveryFile(path, bytes));
    EXPECT_EQ(ReadAll(path), bytes);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(path + ".$$$"));
    EXPECT_EQ(ReadRecoveryFile(path), DecodeRecoveryCopy(bytes));
    EXPECT_EQ(ReadRecoveryFile(dir.file("none.pgr")), std::nullopt);
}

TEST(RecoveryFileTest, AFailedWriteKeepsTheOlderCopy) {
    using TFault = TFaultyOps::TFault;
    TempDir dir;
    const std::string path = dir.file("Recovery.pgr");
    const std::string older = RecoveryFixture("untitled.pgr");
    for (TFault fault : {TFault::ShortWrite, TFault::FailFsync, TFault::FailRename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        dir.write("Recovery.pgr", older);
        TFaultyOps ops;
        ops.fault = fault;
        EXPECT_FALSE(WriteRecoveryFile(path, RecoveryFixture("changed.pgr"), &ops));
        EXPECT_EQ(ReadAll(path), older);
        EXPECT_FALSE(fs::exists(path + ".$$$"));
    }
}

class RecoveryRestoreTest : public ::testing::Test {
protected:
    // A saved project: a home with a folder and two pages.
    void SetUp() override {
        path = dir.file("site.pgj");
        TItemFactory& f = saved.Factory();
        home = f.NewHome();
        home->SetName("site");
        TItem* docs = f.NewFolder(home);
        docs->SetName("docs");
        index = f.NewPage(home);
        index->SetName("index.html");
        index->title = Sjis("トップ");
        index->body = "stored body";
        old = f.NewPage(docs);
        old->SetName("old.html");
        saved.Save(path);
        fileBytes = ReadAll(path);
    }

    TRecoveryCopy CopyOf(TProject& project, std::vector<TOpenPageContent> pages = {}) {
        return DecodeRecoveryCopy(FinishRecoveryCopy(project.RecoverySnapshot(std::move(pages), 1700000000)));
    }

    TServicesScope services;
    TempDir dir;
    std::string path;
    std::string fileBytes;
    TProject saved;
    TItem* home = nullptr;
    TItemPage* index = nullptr;
    TItemPage* old = nullptr;
};

TEST_F(RecoveryRestoreTest, CarriesOnlyWhatDiffersAndRebuildsTheProject) {
    TItemFactory& f = saved.Factory();
    index->title = Sjis("新しいタイトル");
    f.DeleteItem(old);
    TItemPage* news = f.NewPage(home);
    news->SetName("news.html");
    // The open window of index.html holds typed text its item lacks yet.
    const std::string raw = "raw records of the typed page";
    TRecoveryCopy copy = CopyOf(saved, {{index->Id(), raw}});

    int withRecord = 0;
    for (const TRecoveryItem& item : copy.items) withRecord += item.record ? 1 : 0;
    EXPECT_EQ(withRecord, 2) << "index.html and news.html only";
    EXPECT_EQ(copy.projectPath, path);

    TProject restored;
    restored.Restore(copy);
    index->body = copy.pages.at(0).body;  // what storing the open page would have put there
    EXPECT_EQ(Dump(restored.Factory()), Dump(f));
    EXPECT_TRUE(restored.IsChanged());
    EXPECT_EQ(restored.Path(), path);
    EXPECT_EQ(ReadAll(path), fileBytes) << "the project file is only read";

    // The page's content is the typed one, as a stored body reads it.
    auto* page = dynamic_cast<TItemPage*>(restored.Factory().ItemById(index->Id()));
    ASSERT_NE(page, nullptr);
    TMemorySource source(page->body);
    TInflateSource inflater(source);
    TByteReader reader(inflater);
    EXPECT_EQ(reader.Raw(raw.size()), raw);
    EXPECT_TRUE(page->GetNeedsOutput());

    // The next copy of the restored project builds on the same file and
    // carries the same changes.
    TRecoveryCopy again = CopyOf(restored);
    EXPECT_EQ(again.base, copy.base);
    int changedAgain = 0;
    for (const TRecoveryItem& item : again.items) changedAgain += item.record ? 1 : 0;
    EXPECT_EQ(changedAgain, 2);
}

TEST_F(RecoveryRestoreTest, ANewerProjectFileOrAForeignCopyIsNotApplied) {
    index->title = Sjis("変更");
    TRecoveryCopy copy = CopyOf(saved);

    // The file was saved again elsewhere after the copy was written.
    dir.write("site.pgj", fileBytes + "x");
    TProject project;
    EXPECT_THROW(project.Restore(copy), TRecoveryStale);
    EXPECT_FALSE(project.IsChanged());
    EXPECT_TRUE(project.Path().empty());

    // The file is gone.
    fs::remove(path);
    EXPECT_THROW(project.Restore(copy), TRecoveryStale);

    // The file is right, but the copy names an unchanged item it lacks.
    dir.write("site.pgj", fileBytes);
    copy.items.push_back({999, 1, std::nullopt});
    EXPECT_THROW(project.Restore(copy), TRecoveryDamaged);
    EXPECT_EQ(project.Factory().Count(), 1) << "left empty";
    copy.items.pop_back();

    // Content for an item that is no page.
    copy.pages.push_back({home->Id(), "body"});
    EXPECT_THROW(project.Restore(copy), TRecoveryDamaged);
    copy.pages.pop_back();

    project.Restore(copy);
    EXPECT_EQ(Utf8(dynamic_cast<TItemPage*>(project.Factory().ItemById(index->Id()))->title), "変更");
}

TEST_F(RecoveryRestoreTest, SavingOrOpeningMakesTheFileTheNewBase) {
    EXPECT_EQ(CopyOf(saved).items.size(), 4u);
    for (const TRecoveryItem& item : CopyOf(saved).items) EXPECT_FALSE(item.record) << item.id;

    index->title = Sjis("保存後");
    saved.Save(path);
    for (const TRecoveryItem& item : CopyOf(saved).items) EXPECT_FALSE(item.record) << item.id;

    TProject opened;
    opened.Open(path);
    TRecoveryCopy copy = CopyOf(opened);
    EXPECT_EQ(copy.base, StampOfFile(path));
    for (const TRecoveryItem& item : copy.items) EXPECT_FALSE(item.record) << item.id;

    // An untitled project has no base: everything is in the copy.
    TProject untitled;
    TItemHome* h = untitled.Factory().NewHome();
    h->SetName("new");
    TRecoveryCopy fresh = CopyOf(untitled);
    EXPECT_EQ(fresh.base.size, -1);
    ASSERT_EQ(fresh.items.size(), 1u);
    EXPECT_TRUE(fresh.items[0].record);
    TProject back;
    back.Restore(fresh);
    EXPECT_EQ(Dump(back.Factory()), Dump(untitled.Factory()));
    EXPECT_TRUE(back.Path().empty());
}

TEST_F(RecoveryRestoreTest, AppliesTheIndependentlyWrittenCopyToItsFile) {
    const std::string base = dir.write("fixture.pgj", RecoveryFixture("base.pgj"));
    TRecoveryCopy copy = DecodeRecoveryCopy(RecoveryFixture("changed.pgr"));
    copy.projectPath = base;
    TProject project;
    project.Restore(copy);
    TItemFactory& f = project.Factory();
    EXPECT_EQ(f.NextId(), 7);
    EXPECT_EQ(f.ItemById(5), nullptr) << "old.html was deleted";
    auto* index = dynamic_cast<TItemPage*>(f.ItemById(4));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(Utf8(index->title), "新しいタイトル");
    EXPECT_EQ(index->body, copy.pages[0].body);
    TItem* news = f.ItemById(6);
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->Parent(), f.ItemById(3));
    EXPECT_EQ(ReadAll(base), RecoveryFixture("base.pgj"));
}

}  // namespace
