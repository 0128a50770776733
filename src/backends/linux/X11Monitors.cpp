#include "backends/linux/X11Monitors.h"

#include <X11/extensions/Xrandr.h>

namespace vd {

namespace {

// Active monitors in the server's order; the whole screen as one monitor
// when XRandR is missing or lists none.
std::vector<TX11Monitor> ReadMonitors(TX11Display& display) {
  std::vector<TX11Monitor> monitors;
  if (!display.Valid()) return monitors;
  std::lock_guard lock(display.Mutex());
  ::Display* d = display.Get();
  int eventBase = 0, errorBase = 0, count = 0;
  if (XRRQueryExtension(d, &eventBase, &errorBase)) {
    XRRMonitorInfo* list = XRRGetMonitors(d, display.Root(), True, &count);
    for (int i = 0; i < count; ++i) {
      monitors.push_back({list[i].x, list[i].y, list[i].width, list[i].height, list[i].primary != 0});
    }
    if (list != nullptr) XRRFreeMonitors(list);
  }
  if (monitors.empty()) {
    const int screen = DefaultScreen(d);
    monitors.push_back({0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen), true});
  }
  return monitors;
}

}  // namespace

void TX11Monitors::Refresh(std::unique_lock<std::mutex>& lock) {
  // A change reported while reading makes this reading stale: read again.
  valid_ = false;
  while (!valid_) {
    const uint64_t generation = generation_;
    lock.unlock();
    TDesktopLayout fresh = ToDesktopLayout(ReadMonitors(display_));
    lock.lock();
    if (generation == generation_) {
      layout_ = std::move(fresh);
      readAt_ = std::chrono::steady_clock::now();
      valid_ = true;
    }
  }
}

void TX11Monitors::Invalidate() {
  std::lock_guard lock(mutex_);
  valid_ = false;
  ++generation_;
}

}  // namespace vd
