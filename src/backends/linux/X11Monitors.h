#pragma once
// The monitor layout read from XRandR, kept until the server reports a
// change: the pen path asks for it with every report, and a round trip to the
// server each time would slow it for nothing. Monitors defined by a client
// (xrandr --setmonitor) change without any notification, so a layout is
// also read again once it is a second old.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

#include "backends/linux/MonitorLayout.h"
#include "backends/linux/X11Display.h"

namespace vd {

class TX11Monitors {
 public:
  // Reads through display, taking its mutex.
  explicit TX11Monitors(TX11Display& display) : display_(display) {}

  // Calls read(const TDesktopLayout&) with the current layout, read afresh
  // after Invalidate, and returns its result; read must not call back. Any
  // thread; allocates only when it reads the layout again.
  template <typename F>
  auto Visit(F read) {
    std::unique_lock lock(mutex_);
    if (!valid_ || std::chrono::steady_clock::now() - readAt_ > kMaxAge) Refresh(lock);
    return read(layout_);
  }
  // Root-window pixels of the primary's top-left corner.
  std::pair<int32_t, int32_t> Origin() {
    return Visit([](const TDesktopLayout& l) { return std::pair{l.OriginX, l.OriginY}; });
  }
  // The server changed its screens (an XRandR notification). Any thread.
  void Invalidate();

 private:
  // Reads the server's layout with mutex_ released meanwhile.
  void Refresh(std::unique_lock<std::mutex>& lock);

  static constexpr std::chrono::seconds kMaxAge{1};

  TX11Display& display_;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point readAt_;
  bool valid_ = false;
  uint64_t generation_ = 0;  // counts Invalidate calls
  TDesktopLayout layout_;
};

}  // namespace vd
