#pragma once
// The EventLoop port on Qt's event loop. Posted calls travel as queued calls
// to an object of the main thread, so they run in the order posted. Timers
// are kept in one table, due times on the Clock's performance counter, and
// one precise single-shot QTimer wakes the main thread for the earliest.
// Create it on the main thread once the QApplication exists.

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/TimerTable.h"

namespace vd {

class QtEventLoop final : public EventLoop {
 public:
  explicit QtEventLoop(Clock& clock);
  ~QtEventLoop() override;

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

 private:
  int64_t NowUs();
  // Main thread: sets the wake-up timer for the earliest due timer.
  void Reschedule();
  // From any thread: Reschedule on the main thread.
  void RequestReschedule();
  void FireDue();

  Clock& clock_;
  std::thread::id mainThread_;
  QObject receiver_;
  QTimer wake_;
  TTimerTable timers_;
  // Main thread only: the Run and RunModal loops, innermost last.
  struct TRun {
    QEventLoop* Loop;
    bool Modal;
    bool Ended;  // by EndModal rather than a quit
  };
  std::vector<TRun> runs_;
  bool quitPending_ = false;
};

}  // namespace vd
