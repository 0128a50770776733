#pragma once
// The tablet's settings memory on Linux. A tablet emulator answers over its
// socket (the first one that serves the tablet's ids); with no emulator
// there, an optional shared library for real hardware is used, which exports
// the four calls as C functions with the port's arguments:
//   uint32_t DetectDevice(uint32_t window);
//   uint32_t ReadBuffer(uint32_t address, uint8_t* buffer, uint32_t length, uint32_t reserved);
//   uint32_t WriteBuffer(uint32_t address, const uint8_t* buffer, uint32_t length, uint32_t reserved);
//   uint32_t EraseBlock(uint32_t first, uint32_t last);
// With neither, the system has no access to the memory (HasAccess) and every
// call fails (0).

#include <mutex>
#include <string>
#include <vector>

#include "backends/linux/EmulatorProtocol.h"
#include "platform/DeviceMemory.h"

namespace vd {

class LinuxDeviceMemory final : public DeviceMemory {
 public:
  static constexpr const char* kLibraryVariable = "VIDEDA_DOZAVOR_MEMORY_LIBRARY";
  struct TOptions {
    std::string EmulatorFolder;  // empty: "tablet-emulators" in the runtime folder
    std::string Library;         // empty: the file named by $VIDEDA_DOZAVOR_MEMORY_LIBRARY, if any
  };

  explicit LinuxDeviceMemory(TOptions options);
  LinuxDeviceMemory() : LinuxDeviceMemory(TOptions{}) {}
  ~LinuxDeviceMemory() override;
  LinuxDeviceMemory(const LinuxDeviceMemory&) = delete;
  LinuxDeviceMemory& operator=(const LinuxDeviceMemory&) = delete;

  // A library, or an emulator that serves the tablet and answers now.
  bool HasAccess() override;
  uint32_t DetectDevice(uint32_t window) override;
  uint32_t ReadBuffer(uint32_t address, uint8_t* buffer, uint32_t length, uint32_t reserved) override;
  uint32_t WriteBuffer(uint32_t address, const uint8_t* buffer, uint32_t length, uint32_t reserved) override;
  uint32_t EraseBlock(uint32_t first, uint32_t last) override;

  bool HasLibrary() const { return library_ != nullptr; }

 private:
  // The emulator's result and extra bytes; empty when no emulator answered.
  std::optional<std::vector<uint8_t>> CallEmulator(emu::TOp op, const std::vector<uint8_t>& payload);
  int ConnectEmulator();  // with mutex_ held

  std::string folder_;
  std::mutex mutex_;  // the connection, one call at a time
  int control_ = -1;
  void* library_ = nullptr;
  uint32_t (*detect_)(uint32_t) = nullptr;
  uint32_t (*read_)(uint32_t, uint8_t*, uint32_t, uint32_t) = nullptr;
  uint32_t (*write_)(uint32_t, const uint8_t*, uint32_t, uint32_t) = nullptr;
  uint32_t (*erase_)(uint32_t, uint32_t) = nullptr;
};

}  // namespace vd
