#pragma once
// What the uploader does before it reads its command line, with or without
// windows.
#include <string>
#include <vector>

namespace uploader {

// Brings the files of an older installation into the data folder: every
// transfer record (".log") of the program's folder that the data folder
// lacks. Existing files are never overwritten. Answers the names copied.
std::vector<std::string> BringOldFiles(const std::string& programFolder, const std::string& dataFolder);

// Creates the data folder (private to the user) and brings old files over;
// answers the data folder (with a trailing "/"). Problems go to stderr.
std::string PrepareDataFolder();

}  // namespace uploader
