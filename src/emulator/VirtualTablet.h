#pragma once
// The virtual tablet: a composite USB device with several HID interfaces that
// answers like the real one (attributes, capabilities, string descriptors,
// feature reports, input reports) and can be told to misbehave. A bus (the
// sim HidBus, or an emulator process) presents its interfaces; tests drive
// its input and read the log of every feature report it received.
//
// Thread-safe: a bus may call it from the main thread and a read thread at
// once while a test unplugs it from a third.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "emulator/InputReports.h"
#include "emulator/VirtualTabletMemory.h"
#include "platform/Clock.h"
#include "platform/HidBus.h"

namespace vd {

struct TVirtualInterface {
  std::string Name;  // the path piece after the ids, e.g. "mi_02&col01"
  uint16_t InputReportByteLength = 0;
};

class TVirtualTablet {
 public:
  static constexpr uint16_t kVendorId = 0x08F2;
  static constexpr uint16_t kProductId = 0x6811;
  static constexpr uint16_t kVersionNumber = 0x1806;
  static constexpr uint8_t kInputReportId = 7;
  static constexpr const char* kVendorInterfaceName = "mi_02&col01";
  static constexpr unsigned kAlways = ~0u;

  struct TFeatureRecord {
    uint64_t TimeMs = 0;  // the performance counter of the tablet's clock, in ms
    size_t Interface = 0;
    std::vector<uint8_t> Bytes;
    bool Accepted = false;  // false: the write failed (fault injected)
  };

  // Pen digitizer, keyboard, and the vendor interface's two collections.
  static std::vector<TVirtualInterface> DefaultInterfaces();

  explicit TVirtualTablet(Clock& clock, std::vector<TVirtualInterface> interfaces = DefaultInterfaces());
  TVirtualTablet(const TVirtualTablet&) = delete;
  TVirtualTablet& operator=(const TVirtualTablet&) = delete;

  // ---- What the tablet is.
  const std::vector<TVirtualInterface>& Interfaces() const { return interfaces_; }
  // The index of "mi_02&col01", where pen and key reports go (0 without one).
  size_t VendorInterface() const { return vendorInterface_; }
  void SetIds(uint16_t vendorId, uint16_t productId);
  void SetVersionNumber(uint16_t version);
  // String descriptor index (UTF-16). Index 2, the product text, defaults to
  // "Pen Tablet [R701]"; an index without text fails to read.
  void SetString(uint8_t index, std::u16string text);
  // The next count reads of string 2 give shortText instead (a tablet that
  // is still starting up answers with a short text).
  void SetShortProductReads(unsigned count, std::u16string shortText);

  // ---- Faults.
  void FailFeatureWrites(unsigned count);  // the next count writes fail; kAlways
  void SetAttributesUnreadable(bool unreadable);
  void SetRefuseReadWriteOpen(bool refuse);
  // The count-th string read from now finds the tablet unplugged (count >= 1).
  void UnplugAtStringRead(unsigned count);
  // The count-th feature write from now finds the tablet unplugged (count >= 1).
  void UnplugAtFeatureWrite(unsigned count);

  // ---- Plugging. A tablet starts plugged in; each plug is a new attachment
  // (generation) and handles of an older one stay dead.
  void Plug();
  void Unplug();
  bool PluggedIn() const;
  uint32_t Generation() const;
  // Called (on the plugging thread, without the tablet's lock) after each plug or unplug.
  void SetPlugListener(std::function<void()> listener);

  // ---- Input reports, for the vendor interface unless told otherwise. Each
  // reader of an interface gets every report sent while it is open, as each
  // open file of a hidraw node (and each handle of a Windows HID interface)
  // does. Reports sent while no one reads wait for the first reader (the
  // kernel would drop them; tests send before a read thread has opened).
  void SendReport(const std::vector<uint8_t>& report) { SendReport(report, vendorInterface_); }
  void SendReport(const std::vector<uint8_t>& report, size_t interface);
  void SendPen(uint8_t status, uint16_t x, uint16_t y, uint16_t pressure);
  void SendKeys(uint32_t mask);
  void SendStroke(const std::vector<TStrokePoint>& points);
  // Reports not yet read by every reader (or waiting for the first).
  size_t PendingReports() const { return PendingReports(vendorInterface_); }
  size_t PendingReports(size_t interface) const;
  // Readers open on the interface now.
  size_t Readers() const { return Readers(vendorInterface_); }
  size_t Readers(size_t interface) const;

  // ---- Its settings memory, powered while the tablet is plugged in.
  TVirtualTabletMemory& Memory() { return memory_; }

  // ---- What the tablet received.
  std::vector<TFeatureRecord> FeatureLog() const;
  void ClearFeatureLog();
  unsigned StringReads() const;
  // How often an open for reading and writing was refused (SetRefuseReadWriteOpen).
  unsigned RefusedOpens() const;

  // ---- The device side, called by a bus through a handle opened at
  // generation: everything fails once that attachment has gone.
  // The ids as the bus shows them in paths, readable whatever the faults.
  THidAttributes Identity() const;
  bool OpenAllowed(uint32_t generation, HidBus::Access access) const;
  std::optional<THidAttributes> Attributes(uint32_t generation) const;
  std::optional<uint16_t> InputReportByteLength(uint32_t generation, size_t interface) const;
  std::optional<std::u16string> IndexedString(uint32_t generation, uint8_t index);
  bool SetFeature(uint32_t generation, size_t interface, const uint8_t* data, size_t length);
  // A reader of the interface's input reports; 0 when that attachment has gone.
  uint64_t OpenReader(uint32_t generation, size_t interface);
  void CloseReader(uint64_t reader);
  // Waits (real time) for a report of the reader, a cancel or the tablet's loss.
  THidHandle::ReadResult Read(uint64_t reader, uint8_t* buffer, size_t length, uint32_t timeoutMs,
                              const bool& cancelled, size_t& count);
  // Wakes waiting reads so they look at their cancel flag; pass the flag's
  // new value through Cancel so that it is set under the tablet's lock.
  void Cancel(bool& cancelled);

 private:
  void SetPlugged(bool plugged);
  uint64_t VirtualMs() const;
  template <class T>
  void Store(T& field, T value) {
    std::lock_guard lock(mutex_);
    field = value;
  }
  void Enqueue(size_t interface, const uint8_t* bytes, size_t size);

  using TQueue = std::deque<std::vector<uint8_t>>;
  struct TReader {
    uint32_t Generation = 0;
    size_t Interface = 0;
    TQueue Queue;
  };

  Clock& clock_;
  const std::vector<TVirtualInterface> interfaces_;
  const size_t vendorInterface_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> plugListener_;
  bool plugged_ = true;
  uint32_t generation_ = 1;
  THidAttributes attributes_{kVendorId, kProductId, kVersionNumber};
  std::map<uint8_t, std::u16string> strings_;
  unsigned shortReads_ = 0;
  std::u16string shortText_;
  unsigned failWrites_ = 0;
  bool attributesUnreadable_ = false;
  bool refuseReadWrite_ = false;
  unsigned unplugAtString_ = 0;
  unsigned unplugAtFeature_ = 0;
  unsigned stringReads_ = 0;
  mutable unsigned refusedOpens_ = 0;
  std::vector<TQueue> unread_;  // per interface: reports sent while no one read it
  std::map<uint64_t, TReader> readers_;
  uint64_t nextReader_ = 1;
  std::vector<TFeatureRecord> featureLog_;
  TVirtualTabletMemory memory_;
};

}  // namespace vd
