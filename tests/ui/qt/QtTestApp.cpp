#include "ui/qt/QtTestApp.h"

#include <cstdlib>

namespace vd {

QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "vd-qt-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    return new QApplication(argc, argv);  // lives until the process ends
  }();
  return *app;
}

}  // namespace vd

// LeakSanitizer reads this in sanitizer builds: fontconfig's and D-Bus's
// process-wide caches, made inside Qt's set-up, are kept until exit on purpose.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
