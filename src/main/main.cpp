// The program: the Linux back ends and the Qt host under the portable
// windows. It reads no arguments. When $VIDEDA_DOZAVOR_SCREENSHOT names a
// file, the panel is opened at start, a picture of it is saved there once it
// is drawn, and it is closed again (for a desktop with no one to look at it).

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/Application.h"
#include "main/LinuxPlatform.h"
#include "main/SessionEnd.h"
#include "platform/EventLoop.h"
#include "ui/qt/QtFormView.h"
#include "ui/qt/QtTrayView.h"

namespace {

constexpr char kScreenshotVariable[] = "VIDEDA_DOZAVOR_SCREENSHOT";
constexpr int kScreenshotDelayMs = 1500;  // the panel drawn and the tablet's state shown

}  // namespace

int main(int argc, char** argv) {
  using namespace vd;
  QApplication qtApp(argc, argv);
  QApplication::setApplicationName(TApplication::kTitle);
  QApplication::setQuitOnLastWindowClosed(false);

  const TLinuxPlatform ports;
  const TPlatform& platform = ports.Platform();
  EventLoop& loop = *platform.loop;

  TApplication app(platform);
  // From the start on: the creation handler keeps the loop running while it
  // waits for the tablet, and an end asked for meanwhile waits for it.
  TSessionEnd sessionEnd([&app, &loop] {
    if (app.MainWindow) {
      app.MainWindow->EndMessage();
    } else {
      loop.Quit();
    }
  });
  if (!app.Start()) return 0;
  TVidedaDozavorMain& mainWindow = *app.MainWindow;

  std::vector<std::unique_ptr<QtFormView>> views;
  QtFormView* panel = nullptr;
  for (TForm* form : app.Forms()) {
    views.push_back(std::make_unique<QtFormView>(*form));
    if (form == &mainWindow) panel = views.back().get();
  }
  QtTrayView tray(mainWindow.RzTrayIcon);

  if (const char* screenshot = std::getenv(kScreenshotVariable);
      screenshot != nullptr && *screenshot != '\0') {
    mainWindow.MenuShowClick();
    const std::string path = screenshot;
    QTimer::singleShot(kScreenshotDelayMs, panel, [panel, path, &mainWindow] {
      GrabToPng(*panel, path);
      mainWindow.Hide();
    });
  }

  app.Run();
  views.clear();
  return 0;
}
