#pragma once
// Files a page refers to, turned into project items while the page is
// built: a file below the folder being imported is taken in beside the
// page (folders mirrored), anything else becomes an item of the URL folder.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <string>
#include <vector>

#include "project/item_factory.h"

namespace html {

// One import operation (a drop, a CLI import, one page): where files may
// come from and what its pages need afterwards.
struct TImportScope {
    // Files outside this folder are never taken in (native; empty: the
    // folder of each page read).
    std::string rootFolder;
    project::TIntakeAnswer answer = project::TIntakeAnswer::Ask;
    std::vector<int32_t> importedPages;  // for resolving their links at the end
    std::unordered_map<std::string, int32_t> pageFiles;  // file read -> its page
    int substituted = 0;                 // characters the encodings could not hold
};

class TReferenceImporter {
public:
    // `factory` may be null: references then stay without items.
    TReferenceImporter(project::TItemFactory* factory, project::TItem* owner, TImportScope& scope)
        : factory_(factory), owner_(owner), scope_(scope) {}

    bool HasProject() const { return factory_ != nullptr; }
    // The item whose project path the address names, seen from the owner
    // page; 0 for none.
    int32_t FindByProjectPath(const std::string& address) const;
    // The item for a reference: found by project path, else the local file
    // taken in, else `asWritten` as an address item. 0 when none results.
    int32_t Take(const std::string& address, const std::string& asWritten, project::TItemKind kind,
                 const std::string& directory);
    // The file a relative address names below `directory`, when it exists
    // and lies inside the folder being imported. Absolute, drive-letter,
    // UNC and scheme addresses name no local file.
    std::optional<std::string> LocalFile(const std::string& address, const std::string& directory) const;
    // An image's ALT: the name of an address item (unless a sibling has
    // it), else the item's comment.
    void GiveAlt(int32_t id, const std::string& alt);

private:
    // The file `utf8` (relative) names below `directory`, when it exists
    // inside the folder being imported.
    std::optional<std::string> ExistingFile(const std::string& utf8, const std::string& directory) const;

    project::TItemFactory* factory_;
    project::TItem* owner_;
    TImportScope& scope_;
};

// The item that stands for a file on disk: a page read from it in this
// operation, or an item with it as source path; null when none.
project::TItem* ItemWithSource(const project::TItemFactory& factory, const TImportScope& scope,
                               const std::string& path);

}  // namespace html
