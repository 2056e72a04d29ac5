#pragma once
// Checks the shape of a glyph tree: what every structural operation must
// keep. Answers one line per fault found; empty when the tree is sound.
#include <string>
#include <vector>

namespace document {

class TGlyph;

std::vector<std::string> CheckTree(const TGlyph& column);

}  // namespace document
