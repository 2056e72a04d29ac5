#pragma once
// Pasting an HTML file (command 36) and typed HTML (command 37) read their
// content the way import does: the tag reader and the record builder, with
// the page being edited as the owner of the files they refer to.
namespace view {

// Installs the builder the paste commands use; the editor calls it at start.
void InstallHtmlFragments();

}  // namespace view
