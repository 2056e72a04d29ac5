#pragma once
// Reads the lines of a LIST reply into TVtFile records. Three layouts: a
// fixed column layout set in the profile, the Windows (IIS/DOS) layout and
// the Unix "ls -l" layout, the latter also with Japanese month and day
// ("12月  3日"). Lines in EUC-JP or ISO-2022-JP become Shift_JIS.
#include <cstdint>
#include <string>
#include <string_view>

#include "uploader/vtftp.h"

namespace uploader {

// The present as far as listings need it: entries with a time of day but
// no year are of this year, or of the last one when their month is later.
struct TListingNow {
    int year = 2000;
    int month = 1;
};
TListingNow ListingNowFrom(int64_t secondsSince1970);  // in local time

enum class TLineResult {
    Accepted,  // `file` holds the entry
    Rejected,  // not an entry ("." and "..", "No such file", an empty name)
    Dropped,   // could not be read; `report` says why
};

// Parses one raw line. `report` gets the message to show the user (UTF-8)
// when the line could not be read fully; with a fixed layout the line can
// be Accepted with a report (the fields read so far are kept).
// `raw` is converted to Shift_JIS first unless `isSjis` says the caller has
// already done so (a server that speaks UTF-8: its lines are never guessed
// to be EUC-JP).
TLineResult ParseListingLine(std::string_view raw, const TListLayout& layout, TListingNow now, TVtFile& file,
                             std::string& report, bool isSjis = false);

// Lines of 40 bytes or fewer (the "total" line and the like) are no entries.
constexpr size_t kShortestListingLine = 41;

enum class TLineEncoding { Ascii, Iso2022Jp, EucJp, ShiftJis, EucOrShiftJis };
TLineEncoding DetectLineEncoding(std::string_view line);
// ISO-2022-JP and EUC-JP lines converted to Shift_JIS; others unchanged.
std::string ListingLineToSjis(std::string_view line);

// Days since 1899-12-30 with the time of day as fraction; false when the
// date or time does not exist.
bool EncodeDateTime(int year, int month, int day, int hour, int minute, double& result);
// Back again (to the minute), for tests and displays.
void DecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute);

// A listed name that may be used as one component of a local or remote
// path: not empty, not "." or "..", no "/", no backslash outside a
// double-byte character, no NUL and no other control character.
bool IsSafeListedName(std::string_view name);

}  // namespace uploader
