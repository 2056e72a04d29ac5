#pragma once
// A home's connection settings written as a host profile of the uploader's
// settings file "Skyferry.ini" (CP932, "/" separators, folders ending in
// "/"), in the form the uploader reads:
//
//   [Common]
//   Ascii=.txt,.htm,.html
//   Latitude=5
//   [MyHome]
//   Host=ftp.example.jp
//   User=me
//   Pass=secret
//   Dir=public_html
//   Port=21
//   Over=3
//   Delete=1
//   Local=/home/me/site/
//   Perm0=/home/me/site/cgi-bin/,755
//   Perm1=/home/me/site/cgi-bin/count.cgi,705
//   Ignore=drafts/;old.html
#include <string>
#include <vector>

namespace common {
class TIniDocument;
}
namespace project {
class TItemHome;
}

namespace publish {

inline constexpr const char* kUploaderSettingsName = "Skyferry.ini";
// The file holds the password in the clear.
inline constexpr unsigned kUploaderSettingsMode = 0600;

struct TProfileCommon {
    std::vector<std::string> asciiExtensions;  // CP932, ".txt" ...
    int latitude = 5;                          // minutes ("FTPmin")
};

// Writes the profile into `doc`. Throws TUserError when the output folder
// or a permission path has no CP932 form (nothing is written then).
void WriteProfile(common::TIniDocument& doc, const project::TItemHome& home, const TProfileCommon& common);

// The same into the settings file at `path` under one lock and one rename
// (created with mode 0600). Throws TUserError when it cannot be written.
void WriteProfileFile(const std::string& path, const project::TItemHome& home, const TProfileCommon& common);

// The uploader's settings file: its data folder followed by "Skyferry.ini".
std::string UploaderSettingsPath();

}  // namespace publish
