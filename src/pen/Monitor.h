#pragma once
// The screen-mapping choices (the whole virtual desktop or one monitor), the
// chosen one, and the values the rest of the program derives from it.
// Main thread only; other threads get copies through DispatchMonitorParam.

#include <cstdint>
#include <string>
#include <vector>

#include "core/MapRect.h"
#include "platform/Desktop.h"

namespace vd {

class TMyMoniter {
 public:
  explicit TMyMoniter(Desktop& desktop);

  // Item 0 AllMonitorsText, item n MonitorPrefix followed by n; takes the
  // primary monitor's size.
  void RefreshMonitorList();
  // 0 = whole desktop, n = monitor n (1-based); anything else becomes 0.
  void SetMapIndex(int32_t n);
  void CalcMapRect();
  TMapRect GetMapRect() const { return MapRect; }
  // The mapped area in virtual-desktop pixels; the primary screen at 0,0 for
  // the whole desktop.
  TScreenRect GetMapArea();
  void DisplayChanged();

  TMapRect MapRect;
  int32_t MapIndex = 0;
  int32_t PrimaryWidth = 0;
  int32_t PrimaryHeight = 0;
  std::vector<std::string> Items;
  std::string MonitorPrefix = "Monitor ";
  std::string AllMonitorsText = "All Monitors";

 private:
  Desktop& desktop_;
};

}  // namespace vd
