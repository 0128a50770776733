#pragma once
// The monitors as the X server places them (root-window pixels, any monitor
// may hold the origin) turned into the Windows convention the program
// computes in: the primary's top-left corner is 0,0, the others relative to
// it, so a monitor left of or above the primary has negative coordinates.

#include <cstdint>
#include <vector>

#include "platform/Desktop.h"

namespace vd {

struct TX11Monitor {
  int32_t X = 0, Y = 0;  // root-window pixels
  int32_t Width = 0, Height = 0;
  bool Primary = false;
};

struct TDesktopLayout {
  std::vector<TMonitorInfo> Monitors;  // in the server's order, exactly one primary
  // Root-window pixels of the primary's top-left corner: a desktop point
  // (x, y) is the root point (x + OriginX, y + OriginY).
  int32_t OriginX = 0, OriginY = 0;
  TScreenRect Virtual;  // bounding rectangle of all monitors
  int32_t PrimaryWidth = 0, PrimaryHeight = 0;
  friend bool operator==(const TDesktopLayout&, const TDesktopLayout&) = default;
};

// The first monitor marked primary is the primary; the first one when none is.
TDesktopLayout ToDesktopLayout(const std::vector<TX11Monitor>& monitors);

// The root-window pixel of an absolute mouse position: 0..65535 spans the
// primary monitor, values below 0 or above 65535 reach the monitors around
// it. The inverse of pixel * 65535 / size (truncated), the way the program
// computes positions, so the pixel it aims at is the one hit.
int32_t AbsoluteToRoot(int32_t absolute, int32_t primarySize, int32_t origin);

}  // namespace vd
