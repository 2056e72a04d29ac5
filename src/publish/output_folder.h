#pragma once
// Whether a home's output folder may take its upload image: set, not a
// system folder, not the editor's own folder, and existing (created after
// asking). Every refusal is shown as a warning.
#include <string>

namespace platform {
class IQuestions;
}
namespace project {
class TItemHome;
}

namespace publish {

// `programFolder` is the editor's own folder; it and its "SamData" folder
// are refused. True when the image may be written.
bool CheckOutputFolder(const project::TItemHome& home, const std::string& programFolder,
                       platform::IQuestions& questions);

}  // namespace publish
