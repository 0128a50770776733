#pragma once
// The main thread's message loop. A port: the sim back end is a manual loop
// driven by tests on the virtual clock; the program uses Qt's.

#include <cstdint>
#include <functional>

namespace vd {

class EventLoop {
 public:
  using TimerId = uint32_t;
  virtual ~EventLoop() = default;

  // Runs call on the main thread after every call posted before it.
  // Safe from any thread.
  virtual void Post(std::function<void()> call) = 0;

  // Timers fire on the main thread. Create, start, stop and destroy are safe
  // from any thread; once DestroyTimer returns on the main thread the callback
  // never runs again.
  virtual TimerId CreateTimer(std::function<void()> onFire) = 0;
  // (Re)starts the timer: it fires every intervalMs from now (intervalMs > 0).
  virtual void StartTimer(TimerId id, uint32_t intervalMs) = 0;
  virtual void StopTimer(TimerId id) = 0;
  virtual void DestroyTimer(TimerId id) = 0;

  // Main thread only: keeps handling posted calls and timers until the tick
  // count reaches deadlineTick (see Clock::GetTickCount), then returns.
  virtual void RunUntil(uint32_t deadlineTick) = 0;
  // Main thread only: handles posted calls and timers until Quit.
  virtual void Run() = 0;
  // Safe from any thread: ends Run once the current call returns.
  virtual void Quit() = 0;
  // Main thread only: the nested loop of a modal window. Handles posted calls
  // and timers until EndModal ends it (true) or the loop is told to quit
  // (false; the quit then ends the loop outside as well). Runs may nest.
  virtual bool RunModal() = 0;
  // Main thread only: ends the innermost RunModal once the current call
  // returns, also when a RunUntil inside it is still waiting (it ends after
  // that). Without a modal run it does nothing.
  virtual void EndModal() = 0;
  virtual bool IsMainThread() const = 0;
};

}  // namespace vd
