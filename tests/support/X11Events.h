#pragma once
// Waiting for an X event in a test; include only where Xlib is linked.

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace vd {

// Waits up to limit for an event on display that matches (type, window)
// (window 0: any); false on time-out. Other events before it are dropped.
inline bool WaitForEvent(Display* display, int type, Window window, XEvent& event,
                         std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    while (XPending(display) > 0) {
      XNextEvent(display, &event);
      if (event.type == type && (window == 0 || event.xany.window == window)) return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

}  // namespace vd
