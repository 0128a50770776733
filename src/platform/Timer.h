#pragma once
// A timer with Interval, Enabled and OnTimer, run by the EventLoop port.
// Interval and Enabled may be changed from any thread; OnTimer runs on the
// main thread and is set once, before the timer is first enabled.
// Changing Interval while enabled restarts the count; an Interval of 0 keeps
// the timer from firing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/EventLoop.h"

namespace vd {

class TTimer {
 public:
  explicit TTimer(EventLoop& loop, uint32_t intervalMs = 1000);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  uint32_t Interval() const { return interval_.load(); }
  void SetInterval(uint32_t ms);
  bool Enabled() const { return enabled_.load(); }
  void SetEnabled(bool enabled);
  // Stops and starts again: the next tick is a full Interval from now.
  void Restart();

  std::function<void()> OnTimer;

 private:
  void Apply();  // with mutex_ held

  EventLoop& loop_;
  EventLoop::TimerId id_;
  std::mutex mutex_;
  std::atomic<uint32_t> interval_;
  std::atomic<bool> enabled_{false};
};

}  // namespace vd
