#pragma once
// A HID bus of virtual devices. Each hosted tablet shows one interface per
// entry of its interface list, with a Windows-form path; plugging or
// unplugging a tablet (from any thread) sends device-change code 7 to the
// main thread through the event loop.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emulator/VirtualTablet.h"
#include "platform/EventLoop.h"
#include "platform/HidBus.h"

namespace vd {

class SimHidBus final : public HidBus {
 public:
  explicit SimHidBus(EventLoop& loop);
  ~SimHidBus() override;

  // Hosts device, which must outlive the bus and every handle opened on it.
  // Its interfaces are listed after those of devices attached earlier.
  void Attach(TVirtualTablet& device);
  // Sends a device-change code as the system would (7: nodes changed).
  void NotifyDeviceChange(uintptr_t code);
  // A failing listing shows no interface at all.
  void SetListingFails(bool fails);
  // From now on the device's interfaces are listed under new instance
  // numbers while the device and its open handles carry on, as a listing
  // whose idea of an attachment changed under a living device would show
  // them; sends code 7.
  void Renumber(const TVirtualTablet& device);
  // The path of a device's interface, as listed.
  std::string PathOf(const TVirtualTablet& device, size_t interface) const;

  std::vector<THidInterfaceInfo> ListInterfaces() override;
  std::unique_ptr<THidHandle> Open(const std::string& path, Access access) override;
  void SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) override;

 private:
  // Shared with the calls already posted, so that they outlive a changed handler.
  struct THandlerSlot {
    std::mutex Mutex;
    std::function<void(uintptr_t)> Handler;
  };

  size_t SlotOf(const TVirtualTablet& device) const;  // with mutex_ held

  EventLoop& loop_;
  std::shared_ptr<THandlerSlot> handler_ = std::make_shared<THandlerSlot>();
  mutable std::mutex mutex_;
  std::vector<TVirtualTablet*> devices_;
  std::vector<uint16_t> renumbered_;  // per device: how often it was renumbered
  bool listingFails_ = false;
};

}  // namespace vd
