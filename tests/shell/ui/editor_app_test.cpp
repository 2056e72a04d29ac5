/*
 * Drives TEditorApp::Start end to end against a registry file in a temporary folder and a scripted
 * questions service. One test reads the main window's caption to see which project opened, for
 * arguments, history and the AutoOpen option. The other installs a thumbnail loader to watch the
 * splash window during startup. The fixture swaps the services in and restores the old ones on
 * destruction.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/doubles/scripted_questions.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "qt_app.h"
#include "shell/startup.h"
#include "shell/ui/editor_app.h"
#include "shell/ui/form_dock.h"
#include "project/project.h"
#include "project/ui/form_list.h"
#include "shell/ui/form_main.h"
#include "shell/ui/form_splash.h"
#include "support/temp_dir.h"

namespace shell::ui {
namespace {

using testing_support::TempDir;

class EditorAppTest : public ::testing::Test {
protected:
    // dir is declared before registry, so it exists when the registry's file name is taken from
    // it; reordering the members would break this.
    EditorAppTest() : registry(dir.file("registry.ini")) {
        testing_support::Application();
        // Every app built here asks its questions of the scripted double; previous keeps what was
        // installed before, for the destructor.
        previous = platform::InstallServices({.questions = &questions});
    }
    ~EditorAppTest() override { platform::InstallServices(previous); }

    // Starts with `args` and answers the main window's caption.
    std::string StartWith(const QStringList& args) {
        // A fresh app for each call, so only what an earlier start wrote to the registry carries
        // over to the next.
        TEditorApp app(session, registry);
        app.Start(args);
        std::string caption = app.MainWindow()->windowTitle().toStdString();
        EXPECT_TRUE(app.MainWindow()->isVisible());
        EXPECT_TRUE(app.MainWindow()->ListWindow()->isVisible());
        EXPECT_FALSE(app.MainWindow()->DockWindow()->isVisible());
        return caption;
    }

    TempDir dir;
    platform::TScriptedQuestions questions;
    platform::TServices previous;
    platform::TRegistry registry;
    TNullProjectSession session;
};

TEST_F(EditorAppTest, StartProjectFromArgumentOrHistory) {
    const std::string older = dir.write("older.pgj", "");
    const std::string newest = dir.write("newest.pgj", "");
    const std::string given = dir.write("given.pgj", "");
    const std::string missing = dir.file("missing.pgj");
    {
        // The history is written through a second registry on the same file, in a block that ends
        // before any app starts.
        platform::TRegistry history(registry.Path());
        TProjectHistory(history).Add(older);
        TProjectHistory(history).Add(newest);
    }
    auto q = [](const std::string& s) { return QString::fromStdString(s); };

    EXPECT_EQ(StartWith({}), newest + " - Pagoreen");
    // A missing argument falls back to the newest history entry.
    EXPECT_EQ(StartWith({q(missing)}), newest + " - Pagoreen");
    // The caption shows the path with the "./" resolved away.
    EXPECT_EQ(StartWith({q(dir.file("./given.pgj"))}), given + " - Pagoreen");
    // The argument went first in the history.
    EXPECT_EQ(StartWith({}), given + " - Pagoreen");

    registry.WriteBool(kCommonKey, "AutoOpen", false);
    // With AutoOpen off and no usable argument nothing opens and the caption has no project path.
    EXPECT_EQ(StartWith({q(missing)}), "(無題) - Pagoreen");
    EXPECT_EQ(StartWith({q(newest)}), newest + " - Pagoreen");
    // The missing file was passed over without asking the user anything.
    EXPECT_TRUE(questions.Asked().empty());
}

// Collects every top-level splash window, so a test can check that exactly one exists during
// loading and none afterwards.
std::vector<TFormSplash*> Splashes() {
    std::vector<TFormSplash*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* splash = qobject_cast<TFormSplash*>(w)) found.push_back(splash);
    }
    return found;
}

// The thumbnail cache loads after all three windows exist, with its
// progress on the splash window, which goes before the windows show.
TEST_F(EditorAppTest, SplashShowsProgressWhileWindowsAreMade) {
    TEditorApp app(session, registry);
    std::vector<int> shown;
    bool windowsExisted = false;
    // Start calls the loader with a callback that moves the splash's progress; the loader records
    // what the splash shows after each step.
    app.SetThumbnailLoader([&](const std::function<void(int)>& progress) {
        windowsExisted = app.MainWindow() && app.MainWindow()->ListWindow() && app.MainWindow()->DockWindow();
        for (int position : {0, 40, 100}) {
            progress(position);
            std::vector<TFormSplash*> splashes = Splashes();
            // A failing ASSERT here only leaves the lambda, so the remaining positions are skipped
            // while the test goes on.
            ASSERT_EQ(splashes.size(), 1u);
            EXPECT_TRUE(splashes[0]->isVisible());
            shown.push_back(splashes[0]->Progress());
        }
    });
    app.Start({});
    EXPECT_TRUE(windowsExisted);
    EXPECT_EQ(shown, (std::vector<int>{0, 40, 100}));
    EXPECT_TRUE(Splashes().empty());
}

}  // namespace
}  // namespace shell::ui
