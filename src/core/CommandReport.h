#pragma once
// The 8-byte command report sent to the tablet as a HID feature report.
// Byte 0 is the report id 8, byte 1 the command code, bytes 2..7 parameters.

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/MapRect.h"

namespace vd {

class TCommandReport {
 public:
  static constexpr uint8_t kReportId = 8;
  static constexpr size_t kSize = 8;
  enum Code : uint8_t { Settings = 4, Command5 = 5, Command6 = 6 };

  TCommandReport() { bytes_[0] = kReportId; }

  // Codes 0, 1, 2: the work mode with the mapping rectangle as four 12-bit
  // numbers (a full extent of 4096 goes out as 0).
  void FillWorkMode(uint8_t code, const TMapRect& rect);
  // Code 4: the self-define key, the pressure trim and the settings header.
  void FillSettings(uint8_t keyUsage, uint8_t keyModifiers, int16_t pressureTrim,
                    const std::array<uint8_t, 2>& header);
  void FillCommand5();
  void FillCommand6(bool enabled, uint8_t externalByte);

  const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
  const uint8_t* Data() const { return bytes_.data(); }

 private:
  void Fill(uint8_t code, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7);
  std::array<uint8_t, kSize> bytes_{};
};

}  // namespace vd
