#pragma once
// Shared by the file-list tests: one QApplication (offscreen), scripted
// questions, a memory clipboard and a recording shell for one test, and a
// small site to work on.
#include <QApplication>

#include "support/qt_application.h"
#include <string>

#include "common/convert.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/project.h"
#include "shell/settings.h"

namespace list_test {

inline QApplication& Application() { return testing_support::TestApplication(); }

struct TServicesScope {
    platform::TScriptedQuestions questions;
    platform::TMemoryClipboard clipboard;
    platform::TRecordingShell shell;
    platform::TServices previous;
    shell::TSettings savedSettings;

    TServicesScope() {
        Application();
        previous = platform::InstallServices({.questions = &questions, .clipboard = &clipboard, .shell = &shell});
        savedSettings = shell::Settings();
    }
    ~TServicesScope() {
        shell::Settings() = savedSettings;
        platform::InstallServices(previous);
    }
};

inline std::string Sjis(const std::string& utf8) { return common::Utf8ToSjis(utf8); }
inline std::string Utf8(const std::string& sjis) { return common::SjisToUtf8(sjis); }

// home "site" (http://www.example.jp/) with folder "docs" holding page
// "index.html" and folder "img"; the URL folder holds "link.html".
struct TSite {
    project::TProject project;
    project::TItemFactory& f = project.Factory();
    project::TItemHome* home = nullptr;
    project::TItemFolder* docs = nullptr;
    project::TItemFolder* img = nullptr;
    project::TItemPage* page = nullptr;
    project::TItemPage* link = nullptr;

    TSite() {
        home = f.NewHome();
        home->SetName("site");
        home->SetUrl("http://www.example.jp/");
        docs = f.NewFolder(home);
        docs->SetName("docs");
        img = f.NewFolder(home);
        img->SetName("img");
        page = f.NewPage(docs);
        page->SetName("index.html");
        link = f.NewPage(f.UrlFolder());
        link->SetName("link.html");
        link->SetUrl("http://other.example.jp/link.html");
        project.SetChanged(false);
    }
};

}  // namespace list_test
