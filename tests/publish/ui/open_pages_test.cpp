// Pages open in the editor while the upload image is written: the dialog
// and the automatic output write what the editor shows, not the stored
// body, and the editor keeps its state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/doubles/fixed_canvas.h"
#include "platform/shell.h"
#include "publish/publish_fixture.h"
#include "publish/ui/form_ftp.h"
#include "publish/ui/publish_commands.h"
#include "site/links.h"
#include "support/qt_application.h"
#include "view/html_control.h"

namespace {

using publish_test::BodyWithText;

// Reads the whole file as raw bytes, with no line-end translation.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class OpenPagesOutput : public ::testing::Test {
public:  // the route table reaches the site
    OpenPagesOutput() {
        testing_support::TestApplication();
        settings.programFolder = "/nowhere/";
        publish::ui::TFormFtp::RememberedChoice() = 0;
    }
    publish_test::TServicesScope services;
    publish_test::TSite site;
    publish::TImageSettings settings;
    project::TOpenPages open;
    // Members are built in declaration order, so site and open exist before links takes them.
    project::TLinkMaintenance links{site.factory, &open};
    platform::TFixedMetrics metrics;
    std::vector<std::unique_ptr<view::THtmlControl>> controls;

    // Opens the page in an editor control and leaves `text` in it unsaved,
    // with the marks an edit leaves (changed, needs output).
    view::THtmlControl& OpenEdited(project::TItemPage& page, const std::string& text) {
        auto control = std::make_unique<view::THtmlControl>(metrics);
        control->Factory = &site.factory;
        // The edited text is put in as the body only while LoadPage runs, then the stored body is
        // restored, so the page and the editor differ just as they do after an unsaved edit.
        const std::string stored = page.body;
        page.body = BodyWithText(text);
        control->LoadPage(page.Id());
        page.body = stored;
        control->PageChanged = true;
        page.SetNeedsOutput(true);
        // Registered by page id so both output routes can find the editor; TearDown unregisters
        // each control before the controls are destroyed.
        open.Register(page.Id(), control.get());
        controls.push_back(std::move(control));
        return *controls.back();
    }
    void TearDown() override {
        for (auto& control : controls) open.Unregister(control->PageItem);
    }
};

struct TRoute {
    const char* name;
    std::function<bool(OpenPagesOutput&, project::TItemFactory&, project::TItemHome&,
                       const publish::TImageSettings&)>
        run;
};

// Both output routes go through the same checks, and each returns whether its run succeeded.
const TRoute kRoutes[] = {
    {"dialog",
     [](OpenPagesOutput&, project::TItemFactory& factory, project::TItemHome&, const publish::TImageSettings& s) {
         publish::ui::TFormFtp dialog(factory, s);
         return dialog.btnOutputClick();
     }},
    {"automatic update",
     [](OpenPagesOutput& test, project::TItemFactory& factory, project::TItemHome& home,
        const publish::TImageSettings& s) {
         platform::TRecordingShell shell;
         // The shell is replaced by a recorder only for this route and restored before the route
         // returns.
         platform::TServices previous = platform::InstallServices({nullptr, nullptr, &shell});
         publish::TUploaderStart start;
         start.image = s;
         start.autoFtp = true;
         start.program = test.site.dir.write("bin/skyferry", "#!/bin/sh\n");
         start.settingsPath = test.site.dir.file("cfg/Skyferry.ini");
         const bool started = publish::ui::RunAutoUpdateWithStatus(start, factory, home, {});
         platform::InstallServices(previous);
         return started;
     }},
};

TEST_F(OpenPagesOutput, AnOpenPageGoesOutAsTheEditorShowsIt) {
    project::TItemPage* edited = site.Page("index.html", "stored");
    project::TItemPage* untouched = site.Page("other.html", "kept");
    for (const TRoute& route : kRoutes) {
        SCOPED_TRACE(route.name);
        std::filesystem::remove(site.Out("index.html"));
        std::filesystem::remove(site.Out("other.html"));
        // Each route starts with no open editors and a body reset to "stored", because the
        // previous route wrote the editor's content into the body.
        for (auto& control : controls) open.Unregister(control->PageItem);
        controls.clear();
        edited->body = BodyWithText("stored");
        view::THtmlControl& editor = OpenEdited(*edited, "edited");
        // Open but not changed: its stored body is what goes out.
        view::THtmlControl& viewer = OpenEdited(*untouched, "not stored");
        // Cleared after opening, so this page counts as open but unchanged.
        viewer.PageChanged = false;
        // The caret is placed at offset 3 to check that the output leaves it there.
        editor.SetCurrent(editor.GlyphAtOffset(3));

        EXPECT_TRUE(route.run(*this, site.factory, *site.home, settings));
        const std::string html = ReadFile(site.Out("index.html"));
        EXPECT_NE(html.find("edited"), std::string::npos) << html;
        EXPECT_EQ(html.find("stored"), std::string::npos) << html;
        const std::string other = ReadFile(site.Out("other.html"));
        EXPECT_NE(other.find("kept"), std::string::npos) << other;
        EXPECT_FALSE(edited->GetNeedsOutput());
        // The editor is left as it was: still changed, caret in place.
        EXPECT_TRUE(editor.PageChanged);
        EXPECT_EQ(editor.DocumentOffset(editor.Current), 3);
        // The stored body now equals the editor's content, which is why the loop resets it for the
        // next route.
        EXPECT_EQ(edited->body, editor.SaveToStream());
    }
}

TEST_F(OpenPagesOutput, AFramePanelIsNeverWrittenBack) {
    project::TItemPage* page = site.Page("frame.html", "stored");
    view::THtmlControl& panel = OpenEdited(*page, "panel");
    // For a frame panel, the page's body and its output keep the stored text even though the panel
    // shows other text.
    panel.FrameContent = true;
    const std::string stored = page->body;
    publish::ui::TFormFtp dialog(site.factory, settings);
    EXPECT_TRUE(dialog.btnOutputClick());
    EXPECT_EQ(page->body, stored);
    EXPECT_NE(ReadFile(site.Out("frame.html")).find("stored"), std::string::npos);
}

}  // namespace
