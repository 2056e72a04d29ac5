#pragma once
// What the link dialog "ﾘﾝｸ" decides, apart from its widgets: the choice it
// starts with for a link value, and the value its OK builds from what the
// user filled in (or the warning that keeps it open).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/cbrd.h"

namespace project {

// Choices of "ﾘﾝｸ先の種類(&G)"; Phone only in i-mode.
enum class TLinkChoice : int { None = 0, Item = 1, Address = 2, Mail = 3, Phone = 4 };

inline constexpr const char* kNoAccessKey = "なし";
inline constexpr const char* kPickItem = "ｱｲﾃﾑを指定してください";
inline constexpr const char* kPickAddress = "URLを指定してください";
inline constexpr const char* kEnterMail = "ﾒｰﾙｱﾄﾞﾚｽを入力してください";
inline constexpr const char* kEnterPhone = "電話番号を入力してください";

// The dialog's fields (CP932 texts, as the value stores them).
struct TLinkFields {
    TLinkChoice choice = TLinkChoice::None;
    int32_t itemId = 0;          // the selected tree node's item; 0 none
    bool itemSelectable = false; // neither the URL folder nor a folder of the URL tree
    bool markShown = false;      // the mark panel shows (an item page selected)
    std::string mark, address, mail, number, target, memo;
    std::string accessKey = kNoAccessKey;
    bool imode = false;
};

// The fields a dialog starts with for `value`; `itemFound` tells whether
// the item tree holds the link's item.
TLinkFields InitialLinkFields(const commands::TLinkStyle& value, bool itemFound, bool imode);

// The value OK builds; nullopt with `warning` set when a needed field is
// empty (the dialog stays open).
std::optional<commands::TLinkStyle> BuildLinkValue(const TLinkFields& fields, std::string& warning);

// Direct addresses of link values offered as suggestions, each once, in
// three lists: addresses, mail addresses ("mailto:" cut) and numbers
// ("tel:" cut).
struct TLinkSuggestions {
    std::vector<std::string> addresses, mails, numbers;
};
void AddLinkSuggestion(TLinkSuggestions& lists, const commands::TLinkStyle& value);

// "取込(&C)..." of the link dialog. Addresses are CP932, paths UTF-8.
// The local file a "file:" address names ("file:///home/u/a.html" gives
// "/home/u/a.html"); empty for any other address.
std::string PathOfFileAddress(const std::string& address);
// The address a chosen file gives: an Internet shortcut (".url", any case)
// its "URL" of section "InternetShortcut" (empty when it has none), any
// other file "file://" followed by its path.
std::string AddressOfChosenFile(const std::string& path);

}  // namespace project
