/*
 * ToDesktopLayout shifts every monitor by the primary's root position and collects their bounding
 * rectangle. AbsoluteToRoot turns an absolute mouse value into a root pixel from a primary size
 * and origin such as those the layout holds.
 */
#include "backends/linux/MonitorLayout.h"

#include <algorithm>

namespace vd {

TDesktopLayout ToDesktopLayout(const std::vector<TX11Monitor>& monitors) {
  TDesktopLayout layout;
  if (monitors.empty()) return layout;
  const auto marked = std::find_if(monitors.begin(), monitors.end(), [](auto& m) { return m.Primary; });
  const TX11Monitor& primary = marked != monitors.end() ? *marked : monitors.front();
  // The index, not the Primary flag, marks the result, so exactly one entry is primary even when
  // the server marks several monitors or none.
  const size_t primaryIndex = static_cast<size_t>(&primary - monitors.data());
  layout.OriginX = primary.X;
  layout.OriginY = primary.Y;
  layout.PrimaryWidth = primary.Width;
  layout.PrimaryHeight = primary.Height;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const TX11Monitor& m = monitors[i];
    const TScreenRect bounds{m.X - primary.X, m.Y - primary.Y, m.Width, m.Height};
    layout.Monitors.push_back({bounds, i == primaryIndex});
    if (i == 0 || bounds.Left < left) left = bounds.Left;
    if (i == 0 || bounds.Top < top) top = bounds.Top;
    if (i == 0 || bounds.Left + bounds.Width > right) right = bounds.Left + bounds.Width;
    if (i == 0 || bounds.Top + bounds.Height > bottom) bottom = bounds.Top + bounds.Height;
  }
  layout.Virtual = {left, top, right - left, bottom - top};
  return layout;
}

int32_t AbsoluteToRoot(int32_t absolute, int32_t primarySize, int32_t origin) {
  constexpr int64_t kSpan = 65535;
  const int64_t scaled = int64_t{absolute} * primarySize;
  // Truncation toward zero lost less than one pixel: round away from zero.
  const int64_t pixel = scaled >= 0 ? (scaled + kSpan - 1) / kSpan : -((-scaled + kSpan - 1) / kSpan);
  return static_cast<int32_t>(origin + pixel);
}

}  // namespace vd
