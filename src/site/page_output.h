#pragma once
// A page item as one complete HTML file: DOCTYPE, HEAD, the frame set of a
// frame page and the BODY written by the glyph tree, converted to the
// page's charset and line ends. Also the export of one page with the files
// it refers to, and the package save that gathers every source file next
// to the project file.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace commands {
struct TLinkStyle;
}
namespace view {
class THtmlControl;
}

namespace project {

class TItem;
class TItemFactory;
class TItemPage;

struct TOutputOptions {
    int retCode = 0;         // line ends: 0 CR LF, 1 CR, 2 LF
    bool tagLayout = false;  // indented HTML source
    bool absUrl = false;     // local references as stored, not relative
    bool packFolder = false; // the package keeps one folder per home
    // The open editor of a page, or null; its content is stored into the
    // page first and its control writes the page.
    std::function<view::THtmlControl*(int32_t pageId)> openControl;
};

struct THtmlText {
    std::string bytes;                // the page's HTML
    int substituted = 0;              // characters the charset could not hold
    std::vector<int32_t> missingItems;  // referred to, but not in the project
};

// The page's HTML. `flat` writes local references as bare file names (a
// page exported beside its files); `convert` converts to the page's charset
// and "RetCode" line ends.
THtmlText BuildHtml(TItemFactory& factory, TItemPage& page, bool flat, bool convert, const TOutputOptions& options);

// Writes the page's output file when `force`, when the page needs output
// or when no file is there; answers whether it wrote. The needs-output flag
// is cleared only after the file is in place. Disk errors throw.
bool WriteHtmlFile(TItemFactory& factory, TItemPage& page, const std::string& path, bool force,
                   const TOutputOptions& options, THtmlText* written = nullptr);
// The page's file in its home's output folder; empty for a page without
// a home that has one.
std::string OutputPathOf(const TItemPage& page);

// One page exported into `folder` with its files: pages it links to are
// exported the same way (each once), files it shows are listed for copying
// under their item names. Declining to overwrite skips the page and what it
// would bring along.
struct TExport {
    std::vector<std::string> from, to;  // file copies, native paths
    std::unordered_set<int32_t> visited;
    std::vector<int32_t> missingItems;
    int substituted = 0;
};
void ExportPage(TItemFactory& factory, TItemPage& page, const std::string& folder, TExport& state,
                const TOutputOptions& options);
// ExportPage, then the copies (one destination per source). Answers the
// export's record for the caller's warnings.
TExport ExportPageWithFiles(TItemFactory& factory, TItemPage& page, const std::string& folder,
                            const TOutputOptions& options);

// Copies the source file of every file, image and sound item into `folder`
// (or a folder per home with packFolder) and points the items there. A
// failure for one item is shown and the run goes on.
void PackageSave(TItemFactory& factory, const std::string& folder, const TOutputOptions& options);
void CollectSourceFile(TItem& item, const std::string& destination);

// Pages among `items` open in the editor (the factory's openControl) with
// edits not yet stored write them into their items first, as a project
// save does, so that output holds what the editor shows; the editor keeps
// its caret, history and changed mark. A frame panel is never written back.
void StoreOpenPages(TItemFactory& factory, const std::vector<TItem*>& items);

// The text the page writer gives an item reference: `target` seen from the
// page's address `base` ("a/b/p.htm", "a/img/x.gif" -> "../img/x.gif").
std::string RelativeUrl(const std::string& target, const std::string& base);

// A link as the attributes of its A tag, without "<A " and ">" (CP932):
// HREF with an item's address seen from the page `pageItem`, TARGET (or
// ACCESSKEY in i-mode), the other attributes. Empty without a link.
std::string LinkAttributeText(const TItemFactory* factory, int32_t pageItem, const commands::TLinkStyle& link,
                              bool iMode);

// The message shown once for references to items that are gone.
std::string MissingItemsMessage(const std::string& pageName, int count);

}  // namespace project
