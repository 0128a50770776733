#pragma once
// Input reports as the tablet sends them on its vendor interface: a report id
// and 7 data bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vd {

constexpr size_t kTabletReportSize = 8;  // report id + 7 data bytes
using TTabletReport = std::array<uint8_t, kTabletReportSize>;

// A pen report: status (0xC0 in range, bit 0 tip, bits 1-2 barrel buttons),
// X and Y in 1/4096 of the tablet, pressure; all little-endian.
TTabletReport MakePenReport(uint8_t reportId, uint8_t status, uint16_t x, uint16_t y, uint16_t pressure);
// A key-state report: 80 FF 00 then the 32-bit mask, little-endian.
TTabletReport MakeKeyReport(uint8_t reportId, uint32_t mask);

struct TStrokePoint {
  uint16_t X = 0;
  uint16_t Y = 0;
  uint16_t Pressure = 0;
  friend bool operator==(const TStrokePoint&, const TStrokePoint&) = default;
};

// The reports of one stroke: each point with the tip down while its pressure
// is above 0 (hovering otherwise), then the pen lifted at the last point.
std::vector<TTabletReport> MakeStroke(uint8_t reportId, const std::vector<TStrokePoint>& points);

}  // namespace vd
