#pragma once
// Toolbars along the main window's strip, wrapped into rows so that none
// runs past the window's edge (a cut toolbar hides its buttons behind a
// pop-up that may itself be clipped).
#include <vector>

namespace shell {

// Indexes of the toolbars (widths in strip order) that start a new row
// when rows are `available` wide; the first toolbar never does. A toolbar
// wider than a whole row gets a row of its own.
std::vector<int> ToolbarRowStarts(const std::vector<int>& widths, int available);

}  // namespace shell
