#pragma once
// Project files of the first generation (versions 100 to 103): one file of
// link, mark and map tables and two folder trees whose pages are stored as
// paragraphs of elements. They are converted into a current project: one
// new home holding the old site, the old address tree below the URL folder,
// and every page as a current record list.
#include <string>
#include <string_view>

namespace project {

class TItemFactory;

// What the conversion had to mend in damaged or unusual data; one warning
// at the end names every count.
struct TOldProjectRepairs {
    // Paragraph types, alignments, font sizes, list levels, element kinds,
    // colours, frame values and shape kinds that became their defaults.
    int outOfRange = 0;
    int unresolvedFiles = 0;  // file ids no item stands for
    int unresolvedMaps = 0;
    int unresolvedMarks = 0;
    int emptyAddresses = 0;   // address items without an address, skipped

    bool Any() const {
        return outOfRange + unresolvedFiles + unresolvedMaps + unresolvedMarks + emptyAddresses > 0;
    }
};

// Whether the version of a signature is one of the first generation.
inline bool IsOldProjectVersion(int version) { return version >= 100 && version <= 103; }

// Reads the whole old file (signature included) into the empty `factory`.
// Relative source paths are taken below `projectFolder` (native, with or
// without a trailing "/"). Every table and page is read and checked before
// the first item is made, so damage (a read past the end, a count the bytes
// cannot hold, nesting deeper than any real site) raises TStreamError and
// leaves the factory as it was. The converted project has no file name.
TOldProjectRepairs ConvertOldProject(TItemFactory& factory, std::string_view bytes, const std::string& projectFolder);

}  // namespace project
