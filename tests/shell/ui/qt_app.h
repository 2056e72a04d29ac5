#pragma once
// One QApplication for all window tests of this program (offscreen).
#include <QApplication>

#include "support/qt_application.h"

namespace testing_support {

inline QApplication& Application() { return testing_support::TestApplication(); }

}  // namespace testing_support
