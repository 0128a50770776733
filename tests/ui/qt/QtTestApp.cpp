#include "ui/qt/QtTestApp.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/XServer.h"

namespace vd {

QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "vd-qt-tests";
  static char* argv[] = {name, nullptr};
  // The server ends with the process; the application is never destroyed, so
  // Qt keeps its connection to the end.
  static TXServer server;
  static QApplication* app = [] {
    if (server.Started()) {
      setenv("DISPLAY", server.Name().c_str(), 1);
    } else {
      if (XServerRequired()) ADD_FAILURE() << "Xvfb did not start";
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace vd

// LeakSanitizer reads this in sanitizer builds: fontconfig's and D-Bus's
// process-wide caches, made inside Qt's set-up, are kept until exit on purpose.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
