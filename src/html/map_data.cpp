/*
 * Turns AREA tags into image-map lines and keeps a page's maps by name. Each TMapData starts with
 * five default-area lines, which a DEFAULT area overwrites in place. Every other known shape
 * appends its kind, its numbers and a six-line link block. TMapList owns the maps and finds one by
 * exact name.
 */
#include "html/map_data.h"

#include <algorithm>
#include <cctype>

#include "html/tag_values.h"
#include "html/tags.h"

namespace html {

namespace {

// COORDS split at commas; every entry that is a non-negative number, in
// order: "10, 20,x,30" gives 10, 20, 30.
std::vector<int32_t> CoordNumbers(const std::string& coords) {
    std::vector<int32_t> numbers;
    size_t start = 0;
    // "<=" also visits the empty field after a trailing comma; an empty COORDS yields no numbers.
    while (start <= coords.size()) {
        size_t comma = coords.find(',', start);
        if (comma == std::string::npos) comma = coords.size();
        int32_t n = 0;
        if (ParseCount(TrimSpaces(std::string_view(coords).substr(start, comma - start)), n)) numbers.push_back(n);
        start = comma + 1;
    }
    return numbers;
}

bool SameAscii(const std::string& a, const char* b) {
    std::string_view bv(b);
    if (a.size() != bv.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(bv[i]))) return false;
    }
    return true;
}

}  // namespace

TMapData::TMapData() : Lines{"0", "", "", "", ""} {}

void TMapData::AddArea(const TTag& area) {
    std::string shape = area.AttrText("SHAPE");
    std::vector<int32_t> n = CoordNumbers(area.AttrText("COORDS"));
    std::string href = area.AttrText("HREF");
    std::string target = area.AttrText("TARGET");
    std::string others = area.OtherAttrs("SHAPE,HREF,COORDS,ALT,TARGET");
    auto num = [](int64_t v) { return std::to_string(v); };
    // A DEFAULT area replaces the first five lines instead of appending.
    if (SameAscii(shape, "DEFAULT")) {
        std::vector<std::string> defaults = {"0", "", href, target, others};
        std::move(defaults.begin(), defaults.end(), Lines.begin());
        return;
    }
    if (SameAscii(shape, "RECT") && n.size() >= 4) {
        Lines.insert(Lines.end(), {"0", num(n[0]), num(n[1]), num(n[2]), num(n[3])});
    } else if (SameAscii(shape, "CIRCLE") && n.size() >= 3) {
        // Kept as its bounding box of kind 1, computed in int64 so the sums cannot overflow: x 50,
        // y 40, r 10 gives 40, 30, 60, 50.
        int64_t x = n[0], y = n[1], r = n[2];
        Lines.insert(Lines.end(), {"1", num(x - r), num(y - r), num(x + r), num(y + r)});
    } else if (SameAscii(shape, "POLY") && n.size() >= 6) {
        // An odd last number is dropped: seven numbers give three points and six values.
        size_t points = n.size() / 2;
        Lines.push_back("2");
        Lines.push_back(num(static_cast<int64_t>(points)));
        for (size_t i = 0; i < points * 2; ++i) Lines.push_back(num(n[i]));
    } else {
        return;
    }
    Lines.insert(Lines.end(), {"0", "", href, target, others, area.AttrText("ALT")});
}

TMapData* TMapList::Add(const std::string& name, int32_t recordIndex) {
    auto map = std::make_unique<TMapData>();
    map->Name = name;
    map->RecordIndex = recordIndex;
    Maps.push_back(std::move(map));
    return Maps.back().get();
}

// A linear search that returns the first map added under that name.
TMapData* TMapList::Find(const std::string& name) const {
    for (const auto& map : Maps) {
        if (map->Name == name) return map.get();
    }
    return nullptr;
}

}  // namespace html
