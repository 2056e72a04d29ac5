/*
 * Implements item behaviour: naming rules, addresses, remote, output and package paths, sizes, and
 * binary records for plain items, folders, homes, the URL folder, pages and files. Each item holds
 * its factory. The factory is told of name changes, address changes and other changes so views
 * stay in step, and it supplies children and page hooks. Paths and addresses are built recursively
 * through parent_, and each kind decides what it adds: a home starts the output path at the base,
 * and the URL folder maps to "[URL]". Names are Shift_JIS bytes, converted to UTF-8 only for
 * messages and native file names. ReadFromStream must read exactly what WriteToStream writes, in
 * the same order, base fields first.
 */
#include "project/items.h"

#include <sys/stat.h>

#include <charconv>
#include <ctime>
#include <optional>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "common/paths.h"
#include "platform/services.h"
#include "project/byte_stream.h"
#include "project/item_factory.h"
#include "project/item_fields.h"
#include "project/messages.h"

namespace project {

using common::TUserError;

namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 in days since 1899-12-30

// Characters a file name may not hold (checked by whole characters, so a
// 0x5C trail byte is not taken for a backslash).
constexpr std::string_view kForbiddenNameChars = "\\/:,;*?\"<>|";

// Steps by CharLength so a two-byte character is passed over whole. Only single-byte characters
// are compared with the list.
bool HasForbiddenChar(std::string_view name) {
    for (size_t i = 0; i < name.size(); i += common::CharLength(name, i)) {
        if (common::CharLength(name, i) == 1 && kForbiddenNameChars.find(name[i]) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// ".", ".." and NUL would leave the folder once the name is a file name;
// separators too (homes skip the character check).
bool IsUnsafeName(std::string_view name) {
    if (name == "." || name == "..") return true;
    if (name.find('\0') != std::string_view::npos) return true;
    return common::FindChar(name, '/') != std::string_view::npos ||
           common::FindChar(name, '\\') != std::string_view::npos;
}

// A home's name is a section of the uploader's settings file: "Common" is
// that file's own section, and brackets or line breaks would end the name.
bool BreaksUploaderSection(std::string_view name) {
    // Compared ignoring case, so "common" is refused too.
    if (common::SameText(name, "Common")) return true;
    // By whole characters: "ー" (0x81 0x5B) holds a "[" byte.
    return common::FindChar(name, '[') != std::string_view::npos ||
           common::FindChar(name, ']') != std::string_view::npos ||
           name.find_first_of("\r\n") != std::string_view::npos;
}

[[noreturn]] void RaiseWithName(const char* pattern, std::string_view sjisName) {
    throw TUserError(common::Format(pattern, {common::SjisToUtf8(sjisName)}));
}

// The item's name as a native file name that stays in its folder.
std::string NativeName(std::string_view sjisName) {
    // A name that does not convert exactly raises kNotShiftJis. The UTF-8 form must then pass
    // IsSafeName, or kUnsafeName is raised.
    auto name = common::SjisToUtf8Exact(sjisName);
    if (!name) RaiseWithName(msg::kNotShiftJis, sjisName);
    if (!common::IsSafeName(*name)) RaiseWithName(msg::kUnsafeName, sjisName);
    return *name;
}

// The folder's trailing slash is removed first, so "/out/" and "/out" both give "/out/name".
std::string JoinName(const std::string& folder, std::string_view sjisName) {
    return common::ExcludeTrailingSlash(folder) + "/" + NativeName(sjisName);
}

// Seconds east of UTC at that moment, taken from tm_gmtoff, so a summer date gets its own offset.
// Gives 0 if the conversion fails.
int64_t LocalOffsetSeconds(int64_t seconds) {
    time_t t = static_cast<time_t>(seconds);
    struct tm local {};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

}  // namespace

// Local days since 1899-12-30, with the time of day as the fraction: 86400 seconds at offset 0
// gives 1 + 25569 = 25570.
TDateTime DateTimeFromUnix(int64_t seconds) {
    return static_cast<double>(seconds + LocalOffsetSeconds(seconds)) / 86400.0 + kUnixEpochDays;
}

TDateTime DateTimeNow() { return DateTimeFromUnix(platform::Services().clock->NowSeconds()); }

// Only spaces are escaped: "my page.html" gives "my%20page.html". Every other byte, "%" included,
// passes through.
std::string EscapeSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ' ') out += "%20";
        else out += c;
    }
    return out;
}

// ---------------------------------------------------------------- TItem

TItem::TItem(TItemFactory& factory) : factory_(&factory) {}
TItem::~TItem() = default;

void TItem::SetExcluded(bool excluded) {
    // An unchanged flag sends no notice.
    if (excluded_ == excluded) return;
    excluded_ = excluded;
    Changed();
}

bool TItem::IsFolderKind() const {
    TItemKind k = Kind();
    // Folder, Home and UrlFolder count as containers; every other kind is a leaf.
    return k == TItemKind::Folder || k == TItemKind::Home || k == TItemKind::UrlFolder;
}

TItem* TItem::Root() const {
    const TItem* item = this;
    // Bounded by the item count: a damaged chain never loops here because
    // attaching refuses cycles, but a bound costs nothing.
    for (int guard = factory_->Count() + 1; item->parent_ && guard > 0; --guard) item = item->parent_;
    return const_cast<TItem*>(item);
}

// True for the URL folder itself and for everything below it.
bool TItem::InUrlTree() const { return Root()->Kind() == TItemKind::UrlFolder; }

// Strictly below: an item is not below itself. The walk is bounded like Root.
bool TItem::IsBelow(const TItem* ancestor) const {
    int guard = factory_->Count() + 1;
    for (const TItem* p = parent_; p && guard > 0; p = p->parent_, --guard) {
        if (p == ancestor) return true;
    }
    return false;
}

// Indexes the message table by the enum value, so the table must follow the enum order.
const char* TItem::TypeName() const { return msg::kTypeNames[static_cast<int>(Kind())]; }

// The factory hears of the new name before it is stored and of the address change after. There are
// no checks and no change notice, so construction and merging can use it directly.
void TItem::SetNameRaw(std::string name) {
    factory_->NameChanging(*this, name);
    name_ = std::move(name);
    factory_->AddressChanged(*this);
}

void TItem::SetUrlRaw(std::string url) {
    url_ = std::move(url);
    factory_->AddressChanged(*this);
}

void TItem::Changed() { factory_->NotifyChanged(*this); }

void TItem::CheckSiblings(std::string_view name, const char* message) const {
    if (factory_->SiblingExists(this, parent_, name)) throw TUserError(message);
}

// Order of checks: characters and unsafe names (outside the URL tree only), then sibling clash,
// then empty. Names in the URL tree may hold any character.
void TItem::SetName(std::string_view name) {
    if (!InUrlTree()) {
        if (HasForbiddenChar(name)) throw TUserError(msg::kBadNameChars);
        if (IsUnsafeName(name)) RaiseWithName(msg::kUnsafeName, name);
    }
    CheckSiblings(name, msg::kSameFile);
    if (name.empty()) throw TUserError(msg::kEmptyName);
    SetNameRaw(std::string(name));
    Changed();
}

void TItem::SetParent(TItem* parent) {
    // Checked under the new parent before attaching, so a refused move leaves the item where it
    // was.
    if (factory_->SiblingExists(this, parent, name_)) {
        throw TUserError(IsFolderKind() ? msg::kSameFolder : msg::kSameFile);
    }
    factory_->AttachRaw(this, parent);
}

std::string TItem::ParentUrl() const { return parent_ ? parent_->GetUrl() : std::string(); }

std::string TItem::GetUrl() const {
    if (InUrlTree()) return EscapeSpaces(url_);
    return ParentUrl() + EscapeSpaces(name_);
}

void TItem::SetUrl(std::string_view url) {
    // Outside the URL tree the address is derived, so setting it is ignored.
    if (!InUrlTree()) return;
    if (url.empty()) throw TUserError(msg::kEnterUrl);
    SetUrlRaw(std::string(url));
    Changed();
}

std::string TItem::GetRemotePath() const {
    // Recursive. Under a home whose remote folder is "pub", page "x.html" in folder "d" gives
    // "/pub/d/x.html".
    return (parent_ ? parent_->GetRemotePath() : std::string()) + "/" + name_;
}

std::string TItem::GetOutputPath(const std::string& base) const {
    // Every level goes through NativeName, so an unconvertible or unsafe name anywhere up the
    // chain raises.
    return JoinName(parent_ ? parent_->GetOutputPath(base) : base, name_);
}

std::string TItem::GetPackagePath(const std::string& base) const {
    return JoinName(parent_ ? parent_->GetPackagePath(base) : base, name_);
}

void TItem::CollectTree(std::vector<TItem*>& list) { list.push_back(this); }

bool TItem::IsLocalSite() const {
    TItem* root = Root();
    // The answer comes from the root. A top item answers false unless its kind overrides this, as
    // a home does.
    return root != this && root->IsLocalSite();
}

void TItem::WriteToStream(TByteWriter& out, const TPathContext&) const {
    out.String(name_);
    out.Int32(id_);
    out.String(url_);
    out.Int32(useCount_);
    out.Int32(permission_);
    out.Byte(excluded_ ? 1 : 0);
    out.Int32(parent_ ? parent_->id_ : -1);
}

void TItem::ReadFromStream(TByteReader& in, int, const TPathContext&) {
    name_ = in.String();
    id_ = in.Int32();
    url_ = in.String();
    useCount_ = in.Int32();
    permission_ = in.Int32();
    excluded_ = in.Flag();
    storedParentId = in.Int32();
}

bool TItem::SameAsStream(TByteReader& in, const TPathContext& ctx) const {
    // The record this item writes now must be the record read back, byte
    // for byte: every field, date-times by value, blocks with their sizes.
    TByteWriter mine;
    WriteToStream(mine, ctx);
    try {
        // Reads exactly as many bytes as this item writes and advances the stream. A short stream
        // throws TStreamError, which counts as a difference.
        return in.Raw(mine.Bytes().size()) == mine.Bytes();
    } catch (const TStreamError&) {
        return false;
    }
}

// A plain item adds no kind fields to its line.
void TItem::AppendClipFields(std::string&, const TPathContext&, bool) const {}
void TItem::ReadClipFields(std::vector<std::string>&, size_t&, const TPathContext&) {}

// ---------------------------------------------------------------- folders

void TItemFolder::SetName(std::string_view name) {
    if (!InUrlTree()) {
        if (HasForbiddenChar(name)) throw TUserError(msg::kBadNameChars);
        if (IsUnsafeName(name)) RaiseWithName(msg::kUnsafeName, name);
    }
    CheckSiblings(name, msg::kSameFolder);
    if (name.empty()) throw TUserError(msg::kEmptyName);
    SetNameRaw(std::string(name));
    Changed();
}

std::string TItemFolder::GetUrl() const {
    if (InUrlTree()) return EscapeSpaces(UrlField());
    if (!UrlField().empty()) {
        std::string own = EscapeSpaces(UrlField());
        // `own` is not empty here, since the field is non-empty and escaping only lengthens it.
        if (own.back() != '/') own += '/';
        return own;
    }
    return ParentUrl() + EscapeSpaces(Name()) + "/";
}

void TItemFolder::SetUrl(std::string_view url) {
    if (InUrlTree()) return;
    SetUrlRaw(std::string(url));
    Changed();
}

int64_t TItemFolder::GetSize() {
    int64_t total = 0;
    // Recursive sum over the children; an empty folder gives 0.
    for (TItem* child : Factory().Children(this)) total += child->GetSize();
    return total;
}

void TItemFolder::CollectTree(std::vector<TItem*>& list) {
    // Pre-order: the folder comes before its descendants.
    list.push_back(this);
    for (TItem* child : Factory().Children(this)) child->CollectTree(list);
}

TItemHome::TItemHome(TItemFactory& factory) : TItemFolder(factory) {
    host = "ftp.example.jp";
    // The default user comes from the options, else from the USER environment variable converted
    // to Shift_JIS, else stays empty.
    user = factory.Options().defaultUser;
    if (user.empty()) {
        const char* login = getenv("USER");
        if (login) user = common::Utf8ToSjis(login);
    }
}

void TItemHome::SetName(std::string_view name) {
    // Homes may hold the characters other names may not, but never a name
    // that would leave the package folder.
    if (IsUnsafeName(name)) RaiseWithName(msg::kUnsafeName, name);
    if (BreaksUploaderSection(name)) RaiseWithName(msg::kBadHomeName, name);
    CheckSiblings(name, msg::kSameHome);
    if (name.empty()) throw TUserError(msg::kEmptyName);
    SetNameRaw(std::string(name));
    Changed();
}

void TItemHome::SetSourcePath(const std::string& path) {
    // For a home the source path is the output folder. Empty and forbidden folders raise, and the
    // path is stored as given.
    if (path.empty()) throw TUserError(msg::kEnterOutput);
    if (common::IsForbiddenOutputFolder(path)) {
        throw TUserError(common::Format(msg::kForbiddenOutput, {path}));
    }
    outputFolder = path;
    Changed();
}

std::string TItemHome::GetUrl() const { return EscapeSpaces(UrlField()); }

void TItemHome::SetUrl(std::string_view url) {
    SetUrlRaw(std::string(url));
    Changed();
}

std::string TItemHome::GetRemotePath() const {
    // The result starts with "/" and ends without one: "pub/" becomes "/pub" and "" becomes "".
    // Children then append "/" and their names.
    std::string path = remoteFolder;
    if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

// The output path starts at the base without the home's name, while the package path includes it.
std::string TItemHome::GetOutputPath(const std::string& base) const { return common::ExcludeTrailingSlash(base); }

std::string TItemHome::GetPackagePath(const std::string& base) const { return JoinName(base, Name()); }

// Local when the address begins with "file:", matched case-sensitively.
bool TItemHome::IsLocalSite() const { return UrlField().rfind("file:", 0) == 0; }

// Named through SetNameRaw, so the naming checks and the change notice are skipped.
TItemUrlFolder::TItemUrlFolder(TItemFactory& factory) : TItemFolder(factory) { SetNameRaw("URL"); }

std::string TItemUrlFolder::GetPackagePath(const std::string& base) const {
    return common::ExcludeTrailingSlash(base) + "/[URL]";
}

// ---------------------------------------------------------------- pages

TItemPage::TItemPage(TItemFactory& factory) : TItem(factory), lastModified(DateTimeNow()) {}

void TItemPage::SetParent(TItem* parent) {
    TItem::SetParent(parent);
    // A page moved into the URL tree loses its body and frame set; moving it back does not restore
    // them.
    if (InUrlTree()) {
        // Address pages keep no content.
        body.clear();
        frameSet.clear();
    }
}

void TItemPage::SetSourcePath(const std::string& path) {
    auto& import = Factory().Hooks().importHtml;
    // Without the import hook nothing changes. frameSet is cleared first so that framePage
    // reflects only the new import.
    if (!import) return;
    frameSet.clear();
    import(*this, path);
    framePage = !frameSet.empty();
}

std::string TItemPage::GetComment() const { return InUrlTree() ? Name() : title; }

void TItemPage::SetComment(std::string_view text) {
    title = std::string(text);
    Changed();
}

void TItemPage::SetNeedsOutput(bool flag) {
    // The project is marked changed even when the flag is unchanged. Setting the flag resets the
    // cached size, so GetSize measures again, and stamps the page with the current time.
    Factory().MarkChanged();
    if (flag) {
        cachedHtmlSize = 0;
        lastModified = DateTimeNow();
    }
    if (needsOutput_ != flag) {
        needsOutput_ = flag;
        Changed();
    }
}

int64_t TItemPage::GetSize() {
    auto& measure = Factory().Hooks().htmlSize;
    // Measured lazily. 0 means unknown, so a page that measures 0 is measured on every call. The
    // size is clamped to fit the 32-bit field.
    if (cachedHtmlSize == 0 && measure && !InUrlTree()) {
        int64_t size = measure(*this);
        cachedHtmlSize = size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
    }
    return cachedHtmlSize;
}

void TItemPage::CollectTree(std::vector<TItem*>& list) { list.push_back(this); }

void TItemPage::RemapItems(const TIdPairs& pairs) {
    auto& remap = Factory().Hooks().remapPage;
    // Rewrites item ids inside the page content after an import; pages in the URL tree have no
    // content.
    if (remap && !InUrlTree()) remap(*this, pairs);
}

void TItemPage::WriteToStream(TByteWriter& out, const TPathContext& ctx) const {
    TItem::WriteToStream(out, ctx);
    out.String(title);
    out.Flag(framePage);
    out.Flag(needsOutput_);
    out.Int32(cachedHtmlSize);
    out.Double(lastModified);
    // The flag records whether the blocks follow. ReadFromStream relies on it, so the two must
    // keep the same order.
    bool underUrl = InUrlTree();
    out.Flag(underUrl);
    if (!underUrl) {
        out.Block(body);
        out.Block(frameSet);
    }
}

void TItemPage::ReadFromStream(TByteReader& in, int version, const TPathContext& ctx) {
    TItem::ReadFromStream(in, version, ctx);
    title = in.String();
    framePage = in.Flag();
    needsOutput_ = in.Flag();
    cachedHtmlSize = in.Int32();
    lastModified = in.Double();
    if (!in.Flag()) {
        body = in.Block();
        frameSet = in.Block();
    }
}

// ---------------------------------------------------------------- files

namespace {

// The file's modification time when `path` is a regular file: one status
// call for the usual exact name (a drop takes in thousands of files).
std::optional<int64_t> RegularFileTime(const std::string& path) {
    struct stat st {};
    // stat follows links. Directories and other non-regular entries count as missing.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<int64_t>(st.st_mtime);
}

}  // namespace

void TItemFile::SetSourcePath(const std::string& path) {
    std::string found = path;
    // Starts at 0 so the empty-path case has a value; that case stores a time of 0.
    std::optional<int64_t> time = 0;
    // An empty path is allowed only in the URL tree. Otherwise the exact name is tried first, then
    // a case-insensitive match in the same folder. If neither is a regular file, kSourceMissing is
    // raised.
    if (found.empty()) {
        if (!InUrlTree()) throw TUserError(msg::kEnterSource);
    } else {
        time = RegularFileTime(found);
        if (!time) {
            // Another spelling of the name in the same folder.
            found = common::FindFileIgnoringCase(found);
            time = RegularFileTime(found);
        }
        if (!time) throw TUserError(msg::kSourceMissing);
    }
    sourcePath_ = found;
    // Reset so GetSize reads the new file's size.
    cachedSize = 0;
    fileTime = found.empty() ? 0 : DateTimeFromUnix(*time);
    Changed();
}

std::string TItemFile::GetComment() const { return InUrlTree() ? Name() : comment; }

int64_t TItemFile::GetSize() {
    // Cached only when positive, so an empty or unreadable file is read again on every call.
    if (cachedSize == 0 && !sourcePath_.empty()) {
        int64_t size = common::FileSize(sourcePath_);
        if (size > 0) cachedSize = size;
    }
    return cachedSize;
}

TDateTime TItemFile::GetDate() const {
    // Read from disk on each call. A missing source or a negative time gives 0.
    int64_t time = sourcePath_.empty() ? -1 : common::FileModTime(sourcePath_);
    return time < 0 ? 0 : DateTimeFromUnix(time);
}

void TItemFile::WriteToStream(TByteWriter& out, const TPathContext& ctx) const {
    TItem::WriteToStream(out, ctx);
    out.String(StoredPath(sourcePath_, ctx, Name()));
    out.String(comment);
}

void TItemFile::ReadFromStream(TByteReader& in, int version, const TPathContext& ctx) {
    TItem::ReadFromStream(in, version, ctx);
    // Assigned directly, without the existence check that SetSourcePath makes.
    sourcePath_ = NativePath(in.String(), ctx);
    comment = in.String();
}

void TItemImage::SetSourcePath(const std::string& path) {
    TItemFile::SetSourcePath(path);
    // Users of the picture reload it when told the item changed.
}

// Marks skip the character, unsafe-name and sibling checks and send no change notice.
void TItemMark::SetName(std::string_view name) {
    if (name.empty()) throw TUserError(msg::kEmptyName);
    SetNameRaw(std::string(name));
}

// ---------------------------------------------------------------- homes

void TItemHome::WriteToStream(TByteWriter& out, const TPathContext& ctx) const {
    // The record order differs from the clip line: here port comes before flagA, and flagC before
    // deleteMode.
    TItem::WriteToStream(out, ctx);
    out.String(StoredPath(outputFolder, ctx, Name()));
    out.String(host);
    out.String(user);
    out.String(password);
    out.String(remoteFolder);
    out.String(port);
    out.Byte(flagA);
    out.Double(timeB);
    out.Int32(overwriteMode);
    out.Byte(flagC);
    out.Int32(deleteMode);
    out.String(mail);
}

// Must read in exactly the order WriteToStream writes.
void TItemHome::ReadFromStream(TByteReader& in, int version, const TPathContext& ctx) {
    TItem::ReadFromStream(in, version, ctx);
    outputFolder = NativePath(in.String(), ctx);
    host = in.String();
    user = in.String();
    password = in.String();
    remoteFolder = in.String();
    port = in.String();
    flagA = in.Byte();
    timeB = in.Double();
    overwriteMode = in.Int32();
    flagC = in.Byte();
    deleteMode = in.Int32();
    mail = in.String();
}

}  // namespace project
