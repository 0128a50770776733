#pragma once
// Watches the desktop's window events and raises ForegroundChanged when
// another application comes to the front; the pen dispatcher consumes the
// flag at the next hovering report. The callback runs on the main thread.

#include <atomic>

#include "platform/Desktop.h"

namespace vd {

class TMyHook {
 public:
  // foregroundChanged is the process-wide flag; it is cleared here.
  TMyHook(Desktop& desktop, std::atomic<bool>& foregroundChanged);
  ~TMyHook();
  TMyHook(const TMyHook&) = delete;
  TMyHook& operator=(const TMyHook&) = delete;

  void OnWinEvent(uint32_t event);
  WindowHandle LastForeground() const { return lastForeground_; }

 private:
  Desktop& desktop_;
  std::atomic<bool>& foregroundChanged_;
  WindowHandle lastForeground_ = 0;  // main thread only
  Desktop::HookId hook_ = 0;
};

}  // namespace vd
