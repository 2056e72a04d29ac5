#pragma once
// Old text-format projects of every page-layout step, written at test time
// by tests/fixtures/project/make_text_projects.py (independently of our
// writer), each with the record dump its page must give once read.
#include <string>
#include <vector>

namespace testing_support {

// The data versions the script writes, oldest first.
const std::vector<int>& TextProjectVersions();

// Runs the script into `folder`: text_<v>.pgj and text_<v>.dump for every
// version. False when the script failed.
bool MakeTextProjects(const std::string& folder);

// The expected dump lines of version `v`'s page (no line ends).
std::vector<std::string> ExpectedTextProjectDump(const std::string& folder, int version);

}  // namespace testing_support
