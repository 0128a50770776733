/*
 * Runs posted calls and timers against the virtual clock instead of real time. Posted calls wait
 * in a mutex-guarded queue that any thread may fill; a timer fires only when the loop takes the
 * next due one, moving the clock to its due time first. The Advance and RunUntil helpers drain
 * both up to a target time, while Run and RunModal block until something is posted or Quit is
 * called.
 */
#include "backends/sim/SimEventLoop.h"

#include <algorithm>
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
  return timers_.Create(std::move(onFire));
}

void SimEventLoop::StartTimer(TimerId id, uint32_t intervalMs) {
  timers_.Start(id, int64_t{intervalMs} * 1000, NowUs());
}

void SimEventLoop::StopTimer(TimerId id) { timers_.Stop(id); }

void SimEventLoop::DestroyTimer(TimerId id) { timers_.Destroy(id); }

size_t SimEventLoop::RunPending() {
  size_t ran = 0;
  while (RunOnePosted()) ++ran;
  return ran;
}

// The clock jumps to the due time before the callback runs, so the callback reads that time;
// Settle gets the time afterwards, which the callback may have moved.
bool SimEventLoop::FireNextDue(uint64_t limitUs) {
  const auto limit = static_cast<int64_t>(std::min<uint64_t>(limitUs, std::numeric_limits<int64_t>::max()));
  auto due = timers_.TakeNextDue(limit);
  if (!due) return false;
  clock_.AdvanceToUs(static_cast<uint64_t>(due->dueUs));
  due->fire();
  timers_.Settle(due->id, NowUs());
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

// The wrapped difference is read as signed: a deadline of 5 with the tick at 0xFFFFFFFE gives 7
// ms, not a past deadline.
void SimEventLoop::RunUntil(uint32_t deadlineTick) {
  const auto remaining = static_cast<int32_t>(deadlineTick - clock_.GetTickCount());
  if (remaining <= 0) {
    RunPending();
    return;
  }
  AdvanceToMs(clock_.NowMs() + static_cast<uint64_t>(remaining));
}

bool SimEventLoop::RunOnePosted() {
  std::function<void()> call;
  {
    std::lock_guard lock(mutex_);
    if (calls_.empty()) return false;
    call = std::move(calls_.front());
    calls_.pop_front();
  }
  call();
  return true;
}

bool SimEventLoop::RunNested(bool modal) {
  for (;;) {
    if (modal && modalEnded_.back() != 0) return true;
    {
      std::lock_guard lock(mutex_);
      if (quit_) {
        // A modal run leaves the quit asked for: the loop outside ends too.
        if (!modal) quit_ = false;
        return false;
      }
    }
    if (RunOnePosted()) continue;
    if (FireNextDue(std::numeric_limits<uint64_t>::max())) continue;
    std::unique_lock lock(mutex_);
    // Nothing is queued and no timer came due, so only a post or Quit can wake the loop.
    posted_.wait(lock, [this] { return quit_ || !calls_.empty(); });
  }
}

void SimEventLoop::Run() { RunNested(false); }

bool SimEventLoop::RunModal() {
  modalEnded_.push_back(0);
  const bool ended = RunNested(true);
  modalEnded_.pop_back();
  return ended;
}

void SimEventLoop::EndModal() {
  if (!modalEnded_.empty()) modalEnded_.back() = 1;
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
