// The whole portable program linked into one 32-bit Windows executable, so
// that a function declared but defined nowhere fails the cross build instead
// of the first Windows back end. Run, it starts the program on the sim ports
// with a virtual tablet attached, lets a second of virtual time pass and ends.

#include "app/Application.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimDesktop.h"
#include "backends/sim/SimEventLoop.h"
#include "backends/sim/SimHidBus.h"
#include "backends/sim/SimInput.h"
#include "backends/sim/SimRegistry.h"
#include "backends/sim/SimSharedMemory.h"
#include "backends/sim/SimShell.h"
#include "backends/sim/SimSingleInstance.h"
#include "backends/sim/SimSystem.h"
#include "backends/sim/SimText.h"
#include "emulator/VirtualTablet.h"

#include <memory>

int main() {
  using namespace vd;
  SimClock clock;
  SimEventLoop loop{clock};
  TVirtualTablet tablet{clock};
  SimHidBus bus{loop};
  bus.Attach(tablet);
  SimDesktop desktop{loop};
  SimInput input;
  SimRegistry registry;
  SimSharedMemory sharedMemory;
  SimShell shell;
  SimSingleInstance singleInstance{std::make_shared<SimSingleInstance::TSession>()};
  SimSystem system;
  SimText text;
  const TPlatform platform{.clock = &clock,
                           .loop = &loop,
                           .hid = &bus,
                           .input = &input,
                           .registry = &registry,
                           .sharedMemory = &sharedMemory,
                           .desktop = &desktop,
                           .singleInstance = &singleInstance,
                           .shell = &shell,
                           .system = &system,
                           .text = &text};
  TApplication app(platform);
  if (!app.Start()) return 1;
  loop.AdvanceBy(1000);
  return app.MainWindow->CreateDone ? 0 : 1;
}
