#pragma once
// The manual event loop on the virtual clock. A test drives it: AdvanceBy moves
// virtual time, firing due timers in time order (ties in the order they were
// started) and running posted calls before each timer and at the end. All of
// it happens on the calling thread, which is the loop's main thread.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "backends/sim/SimClock.h"
#include "platform/EventLoop.h"
#include "platform/TimerTable.h"

namespace vd {

class SimEventLoop final : public EventLoop {
 public:
  explicit SimEventLoop(SimClock& clock);

  void Post(std::function<void()> call) override;
  TimerId CreateTimer(std::function<void()> onFire) override;
  void StartTimer(TimerId id, uint32_t intervalMs) override;
  void StopTimer(TimerId id) override;
  void DestroyTimer(TimerId id) override;
  void RunUntil(uint32_t deadlineTick) override;
  void Run() override;
  void Quit() override;
  bool RunModal() override;
  void EndModal() override;
  bool IsMainThread() const override { return std::this_thread::get_id() == mainThread_; }

  // Test driving, main thread only.
  // Runs every posted call, including those posted meanwhile; returns how many ran.
  size_t RunPending();
  void AdvanceBy(uint32_t ms);
  void AdvanceToMs(uint64_t virtualMs);
  // Blocks until at least count calls are waiting or limit of real time passed
  // (a guard against a hung test, not a timer); then runs the pending calls.
  // True when count calls were waiting.
  bool WaitForPosted(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  int64_t NowUs() const { return static_cast<int64_t>(clock_.NowUs()); }
  // Fires the earliest timer due at or before limitUs; false when none is.
  bool FireNextDue(uint64_t limitUs);
  // Runs the oldest posted call; false when none is waiting.
  bool RunOnePosted();
  // Run and RunModal: posted calls one at a time, then due timers, until a
  // quit (false) or, for a modal run, its EndModal (true).
  bool RunNested(bool modal);

  SimClock& clock_;
  std::thread::id mainThread_;
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
  TTimerTable timers_;
  bool quit_ = false;
  // One entry per modal run, innermost last: whether EndModal ended it. Main thread only.
  std::vector<char> modalEnded_;
};

}  // namespace vd
