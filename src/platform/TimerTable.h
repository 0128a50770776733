#pragma once
// The timers of an event loop back end: due times in microseconds on the
// back end's own time line, thread-safe. The back end takes due timers one at
// a time and runs their callbacks without the table's lock held, so a
// callback may start, stop or destroy any timer, its own included.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "platform/EventLoop.h"

namespace vd {

class TTimerTable {
 public:
  struct TDue {
    EventLoop::TimerId id;
    int64_t dueUs;
    std::function<void()> fire;
  };

  EventLoop::TimerId Create(std::function<void()> onFire);
  // (Re)arms the timer to fire every intervalUs from nowUs; intervalUs > 0.
  void Start(EventLoop::TimerId id, int64_t intervalUs, int64_t nowUs);
  void Stop(EventLoop::TimerId id);
  void Destroy(EventLoop::TimerId id);
  std::optional<int64_t> EarliestDue() const;

  // The earliest armed timer due at or before limitUs (ties in the order they
  // were started), already moved on by one interval.
  std::optional<TDue> TakeNextDue(int64_t limitUs);
  // After a callback: a timer that fell behind (its callback or the loop ran
  // past the next tick) fires once and goes on a full interval from nowUs,
  // like a message-loop timer, instead of catching up with a burst.
  void Settle(EventLoop::TimerId id, int64_t nowUs);

 private:
  struct TState {
    std::function<void()> onFire;
    bool armed = false;
    int64_t intervalUs = 0;
    int64_t dueUs = 0;
    uint64_t armOrder = 0;
  };
  mutable std::mutex mutex_;
  std::map<EventLoop::TimerId, TState> timers_;
  EventLoop::TimerId nextId_ = 1;
  uint64_t armCounter_ = 0;
};

}  // namespace vd
