#pragma once
// The one QApplication of a window-test program (offscreen platform, set by
// the test main). It is made on first use and never destroyed: with
// QtWebEngine linked into the editor's windows, a QApplication torn down
// from an exit handler crashes in WebEngine's clean-up routines.
#include <QApplication>

namespace testing_support {

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "pagoreen-window-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace testing_support
