#pragma once
// The record builder: walks the tokens of a page once and produces the
// clipboard records of its content (one character record per character, a
// return per paragraph end and line break, a record per object, table and
// cell records, raw HTML kept as tag records), the head settings of the
// page and the frame tree of a frameset page. Files the page refers to
// become project items on the way.
#include <cstdint>
#include <functional>
#include <string>

#include "html/reference_import.h"
#include "html/tags.h"
#include "records/cbrd_list.h"

namespace project {
class TItem;
class TItemFactory;
}  // namespace project

namespace html {

struct TBuildOptions {
    // A whole page: a head record first, BODY attributes and BGSOUND read.
    // Otherwise a fragment: head data is read and thrown away.
    bool wholePage = false;
    // Receives the frame-set block of a frameset page (cleared first; left
    // empty without FRAMESET).
    std::string* frameStream = nullptr;
    // Progress of the body phase in percent, and 0 at the end.
    std::function<void(int percent)> progress;
};

// Builds `records` (cleared first) from `tags`. `owner` is the page the
// content will belong to: its address is the base of project paths and new
// items go beside it. Without a factory no items are made (ids stay 0).
void BuildRecords(TTagList& tags, project::TItemFactory* factory, project::TItem* owner,
                  commands::TCbrdList& records, const TBuildOptions& options, TImportScope& scope);

}  // namespace html
