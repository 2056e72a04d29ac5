// pagoreen: the page editor and site manager.
#include <cstring>

#include "html/ui/page_preview.h"
#include "platform/browser_environment.h"
#include "platform/single_instance.h"
#include "shell/startup.h"
#include "shell/ui/editor_app.h"

int main(int argc, char** argv) {
    // Before anything can start the preview's browser; the copy that only
    // tries a browser (below) starts it the same way.
    platform::PrepareBrowserEnvironment();
    if (argc == 2 && std::strcmp(argv[1], html::ui::TPagePreview::kCheckArgument) == 0)
        return html::ui::TPagePreview::RunBrowserCheck(argc, argv);

    // A second copy ends before it opens any window, and does not disturb
    // the copy that runs.
    platform::TSingleInstance instance(shell::kSingleInstanceName);
    if (!instance.Acquired()) return 0;

    return shell::ui::RunEditorProgram(argc, argv);
}
