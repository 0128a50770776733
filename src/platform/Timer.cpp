/*
 * Drives one event-loop timer per TTimer: every change to Enabled or Interval, under the mutex,
 * starts that loop timer when enabled with a nonzero interval and stops it otherwise.
 */
#include "platform/Timer.h"

namespace vd {

TTimer::TTimer(EventLoop& loop, uint32_t intervalMs)
    : loop_(loop),
      id_(loop.CreateTimer([this] {
        if (OnTimer) OnTimer();
      })),
      interval_(intervalMs) {}

TTimer::~TTimer() { loop_.DestroyTimer(id_); }

void TTimer::Apply() {
  if (enabled_ && interval_ > 0) {
    loop_.StartTimer(id_, interval_);
  } else {
    loop_.StopTimer(id_);
  }
}

void TTimer::SetInterval(uint32_t ms) {
  std::lock_guard lock(mutex_);
  if (interval_ == ms) return;
  interval_ = ms;
  Apply();
}

void TTimer::SetEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Apply();
}

// There is no early return when already enabled, so the loop timer is started again even when it
// was running.
void TTimer::Restart() {
  std::lock_guard lock(mutex_);
  enabled_ = true;
  Apply();
}

}  // namespace vd
