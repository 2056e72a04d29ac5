#pragma once
// Taking HTML into the project: the page item's import (installed as the
// project's hook), files and folders dropped on the file list, and the
// fragments that pasting a file or typed HTML inserts. All of them read
// with the tag reader and build with the record builder.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "html/reference_import.h"
#include "project/item_factory.h"
#include "records/cbrd_list.h"

namespace html {

struct TDropResult {
    int taken = 0;        // files that became or replaced items
    int failed = 0;       // files refused with a message
    int substituted = 0;  // characters the page encodings could not hold
    bool aborted = false; // "中断" was chosen
};

class THtmlImporter {
public:
    // Installs itself as the factory's page import for its lifetime.
    explicit THtmlImporter(project::TItemFactory& factory);
    ~THtmlImporter();
    THtmlImporter(const THtmlImporter&) = delete;
    THtmlImporter& operator=(const THtmlImporter&) = delete;

    // Reads an HTML (or text) file into the page: body records, frame set,
    // title. Files it refers to become items beside the page.
    void ImportPage(project::TItemPage& page, const std::string& path);

    // Dropped files and folders (native paths) taken in below `target` as
    // the file list takes them (project::TakeDroppedFiles), with what HTML
    // adds: files the pages refer to come only from the folder that holds
    // the dropped paths, and the pages read in the drop then link to each
    // other by item id. The file list's drop calls this.
    TDropResult TakeDroppedFiles(project::TItem* target, const std::vector<std::string>& paths);

    // Told the path of each file before it is taken in (the caption shows
    // its name), and "" at the end.
    std::function<void(const std::string& name)> onFile;

private:
    project::TItemFactory& factory_;
    TImportScope* scope_ = nullptr;  // the drop under way, if any
};

// Records of typed HTML text (CP932), read as "<HTML><BODY>" + text +
// "</BODY></HTML>" with relative files below `baseFolder`; a final paragraph
// end of kind 0 becomes kind 1, as pasted content needs. `factory` may be
// null (no items).
void BuildRecordsFromHtml(std::string_view sjisText, const std::string& baseFolder, project::TItemFactory* factory,
                          project::TItem* owner, commands::TCbrdList& records);
// The same for an HTML file pasted into a page (a fragment: no head, no
// frames).
void BuildRecordsFromFile(const std::string& path, project::TItemFactory* factory, project::TItem* owner,
                          commands::TCbrdList& records);

// Direct addresses in the bodies of these pages that name project items
// become item links.
void ResolvePageLinks(project::TItemFactory& factory, const std::vector<int32_t>& pages);

}  // namespace html
