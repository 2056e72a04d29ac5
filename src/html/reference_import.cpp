#include "html/reference_import.h"

#include "common/codepage.h"
#include "common/convert.h"
#include "common/fileutil.h"
#include "common/paths.h"
#include "document/links.h"
#include "html/tags.h"

namespace html {

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The folder as "/a/b/" for prefix tests.
std::string FolderKey(const std::string& folder) {
    return common::IncludeTrailingSlash(common::NormalizePath(folder));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "a%20b.gif" -> "a b.gif"; a "%" without two hex digits stays as written.
// A decoded NUL cannot name a file: nullopt.
std::optional<std::string> DecodePercent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        int high = -1, low = -1;
        if (text[i] == '%' && i + 2 < text.size()) {
            high = HexValue(text[i + 1]);
            low = HexValue(text[i + 2]);
        }
        if (high < 0 || low < 0) {
            out.push_back(text[i]);
            continue;
        }
        const char c = static_cast<char>(high * 16 + low);
        if (c == '\0') return std::nullopt;
        out.push_back(c);
        i += 2;
    }
    return out;
}

// The file-system spellings of a relative address, in UTF-8, to be tried
// in order: escapes decoded as bytes of Shift_JIS (as pages of this editor
// write them), then as bytes of UTF-8, then the address as written.
std::vector<std::string> FileSpellings(const std::string& address) {
    std::vector<std::string> spellings;
    auto literal = common::SjisToUtf8Exact(address);
    if (address.find('%') != std::string::npos) {
        if (auto decoded = DecodePercent(address))
            if (auto utf8 = common::SjisToUtf8Exact(*decoded)) spellings.push_back(*utf8);
        // A name CP932 cannot hold cannot become an item.
        if (literal)
            if (auto decoded = DecodePercent(*literal); decoded && common::Utf8ToSjisExact(*decoded))
                spellings.push_back(*decoded);
    }
    if (literal) spellings.push_back(*literal);
    return spellings;
}

}  // namespace

int32_t TReferenceImporter::FindByProjectPath(const std::string& address) const {
    if (!factory_ || address.empty()) return 0;
    std::string base = owner_ ? owner_->GetUrl() : std::string();
    return factory_->FindByUrl(document::ResolveUrl(address, base));
}

std::optional<std::string> TReferenceImporter::ExistingFile(const std::string& utf8,
                                                            const std::string& directory) const {
    std::string rest = utf8;
    for (char& c : rest) {
        if (c == '\\') c = '/';
    }
    std::string folder = common::IncludeTrailingSlash(directory);
    while (StartsWith(rest, "./")) rest.erase(0, 2);
    std::string path = common::NormalizePath(folder + rest);
    std::string root = FolderKey(scope_.rootFolder.empty() ? directory : scope_.rootFolder);
    // ".." steps that leave the folder being imported make an outside address.
    if (path.compare(0, root.size(), root) != 0) return std::nullopt;
    if (common::FileExists(path)) return path;
    std::string found = common::FindFileIgnoringCase(path);
    if (found != path && common::FileExists(found)) return found;
    return std::nullopt;
}

std::optional<std::string> TReferenceImporter::LocalFile(const std::string& address,
                                                         const std::string& directory) const {
    if (address.empty() || directory.empty()) return std::nullopt;
    // "/x", "\\server\x", "C:\x", "http://x", "mailto:x" are outside addresses.
    if (address.front() == '/' || address.front() == '\\' || common::FindChar(address, ':') != std::string::npos) {
        return std::nullopt;
    }
    for (const std::string& spelling : FileSpellings(address))
        if (auto path = ExistingFile(spelling, directory)) return path;
    return std::nullopt;
}

int32_t TReferenceImporter::Take(const std::string& address, const std::string& asWritten, project::TItemKind kind,
                                 const std::string& directory) {
    if (!factory_ || address.empty()) return 0;
    if (int32_t id = FindByProjectPath(address)) return id;
    project::TItem* item = nullptr;
    if (auto file = LocalFile(address, directory)) {
        project::TItem* target = owner_ ? owner_->Parent() : nullptr;
        if (owner_ && owner_->IsFolderKind()) target = owner_;
        item = factory_->TakeFile(target, common::IncludeTrailingSlash(directory), *file, kind, scope_.answer);
        // Taken in earlier in this operation (under another spelling, or
        // before the drop reached it): the item that has it.
        if (!item) item = ItemWithSource(*factory_, scope_, *file);
    } else if (!asWritten.empty()) {
        item = factory_->TakeUrl(asWritten, kind);
    }
    return item ? item->Id() : 0;
}

void TReferenceImporter::GiveAlt(int32_t id, const std::string& alt) {
    if (!factory_ || alt.empty()) return;
    project::TItem* item = factory_->ItemById(id);
    if (!item) return;
    if (item->InUrlTree()) {
        if (!factory_->SiblingExists(item, item->Parent(), alt)) item->SetName(alt);
    } else {
        item->SetComment(alt);
    }
}

project::TItem* ItemWithSource(const project::TItemFactory& factory, const TImportScope& scope,
                               const std::string& path) {
    if (auto page = scope.pageFiles.find(path); page != scope.pageFiles.end()) {
        if (project::TItem* item = factory.ItemById(page->second)) return item;
    }
    for (int i = 0; i < factory.Count(); ++i) {
        project::TItem* item = factory.Items(i);
        if (!item->InUrlTree() && item->GetSourcePath() == path) return item;
    }
    return nullptr;
}

}  // namespace html
