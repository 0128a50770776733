/*
 * Hosts virtual tablets as a HID bus. Attach gives a device a slot and hooks its plug listener, so
 * plugging posts a device-change call to the loop. ListInterfaces copies the device list under the
 * mutex and turns each plugged device's interfaces into a path and an attachment number. Open
 * finds the interface whose path matches and wraps it in a handle tied to the device's current
 * generation. The device-change handler sits in a shared slot, so a posted call reads whichever
 * handler is current when it runs.
 */
#include "backends/sim/SimHidBus.h"

#include <cstdio>

namespace vd {

namespace {

// One interface of one device. Every call to the device passes the generation that was current at
// Open.
class SimHidHandle final : public THidHandle {
 public:
  SimHidHandle(TVirtualTablet& device, size_t interface, uint32_t generation, HidBus::Access access)
      : device_(device), interface_(interface), generation_(generation), access_(access) {}
  ~SimHidHandle() override {
    // reader_ is nonzero only after Read opened a reader, so a handle that never read has nothing
    // to close.
    if (reader_ != 0) device_.CloseReader(reader_);
  }

  std::optional<THidAttributes> Attributes() override { return device_.Attributes(generation_); }

  std::optional<uint16_t> InputReportByteLength() override {
    return device_.InputReportByteLength(generation_, interface_);
  }

  std::optional<std::u16string> IndexedString(uint8_t index, size_t maxUnits) override {
    auto text = device_.IndexedString(generation_, index);
    // Cuts the string to at most maxUnits code units. For example, a 20-unit string with maxUnits
    // 16 keeps its first 16. An empty optional passes through unchanged.
    if (text && text->size() > maxUnits) text->resize(maxUnits);
    return text;
  }

  bool SetFeature(const uint8_t* data, size_t length) override {
    // A handle that is not read-write refuses before the device is asked.
    return access_ == HidBus::Access::ReadWrite && device_.SetFeature(generation_, interface_, data, length);
  }

  ReadResult Read(uint8_t* buffer, size_t length, uint32_t timeoutMs, size_t& count) override {
    // Set first, so the early failures report zero bytes.
    count = 0;
    if (access_ != HidBus::Access::ReadWrite) return ReadResult::Failed;
    // Reading starts with the first read, like the read handle of a read thread.
    if (reader_ == 0) reader_ = device_.OpenReader(generation_, interface_);
    // An OpenReader result of 0 leaves reader_ at 0, so the next Read tries to open one again.
    if (reader_ == 0) return ReadResult::Failed;
    // cancelled_ goes by reference, so CancelRead on another thread reaches the pending read
    // through the device.
    return device_.Read(reader_, buffer, length, timeoutMs, cancelled_, count);
  }

  void CancelRead() override { device_.Cancel(cancelled_); }

 private:
  TVirtualTablet& device_;
  const size_t interface_;
  const uint32_t generation_;
  const HidBus::Access access_;
  uint64_t reader_ = 0;     // read and written by the reading thread only
  bool cancelled_ = false;  // guarded by the device's lock
};

}  // namespace

SimHidBus::SimHidBus(EventLoop& loop) : loop_(loop) {}

SimHidBus::~SimHidBus() {
  // Clearing the handler first means calls already posted find an empty slot and call nothing.
  // Detaching the plug listeners stops devices, which outlive the bus, from calling back into it.
  SetDeviceChangeHandler({});
  std::lock_guard lock(mutex_);
  for (TVirtualTablet* device : devices_) device->SetPlugListener({});
}

void SimHidBus::Attach(TVirtualTablet& device) {
  {
    std::lock_guard lock(mutex_);
    devices_.push_back(&device);
    // Grows in step with devices_, so one slot index serves both vectors.
    renumbered_.push_back(0);
  }
  device.SetPlugListener([this] { NotifyDeviceChange(7); });
}

void SimHidBus::NotifyDeviceChange(uintptr_t code) {
  // The slot is captured by shared pointer, so the posted call keeps it alive without the bus. It
  // reads the handler when it runs, not when it was posted.
  loop_.Post([slot = handler_, code] {
    std::function<void(uintptr_t)> handler;
    {
      std::lock_guard lock(slot->Mutex);
      handler = slot->Handler;
    }
    // The handler is called after the lock is released, so it may replace itself without deadlock.
    if (handler) handler(code);
  });
}

void SimHidBus::Renumber(const TVirtualTablet& device) {
  {
    std::lock_guard lock(mutex_);
    const size_t slot = SlotOf(device);
    // An unknown device gives a slot equal to the size and is skipped, but the notice is still
    // sent.
    if (slot < renumbered_.size()) ++renumbered_[slot];
  }
  NotifyDeviceChange(7);
}

void SimHidBus::SetListingFails(bool fails) {
  std::lock_guard lock(mutex_);
  listingFails_ = fails;
}

void SimHidBus::SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) {
  std::lock_guard lock(handler_->Mutex);
  handler_->Handler = std::move(handler);
}

size_t SimHidBus::SlotOf(const TVirtualTablet& device) const {
  for (size_t i = 0; i < devices_.size(); ++i) {
    if (devices_[i] == &device) return i;
  }
  // Not found gives one past the last slot.
  return devices_.size();
}

std::string SimHidBus::PathOf(const TVirtualTablet& device, size_t interface) const {
  size_t slot;
  {
    std::lock_guard lock(mutex_);
    slot = SlotOf(device);
  }
  const THidAttributes ids = device.Identity();
  // at throws std::out_of_range for an interface index past the device's list.
  const std::string& name = device.Interfaces().at(interface).Name;
  char path[160];
  // Vendor and product print as four hex digits, the instance as slot+1 in hex, and the interface
  // as four hex digits. For example, slot 0 and interface 1 give instance 1 and 0001.
  std::snprintf(path, sizeof path,
                "\\\\?\\hid#vid_%04x&pid_%04x&%s#8&%x&0&%04x#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                unsigned{ids.VendorID}, unsigned{ids.ProductID}, name.c_str(),
                static_cast<unsigned>(slot + 1), static_cast<unsigned>(interface));
  return path;
}

std::vector<THidInterfaceInfo> SimHidBus::ListInterfaces() {
  std::vector<TVirtualTablet*> devices;
  std::vector<uint16_t> renumbered;
  {
    std::lock_guard lock(mutex_);
    if (listingFails_) return {};
    // The copies let devices be queried without mutex_ held, which PathOf takes itself.
    devices = devices_;
    renumbered = renumbered_;
  }
  std::vector<THidInterfaceInfo> list;
  for (size_t slot = 0; slot < devices.size(); ++slot) {
    TVirtualTablet& device = *devices[slot];
    if (!device.PluggedIn()) continue;
    // One attachment of one interface: a re-plugged device gets new numbers.
    const uint64_t attachment = (uint64_t{renumbered[slot]} << 48) | (uint64_t{slot + 1} << 32) |
                                (uint64_t{device.Generation()} << 8);
    // The path leaves out the renumber count, so renumbering changes the number but not the path.
    // For example, slot 0, never renumbered, generation 3 and interface 1 give (1<<32)|(3<<8)|1 =
    // 0x100000301.
    for (size_t i = 0; i < device.Interfaces().size(); ++i)
      list.push_back({PathOf(device, i), attachment | i});
  }
  return list;
}

std::unique_ptr<THidHandle> SimHidBus::Open(const std::string& path, Access access) {
  std::vector<TVirtualTablet*> devices;
  {
    std::lock_guard lock(mutex_);
    devices = devices_;
  }
  for (TVirtualTablet* device : devices) {
    for (size_t i = 0; i < device->Interfaces().size(); ++i) {
      // Paths are rebuilt for each comparison, so a renumbered device still opens under its old
      // path.
      if (PathOf(*device, i) != path) continue;
      const uint32_t generation = device->Generation();
      // A refusal ends the search with null; no other device is tried.
      if (!device->OpenAllowed(generation, access)) return nullptr;
      return std::make_unique<SimHidHandle>(*device, i, generation, access);
    }
  }
  return nullptr;
}

}  // namespace vd
