/*
 * Keeps each timer's state in a map keyed by an increasing id, all under one mutex. A back end
 * arms timers with Start and asks EarliestDue when to wake. It then repeatedly takes the next due
 * timer with TakeNextDue, runs the returned callback outside the lock, and calls Settle so that a
 * late timer goes on a full interval past now.
 */
#include "platform/TimerTable.h"

namespace vd {

EventLoop::TimerId TTimerTable::Create(std::function<void()> onFire) {
  std::lock_guard lock(mutex_);
  const EventLoop::TimerId id = nextId_++;
  timers_[id].onFire = std::move(onFire);
  return id;
}

void TTimerTable::Start(EventLoop::TimerId id, int64_t intervalUs, int64_t nowUs) {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(id);
  // An unknown id or a non-positive interval is ignored, and the timer keeps whatever state it
  // had.
  if (it == timers_.end() || intervalUs <= 0) return;
  TState& t = it->second;
  t.armed = true;
  t.intervalUs = intervalUs;
  t.dueUs = nowUs + intervalUs;
  // armOrder breaks ties between equal due times: a later Start gets a larger number and fires
  // after the earlier one.
  t.armOrder = ++armCounter_;
}

void TTimerTable::Stop(EventLoop::TimerId id) {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second.armed = false;
}

void TTimerTable::Destroy(EventLoop::TimerId id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

std::optional<int64_t> TTimerTable::EarliestDue() const {
  std::lock_guard lock(mutex_);
  std::optional<int64_t> earliest;
  for (const auto& [id, t] : timers_) {
    if (t.armed && (!earliest || t.dueUs < *earliest)) earliest = t.dueUs;
  }
  return earliest;
}

std::optional<TTimerTable::TDue> TTimerTable::TakeNextDue(int64_t limitUs) {
  std::lock_guard lock(mutex_);
  TState* next = nullptr;
  EventLoop::TimerId nextId = 0;
  for (auto& [id, t] : timers_) {
    if (!t.armed || t.dueUs > limitUs) continue;
    if (next == nullptr || t.dueUs < next->dueUs || (t.dueUs == next->dueUs && t.armOrder < next->armOrder)) {
      next = &t;
      nextId = id;
    }
  }
  if (next == nullptr) return std::nullopt;
  // The callback is copied out and the due time moved on while the lock is held, so the caller can
  // run it unlocked even if the callback destroys this timer.
  TDue due{nextId, next->dueUs, next->onFire};
  next->dueUs += next->intervalUs;
  return due;
}

void TTimerTable::Settle(EventLoop::TimerId id, int64_t nowUs) {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(id);
  // Only a timer still armed and at or behind nowUs moves, so one that its callback stopped or
  // restarted keeps what that gave it. E.g. with interval 10000, dueUs already moved on to 15000
  // and the callback ending at 17000, due becomes 27000.
  if (it != timers_.end() && it->second.armed && it->second.dueUs <= nowUs) {
    it->second.dueUs = nowUs + it->second.intervalUs;
  }
}

}  // namespace vd
