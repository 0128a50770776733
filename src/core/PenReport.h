#pragma once
// A pen report: the data bytes (after the report id) of a tablet input report
// whose first byte is not 0x80.
//   byte 0     status: 0xC0 with bit 0 tip, bit 1 first barrel, bit 2 second barrel
//   bytes 1-2  X, 1/4096 of the tablet width, little-endian; 0 = no position
//   bytes 3-4  Y, 1/4096 of the tablet height, little-endian; 0 = no position
//   bytes 5-6  pressure, little-endian (0..2048 once the dispatcher has smoothed it)
// The view never reads past the 7 bytes it was built over.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/ByteOrder.h"

namespace vd {

class TPenReport {
 public:
  static constexpr size_t kSize = 7;
  static constexpr uint8_t kInRange = 0xC0;
  static constexpr uint8_t kStatusMask = 0xCF;  // bits 4 and 5 are ignored everywhere

  // Empty when the report is too short or is a key report.
  static std::optional<TPenReport> From(uint8_t* data, size_t size) {
    if (data == nullptr || size < kSize || data[0] == 0x80) return std::nullopt;
    return TPenReport(data);
  }

  uint8_t Status() const { return data_[0]; }
  uint16_t X() const { return ReadLE16(data_ + 1); }
  uint16_t Y() const { return ReadLE16(data_ + 3); }
  uint16_t Pressure() const { return ReadLE16(data_ + 5); }
  void SetPressure(uint16_t value) { WriteLE16(data_ + 5, value); }

  // Bits 7 and 6 set: the pen is in range.
  bool InRange() const { return (data_[0] & 0xC0) == 0xC0; }
  // In range with no button down ((status AND 0xCF) = 0xC0).
  bool Hovering() const { return (data_[0] & kStatusMask) == kInRange; }
  // In range with a button down ((status AND 0xCF) > 0xC0).
  bool ButtonDown() const { return InRange() && (data_[0] & kStatusMask) > kInRange; }

  const uint8_t* Bytes() const { return data_; }

 private:
  explicit TPenReport(uint8_t* data) : data_(data) {}
  uint8_t* data_;
};

}  // namespace vd
