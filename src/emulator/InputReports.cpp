/*
 * Builds the 8-byte vendor input reports: one pen report, one key-state report, and a whole stroke
 * as a run of pen reports.
 */
#include "emulator/InputReports.h"

#include "core/ByteOrder.h"

namespace vd {

TTabletReport MakePenReport(uint8_t reportId, uint8_t status, uint16_t x, uint16_t y, uint16_t pressure) {
  // Bytes not named in the braces start at zero.
  TTabletReport r{reportId, status};
  WriteLE16(&r[2], x);
  WriteLE16(&r[4], y);
  WriteLE16(&r[6], pressure);
  return r;
}

TTabletReport MakeKeyReport(uint8_t reportId, uint32_t mask) {
  TTabletReport r{reportId, 0x80, 0xFF, 0x00};
  WriteLE32(&r[4], mask);
  return r;
}

std::vector<TTabletReport> MakeStroke(uint8_t reportId, const std::vector<TStrokePoint>& points) {
  constexpr uint8_t kHover = 0xC0, kTipDown = 0xC1;
  std::vector<TTabletReport> reports;
  if (points.empty()) return reports;
  reports.reserve(points.size() + 1);
  for (const TStrokePoint& p : points) {
    reports.push_back(MakePenReport(reportId, p.Pressure > 0 ? kTipDown : kHover, p.X, p.Y, p.Pressure));
  }
  // The closing hover report makes n points give n+1 reports, so 3 points give 4.
  reports.push_back(MakePenReport(reportId, kHover, points.back().X, points.back().Y, 0));
  return reports;
}

}  // namespace vd
