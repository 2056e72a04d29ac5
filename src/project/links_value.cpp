/*
 * Converts between a link value and the fields of the link dialog. InitialLinkFields picks the
 * starting choice and cuts a "mailto:" or "tel:" prefix into its own field, and BuildLinkValue
 * puts the prefix back on OK, refusing an empty needed field with a warning. AddLinkSuggestion
 * sorts direct addresses into three lists without repeats. The last two functions convert between
 * "file:" addresses in CP932 and UTF-8 paths.
 */
#include "project/links_value.h"

#include <algorithm>

#include "common/convert.h"
#include "common/fileutil.h"
#include "common/inifile.h"

namespace project {

namespace {

// rfind starting at 0 can only match at position 0, so this tests the prefix without searching the
// rest of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Text made only of blanks gives an empty string; " a b\n" gives "a b".
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void AddOnce(std::vector<std::string>& list, std::string text) {
    // Empty texts and texts already in the list are skipped, so entries keep the order they were
    // first seen in.
    if (!text.empty() && std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

}  // namespace

TLinkFields InitialLinkFields(const commands::TLinkStyle& value, bool itemFound, bool imode) {
    TLinkFields f;
    f.imode = imode;
    f.itemId = value.ItemId > 0 ? value.ItemId : 0;
    // A value with no address starts on Item even when its id is 0. Outside i-mode a "tel:"
    // address falls through to Address and keeps the whole text.
    if ((value.ItemId > 0 && itemFound) || value.Url.empty()) {
        f.choice = TLinkChoice::Item;
    } else if (StartsWith(value.Url, "mailto:")) {
        f.choice = TLinkChoice::Mail;
        f.mail = value.Url.substr(7);
    } else if (imode && StartsWith(value.Url, "tel:")) {
        f.choice = TLinkChoice::Phone;
        f.number = value.Url.substr(4);
    } else {
        f.choice = TLinkChoice::Address;
        f.address = value.Url;
    }
    f.mark = value.Anchor;
    f.target = value.Target;
    f.memo = value.LinkExtra;
    // An empty key shows as kNoAccessKey, and BuildLinkValue turns it back into no key.
    f.accessKey = value.LinkAccessKey.empty() ? kNoAccessKey : value.LinkAccessKey;
    return f;
}

std::optional<commands::TLinkStyle> BuildLinkValue(const TLinkFields& f, std::string& warning) {
    commands::TLinkStyle value;
    switch (f.choice) {
    case TLinkChoice::None:
        // None gives an empty value, with no target, memo or access key.
        return value;
    case TLinkChoice::Item:
        if (f.itemId <= 0 || !f.itemSelectable) {
            warning = kPickItem;
            return std::nullopt;
        }
        value.ItemId = f.itemId;
        // When the mark panel is hidden, no anchor is stored; "#top" is stored as "top".
        if (f.markShown) value.Anchor = f.mark.rfind('#', 0) == 0 ? f.mark.substr(1) : f.mark;
        break;
    case TLinkChoice::Address:
        if (f.address.empty()) {
            warning = kPickAddress;
            return std::nullopt;
        }
        value.Url = f.address;
        break;
    case TLinkChoice::Mail:
        if (f.mail.empty()) {
            warning = kEnterMail;
            return std::nullopt;
        }
        value.Url = "mailto:" + f.mail;
        break;
    case TLinkChoice::Phone:
        // An empty number would write a bare "tel:": kept open like the others.
        if (f.number.empty()) {
            warning = kEnterPhone;
            return std::nullopt;
        }
        value.Url = "tel:" + f.number;
        break;
    }
    // Only item and address links keep a target window.
    if (f.choice == TLinkChoice::Item || f.choice == TLinkChoice::Address) value.Target = f.target;
    value.LinkExtra = Trimmed(f.memo);
    if (f.imode && f.accessKey != kNoAccessKey) value.LinkAccessKey = f.accessKey;
    return value;
}

void AddLinkSuggestion(TLinkSuggestions& lists, const commands::TLinkStyle& value) {
    // Item links and empty addresses are not offered; "mailto:a@b" adds "a@b" to the mails.
    if (value.ItemId > 0 || value.Url.empty()) return;
    if (StartsWith(value.Url, "mailto:")) AddOnce(lists.mails, value.Url.substr(7));
    else if (StartsWith(value.Url, "tel:")) AddOnce(lists.numbers, value.Url.substr(4));
    else AddOnce(lists.addresses, value.Url);
}

std::string PathOfFileAddress(const std::string& address) {
    if (!StartsWith(address, "file:")) return {};
    std::string rest = address.substr(5);
    // "file:///path" and "file://localhost/path" name the same file.
    if (StartsWith(rest, "//")) {
        // For "//localhost/a.html" the slash is found at index 11, which leaves "/a.html";
        // "//host" with no further slash leaves nothing.
        const size_t slash = rest.find('/', 2);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    return common::SjisToUtf8(rest);
}

std::string AddressOfChosenFile(const std::string& path) {
    std::string ext = common::ExtractFileExt(path);
    // Only ASCII letters are lowered, which is enough for ".URL" to match ".url".
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == ".url") return common::TIniFile(path).ReadString("InternetShortcut", "URL", "");
    return common::Utf8ToSjis("file://" + path);
}

}  // namespace project
