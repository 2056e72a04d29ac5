#pragma once
// The optional log file of an automatic run ("log.txt", setting "LogSave"):
// the profile, the permission list, then every trace line and every raw
// directory listing of the run. Rewritten for each run; it appears under
// its name complete when the run ends (a temporary file until then).
//
//   [Profile]Home
//   // IniFile
//   Local:/home/me/site
//   Host:ftp.example.jp
//   User:me
//   HomeDir:public_html
//   Permission0:/home/me/site/cgi-bin/=755
//   IgnorePerm=0
//   // Log
//   >> CWD public_html
//   == Dir
//   -rw-r--r--   1 me  users  1234 Jan 05 12:00 index.html
//   == Dir
#include <cstdio>
#include <string>
#include <vector>

namespace uploader {

class TPermList;

class TRunLog {
public:
    TRunLog() = default;
    ~TRunLog();
    TRunLog(const TRunLog&) = delete;
    TRunLog& operator=(const TRunLog&) = delete;

    // Starts the file with the profile lines. A write error shows
    // "ｴﾗｰ[1]"; every later error its own number; none stops the run.
    bool Open(const std::string& path, const std::string& profile, const std::string& local, const std::string& host,
              const std::string& user, const std::string& homeDir);
    void WritePermissions(const TPermList& perms, bool ignorePerm);  // "ｴﾗｰ[3]"
    void WriteTrace(const std::string& line);                       // "ｴﾗｰ[4]"
    void WriteListing(const std::vector<std::string>& lines);       // "ｴﾗｰ[5]"
    void Close();                                                   // "ｴﾗｰ[2]"
    bool IsOpen() const { return file_ != nullptr; }

private:
    bool WriteLines(const std::vector<std::string>& lines);
    static void Report(int step);

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string tempPath_;
};

}  // namespace uploader
