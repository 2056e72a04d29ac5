#pragma once
// One QApplication for all window tests of this program (offscreen).
#include <QApplication>

namespace testing_support {

inline QApplication& Application() {
    static int argc = 1;
    static char name[] = "test_shell_ui";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace testing_support
