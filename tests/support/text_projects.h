#pragma once
// Old text-format projects of every page-layout step, written at test time
// by tests/fixtures/project/make_text_projects.py (independently of our
// writer), each with the record dump its page must give once read.
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The data versions the script writes, oldest first.
const std::vector<int>& TextProjectVersions();

// Runs the script into `folder`: text_<v>.pgj and text_<v>.dump for every
// version. False when the script failed.
bool MakeTextProjects(const std::string& folder);

// The expected dump lines of version `v`'s page (no line ends).
std::vector<std::string> ExpectedTextProjectDump(const std::string& folder, int version);

// First-generation projects (100-103), written at test time by
// tests/fixtures/project/make_old_projects.py from the old layout alone.
// False when the script failed.
bool MakeOldProjects(const std::string& folder);

// Expected results the script wrote beside them: the lines of
// old_<v>.items, and per page name the record lines of a ".records" file.
std::vector<std::string> Lines(const std::string& path);
std::vector<std::pair<std::string, std::vector<std::string>>> ExpectedPageRecords(const std::string& path);

}  // namespace testing_support
