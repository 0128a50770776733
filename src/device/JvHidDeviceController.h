#pragma once
// The HID layer's controller: lists the HID interfaces, follows plug and
// unplug, and hands one interface at a time to its client. Generic: nothing
// here knows the tablet. Main thread only, unless a member says otherwise.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "device/JvHidDevice.h"
#include "device/JvHidEvents.h"

namespace vd {

class EventLoop;
class HidBus;
struct TPlatform;

class TJvHidDeviceController {
 public:
  static constexpr const char* kVersion = "1.0.14.20141126";
  static constexpr int32_t kAnyProduct = -1;
  static constexpr uintptr_t kDevNodesChanged = 7;  // the one device-change code acted on

  // Lists the interfaces once; fires no event. Without a HidBus no interface
  // is ever listed.
  explicit TJvHidDeviceController(const TPlatform& platform);
  // Turns direct delivery off, drops the events (and with them the
  // records' copies), unplugs and checks in every checked-out record, frees all.
  ~TJvHidDeviceController();
  TJvHidDeviceController(const TJvHidDeviceController&) = delete;
  TJvHidDeviceController& operator=(const TJvHidDeviceController&) = delete;

  // Re-lists and reconciles: records gone are unplugged (and dropped when
  // free), new ones appended. Fires OnDeviceChange when the list changed, and
  // on the first run after OnDeviceChange was set.
  void DeviceChange();

  TJvHidDeviceChangeEvent OnDeviceChange() const { return onDeviceChange_; }
  // A different handler is stored and a device change runs at once.
  void SetOnDeviceChange(TJvHidDeviceChangeEvent handler);
  TJvHidDataEvent OnDeviceData() const { return onDeviceData_; }
  // Passed on to every record that still has the previous handler.
  void SetOnDeviceData(TJvHidDataEvent handler);
  TJvHidUnplugEvent OnDeviceUnplug() const { return onDeviceUnplug_; }
  void SetOnDeviceUnplug(TJvHidUnplugEvent handler);
  uint32_t DevThreadSleepTime() const { return devThreadSleepTime_; }
  void SetDevThreadSleepTime(uint32_t ms);

  // Where this controller's records deliver their input reports: on their
  // read threads when on, else handed to the main thread (off at start).
  // Any thread.
  bool DirectDataDelivery() const { return directDataDelivery_.load(std::memory_order_acquire); }
  void SetDirectDataDelivery(bool on) { directDataDelivery_.store(on, std::memory_order_release); }

  // The first free record whose path contains path (exact case) and whose
  // ids match (productId kAnyProduct: any), now checked out; false and null
  // when there is none.
  bool CheckOutByIdAndPath(TJvHidDevice*& device, uint16_t vendorId, int32_t productId,
                           std::string_view path);
  // Gives the record back (a plugged-in one stays listed and free, an
  // unplugged one is freed) and clears the reference. Null does nothing.
  void CheckIn(TJvHidDevice*& device);

  size_t Count() const { return list_.size(); }
  TJvHidDevice& Device(size_t index) const { return *list_.at(index); }

 private:
  void HandleDeviceChangeMessage(uintptr_t code);
  std::vector<std::unique_ptr<TJvHidDevice>> Enumerate();

  HidBus* hid_;
  EventLoop* loop_;
  std::atomic<bool> directDataDelivery_{false};  // read by the records' threads: outlives list_
  std::vector<std::unique_ptr<TJvHidDevice>> list_;
  TJvHidDeviceChangeEvent onDeviceChange_;
  TJvHidDataEvent onDeviceData_;
  TJvHidUnplugEvent onDeviceUnplug_;
  uint32_t devThreadSleepTime_ = 100;
  bool firstChangeDone_ = false;
  bool inChange_ = false;
};

}  // namespace vd
