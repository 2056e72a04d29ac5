#pragma once
// The items of a project: homes (site roots), folders, pages, images,
// sounds, plain files, the URL folder and page marks. Items refer to each
// other by pointer inside one factory and by id everywhere else; names and
// stored strings are CP932 bytes, file-system paths native UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace project {

class TItemFactory;
class TByteWriter;
class TByteReader;

enum class TItemKind : int32_t {
    Home = 0,
    Folder = 1,
    Page = 2,
    Image = 3,
    Sound = 4,
    File = 5,
    UrlFolder = 6,
    Mark = 7,
};

// Days since 1899-12-30, time of day as the fraction (the stored form).
using TDateTime = double;
TDateTime DateTimeNow();
TDateTime DateTimeFromUnix(int64_t seconds);

// Old id -> new id, kept by paste and import for remapping page content.
using TIdPairs = std::vector<std::pair<int32_t, int32_t>>;

// How stored paths relate to the project file: the folder that holds it
// (native, with a trailing "/"; empty for a project without a file).
struct TPathContext {
    std::string projectFolder;
};

class TItem {
public:
    explicit TItem(TItemFactory& factory);
    virtual ~TItem();
    TItem(const TItem&) = delete;
    TItem& operator=(const TItem&) = delete;

    TItemFactory& Factory() const { return *factory_; }
    int32_t Id() const { return id_; }
    const std::string& Name() const { return name_; }
    TItem* Parent() const { return parent_; }
    const std::string& UrlField() const { return url_; }
    int32_t UseCount() const { return useCount_; }
    void SetUseCount(int32_t count) { useCount_ = count; }
    int32_t Permission() const { return permission_; }
    void SetPermission(int32_t bits) { permission_ = bits; }
    bool Excluded() const { return excluded_; }
    void SetExcluded(bool excluded);

    virtual TItemKind Kind() const { return TItemKind::File; }
    bool IsFolderKind() const;     // folder, home or URL folder
    bool InUrlTree() const;        // the URL folder or anything below it
    TItem* Root() const;           // the parentless item above (or this)
    bool IsBelow(const TItem* ancestor) const;
    const char* TypeName() const;  // UTF-8, as the file list shows it

    // Validates (messages of the name rules) and renames.
    virtual void SetName(std::string_view name);
    // Checks for a sibling of the same name under `parent` and moves there.
    virtual void SetParent(TItem* parent);
    virtual std::string GetSourcePath() const { return {}; }
    virtual void SetSourcePath(const std::string& path) { (void)path; }
    virtual std::string GetUrl() const;
    virtual void SetUrl(std::string_view url);
    virtual std::string GetOwnUrl() const { return GetUrl(); }
    virtual std::string GetComment() const { return url_; }
    virtual void SetComment(std::string_view text) { (void)text; }
    // CP932 bytes with "/" separators, as the FTP side uses them.
    virtual std::string GetRemotePath() const;
    virtual bool GetNeedsOutput() const { return false; }
    virtual void SetNeedsOutput(bool flag) { (void)flag; }
    virtual int64_t GetSize() { return 0; }
    virtual TDateTime GetDate() const { return DateTimeNow(); }
    virtual bool InUse() const { return false; }
    // Native paths below `base`; every name is checked so that it stays in
    // its folder (TUserError otherwise).
    virtual std::string GetOutputPath(const std::string& base) const;
    virtual std::string GetPackagePath(const std::string& base) const;
    virtual void CollectTree(std::vector<TItem*>& list);
    virtual void RemapItems(const TIdPairs& pairs) { (void)pairs; }
    virtual void ResetSizeCache() {}
    virtual bool IsLocalSite() const;

    // Project file record (after the kind) and its verification.
    virtual void WriteToStream(TByteWriter& out, const TPathContext& ctx) const;
    virtual void ReadFromStream(TByteReader& in, int version, const TPathContext& ctx);
    bool SameAsStream(TByteReader& in, const TPathContext& ctx) const;
    // The item line of the text forms (without its line end), and reading
    // one split at its 0x01 separators. `forClipboard` leaves secrets out.
    std::string ToClipText(const TPathContext& ctx, bool forClipboard) const;
    void FromClipText(std::vector<std::string>& fields, const TPathContext& ctx);
    // The fields each kind appends to the common part.
    virtual void AppendClipFields(std::string& line, const TPathContext& ctx, bool forClipboard) const;
    virtual void ReadClipFields(std::vector<std::string>& fields, size_t& next, const TPathContext& ctx);

    // The parent id as stored, used while loading and pasting before the
    // items are attached.
    int32_t storedParentId = -1;

protected:
    void Changed();  // tells the observer
    std::string ParentUrl() const;
    void CheckSiblings(std::string_view name, const char* message) const;

private:
    friend class TItemFactory;
    TItemFactory* factory_;
    int32_t id_ = 0;
    std::string name_;
    TItem* parent_ = nullptr;
    std::string url_;
    int32_t useCount_ = 0;
    int32_t permission_ = 0;
    bool excluded_ = false;

protected:
    // Every rename of an attached item goes through here, so that the
    // factory's sibling-name index follows it.
    void SetNameRaw(std::string name);
    void SetUrlRaw(std::string url);
};

class TItemFolder : public TItem {
public:
    using TItem::TItem;
    TItemKind Kind() const override { return TItemKind::Folder; }
    void SetName(std::string_view name) override;
    std::string GetUrl() const override;
    std::string GetOwnUrl() const override { return UrlField(); }
    void SetUrl(std::string_view url) override;
    int64_t GetSize() override;
    void CollectTree(std::vector<TItem*>& list) override;
};

class TItemHome : public TItemFolder {
public:
    explicit TItemHome(TItemFactory& factory);
    TItemKind Kind() const override { return TItemKind::Home; }
    void SetName(std::string_view name) override;
    void SetParent(TItem* parent) override { (void)parent; }
    std::string GetSourcePath() const override { return outputFolder; }
    void SetSourcePath(const std::string& path) override;
    std::string GetUrl() const override;
    void SetUrl(std::string_view url) override;
    std::string GetComment() const override { return mail; }
    void SetComment(std::string_view text) override { mail = std::string(text); }
    std::string GetRemotePath() const override;
    std::string GetOutputPath(const std::string& base) const override;
    std::string GetPackagePath(const std::string& base) const override;
    bool IsLocalSite() const override;
    void WriteToStream(TByteWriter& out, const TPathContext& ctx) const override;
    void ReadFromStream(TByteReader& in, int version, const TPathContext& ctx) override;
    void AppendClipFields(std::string& line, const TPathContext& ctx, bool forClipboard) const override;
    void ReadClipFields(std::vector<std::string>& fields, size_t& next, const TPathContext& ctx) override;

    std::string outputFolder;  // native
    std::string host;
    std::string user;
    std::string password;
    std::string remoteFolder;
    std::string port = "21";
    uint8_t flagA = 0;
    TDateTime timeB = 0;
    int32_t overwriteMode = 3;
    uint8_t flagC = 1;
    int32_t deleteMode = 1;
    std::string mail;
};

class TItemUrlFolder : public TItemFolder {
public:
    explicit TItemUrlFolder(TItemFactory& factory);
    TItemKind Kind() const override { return TItemKind::UrlFolder; }
    void SetName(std::string_view name) override { (void)name; }
    void SetParent(TItem* parent) override { (void)parent; }
    std::string GetUrl() const override { return {}; }
    std::string GetPackagePath(const std::string& base) const override;
};

class TItemPage : public TItem {
public:
    explicit TItemPage(TItemFactory& factory);
    TItemKind Kind() const override { return TItemKind::Page; }
    void SetParent(TItem* parent) override;
    void SetSourcePath(const std::string& path) override;
    std::string GetComment() const override;
    void SetComment(std::string_view text) override;
    bool GetNeedsOutput() const override { return needsOutput_; }
    void SetNeedsOutput(bool flag) override;
    int64_t GetSize() override;
    TDateTime GetDate() const override { return lastModified; }
    void CollectTree(std::vector<TItem*>& list) override;
    void RemapItems(const TIdPairs& pairs) override;
    void ResetSizeCache() override { cachedHtmlSize = 0; }
    void WriteToStream(TByteWriter& out, const TPathContext& ctx) const override;
    void ReadFromStream(TByteReader& in, int version, const TPathContext& ctx) override;
    void AppendClipFields(std::string& line, const TPathContext& ctx, bool forClipboard) const override;
    void ReadClipFields(std::vector<std::string>& fields, size_t& next, const TPathContext& ctx) override;

    // Loading sets the flag as stored, without the side effects of
    // SetNeedsOutput.
    void SetNeedsOutputRaw(bool flag) { needsOutput_ = flag; }

    std::string title;
    std::string body;      // record list (itself a zlib stream); opaque here
    std::string frameSet;  // frame-set data; empty without frames
    bool framePage = false;
    int32_t cachedHtmlSize = 0;
    TDateTime lastModified = 0;

private:
    bool needsOutput_ = false;
};

class TItemFile : public TItem {
public:
    using TItem::TItem;
    TItemKind Kind() const override { return TItemKind::File; }
    std::string GetSourcePath() const override { return sourcePath_; }
    void SetSourcePath(const std::string& path) override;
    std::string GetComment() const override;
    void SetComment(std::string_view text) override { comment = std::string(text); }
    int64_t GetSize() override;
    TDateTime GetDate() const override;
    void ResetSizeCache() override { cachedSize = 0; }
    void WriteToStream(TByteWriter& out, const TPathContext& ctx) const override;
    void ReadFromStream(TByteReader& in, int version, const TPathContext& ctx) override;
    void AppendClipFields(std::string& line, const TPathContext& ctx, bool forClipboard) const override;
    void ReadClipFields(std::vector<std::string>& fields, size_t& next, const TPathContext& ctx) override;

    // Stores a path as read, without checking the file (loading, paste).
    void SetSourcePathRaw(std::string path) { sourcePath_ = std::move(path); }

    std::string comment;
    int64_t cachedSize = 0;  // files may pass 2 GiB
    TDateTime fileTime = 0;

private:
    std::string sourcePath_;  // native
};

class TItemImage : public TItemFile {
public:
    using TItemFile::TItemFile;
    TItemKind Kind() const override { return TItemKind::Image; }
    void SetSourcePath(const std::string& path) override;
};

class TItemSound : public TItemFile {
public:
    using TItemFile::TItemFile;
    TItemKind Kind() const override { return TItemKind::Sound; }
};

// A named anchor of an open page; lives only while the page is open and is
// never saved.
class TItemMark : public TItem {
public:
    using TItem::TItem;
    TItemKind Kind() const override { return TItemKind::Mark; }
    void SetName(std::string_view name) override;
};

// Replaces every space with "%20", as addresses write them.
std::string EscapeSpaces(std::string_view text);

}  // namespace project
