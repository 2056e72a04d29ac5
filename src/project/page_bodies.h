#pragma once
// What the project file needs to know about page bodies as records: ids
// inside a page follow items that were pasted or merged under new ids, and
// bodies of older versions are read with their own rules and written back
// in the current form. (Changing a page's settings, which may need an
// editor control, is in site/page_heads.h.)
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

}  // namespace project
