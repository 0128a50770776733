#include "backends/sim/SimEventLoop.h"

#include <limits>

namespace vd {

SimEventLoop::SimEventLoop(SimClock& clock) : clock_(clock), mainThread_(std::this_thread::get_id()) {}

void SimEventLoop::Post(std::function<void()> call) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  posted_.notify_all();
}

EventLoop::TimerId SimEventLoop::CreateTimer(std::function<void()> onFire) {
  std::lock_guard lock(mutex_);
  const TimerId id = nextId_++;
  timers_[id].onFire = std::move(onFire);
  return id;
}

void SimEventLoop::StartTimer(TimerId id, uint32_t intervalMs) {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(id);
  if (it == timers_.end() || intervalMs == 0) return;
  TimerState& t = it->second;
  t.armed = true;
  t.intervalUs = uint64_t{intervalMs} * 1000;
  t.dueUs = clock_.NowUs() + t.intervalUs;
  t.armOrder = ++armCounter_;
}

void SimEventLoop::StopTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second.armed = false;
}

void SimEventLoop::DestroyTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

std::optional<uint64_t> SimEventLoop::NextDueMs(TimerId id) const {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(id);
  if (it == timers_.end() || !it->second.armed) return std::nullopt;
  return it->second.dueUs / 1000;
}

size_t SimEventLoop::RunPending() {
  size_t ran = 0;
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard lock(mutex_);
      if (calls_.empty()) return ran;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    call();
    ++ran;
  }
}

bool SimEventLoop::FireNextDue(uint64_t limitUs) {
  std::function<void()> fire;
  TimerId firing = 0;
  {
    std::lock_guard lock(mutex_);
    const TimerState* next = nullptr;
    for (auto& [id, t] : timers_) {
      if (!t.armed || t.dueUs > limitUs) continue;
      if (next == nullptr || t.dueUs < next->dueUs || (t.dueUs == next->dueUs && t.armOrder < next->armOrder)) {
        next = &t;
        firing = id;
      }
    }
    if (next == nullptr) return false;
    TimerState& t = timers_[firing];
    clock_.AdvanceToUs(t.dueUs);
    t.dueUs += t.intervalUs;
    fire = t.onFire;
  }
  fire();
  // A callback that ran past its next tick (it slept) is not caught up with a
  // burst of ticks: like a message-loop timer, it fires once and goes on.
  std::lock_guard lock(mutex_);
  auto it = timers_.find(firing);
  if (it != timers_.end() && it->second.armed && it->second.dueUs <= clock_.NowUs()) {
    it->second.dueUs = clock_.NowUs() + it->second.intervalUs;
  }
  return true;
}

void SimEventLoop::AdvanceToMs(uint64_t virtualMs) {
  const uint64_t targetUs = virtualMs * 1000;
  do {
    RunPending();
  } while (FireNextDue(targetUs));
  clock_.AdvanceToUs(targetUs);
  RunPending();
}

void SimEventLoop::AdvanceBy(uint32_t ms) { AdvanceToMs(clock_.NowMs() + ms); }

void SimEventLoop::RunUntil(uint32_t deadlineTick) {
  const auto remaining = static_cast<int32_t>(deadlineTick - clock_.GetTickCount());
  if (remaining <= 0) {
    RunPending();
    return;
  }
  AdvanceToMs(clock_.NowMs() + static_cast<uint64_t>(remaining));
}

void SimEventLoop::Run() {
  for (;;) {
    RunPending();
    {
      std::lock_guard lock(mutex_);
      if (quit_) {
        quit_ = false;
        return;
      }
    }
    if (FireNextDue(std::numeric_limits<uint64_t>::max())) continue;
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return quit_ || !calls_.empty(); });
  }
}

void SimEventLoop::Quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  posted_.notify_all();
}

bool SimEventLoop::WaitForPosted(size_t count, std::chrono::milliseconds limit) {
  bool reached;
  {
    std::unique_lock lock(mutex_);
    reached = posted_.wait_for(lock, limit, [&] { return calls_.size() >= count; });
  }
  RunPending();
  return reached;
}

}  // namespace vd
