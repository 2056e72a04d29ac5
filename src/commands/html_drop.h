#pragma once
// Items of the file list dropped on the editor control: the caret follows
// the drop point, the drop menu (through the host) chooses what goes in,
// and the insertion runs as commands so that undo takes it back.
#include <cstdint>
#include <vector>

#include "document/geometry.h"

namespace view {

class THtmlControl;

// Tags of the drop menu's entries.
enum TDropTag : int {
    dtImage = 0,
    dtImageLink = 1,
    dtObject = 2,
    dtName = 3,
    dtNameLink = 4,
    dtComment = 5,
    dtCommentLink = 6,
    dtUrl = 7,
    dtUrlLink = 8,
    dtPageBackground = 9,
    dtTableBackground = 10,
    dtCellBackground = 11,
};

// Whether the control takes the dragged items: exactly one known item
// that is not a folder, on a page that may be edited.
bool CanDropItems(const THtmlControl& control, const std::vector<int32_t>& itemIds);

// Drops the items at a control point. Answers whether anything was done
// (false for a refused drop or a cancelled menu).
bool DropItems(THtmlControl& control, const std::vector<int32_t>& itemIds, document::TPoint p);

// Runs one drop-menu entry for the item at the caret.
bool ApplyDropTag(THtmlControl& control, int32_t itemId, int tag);

}  // namespace view
