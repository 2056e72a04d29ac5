// One automatic update from the command line, as the automatic window runs
// it but without a window: questions take their safe answers, no progress
// dialog, and the measured clock offset is written back to the profile.
//
//   bench_mirror_run SETTINGS_FILE PROFILE RECORD_FOLDER
//
// Prints "ok=<0|1> commands=<FTP commands sent> uploaded=<files> deleted=<entries>".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "uploader/item_manager.h"
#include "uploader/loglist.h"
#include "uploader/vtftp.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SETTINGS_FILE PROFILE RECORD_FOLDER\n", argv[0]);
        return 2;
    }
    uploader::TVtFtp ftp;
    ftp.IsJapan = true;
    ftp.Timeout = 50;
    long commands = 0;
    // MIRROR_TRACE=1 writes every trace line with its time to standard error.
    const bool trace = std::getenv("MIRROR_TRACE") != nullptr;
    const auto start = std::chrono::steady_clock::now();
    ftp.OnDisplay = [&](uploader::TVtFtp&, const std::string& line) {
        if (line.rfind(">> ", 0) == 0) ++commands;
        if (trace) {
            const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
            std::fprintf(stderr, "%9.2f %s\n", ms.count(), line.c_str());
        }
    };
    uploader::TLogList record(argv[3]);
    uploader::TItemManager manager(argv[2], argv[1], ftp, record);
    if (!manager.Ready()) return 2;
    long uploaded = 0, deleted = 0;
    manager.LogLines = [&](const std::string& line) {
        if (line.ends_with("をｱｯﾌﾟﾛｰﾄﾞ")) ++uploaded;
        if (line.ends_with("を削除")) ++deleted;
    };
    const bool ok = manager.Run();
    if (ok) manager.SaveMeasuredOffset();
    ftp.Disconnect();
    std::printf("ok=%d commands=%ld uploaded=%ld deleted=%ld\n", ok ? 1 : 0, commands, uploaded, deleted);
    return ok ? 0 : 1;
}
