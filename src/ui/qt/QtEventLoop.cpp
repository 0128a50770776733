/*
 * Runs the EventLoop port on Qt. Posted calls are queued to a receiver object. Timers live in a
 * TTimerTable and share one single-shot precise QTimer, set for the earliest due time. Each Run
 * and RunModal execs its own QEventLoop and records it on a stack, so that EndModal and Quit can
 * end the right one.
 */
#include "ui/qt/QtEventLoop.h"

#include <QMetaObject>

#include <algorithm>
#include <limits>
#include <utility>

namespace vd {

QtEventLoop::QtEventLoop(Clock& clock) : clock_(clock), mainThread_(std::this_thread::get_id()) {
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&wake_, &QTimer::timeout, &receiver_, [this] { FireDue(); });
}

QtEventLoop::~QtEventLoop() = default;

int64_t QtEventLoop::NowUs() {
  const int64_t count = clock_.QueryPerformanceCounter();
  const int64_t freq = clock_.QueryPerformanceFrequency();
  // Split into whole seconds and a remainder so that count * 1'000'000 cannot overflow. E.g. count
  // 25'000'005 at freq 10'000'000 gives 2'000'000 + 500'000 = 2'500'000 µs.
  return count / freq * 1'000'000 + count % freq * 1'000'000 / freq;
}

void QtEventLoop::Post(std::function<void()> call) {
  // Queued on receiver_, so from any thread the call runs later on receiver_'s thread, in posting
  // order.
  QMetaObject::invokeMethod(
      &receiver_, [call = std::move(call)] { call(); }, Qt::QueuedConnection);
}

EventLoop::TimerId QtEventLoop::CreateTimer(std::function<void()> onFire) {
  return timers_.Create(std::move(onFire));
}

void QtEventLoop::StartTimer(TimerId id, uint32_t intervalMs) {
  timers_.Start(id, int64_t{intervalMs} * 1000, NowUs());
  RequestReschedule();
}

void QtEventLoop::StopTimer(TimerId id) { timers_.Stop(id); }

void QtEventLoop::DestroyTimer(TimerId id) { timers_.Destroy(id); }

void QtEventLoop::RequestReschedule() {
  // A QTimer may only be started or stopped on its own thread, so a request from another thread is
  // posted instead.
  if (IsMainThread()) {
    Reschedule();
  } else {
    Post([this] { Reschedule(); });
  }
}

void QtEventLoop::Reschedule() {
  const auto earliest = timers_.EarliestDue();
  if (!earliest) {
    wake_.stop();
    return;
  }
  // A timer already overdue gives a wait of 0, so the QTimer fires on the loop's next pass.
  const int64_t waitUs = std::max<int64_t>(0, *earliest - NowUs());
  // Round up: waking early would only cost another round.
  wake_.start(static_cast<int>(std::min<int64_t>((waitUs + 999) / 1000, std::numeric_limits<int>::max())));
}

void QtEventLoop::FireDue() {
  // Every timer due now fires once, in due order (ties in the order they were
  // started): after its callback it is settled past now.
  const int64_t now = NowUs();
  while (auto due = timers_.TakeNextDue(now)) {
    due->fire();
    // Settled against the later of the pass's start and now, so a slow callback pushes its timer a
    // full interval past the moment it finished.
    timers_.Settle(due->id, std::max(now, NowUs()));
  }
  Reschedule();
}

void QtEventLoop::RunUntil(uint32_t deadlineTick) {
  for (;;) {
    // The signed difference of the wrapping 32-bit tick count keeps a deadline just past a wrap
    // counted as still ahead.
    const auto remaining = static_cast<int32_t>(deadlineTick - clock_.GetTickCount());
    if (remaining <= 0) return;
    QEventLoop local;
    // Events are handled in a local loop for the time left. The outer loop checks the tick count
    // again in case the timer ended it a little early.
    QTimer::singleShot(remaining, Qt::PreciseTimer, &local, &QEventLoop::quit);
    local.exec();
  }
}

void QtEventLoop::Run() {
  // A Quit served while no loop was running ends this Run before it starts.
  if (quitPending_) {
    quitPending_ = false;
    return;
  }
  QEventLoop loop;
  runs_.push_back({&loop, false, false});
  loop.exec();
  runs_.pop_back();
}

bool QtEventLoop::RunModal() {
  QEventLoop loop;
  runs_.push_back({&loop, true, false});
  loop.exec();
  const bool ended = runs_.back().Ended;
  runs_.pop_back();
  // Ended is set only by EndModal, so a loop that exited without it was ended by a quit.
  if (!ended) {
    // A quit ended it: it ends the loop outside too.
    if (runs_.empty()) {
      quitPending_ = true;
    } else {
      runs_.back().Loop->exit();
    }
  }
  return ended;
}

void QtEventLoop::EndModal() {
  // Walks from the innermost run outward and ends only the nearest modal one. If that one has
  // already ended, the search stops without touching an outer modal.
  for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) {
    if (!run->Modal) continue;
    if (!run->Ended) {
      run->Ended = true;
      run->Loop->exit();
    }
    return;
  }
}

void QtEventLoop::Quit() {
  // Posted, so the quit reaches whichever loop is innermost when the queue is served.
  Post([this] {
    if (runs_.empty()) {
      quitPending_ = true;
    } else {
      runs_.back().Loop->exit();
    }
  });
}

}  // namespace vd
