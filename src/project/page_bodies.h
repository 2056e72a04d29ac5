#pragma once
// What the project file needs to know about page bodies as records: ids
// inside a page follow items that were pasted or merged under new ids, and
// bodies of older versions are read with their own rules and written back
// in the current form.
#include <string>
#include <vector>

#include "project/item_factory.h"

namespace project {

// The anchor names of a stored body, in page order (a closed page's marks).
std::vector<std::string> StoredMarkNames(const std::string& body);

// Installs the page-body hooks (remapPage, upgradeBody) into the factory.
void InstallPageBodyHooks(TItemFactory& factory);

// The stored body (zlib record stream) rewritten with `pairs` applied to
// every item id inside it; unchanged when it does not read completely.
std::string RemapBody(const std::string& body, const TIdPairs& pairs);
// The frame-set block with its frames' page ids remapped.
std::string RemapFrameSet(const std::string& frameSet, const TIdPairs& pairs);
// A body stored by data version `version` in the current form; sets
// `damaged` when only part of it could be read (that part is kept).
std::string UpgradeBody(const std::string& body, int version, bool& damaged);

// Values of a page's document settings to change; the others stay.
struct THeadChange {
    const std::string* title = nullptr;    // CP932
    const std::string* charset = nullptr;
};
// Changes the page's document settings: in its open editor (the factory's
// openControl), else in the stored settings record, which is made first
// when the body has none. A stored body that does not read completely is
// left alone; answers whether the settings were changed.
bool ChangePageHead(TItemFactory& factory, TItemPage& page, const THeadChange& change);

}  // namespace project
