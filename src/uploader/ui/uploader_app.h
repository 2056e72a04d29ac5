#pragma once
// The uploader's start-up once QApplication exists.
#include <QStringList>
#include <string>
#include <vector>

#include "uploader/startup.h"

namespace uploader::ui {

// Prepares the data folder, reads the command line and shows the first
// window; answers the program's exit code. With `batch` no question waits
// for an answer and the automatic window closes when its run ends; an
// automatic run then exits 0 only when it completed.
int RunUploader(const QStringList& args, bool batch);

// The whole windows' program: makes the application and the services of
// the platform, then runs the uploader on the command line.
int RunUploaderWindows(int argc, char** argv);

}  // namespace uploader::ui
