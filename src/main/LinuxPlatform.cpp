/*
 * Builds every Linux port inside one heap-held TPorts and hands out a TPlatform of plain pointers
 * into it. Ports built from other ports come after them: the loop after the clock, the shell and
 * the buses after the loop, the composite bus after hidraw and the emulators, input after the
 * desktop, and ink after the clock and loop. C++ builds members in declaration order and destroys
 * them in reverse, so moving a field above one it uses would hand it an unbuilt port.
 */
#include "main/LinuxPlatform.h"

// Qt before Xlib: Qt refuses to follow Xlib's macros (Status, Bool, ...).
#include "backends/linux/SteadyClock.h"
#include "ui/qt/QtEventLoop.h"
#include "ui/qt/QtInk.h"
#include "ui/qt/QtShell.h"

#include "backends/linux/CompositeHidBus.h"
#include "backends/linux/EmulatorBus.h"
#include "backends/linux/HidrawBus.h"
#include "backends/linux/LinuxDesktop.h"
#include "backends/linux/LinuxDeviceMemory.h"
#include "backends/linux/LinuxInput.h"
#include "backends/linux/LinuxLog.h"
#include "backends/linux/LinuxRecognizers.h"
#include "backends/linux/LinuxRegistry.h"
#include "backends/linux/LinuxSharedMemory.h"
#include "backends/linux/LinuxSingleInstance.h"
#include "backends/linux/LinuxSystem.h"
#include "backends/linux/LinuxText.h"
#include "backends/linux/UdevHidraw.h"

namespace vd {

// In the order they need each other; freed in reverse.
struct TLinuxPlatform::TPorts {
  LinuxLog log;
  SteadyClock clock;
  QtEventLoop loop{clock};
  QtShell shell{loop};
  LinuxSystem system;
  LinuxRegistry registry{LinuxRegistry::DefaultFolder()};
  LinuxText text;
  HidrawBus hidraw{loop, std::make_unique<UdevHidrawNodes>()};
  EmulatorBus emulators{loop};
  CompositeHidBus hid{{&hidraw, &emulators}};
  LinuxDeviceMemory memory;
  LinuxSharedMemory sharedMemory;
  LinuxSingleInstance singleInstance;
  LinuxDesktop desktop{loop};
  LinuxInput input{desktop.Monitors()};
  QtInk ink{clock, CreateLinuxRecognizers(loop)};
};

// ports_ is declared before platform_, so TPorts is fully built before the pointers below are
// taken into it.
TLinuxPlatform::TLinuxPlatform() : ports_(std::make_unique<TPorts>()) {
  TPorts& p = *ports_;
  platform_ = TPlatform{.clock = &p.clock,
                        .loop = &p.loop,
                        .hid = &p.hid,
                        .memory = &p.memory,
                        .input = &p.input,
                        .registry = &p.registry,
                        .sharedMemory = &p.sharedMemory,
                        .desktop = &p.desktop,
                        .singleInstance = &p.singleInstance,
                        .ink = &p.ink,
                        .shell = &p.shell,
                        .system = &p.system,
                        .text = &p.text,
                        .log = &p.log};
}

// Defaulted here, where TPorts is complete, because the unique_ptr's deleter needs its full type.
TLinuxPlatform::~TLinuxPlatform() = default;

}  // namespace vd
