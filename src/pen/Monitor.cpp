#include "pen/Monitor.h"

namespace vd {
namespace {

// value * 4096 div total, kept to 16 bits; 0 when there is no total.
uint16_t Scale4096(int32_t value, int32_t total) {
  if (total <= 0) return 0;
  return static_cast<uint16_t>(value * TMapRect::kFull / total);
}

}  // namespace

TMyMoniter::TMyMoniter(Desktop& desktop) : desktop_(desktop) {
  SetMapIndex(0);
  CalcMapRect();
}

void TMyMoniter::RefreshMonitorList() {
  Items.clear();
  Items.push_back(AllMonitorsText);
  const int32_t count = desktop_.MonitorCount();
  for (int32_t i = 0; i < count; ++i) {
    Items.push_back(MonitorPrefix + std::to_string(i + 1));
    TMonitorInfo m;
    if (desktop_.GetMonitor(i, m) && m.Primary) {
      PrimaryWidth = m.Bounds.Width;
      PrimaryHeight = m.Bounds.Height;
    }
  }
}

void TMyMoniter::SetMapIndex(int32_t n) {
  MapIndex = (n < 0 || n > desktop_.MonitorCount()) ? 0 : n;
  CalcMapRect();
}

void TMyMoniter::CalcMapRect() {
  TMonitorInfo m;
  const TScreenRect desk = desktop_.VirtualDesktop();
  // A monitor gone since the index was chosen, or a desktop of no size,
  // maps the whole desktop rather than dividing by zero.
  if (MapIndex == 0 || !desktop_.GetMonitor(MapIndex - 1, m) || desk.Width <= 0 || desk.Height <= 0) {
    MapRect = TMapRect::WholeDesktop();
    return;
  }
  MapRect.Left = Scale4096(m.Bounds.Left - desk.Left, desk.Width);
  MapRect.Top = Scale4096(m.Bounds.Top - desk.Top, desk.Height);
  MapRect.Width = Scale4096(m.Bounds.Width, desk.Width);
  MapRect.Height = Scale4096(m.Bounds.Height, desk.Height);
}

TScreenRect TMyMoniter::GetMapArea() {
  TMonitorInfo m;
  if (MapIndex != 0 && desktop_.GetMonitor(MapIndex - 1, m)) return m.Bounds;
  TScreenRect area;
  desktop_.PrimaryScreenSize(area.Width, area.Height);
  return area;
}

void TMyMoniter::DisplayChanged() {
  RefreshMonitorList();
  SetMapIndex(0);
  CalcMapRect();
}

}  // namespace vd
