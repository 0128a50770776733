#pragma once
// A key report: data bytes 80 FF xx m0 m1 m2 m3, where m0..m3 is the 32-bit
// little-endian key-state mask (m0 holds bits 0-7). A report that starts with
// 0x80 but whose second byte is not 0xFF carries no key state and is ignored.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/ByteOrder.h"

namespace vd {

struct TKeyReport {
  static constexpr size_t kSize = 7;
  static constexpr uint8_t kMarker = 0x80;
  static constexpr uint8_t kKeyState = 0xFF;

  static bool IsKeyReport(const uint8_t* data, size_t size) {
    return data != nullptr && size >= 1 && data[0] == kMarker;
  }

  // The key-state mask, or empty for a key report that carries none (a wrong
  // second byte, or too short to hold the mask).
  static std::optional<uint32_t> Mask(const uint8_t* data, size_t size) {
    if (!IsKeyReport(data, size) || size < kSize || data[1] != kKeyState) return std::nullopt;
    return ReadLE32(data + 3);
  }
};

}  // namespace vd
