#pragma once
// The HID interfaces of a Linux machine: hidraw nodes (listed and watched with
// libudev) and tablet emulator processes (sockets in the runtime folder,
// watched with inotify). Paths have the Windows form, so the vendor
// interface of the tablet is found by the same text on every system.
//
// Device changes: a watcher thread waits on the udev monitor, on inotify and
// on one idle connection per emulator (which ends when the emulator dies, even
// by SIGKILL), and posts code 7 to the event loop. A thread keeps the
// EventLoop port free of file-descriptor watching, so every loop (the manual
// one of the tests, Qt's) serves the bus unchanged.
//
// hidraw and libudev directly, not hidapi: the bus needs the report
// descriptor's top-level collections (for "&colMM" paths, per-collection
// report lengths and reads) and the USB interface number and bcdDevice, all
// of which come from sysfs anyway; what is left (open, one ioctl, poll and
// read) is a few lines, and a second library would add nothing but a layer.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "backends/linux/EmulatorHid.h"
#include "backends/linux/HidrawNode.h"
#include "platform/EventLoop.h"
#include "platform/HidBus.h"

struct udev;
struct udev_monitor;

namespace vd {

class LinuxHidBus final : public HidBus {
 public:
  struct TOptions {
    bool Hidraw = true;          // list hidraw nodes (tests of the emulator leave them out)
    std::string EmulatorFolder;  // empty: "tablet-emulators" in the runtime folder
  };

  LinuxHidBus(EventLoop& loop, TOptions options);
  explicit LinuxHidBus(EventLoop& loop) : LinuxHidBus(loop, TOptions{}) {}
  ~LinuxHidBus() override;
  LinuxHidBus(const LinuxHidBus&) = delete;
  LinuxHidBus& operator=(const LinuxHidBus&) = delete;

  std::vector<THidInterfaceInfo> ListInterfaces() override;
  std::unique_ptr<THidHandle> Open(const std::string& path, Access access) override;
  void SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) override;

  const std::string& EmulatorFolder() const { return emulatorFolder_; }

 private:
  struct THandlerSlot {
    std::mutex Mutex;
    std::function<void(uintptr_t)> Handler;
  };
  using TEntry = std::variant<THidrawInterface, TEmulatorInterface>;

  void Watch();
  void NotifyChanged();

  EventLoop& loop_;
  const bool hidraw_;
  std::string emulatorFolder_;
  std::shared_ptr<THandlerSlot> handler_ = std::make_shared<THandlerSlot>();
  std::mutex mutex_;
  std::map<std::string, TEntry> listed_;  // by path, from the last listing
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  int inotify_ = -1;
  int stop_ = -1;  // eventfd that ends the watcher
  std::thread watcher_;
};

}  // namespace vd
