#pragma once
// One listed HID interface. Created by its controller during an enumeration,
// handed to one client at a time (check-out), read by its own read thread
// while checked out with a data handler.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "device/JvHidEvents.h"
#include "platform/HidBus.h"

namespace vd {

class EventLoop;
class TJvHidDeviceReadThread;

struct TJvHidPnPInfo {
  uint64_t DeviceInstance = 0;  // equal numbers: the same attached interface
  std::string DevicePath;
};

struct THidCaps {
  uint16_t InputReportByteLength = 0;  // bytes, report id included
};

class TJvHidDevice {
 public:
  static constexpr uint32_t kMinThreadSleepTime = 10, kMaxThreadSleepTime = 10000;
  static constexpr size_t kMaxStringChars = 254;  // a 508-byte descriptor buffer

  ~TJvHidDevice();
  TJvHidDevice(const TJvHidDevice&) = delete;
  TJvHidDevice& operator=(const TJvHidDevice&) = delete;

  const TJvHidPnPInfo& PnPInfo() const { return pnpInfo_; }
  const THidAttributes& Attributes() const { return attributes_; }
  bool HasReadWriteAccess() const { return hasReadWriteAccess_; }
  bool IsPluggedIn() const { return pluggedIn_.load(); }
  bool IsCheckedOut() const { return checkedOut_.load(); }
  // Plugged in and checked out: the device operations reach the interface.
  bool Accessible() const { return IsPluggedIn() && IsCheckedOut(); }

  // Read once and kept; all zero when they can't be read.
  THidCaps Caps();

  uint32_t ThreadSleepTime() const { return threadSleepTime_.load(); }
  // Values outside 10..10000 ms are ignored.
  void SetThreadSleepTime(uint32_t ms);

  TJvHidDataEvent OnData() const;
  // Null stops the read thread first; a handler starts it when the record is
  // plugged in and checked out. Main thread only.
  void SetOnData(TJvHidDataEvent handler);
  TJvHidUnplugEvent OnUnplug() const { return onUnplug_; }
  void SetOnUnplug(TJvHidUnplugEvent handler) { onUnplug_ = handler; }

  // String descriptor index as UTF-16: at most 254 units, cut at the first
  // NUL; empty for index 0, an inaccessible record or a failed read.
  std::u16string ReadIndexedString(uint8_t index);
  // One feature report (buffer[0] is the report id). Any thread.
  bool SetFeature(const uint8_t* buffer, size_t length);

 private:
  friend class TJvHidDeviceController;
  friend class TJvHidDeviceReadThread;

  // directDelivery: the controller's switch, which outlives its records.
  TJvHidDevice(HidBus& bus, EventLoop* loop, const std::atomic<bool>& directDelivery, TJvHidPnPInfo info);
  // Null when the interface answers an open but not its attributes.
  static std::unique_ptr<TJvHidDevice> Create(HidBus& bus, EventLoop* loop,
                                              const std::atomic<bool>& directDelivery, TJvHidPnPInfo info,
                                              TJvHidDataEvent onData, TJvHidUnplugEvent onUnplug);

  // Read/write if allowed, else query only; null when neither opens.
  std::unique_ptr<THidHandle> OpenMain();
  // With handleMutex_ held: opens on demand, and a handle that could only be
  // had for queries is tried again for read/write at each use (access to a
  // new node may be granted a moment after it appeared).
  THidHandle* MainHandle();
  void CloseHandles();
  void CheckOut();
  void MarkCheckedIn() { checkedOut_ = false; }
  // Closes the handles, marks the record unplugged, stops its read thread
  // (the interface may still answer: the controller decided it is gone) and
  // calls the unplug handler once. Main thread.
  void Unplug();
  void StartThreadIfReady();
  void StopThread();
  // For the read thread: a handle of its own; null when not accessible.
  std::unique_ptr<THidHandle> OpenReadHandle();
  void Deliver(uint8_t* report, size_t count);
  // For the read thread: deliver on itself rather than on the main thread.
  bool DirectDelivery() const { return directDelivery_.load(std::memory_order_acquire); }

  HidBus& bus_;
  EventLoop* loop_;
  const std::atomic<bool>& directDelivery_;
  const TJvHidPnPInfo pnpInfo_;
  THidAttributes attributes_;
  std::atomic<bool> hasReadWriteAccess_{true};
  std::atomic<bool> pluggedIn_{true};
  std::atomic<bool> checkedOut_{false};
  std::atomic<uint32_t> threadSleepTime_{100};

  std::mutex handleMutex_;  // the main handle and the caps: callers on any thread
  std::unique_ptr<THidHandle> main_;
  bool mainWritable_ = false;
  bool capsRead_ = false;
  THidCaps caps_;

  mutable std::mutex handlerMutex_;  // the data handler, read by the read thread
  TJvHidDataEvent onData_;
  TJvHidUnplugEvent onUnplug_;
  std::unique_ptr<TJvHidDeviceReadThread> thread_;
};

}  // namespace vd
