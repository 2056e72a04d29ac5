/*
 * Installs the paste commands' fragment builder, which reads a pasted file or typed HTML through
 * the import functions, with the control's page item, when found, as the owner.
 */
#include "html/html_fragments.h"

#include "commands/com_paste.h"
#include "html/html_import.h"
#include "project/item_factory.h"
#include "view/html_control.h"

namespace view {

void InstallHtmlFragments() {
    commands::SetFragmentBuilder(
        [](THtmlControl& control, const std::string& source, bool isFile, commands::TCbrdList& out) {
            project::TItemFactory* factory = control.Factory;
            // Without a factory, the owner is null too.
            project::TItem* owner = factory != nullptr ? factory->ItemById(control.PageItem) : nullptr;
            if (isFile)
                html::BuildRecordsFromFile(source, factory, owner, out);
            else
                html::BuildRecordsFromHtml(source, std::string(), factory, owner, out);
        });
}

}  // namespace view
