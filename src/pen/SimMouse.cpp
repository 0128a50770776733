/*
 * Turns each pen report into one absolute mouse event. The button edges come from comparing the
 * report's status bits with the previous report's. The 1/4096 position is scaled into the chosen
 * area and then into absolute units measured against the primary monitor. The event is injected
 * only while SimEnabled is set.
 */
#include "pen/SimMouse.h"

#include "core/ByteOrder.h"
#include "core/MapRect.h"

namespace vd {
namespace {

constexpr int32_t kAbsoluteMax = 65535;

}  // namespace

// Bits 0x01, 0x02 and 0x04 are left, right and middle; a flag is set only where a bit changed.
// Example: previous 0x01, new 0x02 gives LeftUp|RightDown.
uint32_t TSimMouse::ButtonEventFlags(uint8_t newStatus, uint8_t previousStatus) {
  struct TEdge {
    uint8_t bit;
    uint32_t down, up;
  };
  static constexpr TEdge kEdges[] = {{0x01, InputFlags::LeftDown, InputFlags::LeftUp},
                                     {0x02, InputFlags::RightDown, InputFlags::RightUp},
                                     {0x04, InputFlags::MiddleDown, InputFlags::MiddleUp}};
  uint32_t flags = 0;
  for (const TEdge& e : kEdges) {
    const bool now = newStatus & e.bit, before = previousStatus & e.bit;
    if (now && !before) flags |= e.down;
    if (!now && before) flags |= e.up;
  }
  return flags;
}

bool TSimMouse::ToAbsolute(int32_t& x, int32_t& y) {
  const int32_t count = desktop_.MonitorCount();
  // With one monitor, MapIndex is ignored and the position spans the whole absolute range: x=2048
  // becomes 2048*65535/4096 = 32767.
  if (count == 1) {
    // A report's position is any 16-bit value: the product takes 64 bits.
    x = static_cast<int32_t>(int64_t{x} * kAbsoluteMax / TMapRect::kFull);
    y = static_cast<int32_t>(int64_t{y} * kAbsoluteMax / TMapRect::kFull);
    return true;
  }
  const int32_t primaryWidth = PrimaryWidth, primaryHeight = PrimaryHeight;
  if (primaryWidth == 0 || primaryHeight == 0) return false;
  TScreenRect area;
  const int32_t mapIndex = MapIndex;
  if (mapIndex == 0) {
    area = desktop_.VirtualDesktop();
  } else {
    TMonitorInfo m;
    if (!desktop_.GetMonitor(mapIndex - 1, m)) return false;
    area = m.Bounds;
  }
  // Pixel sizes below 32768 keep this within 32 bits; wider intermediates
  // keep a larger desktop from overflowing.
  const int64_t px = area.Left + int64_t{area.Width} * x / TMapRect::kFull;
  const int64_t py = area.Top + int64_t{area.Height} * y / TMapRect::kFull;
  x = static_cast<int32_t>(px * kAbsoluteMax / primaryWidth);
  y = static_cast<int32_t>(py * kAbsoluteMax / primaryHeight);
  return true;
}

void TSimMouse::ProcessPenData(const uint8_t* data) {
  uint32_t flags = ButtonEventFlags(data[0], LastStatus);
  // This updates even when the report is dropped below, so a later report sees no edge for a
  // change lost here.
  LastStatus = data[0];
  int32_t x = ReadLE16(data + 1), y = ReadLE16(data + 3);
  // No position: the button edges of this report are lost with it.
  if (x == 0 || y == 0) return;
  if (!ToAbsolute(x, y)) return;
  // X and Y keep the last mapped position even while SimEnabled is off.
  X = x;
  Y = y;
  flags |= InputFlags::Absolute | InputFlags::Move;
  if (SimEnabled) input_.mouse_event(flags, x, y, 0, 0);
}

}  // namespace vd
