#pragma once
// The file list's "送る" targets. Windows kept shortcuts in the user's
// send-to folder; here the folder holds desktop entries (".desktop" files,
// copies of or links to those of the installed programs):
//
//   [Desktop Entry]
//   Type=Application
//   Name=GIMP
//   Name[ja]=GIMP 画像エディタ
//   Icon=gimp
//   Exec=gimp-2.10 %U
#include <string>
#include <vector>

namespace platform {

struct TSendToTarget {
    std::string name;  // UTF-8, the Japanese name when the entry has one
    std::string icon;  // icon name or path; may be empty
    std::string exec;  // the entry's command line
};

// $XDG_DATA_HOME/Ostrivane/Pagoreen/SendTo/
std::string SendToFolder();

// The applications of the folder sorted by name; hidden entries, other
// types and entries without a command are left out.
std::vector<TSendToTarget> ListSendToTargets(const std::string& folder);

// The programs to start for `files`, each as its argument list (program
// first): the command line split as desktop entries quote it, "%F" and "%U"
// taking every file, "%f" and "%u" one file a start, the other field codes
// dropped; a command without a file code gets the files at its end. None
// for an empty or malformed command line.
std::vector<std::vector<std::string>> SendToCommands(const std::string& exec, const std::vector<std::string>& files);

}  // namespace platform
