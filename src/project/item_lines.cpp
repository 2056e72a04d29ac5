// The item line: one item as text, in the old project format (versions 200
// to 233) and on the item clipboard. Fields are separated by 0x01:
//
//   kind 01 name 01 id 01 URL 01 uses [01 02 perm] [01 02 excluded] 01 parent [01 kind fields...]
//   "2\x01index.html\x0112\x01\x010\x01\x02420\x01\x020\x014\x01トップ\x010\x011\x010\x0136526.5"
//
// The two fields introduced by 0x01 0x02 may be missing in older lines.
#include <cstdint>

#include "common/codepage.h"
#include "common/format.h"
#include "project/item_fields.h"
#include "project/items.h"

namespace project {

namespace {

// The separator goes before each field, so only the leading kind has none.
void Add(std::string& line, std::string_view field) {
    line += kFieldSep;
    line += field;
}

void AddNumber(std::string& line, int64_t value) { Add(line, common::IntToStr(value)); }

// Both unparsable text and values outside int32 give the fallback: "99999999999" returns
// `fallback`.
int32_t ToInt32(std::string_view text, int32_t fallback) {
    int64_t value = common::StrToIntDef(text, fallback);
    if (value < INT32_MIN || value > INT32_MAX) return fallback;
    return static_cast<int32_t>(value);
}

// Only "1" is true; any other text, empty included, is false.
bool IsOne(std::string_view text) { return common::SameText(text, "1"); }

// Host, user and the like replace the defaults only when given.
void TakeIfGiven(std::string& target, const std::string& field) {
    // An empty field keeps the value the constructor set, such as the default user.
    if (!field.empty()) target = field;
}

}  // namespace

// Writes the common fields, then the subclass appends its own. Permission and excluded carry the
// 0x02 mark so that FromClipText can tell them from the parent id. The parent is written as its
// id, or -1 for a top item.
std::string TItem::ToClipText(const TPathContext& ctx, bool forClipboard) const {
    std::string line = common::IntToStr(static_cast<int>(Kind()));
    Add(line, name_);
    AddNumber(line, id_);
    Add(line, url_);
    AddNumber(line, useCount_);
    Add(line, std::string(1, kOptionalMark) + common::IntToStr(permission_));
    Add(line, std::string(1, kOptionalMark) + (excluded_ ? "1" : "0"));
    AddNumber(line, parent_ ? parent_->id_ : -1);
    AppendClipFields(line, ctx, forClipboard);
    return line;
}

// The field order must match ToClipText. Each optional field is taken only when it starts with
// 0x02, so a line without them goes straight to the parent id. Fields past the end read as "", and
// numbers then take their fallbacks. The parent is kept as an id in storedParentId, not linked
// here.
void TItem::FromClipText(std::vector<std::string>& fields, const TPathContext& ctx) {
    size_t next = 1;  // after the kind
    name_ = NextField(fields, next);
    id_ = ToInt32(NextField(fields, next), 0);
    url_ = NextField(fields, next);
    useCount_ = ToInt32(NextField(fields, next), 0);
    if (next < fields.size() && !fields[next].empty() && fields[next][0] == kOptionalMark) {
        permission_ = ToInt32(std::string_view(fields[next]).substr(1), 0);
        ++next;
    }
    if (next < fields.size() && !fields[next].empty() && fields[next][0] == kOptionalMark) {
        excluded_ = IsOne(std::string_view(fields[next]).substr(1));
        ++next;
    }
    storedParentId = ToInt32(NextField(fields, next), -1);
    ReadClipFields(fields, next, ctx);
}

void TItemHome::AppendClipFields(std::string& line, const TPathContext& ctx, bool forClipboard) const {
    Add(line, StoredPath(outputFolder, ctx, Name()));
    Add(line, host);
    Add(line, user);
    // The clipboard is readable by every program: no password on it.
    Add(line, forClipboard ? std::string() : password);
    Add(line, remoteFolder);
    AddNumber(line, flagA);
    // The time goes as text through DaysToText, not as the binary double that WriteToStream uses.
    Add(line, DaysToText(timeB));
    AddNumber(line, overwriteMode);
    Add(line, port);
    AddNumber(line, deleteMode);
    AddNumber(line, flagC);
    Add(line, mail);
}

// Reads in AppendClipFields order, which differs from the record order (flagA and timeB come
// before port here). Numeric fallbacks are the current values. A clipboard line carries an empty
// password, so TakeIfGiven keeps the existing one.
void TItemHome::ReadClipFields(std::vector<std::string>& fields, size_t& next, const TPathContext& ctx) {
    outputFolder = NativePath(NextField(fields, next), ctx);
    TakeIfGiven(host, NextField(fields, next));
    TakeIfGiven(user, NextField(fields, next));
    TakeIfGiven(password, NextField(fields, next));
    TakeIfGiven(remoteFolder, NextField(fields, next));
    // Parsed as int32 and narrowed, so only the low byte of a larger number stays.
    flagA = static_cast<uint8_t>(ToInt32(NextField(fields, next), flagA));
    TextToDays(NextField(fields, next), timeB);
    overwriteMode = ToInt32(NextField(fields, next), overwriteMode);
    TakeIfGiven(port, NextField(fields, next));
    deleteMode = ToInt32(NextField(fields, next), deleteMode);
    flagC = static_cast<uint8_t>(ToInt32(NextField(fields, next), flagC));
    TakeIfGiven(mail, NextField(fields, next));
}

void TItemPage::AppendClipFields(std::string& line, const TPathContext&, bool) const {
    Add(line, title);
    Add(line, framePage ? "1" : "0");
    // The output flag travels with the page, so a pasted page keeps its pending state.
    Add(line, needsOutput_ ? "1" : "0");
    AddNumber(line, cachedHtmlSize);
    Add(line, DaysToText(lastModified));
}

void TItemPage::ReadClipFields(std::vector<std::string>& fields, size_t& next, const TPathContext&) {
    title = NextField(fields, next);
    framePage = IsOne(NextField(fields, next));
    needsOutput_ = IsOne(NextField(fields, next));
    cachedHtmlSize = ToInt32(NextField(fields, next), 0);
    TextToDays(NextField(fields, next), lastModified);  // an unreadable time keeps "now"
}

void TItemFile::AppendClipFields(std::string& line, const TPathContext& ctx, bool) const {
    Add(line, comment);
    Add(line, StoredPath(sourcePath_, ctx, Name()));
}

void TItemFile::ReadClipFields(std::vector<std::string>& fields, size_t& next, const TPathContext& ctx) {
    comment = NextField(fields, next);
    // Assigned directly, not through SetSourcePath, so the file is not checked and no time is
    // read.
    sourcePath_ = NativePath(NextField(fields, next), ctx);
}

}  // namespace project
