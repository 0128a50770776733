#pragma once
// The HID interfaces of the machine. A port: the sim back end hosts virtual
// tablets; the Linux back end reads hidraw nodes (and emulator sockets).
//
// An interface path has the Windows form, e.g.
//   \\?\hid#vid_08f2&pid_6811&mi_02&col01#...
// so that "mi_02&col01" (USB interface 2, first top-level collection) picks
// the same interface on every back end.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vd {

struct THidInterfaceInfo {
  std::string Path;
  // Equal numbers denote the same attached interface; a re-attached device
  // gets new numbers.
  uint64_t DeviceInstance = 0;
};

struct THidAttributes {
  uint16_t VendorID = 0;
  uint16_t ProductID = 0;
  uint16_t VersionNumber = 0;
  friend bool operator==(const THidAttributes&, const THidAttributes&) = default;
};

// One open interface. Every operation fails (false, empty) once the device
// has gone. Read and CancelRead may run on another thread than the others.
class THidHandle {
 public:
  enum class ReadResult {
    Report,     // count bytes were read (report id first); count may be 0
    TimedOut,   // no report within the time-out
    Cancelled,  // CancelRead ended the wait
    Failed,     // the handle can't read (device gone, no read access)
  };

  virtual ~THidHandle() = default;
  virtual std::optional<THidAttributes> Attributes() = 0;
  // InputReportByteLength of the interface's capabilities, report id included.
  virtual std::optional<uint16_t> InputReportByteLength() = 0;
  // String descriptor index as UTF-16 code units, at most maxUnits of them
  // (a 508-byte buffer holds 254), NUL units kept as the device sent them.
  virtual std::optional<std::u16string> IndexedString(uint8_t index, size_t maxUnits) = 0;
  // One feature report; data[0] is the report id.
  virtual bool SetFeature(const uint8_t* data, size_t length) = 0;
  // Waits up to timeoutMs (real time) for one input report and copies at most
  // length bytes of it into buffer.
  virtual ReadResult Read(uint8_t* buffer, size_t length, uint32_t timeoutMs, size_t& count) = 0;
  // Any thread: ends a waiting Read, and every later one, with Cancelled.
  virtual void CancelRead() = 0;
};

class HidBus {
 public:
  enum class Access {
    ReadWrite,  // reads, feature reports and queries
    QueryOnly,  // attributes, capabilities and strings only
  };

  virtual ~HidBus() = default;
  // The HID interfaces present now, in a stable order; empty when the
  // listing is unavailable.
  virtual std::vector<THidInterfaceInfo> ListInterfaces() = 0;
  // Opens an interface by path; null when it is absent or access is refused.
  virtual std::unique_ptr<THidHandle> Open(const std::string& path, Access access) = 0;
  // Called on the main thread (through the EventLoop) whenever interfaces
  // may have come or gone, with the Windows device-change code: 7 means
  // "device nodes changed", which is all the Linux back end sends. An empty
  // handler stops the calls, also those already on their way.
  virtual void SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) = 0;
};

}  // namespace vd
