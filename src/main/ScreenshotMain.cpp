// videdadozavor-screenshot FILE: the program, which also opens its panel at
// start, saves a picture of it to FILE once it is drawn, and hides it again.
// For scripts/run on a desktop with no one to look at it; the program itself
// has no such hook.

#include <QTimer>
#include <cstdio>
#include <string>

#include "app/Main.h"
#include "main/Program.h"
#include "ui/qt/QtFormView.h"

namespace {
constexpr int kScreenshotDelayMs = 1500;  // the panel drawn and the tablet's state shown
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: videdadozavor-screenshot FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  return vd::RunProgram(argv[0], [&path](vd::TVidedaDozavorMain& mainWindow, vd::QtFormView& panel) {
    mainWindow.MenuShowClick();
    QTimer::singleShot(kScreenshotDelayMs, &panel, [&panel, path, &mainWindow] {
      vd::GrabToPng(panel, path);
      mainWindow.Hide();
    });
  });
}
