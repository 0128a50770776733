#pragma once
// Tablet emulator processes as HID interfaces: each socket in the emulator
// folder is one plugged-in tablet (see EmulatorProtocol.h and
// EmulatorHid.h). A watcher thread waits on inotify for the folder and on one
// idle connection per emulator (which ends when the emulator dies, even by
// SIGKILL), and posts device-change code 7.

#include <memory>
#include <string>
#include <vector>

#include "backends/linux/DeviceWatcher.h"
#include "backends/linux/EmulatorHid.h"
#include "platform/EventLoop.h"
#include "platform/HidBus.h"

namespace vd {

class EmulatorBus final : public HidBus {
 public:
  // folder: where emulators put their sockets; empty: "tablet-emulators" in
  // the runtime folder.
  EmulatorBus(EventLoop& loop, std::string folder = {});
  ~EmulatorBus() override;
  EmulatorBus(const EmulatorBus&) = delete;
  EmulatorBus& operator=(const EmulatorBus&) = delete;

  std::vector<THidInterfaceInfo> ListInterfaces() override;
  std::unique_ptr<THidHandle> Open(const std::string& path, Access access) override;
  void SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) override;

  const std::string& Folder() const { return folder_; }

 private:
  void Watch(int stop);

  std::string folder_;
  TListedInterfaces<TEmulatorInterface> listed_;
  int inotify_ = -1;
  TDeviceWatcher watcher_;  // last: its thread uses the above
};

}  // namespace vd
