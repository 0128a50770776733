#pragma once
// The program from start to end: the Qt host, the Linux back ends and the
// portable windows with their views.

#include <functional>

namespace vd {

class TVidedaDozavorMain;
class QtFormView;

// Called once the windows and their views exist, before the loop runs.
using TProgramStart = std::function<void(TVidedaDozavorMain& mainWindow, QtFormView& panel)>;

// programPath: the executable's argv[0]. The program reads no arguments and
// hands none to Qt, so no option of the toolkit (-platform, -display,
// -session, ...) changes it. Returns the process's exit code.
int RunProgram(char* programPath, const TProgramStart& atStart = {});

}  // namespace vd
