#pragma once
// Shared by the page-window and dock-window tests: one QApplication
// (offscreen), scripted questions, a memory clipboard and a recording shell,
// the command layer, and a small site whose pages are built from records.
#include <QApplication>
#include <memory>
#include <string>

#include "commands/command_layer.h"
#include "common/convert.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "records/cbrd_list.h"
#include "shell/settings.h"
#include "site/links.h"
#include "support/qt_application.h"

namespace page_test {

struct TServicesScope {
    platform::TScriptedQuestions questions;
    platform::TMemoryClipboard clipboard;
    platform::TRecordingShell shell;
    platform::TServices previous;
    shell::TSettings savedSettings;

    TServicesScope() {
        testing_support::TestApplication();
        commands::InstallCommands();
        previous = platform::InstallServices({.questions = &questions, .clipboard = &clipboard, .shell = &shell});
        savedSettings = shell::Settings();
    }
    ~TServicesScope() {
        shell::Settings() = savedSettings;
        platform::InstallServices(previous);
    }
};

// Records of a stored page, appended in order.
class TBody {
public:
    TBody() { list_.Add(std::make_unique<commands::TCbrdHead>(&list_)); }
    commands::TCbrdHead& Head() { return static_cast<commands::TCbrdHead&>(*list_.Items(0)); }
    // ASCII text, each character with `link`.
    TBody& Text(const std::string& ascii, const commands::TLinkStyle& link = {}) {
        for (char c : ascii) {
            auto r = std::make_unique<commands::TCbrdChar>(&list_);
            r->Code = static_cast<uint8_t>(c);
            r->SetLink(link);
            list_.Add(std::move(r));
        }
        return *this;
    }
    TBody& Mark(const std::string& name) {
        auto r = std::make_unique<commands::TCbrdMark>(&list_);
        r->Name = name;
        list_.Add(std::move(r));
        return *this;
    }
    // A paragraph end (kind 1) or the end of the page (kind 0).
    TBody& End(int kind = 0) {
        auto r = std::make_unique<commands::TCbrdReturn>(&list_);
        r->BreakKind = static_cast<uint8_t>(kind);
        list_.Add(std::move(r));
        return *this;
    }
    std::string Stream() const { return list_.SaveToStream(); }

private:
    commands::TCbrdList list_;
};

inline commands::TLinkStyle ItemLink(int32_t id, const std::string& anchor = {}) {
    commands::TLinkStyle l;
    l.ItemId = id;
    l.Anchor = anchor;
    return l;
}

// Plain text without the line end the page's last row gives it.
inline std::string WithoutLastLineEnd(std::string text) {
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
    return text;
}

// The plain text of a stored page body.
inline std::string StoredText(const project::TItemPage& page) {
    commands::TCbrdList list(page.Id());
    list.LoadFromStream(page.body);
    return WithoutLastLineEnd(common::SjisToUtf8(list.PlainText()));
}

// Links of the stored characters, one per run of equal links.
inline std::vector<commands::TLinkStyle> StoredLinks(const project::TItemPage& page) {
    commands::TCbrdList records(page.Id());
    records.LoadFromStream(page.body);
    std::vector<commands::TLinkStyle> links;
    for (int i = 0; i < records.Count(); ++i) {
        auto* c = dynamic_cast<commands::TCbrdChar*>(records.Items(i));
        if (c && (links.empty() || !(links.back() == c->Link()))) links.push_back(c->Link());
    }
    return links;
}

// Home "site" (http://www.example.jp/) holding "index.html" (text "abc"
// linking to "next.html#sec" as "x") and "next.html" (text "next", the
// mark "sec", text "end").
struct TSite {
    project::TItemFactory factory;
    project::TOpenPages openPages;
    project::TItemHome* home = nullptr;
    project::TItemPage* index = nullptr;
    project::TItemPage* next = nullptr;

    TSite() {
        home = factory.NewHome();
        home->SetName("site");
        home->SetUrl("http://www.example.jp/");
        index = NewPage("index.html");
        next = NewPage("next.html");
        index->body = TBody().Text("abc").Text("x", ItemLink(next->Id(), "sec")).End().Stream();
        next->body = TBody().Text("next").End(1).Mark("sec").Text("end").End().Stream();
    }
    project::TItemPage* NewPage(const std::string& name) {
        project::TItemPage* page = factory.NewPage(home);
        page->SetName(name);
        return page;
    }
};

}  // namespace page_test
