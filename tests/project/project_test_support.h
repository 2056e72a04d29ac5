#pragma once
// Shared by the project tests: scripted questions, an in-memory clipboard
// and a fixed clock installed for one test, and a recording view.
#include <string>
#include <vector>

#include "common/convert.h"
#include "platform/doubles/scripted_questions.h"
#include "platform/services.h"
#include "project/item_factory.h"

namespace project_test {

struct TServicesScope {
    platform::TScriptedQuestions questions;
    platform::TMemoryClipboard clipboard;
    platform::TManualClock clock;
    platform::TServices previous;

    TServicesScope() {
        clock.now = 1700000000;  // 2023-11-14
        previous = platform::InstallServices({&questions, &clipboard, nullptr, &clock});
    }
    ~TServicesScope() { platform::InstallServices(previous); }
};

// Records what the view was told, one line per call: "+name", "-name",
// "~name", ">name".
class TRecordingView : public project::IItemObserver {
public:
    void ItemAdded(project::TItem& item) override { log.push_back("+" + Name(item)); }
    void ItemRemoving(project::TItem& item) override { log.push_back("-" + Name(item)); }
    void ItemChanged(project::TItem& item) override { log.push_back("~" + Name(item)); }
    void ItemMoved(project::TItem& item, project::TItem*) override { log.push_back(">" + Name(item)); }
    std::vector<std::string> log;

private:
    static std::string Name(project::TItem& item) { return common::SjisToUtf8(item.Name()); }
};

inline std::string Sjis(const std::string& utf8) { return common::Utf8ToSjis(utf8); }
inline std::string Utf8(const std::string& sjis) { return common::SjisToUtf8(sjis); }

// Finds an item by its (UTF-8) name; null when none.
inline project::TItem* Named(project::TItemFactory& f, const std::string& utf8Name) {
    std::string name = Sjis(utf8Name);
    for (int i = 0; i < f.Count(); ++i) {
        if (f.Items(i)->Name() == name) return f.Items(i);
    }
    return nullptr;
}

}  // namespace project_test
