// Reading and writing project files: fixtures written by an independent
// script, round trips, backups, and faults injected into the write path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <filesystem>

#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "platform/folders.h"
#include "project/file_ops.h"
#include "project/item_factory.h"
#include "project/messages.h"
#include "project/project.h"
#include "project_test_support.h"
#include "support/temp_dir.h"

using namespace project;
using namespace project_test;
using testing_support::Fixture;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace fs = std::filesystem;

namespace {

// Path of a file under the project/ folder of the test fixtures.
std::string ProjectFixture(const std::string& name) { return Fixture("project/" + name); }

// Copies fixture files into a folder (the fixture tree itself stays clean).
std::string CopyFixture(const TempDir& dir, const std::string& name, const std::string& as = "") {
    // The copy keeps the fixture's name unless another is given; parent folders are created so
    // nested names such as "second/deeper/site.pgj" work, and overwriting lets a loop copy the
    // same file again.
    std::string target = dir.file(as.empty() ? name : as);
    fs::create_directories(fs::path(target).parent_path());
    fs::copy_file(ProjectFixture(name), target, fs::copy_options::overwrite_existing);
    return target;
}

// Returns the TUserError message of a failed load, or an empty string when the load succeeds; any
// other exception escapes and fails the test.
std::string LoadError(TItemFactory& factory, const std::string& path) {
    try {
        factory.LoadFromFile(path, true);
    } catch (const common::TUserError& e) {
        return e.what();
    }
    return "";
}

class ProjectFileTest : public ::testing::Test {
protected:
    TServicesScope services;
    TempDir dir;
};

TEST_F(ProjectFileTest, ReadsEveryKindOfTheCurrentFormat) {
    std::string path = CopyFixture(dir, "every_kind.pgj");
    CopyFixture(dir, "assets/logo.gif");
    CopyFixture(dir, "assets/表.txt");
    TItemFactory f;
    f.LoadFromFile(path, true);

    // NextId is 20 although only eleven records are read, so it is not derived from the number of
    // items.
    EXPECT_EQ(f.NextId(), 20);
    EXPECT_EQ(f.Count(), 12);  // the URL folder and eleven records
    auto* home = dynamic_cast<TItemHome*>(Named(f, "マイサイト"));
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->outputFolder, dir.path() + "/out");
    EXPECT_EQ(home->password, "s3cret");
    EXPECT_EQ(home->remoteFolder, "/public_html/");
    EXPECT_EQ(home->flagA, 1);
    EXPECT_DOUBLE_EQ(home->timeB, 44000.25);
    EXPECT_EQ(home->overwriteMode, 3);
    EXPECT_EQ(home->deleteMode, 1);
    EXPECT_EQ(home->GetUrl(), "http://www.example.jp/~taro/");

    auto* frames = dynamic_cast<TItemPage*>(Named(f, "frames.html"));
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->framePage);
    EXPECT_EQ(frames->frameSet.size(), 4u + 1 + 5 + 8 + 4 + 9);
    EXPECT_EQ(frames->GetUrl(), "http://www.example.jp/~taro/frames.html");
    auto* index = dynamic_cast<TItemPage*>(Named(f, "index.html"));
    EXPECT_TRUE(index->GetNeedsOutput());
    EXPECT_EQ(index->cachedHtmlSize, 1234);
    EXPECT_EQ(Utf8(index->title), "トップページ");
    EXPECT_FALSE(index->body.empty());

    TItem* logo = Named(f, "logo.gif");
    EXPECT_EQ(logo->Kind(), TItemKind::Image);
    EXPECT_EQ(logo->Parent(), Named(f, "images"));
    // The fixture's relative source path resolves against the folder of the project file, which is
    // the temporary folder.
    EXPECT_EQ(logo->GetSourcePath(), dir.path() + "/assets/logo.gif");
    EXPECT_EQ(logo->Permission(), 0x644);
    EXPECT_TRUE(logo->Excluded());
    EXPECT_EQ(Named(f, "表.txt")->GetSourcePath(), dir.path() + "/assets/表.txt");
    EXPECT_EQ(Named(f, "docs")->GetUrl(), "http://docs.example.jp/manual/");
    // A space in an item name becomes %20 in the URL.
    EXPECT_EQ(Named(f, "space name.html")->GetUrl(), "http://docs.example.jp/manual/space%20name.html");

    auto* news = dynamic_cast<TItemPage*>(Named(f, "news.html"));
    // news.html sits directly below the URL folder rather than below a home, and its URL is built
    // from the URL of its own host.
    EXPECT_EQ(news->Parent(), f.UrlFolder());
    EXPECT_TRUE(news->body.empty());
    EXPECT_EQ(news->GetUrl(), "http://news.example.jp/news.html");
    EXPECT_EQ(Named(f, "dl.zip")->Parent(), f.UrlFolder());

    // The sound's file is missing: one question, answered by its safe
    // choice (keep everything, ask no more).
    ASSERT_EQ(services.questions.Asked().size(), 1u);
    EXPECT_EQ(services.questions.Asked()[0].text, msg::kMissingSourcesQuestion);
    EXPECT_NE(Named(f, "chime.wav"), nullptr);
}

TEST_F(ProjectFileTest, RelativePathsFollowAMovedProject) {
    // Two folder depths show that sources follow the project file's location, not the test's
    // working folder.
    for (std::string folder : {"first", "second/deeper"}) {
        std::string path = CopyFixture(dir, "every_kind.pgj", folder + "/site.pgj");
        CopyFixture(dir, "assets/logo.gif", folder + "/assets/logo.gif");
        TItemFactory f;
        f.LoadFromFile(path, true);
        EXPECT_EQ(Named(f, "logo.gif")->GetSourcePath(), dir.path() + "/" + folder + "/assets/logo.gif");
        // Saved again, the path is stored relative once more and follows
        // the next move too.
        f.SaveToFile(path);
        std::string moved = dir.file(folder + "-moved");
        // Renaming the whole folder moves the project file and its assets together, so only a path
        // stored relative to the project can still resolve.
        fs::rename(dir.file(folder), moved);
        TItemFactory g;
        g.LoadFromFile(moved + "/site.pgj", true);
        EXPECT_EQ(Named(g, "logo.gif")->GetSourcePath(), moved + "/assets/logo.gif");
        // An absolute source outside the project folder is kept unchanged through the save and the
        // move.
        EXPECT_EQ(Named(g, "chime.wav")->GetSourcePath(), "/nonexistent/elsewhere/chime.wav");
    }
}

TEST_F(ProjectFileTest, RefusesVersionsOtherThanTheKnownOnes) {
    // Each case names a fixture and whether it must load.
    struct Case {
        std::string fixture;
        bool loads;
    } cases[] = {
        {"version240.pgj", true},       {"version239.pgj", false},      {"version241.pgj", false},
        {"only_url_folder.pgj", true},  {"damaged_length.pgj", false},  {"damaged_count.pgj", false},
        {"damaged_cut.pgj", false},
    };
    for (const Case& c : cases) {
        // A fresh factory per case, so what one failed load leaves behind cannot affect the next.
        TItemFactory f;
        std::string path = ProjectFixture(c.fixture);
        std::string error = LoadError(f, path);
        if (c.loads) {
            EXPECT_EQ(error, "") << c.fixture;
        } else {
            // Every kind of damage is reported with the same kLoadFailed message, formatted with
            // the file's path.
            EXPECT_EQ(error, common::Format(msg::kLoadFailed, {path})) << c.fixture;
            EXPECT_EQ(f.Count(), 1) << c.fixture;  // a failed load leaves an empty project
        }
    }
    TItemFactory missing;
    // A missing file must give some error; its wording is not checked.
    EXPECT_NE(LoadError(missing, dir.file("absent.pgj")), "");
}

TEST_F(ProjectFileTest, OldVersionsWithoutTheConverterFail) {
    // Each signature is followed by bytes that are no valid body, and each load must end in the
    // load-failed message.
    for (const char* signature : {"PGJ1.00", "HPE1.03", "PGJ2.34", "PGJ2.39"}) {
        std::string path = dir.write("old.pgj", std::string(signature) + "garbage");
        TItemFactory f;
        EXPECT_EQ(LoadError(f, path), common::Format(msg::kLoadFailed, {path})) << signature;
    }
}

TEST_F(ProjectFileTest, ParentCyclesEndAtTheTop) {
    TItemFactory f;
    TRecordingView view;
    // The recording view logs every item the factory announces, so the test can count additions.
    f.SetObserver(&view);
    f.LoadFromFile(ProjectFixture("cycle.pgj"), true);
    // Seven items: the URL folder plus six records, each of them logged once by the view.
    EXPECT_EQ(f.Count(), 7);
    TItem* a = Named(f, "a");
    TItem* b = Named(f, "b");
    // One of the pair goes to the top, the other stays below it.
    EXPECT_TRUE((a->Parent() == nullptr && b->Parent() == a) || (b->Parent() == nullptr && a->Parent() == b));
    // An item that names itself as parent also ends at the top.
    EXPECT_EQ(Named(f, "self")->Parent(), nullptr);
    // An item whose parent cannot be found goes to the top.
    EXPECT_EQ(Named(f, "lost.html")->Parent(), nullptr);
    EXPECT_EQ(Named(f, "child.html")->Parent(), a);
    EXPECT_EQ(view.log.size(), 6u);  // every item added once
}

// Builds a project with every kind and the content the format carries.
void BuildSample(TItemFactory& f, const std::string& folder) {
    // The home carries a URL, an output folder, a password and other fields so that the round trip
    // can compare them.
    TItemHome* home = f.NewHome();
    home->SetName("site");
    home->SetUrl("http://example.jp/");
    home->outputFolder = folder + "/out";
    home->password = "secret";
    home->timeB = 45123.75;
    home->flagC = 0;
    TItemFolder* sub = f.NewFolder(home);
    sub->SetName("sub");
    TItemPage* page = f.NewPage(sub);
    page->SetName("p.html");
    // A body of five raw bytes, including a zero and 0xff, shows that bodies are stored byte for
    // byte and not as text.
    page->body = std::string("\x78\x01\x00\xff\x00", 5);
    page->frameSet = "frames";
    // The title is stored through Sjis and compared through Utf8 after reading back.
    page->title = Sjis("題名");
    TItemImage* image = f.NewImage(sub);
    image->SetName("i.gif");
    image->SetSourcePathRaw(folder + "/i.gif");
    image->comment = "c";
    // A page directly under the URL folder with its own URL, covering items outside any home.
    TItemPage* far = f.NewPage(f.UrlFolder());
    far->SetName("far");
    far->SetUrl("http://far.example.jp/");
}

TEST_F(ProjectFileTest, SavedProjectsReadBackFieldForField) {
    // The image's source file exists, so reading the project back finds it in place.
    dir.write("i.gif", "GIF89a");
    TItemFactory f;
    BuildSample(f, dir.path());
    std::string path = dir.file("p.pgj");
    f.SaveToFile(path);

    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // holds the FTP password
    // The temporary file written during the save must be gone once the save has succeeded.
    EXPECT_FALSE(fs::exists(dir.file("p.$$$")));
    std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes.substr(0, 7), "PGJ2.40");

    TItemFactory g;
    g.LoadFromFile(path, true);
    ASSERT_EQ(g.Count(), f.Count());
    EXPECT_EQ(g.NextId(), f.NextId());
    // Index 0 is skipped; each other item is looked up by id in the reloaded factory, so the
    // comparison does not depend on item order.
    for (int i = 1; i < f.Count(); ++i) {
        TItem* a = f.Items(i);
        TItem* b = g.ItemById(a->Id());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->Kind(), b->Kind());
        EXPECT_EQ(a->Name(), b->Name());
        // Parents are compared by id, with -1 standing for no parent.
        EXPECT_EQ(a->Parent() ? a->Parent()->Id() : -1, b->Parent() ? b->Parent()->Id() : -1);
        EXPECT_EQ(a->GetUrl(), b->GetUrl());
    }
    auto* page = dynamic_cast<TItemPage*>(Named(g, "p.html"));
    EXPECT_EQ(page->body, std::string("\x78\x01\x00\xff\x00", 5));
    EXPECT_EQ(page->frameSet, "frames");
    EXPECT_EQ(Utf8(page->title), "題名");
    auto* home = dynamic_cast<TItemHome*>(Named(g, "site"));
    EXPECT_EQ(home->password, "secret");
    EXPECT_EQ(home->outputFolder, dir.path() + "/out");
    EXPECT_DOUBLE_EQ(home->timeB, 45123.75);
    EXPECT_EQ(home->flagC, 0);
    EXPECT_EQ(Named(g, "i.gif")->GetSourcePath(), dir.path() + "/i.gif");
    // The stored form is relative, independent of where the test runs.
    uLongf size = 1 << 20;
    std::string body(size, '\0');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(body.data()), &size,
                         reinterpret_cast<const Bytef*>(bytes.data() + 11), bytes.size() - 11),
              Z_OK);
    body.resize(size);
    // The image path is stored relative to the project folder, with a leading "." and a backslash
    // separator.
    EXPECT_NE(body.find(".\\i.gif"), std::string::npos);
    EXPECT_EQ(body.find(dir.path()), std::string::npos);
}

TEST_F(ProjectFileTest, AProjectWithOnlyTheUrlFolderSavesNoRecords) {
    TItemFactory f;
    std::string path = dir.file("empty.pgj");
    f.SaveToFile(path);
    std::string bytes = ReadAll(path);
    // Sixteen bytes are enough, because the body of an empty project must be exactly four zero
    // bytes.
    uLongf size = 16;
    char body[16];
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(body), &size, reinterpret_cast<const Bytef*>(bytes.data() + 11),
                         bytes.size() - 11),
              Z_OK);
    EXPECT_EQ(std::string(body, size), std::string(4, '\0'));
    TItemFactory g;
    g.LoadFromFile(path, true);
    EXPECT_EQ(g.Count(), 1);
}

// Sorted names of the entries directly in a folder, without subfolders, so that listings compare
// exactly.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ProjectFileTest, BackupGenerationsShiftAndTheOldestGoes) {
    std::string path = dir.file("site.pgj");
    // An existing project and three generations of backups.
    for (auto [name, text] : std::vector<std::pair<std::string, std::string>>{
             {"site.pgj", "current"}, {"site.pgj.bk1", "one"}, {"site.pgj.bk2", "two"}, {"site.pgj.bk3", "three"}}) {
        dir.write(name, text);
    }
    TItemFactory f;
    // With three generations the save shifts them: the current file goes to bk1, bk1 to bk2 and
    // bk2 to bk3, and the old bk3 ("three") is dropped.
    f.Options().backup = 3;
    f.SaveToFile(path);
    EXPECT_EQ(ReadAll(dir.file("site.pgj.bk1")), "current");
    EXPECT_EQ(ReadAll(dir.file("site.pgj.bk2")), "one");
    EXPECT_EQ(ReadAll(dir.file("site.pgj.bk3")), "two");
    EXPECT_EQ(ReadAll(path).substr(0, 7), "PGJ2.40");
    // No fourth generation and no temporary file are left behind.
    EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"site.pgj", "site.pgj.bk1", "site.pgj.bk2", "site.pgj.bk3"}));

    // With backups off the project file is replaced directly.
    f.Options().backup = 0;
    std::string before = ReadAll(path);
    // A new home makes the saved bytes differ, so the rewrite can be seen.
    f.NewHome()->SetName("h");
    f.SaveToFile(path);
    EXPECT_NE(ReadAll(path), before);
    EXPECT_EQ(ReadAll(dir.file("site.pgj.bk1")), "current");  // untouched without backups
}

// Fails one chosen step of the write path; everything else is real.
class TFaultyOps : public TFileOps {
public:
    // The fault to inject; each one affects only the operation it names, and None passes
    // everything through.
    enum class TFault { None, ShortWrite, FlipByte, FailFsync, FailRenameTo, FailLink };
    TFault fault = TFault::None;
    std::string renameTarget;  // FailRenameTo: the rename to this path fails
    std::string writePath;     // ShortWrite/FlipByte: writes to this file

    ssize_t Write(int fd, const std::string& path, const char* data, size_t size) override {
        // ShortWrite writes only half the data plus one byte on the first call to writePath and
        // fails every later call with ENOSPC; a 100-byte write, for example, puts 51 bytes on disk
        // and the next call returns -1.
        if (path == writePath && fault == TFault::ShortWrite) {
            if (written_ > 0) {
                errno = ENOSPC;
                return -1;
            }
            ssize_t n = TFileOps::Write(fd, path, data, size / 2 + 1);
            written_ += n;
            return n;
        }
        // FlipByte changes the middle byte of a copy of the first write to writePath that is
        // longer than 20 bytes, XOR 0x40, so the caller's buffer stays intact; shorter writes pass
        // unchanged, and the save is expected to fail.
        if (path == writePath && fault == TFault::FlipByte && size > 20 && !flipped_) {
            std::string copy(data, size);
            copy[size / 2] ^= 0x40;
            flipped_ = true;
            return TFileOps::Write(fd, path, copy.data(), size);
        }
        return TFileOps::Write(fd, path, data, size);
    }
    int Fsync(int fd, const std::string& path) override {
        // FailFsync makes every fsync fail with EIO, whatever the file.
        if (fault == TFault::FailFsync) {
            errno = EIO;
            return -1;
        }
        return TFileOps::Fsync(fd, path);
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (fault == TFault::FailRenameTo && to == renameTarget && !renameFailed_) {
            renameFailed_ = true;  // once: putting things back may use the name again
            errno = EIO;
            return -1;
        }
        return TFileOps::Rename(from, to);
    }
    int Link(const std::string& from, const std::string& to) override {
        // FailLink refuses every hard link with EPERM, so any step that links has to get by
        // without it.
        if (fault == TFault::FailLink) {
            errno = EPERM;
            return -1;
        }
        return TFileOps::Link(from, to);
    }

private:
    // Per-object state: bytes already written for ShortWrite, and flags that make FlipByte and
    // FailRenameTo fire only once.
    ssize_t written_ = 0;
    bool flipped_ = false;
    bool renameFailed_ = false;
};

TEST_F(ProjectFileTest, AFailedSaveLeavesTheOldFileAndItsBackups) {
    using TFault = TFaultyOps::TFault;
    std::string path = dir.file("site.pgj");
    std::string temp = dir.file("site.$$$");
    struct Case {
        const char* what;
        TFault fault;
        std::string target;
        int backups;
    } cases[] = {
        {"short write of the new file", TFault::ShortWrite, temp, 2},
        {"short write of the scratch body", TFault::ShortWrite, "scratch", 2},
        {"byte changed on its way to disk", TFault::FlipByte, temp, 2},
        {"fsync fails", TFault::FailFsync, "", 2},
        {"final rename", TFault::FailRenameTo, path, 2},
        {"final rename without backups", TFault::FailRenameTo, path, 0},
        {"shifting a backup", TFault::FailRenameTo, dir.file("site.pgj.bk2"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same project and backups, so a case can only pass if its own
        // failed save left them unchanged.
        dir.write("site.pgj", "old project");
        dir.write("site.pgj.bk1", "backup one");
        dir.write("site.pgj.bk2", "backup two");
        TItemFactory f;
        f.Options().backup = c.backups;
        f.Options().scratchFolder = dir.path() + "/scratch";
        fs::create_directories(f.Options().scratchFolder);
        BuildSample(f, dir.path());
        TFaultyOps ops;
        ops.fault = c.fault;
        ops.renameTarget = c.target;
        // The "scratch" case aims the write fault at "~work.$$$" in the scratch folder.
        ops.writePath = c.target == "scratch" ? f.Options().scratchFolder + "/~work.$$$" : c.target;
        try {
            f.SaveToFile(path, &ops);
            // Reaching this line means the save did not throw, which fails the case.
            ADD_FAILURE() << "the save succeeded";
        } catch (const common::TUserError& e) {
            // Every injected fault must surface as the same kSaveFailed message.
            EXPECT_STREQ(e.what(), msg::kSaveFailed);
        }
        EXPECT_EQ(ReadAll(path), "old project");
        EXPECT_EQ(ReadAll(dir.file("site.pgj.bk1")), "backup one");
        EXPECT_EQ(ReadAll(dir.file("site.pgj.bk2")), "backup two");
        // Neither a temporary file nor a new backup may remain next to the project.
        EXPECT_EQ(Listing(dir.path()),
                  (std::vector<std::string>{"scratch", "site.pgj", "site.pgj.bk1", "site.pgj.bk2"}));
        // The work file in the scratch folder is removed too; the folder is then deleted so that
        // the next case creates it afresh.
        EXPECT_TRUE(fs::is_empty(f.Options().scratchFolder));
        fs::remove_all(f.Options().scratchFolder);
    }
}

TEST_F(ProjectFileTest, BackupsAreCopiedWhereLinksAreRefused) {
    std::string path = dir.file("site.pgj");
    dir.write("site.pgj", "old project");
    TItemFactory f;
    TFaultyOps ops;
    ops.fault = TFaultyOps::TFault::FailLink;
    f.SaveToFile(path, &ops);
    // With links refused, the old project still ends up as bk1, with its content intact.
    EXPECT_EQ(ReadAll(dir.file("site.pgj.bk1")), "old project");
}

TEST_F(ProjectFileTest, ReadsTheOldTextFormatWithItsPageSections) {
    for (int version : {222, 230}) {
        SCOPED_TRACE(version);
        std::string path = CopyFixture(dir, "text_v" + std::to_string(version) + ".pgj");
        TItemFactory f;
        std::vector<std::pair<int, std::string>> upgraded;
        // The hook records the version and the page name and prefixes the body with "new:", so the
        // test can tell which bodies went through it.
        f.Hooks().upgradeBody = [&](TItemPage& page, const std::string& body, int v, bool&) {
            upgraded.emplace_back(v, page.Name());
            return "new:" + body;
        };
        f.LoadFromFile(path, true);

        EXPECT_EQ(f.NextId(), 30);
        auto* home = dynamic_cast<TItemHome*>(Named(f, "旧サイト"));
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->outputFolder, dir.path() + "/out");
        EXPECT_EQ(home->host, "ftp.example.jp");  // empty field: the default stays
        EXPECT_EQ(home->user, "hanako");
        EXPECT_EQ(home->password, "pw");
        EXPECT_EQ(home->port, "2121");
        EXPECT_EQ(home->overwriteMode, 2);
        EXPECT_EQ(home->UseCount(), 3);

        TItem* sub = Named(f, "sub");
        EXPECT_EQ(sub->Parent(), home);
        EXPECT_EQ(sub->Permission(), 0);  // no optional fields on its line

        auto* top = dynamic_cast<TItemPage*>(Named(f, "top.html"));
        EXPECT_EQ(top->Parent(), home);
        EXPECT_EQ(top->Permission(), 0x1A4);
        EXPECT_TRUE(top->Excluded());
        EXPECT_TRUE(top->framePage);
        EXPECT_FALSE(top->GetNeedsOutput());
        EXPECT_EQ(top->cachedHtmlSize, 77);
        EXPECT_DOUBLE_EQ(top->lastModified, 36526.5);
        std::string hundred;
        for (int i = 0; i < 100; ++i) hundred += static_cast<char>(i);
        // The page section holds the bytes 0 to 99, and they reach the body only through the hook.
        EXPECT_EQ(top->body, "new:" + hundred);

        auto* frame = dynamic_cast<TItemPage*>(Named(f, "frame.html"));
        EXPECT_TRUE(frame->GetNeedsOutput());
        EXPECT_NE(frame->lastModified, 0);  // unreadable time: ignored
        // A frame record of every version ends up in the newest layout.
        std::string expected = std::string("\x03\0\0\0\x01", 5) +
                               (version < 223 ? std::string("\xce\xff\xff\xff\x00", 5) : std::string(5, '\x05')) +
                               (version < 226 ? std::string(8, '\xff') : std::string(8, '\x08')) +
                               std::string("\x09\0\0\0main.html", 13) + std::string(4, '\0') +
                               std::string(19, '\x13') + std::string("\x04\0\0\0rows", 8) +
                               std::string("\x08\0\0\0top.html", 12);
        // Two parts of the expected bytes depend on the version: 222 is below both 223 and 226 and
        // takes the older value in both slots, while 230 takes the newer value in both.
        EXPECT_EQ(frame->frameSet, expected);

        EXPECT_FALSE(dynamic_cast<TItemPage*>(Named(f, "plain.html"))->framePage);  // "true" is not "1"
        auto* far = dynamic_cast<TItemPage*>(Named(f, "far.html"));
        EXPECT_EQ(far->Parent(), f.UrlFolder());
        EXPECT_TRUE(far->body.empty());
        EXPECT_EQ(Named(f, "pic.gif")->Parent(), sub);
        // Three page bodies went through the hook, each with the version of the file being read.
        EXPECT_EQ(upgraded.size(), 3u);
        for (const auto& u : upgraded) EXPECT_EQ(u.first, version);
        // Questions are cleared so that each version's run starts with an empty record.
        services.questions.Clear();
    }
}

TEST_F(ProjectFileTest, ADamagedOldPageKeepsItsReadablePart) {
    // Joins fields with the byte 0x01 and ends the line with CRLF, the shape of an item line in
    // the old text format.
    auto line = [](std::vector<std::string> fields) {
        std::string out;
        for (const auto& f : fields) out += (out.empty() ? "" : "\x01") + f;
        return out + "\r\n";
    };
    std::string text = "[ITEMS]\r\n9\r\n" + line({"0", "h", "2", "http://h/", "0", "-1"}) +
                       line({"2", "p.html", "3", "", "0", "2", "t", "0", "0", "0", "36526"}) +
                       "[PAGEBEGIN 3]\r\n[BODYBEGIN]\r\n414243\r\n44ZZ45\r\n[BODYEND]\r\n[PAGEEND 3]\r\n";
    // The text is compressed with zlib and put after the "PGJ2.20" signature to form an old-format
    // file.
    uLongf size = compressBound(text.size());
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              text.size(), 1);
    packed.resize(size);
    std::string path = dir.write("old.pgj", "PGJ2.20" + packed);
    TItemFactory f;
    f.Hooks().upgradeBody = nullptr;  // the bytes as the hexadecimal gave them
    f.LoadFromFile(path, true);
    auto* page = dynamic_cast<TItemPage*>(Named(f, "p.html"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->body, "ABCD");  // up to the first bad digit
    ASSERT_EQ(services.questions.Asked().size(), 1u);
    // Exactly one question, naming the damaged page.
    EXPECT_EQ(services.questions.Asked()[0].text, common::Format(msg::kDamagedPage, {"p.html"}));
}

TEST_F(ProjectFileTest, AnOldProjectWithUploaderIgnoreListsGetsTheNotice) {
    std::string ini = platform::UploaderDataFolder() + "Skyferry.ini";
    // An uploader settings file with an Ignore entry in a section named after the old site; it is
    // deleted at the end so that other tests do not see it.
    common::WriteFileAtomic(ini, Sjis("[旧サイト]\r\nIgnore=*.bak\r\n"));
    for (int version : {222, 230}) {
        services.questions.Clear();
        TItemFactory f;
        f.LoadFromFile(CopyFixture(dir, "text_v" + std::to_string(version) + ".pgj"), true);
        bool shown = false;
        // The notice must be among the questions asked, in any position.
        for (const auto& a : services.questions.Asked()) shown = shown || a.text == msg::kExcludedNotice;
        EXPECT_TRUE(shown);
    }
    fs::remove(ini);
}

TEST_F(ProjectFileTest, MissingSourcesAreReplacedDeletedOrIgnored) {
    // Three images whose files moved from old/ to new/ (one of them below
    // a subfolder), and one whose file is gone for good.
    dir.write("new/a.gif", "GIF");
    dir.write("new/b.gif", "GIF");
    dir.write("new/sub/c.gif", "GIF");
    auto build = [&](TItemFactory& f) {
        TItemHome* home = f.NewHome();
        home->SetName("h");
        // "sub/c.gif" gives an image named c.gif whose source is old/sub/c.gif.
        for (std::string name : {"a.gif", "b.gif", "sub/c.gif", "gone.gif"}) {
            TItemImage* image = f.NewImage(home);
            image->SetName(Sjis(fs::path(name).filename().string()));
            image->SetSourcePathRaw(dir.path() + "/old/" + name);
        }
        std::string path = dir.file("m.pgj");
        f.SaveToFile(path);
        return path;
    };
    {
        // Yes: the first file is chosen by hand, the next two are found
        // through the same folder change, the last is kept as it is.
        TItemFactory f;
        std::string path = build(f);
        services.questions.Answer(platform::TAnswer::Yes)
            .Answer(platform::TAnswer::Ok)
            .Reply(dir.path() + "/new/a.gif")
            .Answer(platform::TAnswer::Cancel);
        TItemFactory g;
        g.LoadFromFile(path, true);
        EXPECT_EQ(Named(g, "a.gif")->GetSourcePath(), dir.path() + "/new/a.gif");
        // b.gif and c.gif are found by applying the folder change from a.gif, old to new,
        // including the subfolder: old/sub/c.gif becomes new/sub/c.gif.
        EXPECT_EQ(Named(g, "b.gif")->GetSourcePath(), dir.path() + "/new/b.gif");
        EXPECT_EQ(Named(g, "c.gif")->GetSourcePath(), dir.path() + "/new/sub/c.gif");
        EXPECT_EQ(Named(g, "gone.gif")->GetSourcePath(), dir.path() + "/old/gone.gif");
        EXPECT_EQ(services.questions.PendingAnswers(), 0u);
        services.questions.Clear();
    }
    {
        // No: every failing item goes, after the question about links.
        TItemFactory f;
        std::string path = build(f);
        // No to the question about the missing files, then Yes to the question about links.
        services.questions.Answer(platform::TAnswer::No).Answer(platform::TAnswer::Yes);
        TItemFactory g;
        std::vector<size_t> unlinked;
        // The hook replaces the real unlinking and records how many items each call got.
        g.Hooks().unlinkAll = [&](const std::vector<TItem*>& items, bool toUrl) {
            EXPECT_TRUE(toUrl);
            unlinked.push_back(items.size());
        };
        g.LoadFromFile(path, true);
        // Only the URL folder and the home remain: all four images were deleted, after one unlink
        // call that covered all four.
        EXPECT_EQ(g.Count(), 2);
        EXPECT_EQ(unlinked, std::vector<size_t>{4});
        EXPECT_EQ(services.questions.Asked().back().text, msg::kUnlinkQuestion);
        services.questions.Clear();
    }
}

TEST_F(ProjectFileTest, TheProjectObjectTracksItsFileAndChanges) {
    TProject p;
    std::vector<bool> flags;
    // The handler records each value reported for the changed flag.
    p.SetChangedHandler([&](bool changed) { flags.push_back(changed); });
    p.Factory().NewHome()->SetName("h");
    p.Factory().MarkChanged();
    EXPECT_TRUE(p.IsChanged());
    std::string path = dir.file("p.pgj");
    p.Save(path);
    EXPECT_FALSE(p.IsChanged());
    EXPECT_EQ(p.Path(), path);

    TempDir other;
    TProject second;
    TItemHome* h = second.Factory().NewHome();
    h->SetName("h");
    second.Factory().NewPage(h)->SetName("x.html");
    second.Save(other.file("o.pgj"));
    p.Import(other.file("o.pgj"));
    EXPECT_TRUE(p.IsChanged());
    // The imported home is also named "h" and is renamed "h2" on import.
    EXPECT_NE(Named(p.Factory(), "h2"), nullptr);

    // A failed open leaves an untitled project holding one item.
    EXPECT_THROW(p.Open(ProjectFixture("version241.pgj")), common::TUserError);
    EXPECT_EQ(p.Path(), "");
    EXPECT_EQ(p.Factory().Count(), 1);
    // Four reports: changed after the edits, clean after the save, changed after the import, and
    // clean after the failed open emptied the project.
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
