#include "main/Program.h"

#include <QApplication>
#include <memory>
#include <vector>

#include "app/Application.h"
#include "main/LinuxPlatform.h"
#include "main/SessionEnd.h"
#include "platform/EventLoop.h"
#include "ui/qt/QtFormView.h"
#include "ui/qt/QtTrayView.h"

namespace vd {

int RunProgram(char* programPath, const TProgramStart& atStart) {
  // Qt keeps a reference to the count for the application's life.
  int qtArgc = 1;
  char* qtArgv[] = {programPath, nullptr};
  QApplication qtApp(qtArgc, qtArgv);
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
  if (atStart) atStart(mainWindow, *panel);

  app.Run();
  views.clear();
  return 0;
}

}  // namespace vd
