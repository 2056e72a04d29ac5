#pragma once
// Image maps read from MAP and AREA tags, in the line form images keep
// (`MapLines`):
//   "0", "", "", "", ""                 default area: item, anchor, address,
//                                       target, other attributes
//   "0", x1, y1, x2, y2                 a rectangle (kind, box)
//   "0", "", href, target, others, alt  its link and alternative text
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace html {

class TTag;

struct TMapData {
    TMapData();
    std::vector<std::string> Lines;
    std::string Name;         // the MAP NAME as written
    int32_t RecordIndex = -1; // records that existed at the MAP tag; -1 none
    bool Used = false;
    std::string RawText;      // MAP, AREA and /MAP written back

    // Appends the lines of one AREA tag; shapes without enough numbers, or
    // unknown shapes, add nothing.
    void AddArea(const TTag& area);
};

class TMapList {
public:
    std::string Current;  // name of the map being read
    std::vector<std::unique_ptr<TMapData>> Maps;

    TMapData* Add(const std::string& name, int32_t recordIndex);
    // Exact (case-sensitive) name; the first map of that name.
    TMapData* Find(const std::string& name) const;
};

}  // namespace html
