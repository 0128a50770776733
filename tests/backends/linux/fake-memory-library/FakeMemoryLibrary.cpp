// One 64-byte page at any address; results a caller can tell from 0 and 1.
#include <cstdint>
#include <cstring>

namespace {
uint8_t page[64];
uint32_t lastWindow = 0;
}  // namespace

extern "C" {

uint32_t DetectDevice(uint32_t window) {
  lastWindow = window;
  return 0x100 | window;
}

uint32_t ReadBuffer(uint32_t, uint8_t* buffer, uint32_t length, uint32_t) {
  if (length > sizeof page) return 0x200;
  std::memcpy(buffer, page, length);
  return 0x101;
}

uint32_t WriteBuffer(uint32_t, const uint8_t* buffer, uint32_t length, uint32_t) {
  if (length > sizeof page) return 0x200;
  std::memcpy(page, buffer, length);
  return 0x102;
}

uint32_t EraseBlock(uint32_t first, uint32_t last) {
  std::memset(page, 0xFF, sizeof page);
  return first <= last ? 0x103 : 0x200;
}
}
