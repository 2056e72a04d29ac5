#pragma once
// A small site for the upload image tests: one home whose output folder is
// a fresh folder, pages with a line of text, files with real sources, and
// scripted questions installed for the test.
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "common/codepage.h"
#include "common/convert.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "project/item_factory.h"
#include "project/items.h"
#include "records/cbrd.h"
#include "records/cbrd_list.h"
#include "support/temp_dir.h"

namespace publish_test {

inline std::string Sjis(const std::string& utf8) { return common::Utf8ToSjis(utf8); }

// A stored page body: a head and one line of text.
inline std::string BodyWithText(const std::string& utf8) {
    commands::TCbrdList list;
    list.Add(std::make_unique<commands::TCbrdHead>(&list));
    for (char16_t code : common::ToCodes(Sjis(utf8))) {
        auto r = std::make_unique<commands::TCbrdChar>(&list);
        r->Code = code;
        list.Add(std::move(r));
    }
    auto end = std::make_unique<commands::TCbrdReturn>(&list);
    end->BreakKind = 0;
    list.Add(std::move(end));
    return list.SaveToStream();
}

inline int64_t ModTimeNs(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

struct TServicesScope {
    platform::TScriptedQuestions questions;
    platform::TServices previous;
    TServicesScope() { previous = platform::InstallServices({&questions}); }
    ~TServicesScope() { platform::InstallServices(previous); }
};

class TSite {
public:
    testing_support::TempDir dir;  // out/ is the output folder, src/ holds sources
    project::TItemFactory factory;
    project::TItemHome* home = nullptr;

    TSite() {
        home = factory.NewHome();
        home->SetName("site");
        home->outputFolder = dir.file("out");
        std::filesystem::create_directories(home->outputFolder);
    }
    std::string Out(const std::string& relative) const { return dir.file("out/" + relative); }

    project::TItemPage* Page(const std::string& name, const std::string& text = "x", project::TItem* parent = nullptr) {
        project::TItemPage* page = factory.NewPage(parent ? parent : home);
        page->SetName(Sjis(name));
        page->body = BodyWithText(text);
        page->SetNeedsOutput(true);
        return page;
    }
    project::TItemFolder* Folder(const std::string& name, project::TItem* parent = nullptr) {
        project::TItemFolder* folder = factory.NewFolder(parent ? parent : home);
        folder->SetName(Sjis(name));
        return folder;
    }
    project::TItemFile* File(const std::string& name, const std::string& bytes, project::TItem* parent = nullptr) {
        project::TItemFile* file = factory.NewFile(parent ? parent : home);
        file->SetName(Sjis(name));
        file->SetSourcePathRaw(dir.write("src/" + name, bytes));
        return file;
    }
};

}  // namespace publish_test
