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
  return count / freq * 1'000'000 + count % freq * 1'000'000 / freq;
}

void QtEventLoop::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(&receiver_, [call = std::move(call)] { call(); }, Qt::QueuedConnection);
}

EventLoop::TimerId QtEventLoop::CreateTimer(std::function<void()> onFire) {
  std::lock_guard lock(mutex_);
  const TimerId id = nextId_++;
  timers_[id].onFire = std::move(onFire);
  return id;
}

void QtEventLoop::StartTimer(TimerId id, uint32_t intervalMs) {
  {
    std::lock_guard lock(mutex_);
    auto it = timers_.find(id);
    if (it == timers_.end() || intervalMs == 0) return;
    TimerState& t = it->second;
    t.armed = true;
    t.intervalUs = int64_t{intervalMs} * 1000;
    t.dueUs = NowUs() + t.intervalUs;
    t.armOrder = ++armCounter_;
  }
  RequestReschedule();
}

void QtEventLoop::StopTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(id);
  if (it != timers_.end()) it->second.armed = false;
}

void QtEventLoop::DestroyTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

void QtEventLoop::RequestReschedule() {
  if (IsMainThread()) {
    Reschedule();
  } else {
    Post([this] { Reschedule(); });
  }
}

void QtEventLoop::Reschedule() {
  int64_t earliest = std::numeric_limits<int64_t>::max();
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, t] : timers_) {
      if (t.armed) earliest = std::min(earliest, t.dueUs);
    }
  }
  if (earliest == std::numeric_limits<int64_t>::max()) {
    wake_.stop();
    return;
  }
  const int64_t waitUs = std::max<int64_t>(0, earliest - NowUs());
  // Round up: waking early would only cost another round.
  wake_.start(static_cast<int>(std::min<int64_t>((waitUs + 999) / 1000, std::numeric_limits<int>::max())));
}

void QtEventLoop::FireDue() {
  // Each timer that is due now fires once, in due order (ties in the order
  // they were started); one that fell behind fires once and goes on from now,
  // like a message-loop timer.
  struct TDue {
    TimerId id;
    int64_t dueUs;
    uint64_t armOrder;
  };
  std::vector<TDue> due;
  const int64_t now = NowUs();
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, t] : timers_) {
      if (t.armed && t.dueUs <= now) due.push_back({id, t.dueUs, t.armOrder});
    }
  }
  std::sort(due.begin(), due.end(), [](const TDue& a, const TDue& b) {
    return a.dueUs != b.dueUs ? a.dueUs < b.dueUs : a.armOrder < b.armOrder;
  });
  for (const TDue& d : due) {
    std::function<void()> fire;
    {
      std::lock_guard lock(mutex_);
      auto it = timers_.find(d.id);
      // Stopped, destroyed or restarted by an earlier callback of this round.
      if (it == timers_.end() || !it->second.armed || it->second.armOrder != d.armOrder) continue;
      TimerState& t = it->second;
      t.dueUs += t.intervalUs;
      if (t.dueUs <= now) t.dueUs = now + t.intervalUs;
      fire = t.onFire;
    }
    fire();
  }
  Reschedule();
}

void QtEventLoop::RunUntil(uint32_t deadlineTick) {
  for (;;) {
    const auto remaining = static_cast<int32_t>(deadlineTick - clock_.GetTickCount());
    if (remaining <= 0) return;
    QEventLoop local;
    QTimer::singleShot(remaining, Qt::PreciseTimer, &local, &QEventLoop::quit);
    local.exec();
  }
}

void QtEventLoop::Run() {
  if (quitPending_) {
    quitPending_ = false;
    return;
  }
  QEventLoop loop;
  runs_.push_back(&loop);
  loop.exec();
  runs_.pop_back();
}

void QtEventLoop::Quit() {
  Post([this] {
    if (runs_.empty()) {
      quitPending_ = true;
    } else {
      runs_.back()->exit();
    }
  });
}

}  // namespace vd
