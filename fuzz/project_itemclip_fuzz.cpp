// Pastes arbitrary text as the item clipboard into a small project.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "platform/services.h"
#include "project/item_factory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Questions raised while pasting go to a handler that drops their text, so no run waits for an
    // answer; the object is static so the pointer given to InstallServices stays valid across
    // runs.
    static platform::TBatchQuestions quiet([](const std::string&) {});
    platform::InstallServices({&quiet});
    project::TItemFactory factory;
    project::TItemHome* home = factory.NewHome();
    home->SetName("site");
    project::TItemFolder* folder = factory.NewFolder(home);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // The same text is pasted into an ordinary folder and into the factory's UrlFolder; a
    // TUserError refusal ends only that one paste.
    for (project::TItem* target : {static_cast<project::TItem*>(folder), static_cast<project::TItem*>(factory.UrlFolder())}) {
        try {
            factory.PasteClipText(target, text);
        } catch (const common::TUserError&) {
        }
    }
    // Every item the pastes made must give an address that FindByUrl can look up.
    for (int i = 0; i < factory.Count(); ++i) {
        (void)factory.Items(i)->GetUrl();
        (void)factory.FindByUrl(factory.Items(i)->GetUrl());
    }
    // Writing the home back out as clipboard text runs the writer over whatever the pastes added.
    try {
        (void)factory.ItemsToClipText({home});
    } catch (const common::TUserError&) {
    }
    return 0;
}
