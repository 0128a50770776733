/*
 * Builds the tablet's 8-byte command reports, where each Fill variant rewrites all eight bytes,
 * report id included, so one report object can be refilled for the next command.
 */
#include "core/CommandReport.h"

namespace vd {

namespace {
constexpr uint8_t Low8(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }
constexpr uint8_t High4(uint16_t v) { return static_cast<uint8_t>((v >> 8) & 0x0F); }
}  // namespace

void TCommandReport::Fill(uint8_t code, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6,
                          uint8_t b7) {
  bytes_ = {kReportId, code, b2, b3, b4, b5, b6, b7};
}

void TCommandReport::FillWorkMode(uint8_t code, const TMapRect& r) {
  // Each value splits into its low 8 bits and its bits 8..11, so Left 300 (0x12C) with Width 1000
  // (0x3E8) gives bytes 2C E8 31. A value of 4096 loses bit 12 and goes out as 0.
  Fill(code, Low8(r.Left), Low8(r.Width), static_cast<uint8_t>((High4(r.Width) << 4) | High4(r.Left)),
       Low8(r.Top), Low8(r.Height), static_cast<uint8_t>((High4(r.Height) << 4) | High4(r.Top)));
}

void TCommandReport::FillSettings(uint8_t keyUsage, uint8_t keyModifiers, int16_t pressureTrim,
                                  const std::array<uint8_t, 2>& header) {
  const auto trim = static_cast<uint16_t>(pressureTrim);
  Fill(Settings, keyUsage, keyModifiers, static_cast<uint8_t>(trim >> 8), static_cast<uint8_t>(trim),
       header[0], header[1]);
}

void TCommandReport::FillCommand5() { Fill(Command5, 5, 0xC8, 0, 0, 0, 0); }

void TCommandReport::FillCommand6(bool enabled, uint8_t externalByte) {
  Fill(Command6, enabled ? 1 : 0, externalByte, 0, 0, 0, 0);
}

}  // namespace vd
