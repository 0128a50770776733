#pragma once
// hidraw nodes as udev and sysfs describe them, and the udev monitor that
// tells when hidraw nodes come and go.

#include <vector>

#include "backends/linux/HidrawNode.h"

struct udev;
struct udev_monitor;

namespace vd {

// Every hidraw node present now, in the order of their names.
std::vector<THidrawFacts> ListHidrawNodes(udev& context);

// A monitor of the hidraw subsystem, receiving; null when udev can't give one.
udev_monitor* MonitorHidraw(udev& context);

}  // namespace vd
