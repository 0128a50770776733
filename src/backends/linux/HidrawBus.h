#pragma once
// The hidraw nodes of the machine as HID interfaces in the Windows form (see
// HidrawNode.h). Which nodes exist comes from a THidrawNodes source: udev on
// a running system. A watcher thread waits on the source's change descriptor
// and posts device-change code 7.
//
// A node appears to the kernel before udev has set it up: until then it may
// be root-only, so opening it fails. Only nodes that udev has initialised are
// listed.
//
// hidraw and libudev directly, not hidapi: the bus needs the report
// descriptor's top-level collections (for "&colMM" paths, per-collection
// report lengths and reads) and the USB interface number and bcdDevice, all
// of which come from sysfs anyway; what is left (open, one ioctl, poll and
// read) is a few lines, and a second library would add nothing but a layer.

#include <memory>
#include <string>
#include <vector>

#include "backends/linux/DeviceWatcher.h"
#include "backends/linux/HidrawNode.h"
#include "platform/EventLoop.h"
#include "platform/HidBus.h"

namespace vd {

// Where the facts about hidraw nodes come from.
class THidrawNodes {
 public:
  virtual ~THidrawNodes() = default;
  // Every hidraw node present now, in a stable order. Main thread.
  virtual std::vector<THidrawFacts> List() = 0;
  // A descriptor that becomes readable when nodes may have come, gone or
  // been set up; -1 when changes can't be followed.
  virtual int ChangeDescriptor() = 0;
  // Takes in what made the descriptor readable. The watcher thread.
  virtual void DrainChanges() = 0;
};

class HidrawBus final : public HidBus {
 public:
  // nodes: null lists nothing (no udev on this system).
  HidrawBus(EventLoop& loop, std::unique_ptr<THidrawNodes> nodes);
  ~HidrawBus() override;
  HidrawBus(const HidrawBus&) = delete;
  HidrawBus& operator=(const HidrawBus&) = delete;

  std::vector<THidInterfaceInfo> ListInterfaces() override;
  std::unique_ptr<THidHandle> Open(const std::string& path, Access access) override;
  void SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) override;

 private:
  void Watch(int stop);

  std::unique_ptr<THidrawNodes> nodes_;
  TListedInterfaces<THidrawInterface> listed_;
  TDeviceWatcher watcher_;  // last: its thread uses the above
};

}  // namespace vd
