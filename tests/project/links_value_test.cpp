// The link dialog's decisions: the choice it starts with and the value its
// OK builds, with the warnings that keep it open.
#include <gtest/gtest.h>

#include <fstream>

#include "common/convert.h"
#include "project/links_value.h"
#include "support/temp_dir.h"

using namespace project;

namespace {

// Builds a link value with a fixed target and extra, so the tests can see these carried through to
// the dialog fields.
commands::TLinkStyle Value(int32_t id, const std::string& url, const std::string& anchor = {}) {
    commands::TLinkStyle v;
    v.ItemId = id;
    v.Url = url;
    v.Anchor = anchor;
    v.Target = "_top";
    v.LinkExtra = "class=\"x\"";
    return v;
}

TEST(LinkFields, TheStartingChoiceFollowsTheValue) {
    struct TCase {
        commands::TLinkStyle value;
        bool itemFound, imode;
        TLinkChoice choice;
        std::string address, mail, number;
    } cases[] = {
        {Value(7, ""), true, false, TLinkChoice::Item, "", "", ""},
        {Value(0, ""), false, false, TLinkChoice::Item, "", "", ""},  // no link: pick an item
        {Value(7, ""), false, false, TLinkChoice::Item, "", "", ""},  // no address to fall back on
        {Value(0, "http://a.example/"), false, false, TLinkChoice::Address, "http://a.example/", "", ""},
        {Value(0, "mailto:me@a.example"), false, false, TLinkChoice::Mail, "", "me@a.example", ""},
        {Value(0, "tel:0120"), false, true, TLinkChoice::Phone, "", "", "0120"},
        {Value(0, "tel:0120"), false, false, TLinkChoice::Address, "tel:0120", "", ""},
    };
    // A found item gives Item. Otherwise the URL's prefix decides: "mailto:" gives Mail with the
    // prefix stripped, and "tel:" gives Phone only in i-mode, else Address with the whole text.
    // With no URL, the choice stays Item even when an id is set.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.value.Url);
        TLinkFields f = InitialLinkFields(c.value, c.itemFound, c.imode);
        EXPECT_EQ(f.choice, c.choice);
        EXPECT_EQ(f.address, c.address);
        EXPECT_EQ(f.mail, c.mail);
        EXPECT_EQ(f.number, c.number);
        EXPECT_EQ(f.target, "_top");
        // The access key starts unset whatever the value holds.
        EXPECT_EQ(f.accessKey, kNoAccessKey);
    }
}

TEST(LinkFields, OkBuildsTheValueOrNamesWhatIsMissing) {
    // Every field is filled, so each case shows which fields its choice reads. The tweak blanks
    // one field to provoke the warning.
    TLinkFields base;
    base.itemId = 12;
    base.itemSelectable = true;
    base.markShown = true;
    base.mark = "#sec";
    base.address = "http://a.example/";
    base.mail = "me@a.example";
    base.number = "0120";
    base.target = "_blank";
    // The memo has leading spaces and a trailing CRLF; the built LinkExtra is checked trimmed.
    base.memo = "  class=\"x\"\r\n";
    struct TCase {
        TLinkChoice choice;
        void (*tweak)(TLinkFields&);
        std::string warning;  // empty: a value is built
        int32_t id;
        std::string url, anchor, target;
    } cases[] = {
        {TLinkChoice::Item, [](TLinkFields&) {}, "", 12, "", "sec", "_blank"},
        {TLinkChoice::Item, [](TLinkFields& f) { f.markShown = false; }, "", 12, "", "", "_blank"},
        {TLinkChoice::Item, [](TLinkFields& f) { f.itemSelectable = false; }, kPickItem, 0, "", "", ""},
        {TLinkChoice::Address, [](TLinkFields&) {}, "", 0, "http://a.example/", "", "_blank"},
        {TLinkChoice::Address, [](TLinkFields& f) { f.address.clear(); }, kPickAddress, 0, "", "", ""},
        {TLinkChoice::Mail, [](TLinkFields&) {}, "", 0, "mailto:me@a.example", "", ""},
        {TLinkChoice::Mail, [](TLinkFields& f) { f.mail.clear(); }, kEnterMail, 0, "", "", ""},
        {TLinkChoice::Phone, [](TLinkFields&) {}, "", 0, "tel:0120", "", ""},
        {TLinkChoice::Phone, [](TLinkFields& f) { f.number.clear(); }, kEnterPhone, 0, "", "", ""},
    };
    for (const TCase& c : cases) {
        TLinkFields f = base;
        f.choice = c.choice;
        c.tweak(f);
        std::string warning;
        std::optional<commands::TLinkStyle> v = BuildLinkValue(f, warning);
        SCOPED_TRACE(static_cast<int>(c.choice));
        EXPECT_EQ(warning, c.warning);
        // A warning is set exactly when BuildLinkValue returns no value. For Item, the "#sec" mark
        // gives the anchor "sec", and Mail and Phone leave the target empty.
        ASSERT_EQ(v.has_value(), c.warning.empty());
        if (!v) continue;
        EXPECT_EQ(v->ItemId, c.id);
        EXPECT_EQ(v->Url, c.url);
        EXPECT_EQ(v->Anchor, c.anchor);
        EXPECT_EQ(v->Target, c.target);
        EXPECT_EQ(v->LinkExtra, "class=\"x\"");
        EXPECT_EQ(v->LinkAccessKey, "");
    }
    // "ﾘﾝｸしない" is the empty link whatever else was filled in.
    TLinkFields none = base;
    std::string warning;
    EXPECT_EQ(BuildLinkValue(none, warning), commands::TLinkStyle());
    // The access key counts only where its box is enabled (i-mode).
    TLinkFields keyed = base;
    keyed.choice = TLinkChoice::Address;
    keyed.accessKey = "5";
    EXPECT_EQ(BuildLinkValue(keyed, warning)->LinkAccessKey, "");
    keyed.imode = true;
    EXPECT_EQ(BuildLinkValue(keyed, warning)->LinkAccessKey, "5");
}

TEST(LinkFields, SuggestionsSplitAddressesByTheirPrefixOnceEach) {
    TLinkSuggestions s;
    for (const char* url : {"http://a.example/", "mailto:me@a.example", "tel:0120", "http://a.example/", ""}) {
        AddLinkSuggestion(s, Value(0, url));
    }
    // A value with only an item id adds no suggestion.
    AddLinkSuggestion(s, Value(3, ""));
    EXPECT_EQ(s.addresses, std::vector<std::string>{"http://a.example/"});
    EXPECT_EQ(s.mails, std::vector<std::string>{"me@a.example"});
    EXPECT_EQ(s.numbers, std::vector<std::string>{"0120"});
}

TEST(LinkImport, FileAddressesAndChosenFiles) {
    struct TCase {
        const char* address;
        std::string path;
    } cases[] = {
        {"file:///home/u/site/a.html", "/home/u/site/a.html"},
        {"file://localhost/home/u/a b.html", "/home/u/a b.html"},
        {"file:/tmp/x.gif", "/tmp/x.gif"},
        {"http://example.jp/a.html", ""},
        {"mailto:a@example.jp", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(PathOfFileAddress(c.address), c.path) << c.address;
    // Japanese names: the address is CP932, the path UTF-8, both ways.
    const std::string japanese = "/home/u/日本語.html";
    // The conversion must round-trip, so a Japanese path comes back unchanged.
    EXPECT_EQ(PathOfFileAddress(AddressOfChosenFile(japanese)), japanese);
    EXPECT_EQ(AddressOfChosenFile("/home/u/a.gif"), "file:///home/u/a.gif");

    testing_support::TempDir dir;
    const std::string shortcut = dir.file("Site.URL");
    std::ofstream(shortcut) << "[InternetShortcut]\r\nURL=http://example.jp/page.html\r\n";
    // Site.URL, with an uppercase extension, is read as a shortcut, and its URL line is returned.
    EXPECT_EQ(AddressOfChosenFile(shortcut), "http://example.jp/page.html");
    const std::string empty = dir.file("none.url");
    std::ofstream(empty) << "[Other]\r\nURL=x\r\n";
    // A .url file without an [InternetShortcut] section yields "".
    EXPECT_EQ(AddressOfChosenFile(empty), "");
}

}  // namespace
