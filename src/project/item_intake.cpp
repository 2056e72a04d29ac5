// Taking files and addresses into the project (drops, imports): folders of
// the dropped tree are mirrored, Internet shortcuts become address items,
// and an item that exists already is replaced only when the user agrees.
#include <algorithm>

#include "common/codepage.h"
#include "common/convert.h"
#include "common/errors.h"
#include "common/fileutil.h"
#include "common/format.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/messages.h"

namespace project {

using platform::TAnswer;
using platform::TButtons;
using platform::TIcon;

namespace {

// Size in bytes above which a new page prompts whether to take it as a plain file. The comparison
// is ">", so a file of exactly this size stays a page.
constexpr int64_t kLargePageBytes = 204800;

// An uppercase extension, dot included, and the item kind it selects.
struct TExtKind {
    const char* ext;
    TItemKind kind;
};
// Searched by KindOfName after uppercasing, so ".htm" and ".Htm" both match ".HTM". Any extension
// not listed gives File.
constexpr TExtKind kExtKinds[] = {
    {".HTM", TItemKind::Page},   {".HTML", TItemKind::Page},  {".SHTML", TItemKind::Page},
    {".GIF", TItemKind::Image},  {".JPG", TItemKind::Image},  {".JPEG", TItemKind::Image},
    {".PNG", TItemKind::Image},  {".WAV", TItemKind::Sound},  {".AU", TItemKind::Sound},
    {".SND", TItemKind::Sound},  {".AIF", TItemKind::Sound},  {".AIFC", TItemKind::Sound},
    {".AIFF", TItemKind::Sound}, {".MID", TItemKind::Sound},
};

// Splits a "/"-separated path into names, dropping the empty ones from leading, doubled or
// trailing slashes: "/a//b/" gives {"a","b"}. TakeFile can then compare two folders name by name
// whatever their slashes.
std::vector<std::string> FolderParts(const std::string& folder) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < folder.size()) {
        size_t slash = folder.find('/', start);
        if (slash == std::string::npos) slash = folder.size();
        if (slash > start) parts.push_back(folder.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Takes the name only when the conversion is exact. Otherwise it raises a user error quoting the
// UTF-8 name, so no item is named with lost characters.
std::string SjisName(const std::string& utf8) {
    auto name = common::Utf8ToSjisExact(utf8);
    if (!name) throw common::TUserError(common::Format(msg::kNotShiftJis, {utf8}));
    return *name;
}

// Drops bytes at or below space at both ends. This also removes the CR that a CRLF line keeps
// after splitting on LF.
std::string Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return std::string(s.substr(a, b - a));
}

// The address of an Internet shortcut: the first line "URL=...".
std::string ShortcutAddress(const std::string& path) {
    // An unreadable file gives an empty address, which TakeFile treats as nothing to take.
    auto bytes = common::ReadFileBytes(path);
    if (!bytes) return {};
    size_t start = 0;
    while (start < bytes->size()) {
        size_t end = bytes->find('\n', start);
        if (end == std::string::npos) end = bytes->size();
        std::string_view line(bytes->data() + start, end - start);
        // "URL=" must open the line and is matched case-sensitively. The rest is trimmed.
        if (line.substr(0, 4) == "URL=") return Trim(line.substr(4));
        start = end + 1;
    }
    return {};
}

// Cuts at the last dot: "a.b.txt" gives "a.b". A name with no dot comes back whole.
std::string WithoutExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

TItemKind KindOfName(std::string_view name, bool exists) {
    // Addresses and native paths use "/"; stored Windows names "\\".
    size_t cut = name.rfind('/');
    if (cut == std::string_view::npos) cut = common::FindLastChar(name, '\\');
    std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
    // The fragment goes before the dot is looked for, so "a.html#top" is a Page. When there is no
    // '#', find gives npos and the whole component is kept.
    last = last.substr(0, last.find('#'));
    size_t dot = last.rfind('.');
    if (dot == std::string_view::npos) return exists ? TItemKind::File : TItemKind::Page;
    std::string ext = common::UpperAscii(last.substr(dot));
    for (const TExtKind& entry : kExtKinds) {
        if (ext == entry.ext) return entry.kind;
    }
    return TItemKind::File;
}

// Takes one dropped or imported path below `target` (the URL folder when null) and returns the new
// or updated item, or null when nothing was taken. A path that is not an existing file goes to
// TakeAddress. `answer` carries the replace choice across a batch: Ask prompts the user, and the
// reply can turn it into ReplaceAll, KeepAll or Abort for the calls that follow.
TItem* TItemFactory::TakeFile(TItem* target, const std::string& baseDir, const std::string& fileName,
                              TItemKind kind, TIntakeAnswer& answer) {
    if (!target) target = urlFolder_;
    if (!common::FileExists(fileName)) return TakeAddress(target, fileName, kind);

    // Mirror the dropped folders below the target.
    std::vector<std::string> base = FolderParts(baseDir);
    std::vector<std::string> folder = FolderParts(common::ExtractFilePath(fileName));
    // Counts the leading names shared by the drop base and the file's folder. Example: base "/a/b"
    // and file "/a/c/d/f.htm" share one name. The target climbs one level (for "b") and then gets
    // folders "c" and "d" below it.
    size_t same = 0;
    while (same < base.size() && same < folder.size() && base[same] == folder[same]) ++same;
    // Climbing stops at a top item, so a base deeper than the tree never walks past the root.
    for (size_t i = same; i < base.size() && target->Parent(); ++i) target = target->Parent();
    for (size_t i = same; i < folder.size(); ++i) {
        std::string name = SjisName(folder[i]);
        TItem* child = FindChild(target, name);
        // An existing folder of that name is reused. Otherwise a folder is created and named; if
        // naming throws, the nameless folder is deleted before the error goes on.
        if (!child || !child->IsFolderKind()) {
            TItemFolder* created = NewFolder(target);
            try {
                created->SetName(name);
            } catch (...) {
                DeleteItem(created);
                throw;
            }
            child = created;
            MarkChanged();
        }
        target = child;
    }

    std::string fileBase = common::ExtractFileName(fileName);
    // Files are never taken into the URL tree, which holds addresses.
    if (target->InUrlTree()) return nullptr;
    // Internet shortcut: ".url" is matched ignoring case. The item is named after the file without
    // those four characters, so "News.url" gives "News". The kind comes from the address with
    // exists=false.
    if (common::SameText(common::ExtractFileExt(fileBase), ".url")) {
        std::string address = ShortcutAddress(fileName);
        if (address.empty()) return nullptr;
        std::string name = SjisName(fileBase.substr(0, fileBase.size() - 4));
        return TakeAddress(target, address, KindOfName(address, false), name);
    }

    std::string name = SjisName(fileBase);
    if (TItem* existing = FindChild(target, name)) {
        // A path already recorded in takenIn_ is not taken again.
        if (takenIn_.count(fileName)) return nullptr;
        if (existing->IsFolderKind()) return nullptr;
        std::string current = existing->GetSourcePath();
        // The existing item counts as the same file when it is not a page and its source still
        // exists with equal size and modification time. It is then refreshed without asking. A
        // page never counts as the same, so replacing one always goes through `answer`.
        bool sameFile = existing->Kind() != TItemKind::Page && !current.empty() && common::FileExists(current) &&
                        common::FileSize(current) == common::FileSize(fileName) &&
                        common::FileModTime(current) == common::FileModTime(fileName);
        if (!sameFile) {
            if (answer == TIntakeAnswer::Ask) {
                TAnswer reply = platform::Services().questions->Ask(
                    common::Format(msg::kReplaceQuestion, {common::SjisToUtf8(existing->Name())}), msg::kConfirmCaption,
                    TButtons::YesNoAllAbort, TIcon::Question, TAnswer::NoToAll);
                if (reply == TAnswer::YesToAll) answer = TIntakeAnswer::ReplaceAll;
                else if (reply == TAnswer::NoToAll) answer = TIntakeAnswer::KeepAll;
                else if (reply == TAnswer::Abort) answer = TIntakeAnswer::Abort;
                // Only Yes and YesToAll go on to replace. No, NoToAll and Abort leave the existing
                // item.
                if (reply != TAnswer::Yes && reply != TAnswer::YesToAll) return nullptr;
            } else if (answer != TIntakeAnswer::ReplaceAll) {
                return nullptr;
            }
        }
        // An open page is closed through the hook before SetSourcePath reimports its content.
        if (existing->Kind() == TItemKind::Page && hooks_.closePage) hooks_.closePage(existing->Id());
        existing->SetSourcePath(fileName);
        existing->SetNeedsOutput(true);
        takenIn_.insert(fileName);
        MarkChanged();
        return existing;
    }

    // Asked only for new pages. Yes, which is also the default button, takes the page as a File.
    if (kind == TItemKind::Page && !options_.largeFilesAsPages && common::FileSize(fileName) > kLargePageBytes) {
        TAnswer reply = platform::Services().questions->Ask(
            common::Format(msg::kLargePageQuestion, {fileBase}), "", TButtons::YesNo, TIcon::Question, TAnswer::Yes);
        if (reply == TAnswer::Yes) kind = TItemKind::File;
    }
    // Container and mark kinds cannot be made from a file, so they fall back to File.
    if (kind == TItemKind::Home || kind == TItemKind::Folder || kind == TItemKind::UrlFolder ||
        kind == TItemKind::Mark) {
        kind = TItemKind::File;
    }

    // SetName or SetSourcePath may throw (bad name, sibling clash, missing source). The half-made
    // item is then deleted before the error goes on.
    TItem* item = NewOfKind(kind, target);
    try {
        item->SetName(name);
        item->SetSourcePath(fileName);
    } catch (...) {
        DeleteItem(item);
        throw;
    }
    // Default comment by options_.defComment: 1 gives the full name, 2 the name without extension,
    // anything else empty. For "photo.jpg" that is "photo.jpg" or "photo".
    if (auto* file = dynamic_cast<TItemFile*>(item)) {
        int mode = options_.defComment;
        file->comment = mode == 1 ? name : mode == 2 ? WithoutExtension(name) : std::string();
        NotifyChanged(*item);
    }
    // Recorded so that, on a later name clash, the same path returns null.
    takenIn_.insert(fileName);
    item->SetNeedsOutput(true);
    MarkChanged();
    return item;
}

// Makes an address item in the URL tree; a target outside it is replaced by the URL folder. At the
// URL folder an item with the same address is returned instead. The name is givenName, else the
// text after the last "/", else the whole address when it ends with "/".
TItem* TItemFactory::TakeAddress(TItem* target, const std::string& address, TItemKind kind,
                                 const std::string& givenName) {
    if (!target->InUrlTree()) target = urlFolder_;
    if (target == urlFolder_) {
        if (TItem* found = ItemById(FindByUrl(address))) return found;
    }
    std::string name = givenName;
    if (name.empty()) {
        size_t slash = address.rfind('/');
        name = slash == std::string::npos ? address : address.substr(slash + 1);
        if (name.empty()) name = address;
    }
    // The same name with the same address returns the existing item. Otherwise "#2", "#3"… is
    // appended until the name is free: "a.html" becomes "a.html#2".
    if (TItem* existing = FindChild(target, name)) {
        if (existing->UrlField() == address) return existing;
        std::string stem = name;
        for (int n = 2; FindChild(target, name); ++n) name = stem + "#" + std::to_string(n);
    }
    if (kind == TItemKind::Home || kind == TItemKind::Folder || kind == TItemKind::UrlFolder ||
        kind == TItemKind::Mark) {
        kind = TItemKind::File;
    }
    TItem* item = NewOfKind(kind, target);
    try {
        item->SetName(name);
        item->SetUrl(address);
    } catch (...) {
        DeleteItem(item);
        throw;
    }
    MarkChanged();
    return item;
}

}  // namespace project
