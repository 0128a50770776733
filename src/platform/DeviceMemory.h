#pragma once
// The tablet's own settings memory, reached through the maker's device
// library rather than the HID layer. A port with the library's four calls,
// their arguments and their raw 32-bit results; the caller judges a result:
//   DetectDevice          ready when the whole value is nonzero
//   Read/Write/Erase      success when the low 8 bits are nonzero
// (MemoryCallSucceeded). The sim back end is the virtual tablet's memory.

#include <cstdint>

namespace vd {

class DeviceMemory {
 public:
  virtual ~DeviceMemory() = default;
  // False when this system has no way to reach the tablet's memory at all
  // (no device library, nothing standing in for one): a normal state, in
  // which every call would fail and waiting for the library is pointless.
  // Answers at once. Any thread.
  virtual bool HasAccess() = 0;
  // window: the main window's handle (a 32-bit value; 0 while the program
  // has no window yet). Nonzero once the memory can be accessed.
  virtual uint32_t DetectDevice(uint32_t window) = 0;
  // Reads length bytes (always 64) of the page at address into buffer.
  // The buffer's content is undefined after a failure.
  virtual uint32_t ReadBuffer(uint32_t address, uint8_t* buffer, uint32_t length, uint32_t reserved) = 0;
  // Programs length bytes (always 64) into the page at address; a page
  // must have been erased first.
  virtual uint32_t WriteBuffer(uint32_t address, const uint8_t* buffer, uint32_t length,
                               uint32_t reserved) = 0;
  // Erases the blocks first..last (the program only ever erases 0..31, which
  // holds every copy of the settings).
  virtual uint32_t EraseBlock(uint32_t first, uint32_t last) = 0;
};

// The success rule of ReadBuffer, WriteBuffer and EraseBlock.
constexpr bool MemoryCallSucceeded(uint32_t result) { return (result & 0xFF) != 0; }

}  // namespace vd
