#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "backends/linux/SteadyClock.h"
#include "ui/qt/QtEventLoop.h"
#include "ui/qt/QtTestApp.h"
#include "widgets/Form.h"

namespace vd {
namespace {

struct QtLoopFixture : ::testing::Test {
  QtLoopFixture() { TestApp(); }
  SteadyClock clock;
  QtEventLoop loop{clock};
  // A guard against a hung test: quits the loop after limitMs of real time.
  void QuitAfter(uint32_t limitMs) {
    guard_ = loop.CreateTimer([this] { loop.Quit(); });
    loop.StartTimer(guard_, limitMs);
  }
  EventLoop::TimerId guard_ = 0;
};

TEST_F(QtLoopFixture, TimersFireRepeatedlyNeverEarlyUntilStopped) {
  struct Fire {
    int interval;
    uint32_t tick;
  };
  std::vector<Fire> fired;
  int fastFires = 0, slowFires = 0;
  const uint32_t start = clock.GetTickCount();
  auto quitWhenDone = [&] {
    if (fastFires >= 3 && slowFires >= 1) loop.Quit();
  };
  const auto slow = loop.CreateTimer([&] {
    fired.push_back({50, clock.GetTickCount()});
    ++slowFires;
    quitWhenDone();
  });
  const auto fast = loop.CreateTimer([&] {
    fired.push_back({20, clock.GetTickCount()});
    ++fastFires;
    quitWhenDone();
  });
  loop.StartTimer(slow, 50);
  loop.StartTimer(fast, 20);
  QuitAfter(10000);
  loop.Run();
  ASSERT_GE(fired.size(), 4u);
  EXPECT_EQ(fired[0].interval, 20);  // however late the loop woke, the earlier due fires first
  int seen[2] = {0, 0};
  for (const Fire& f : fired) {
    const int k = ++seen[f.interval == 50];
    // The k-th tick of a timer comes no earlier than k intervals after its start
    // (1 ms for the rounding of the tick count).
    EXPECT_GE(f.tick - start + 1, static_cast<uint32_t>(k * f.interval)) << f.interval << " #" << k;
  }

  loop.StopTimer(fast);
  loop.DestroyTimer(slow);
  fired.clear();
  loop.RunUntil(clock.GetTickCount() + 120);
  EXPECT_TRUE(fired.empty());
}

TEST_F(QtLoopFixture, TimerDestroyedByAnotherCallbackNeverFiresAgain) {
  int victimFires = 0;
  EventLoop::TimerId victim = loop.CreateTimer([&] { ++victimFires; });
  const auto killer = loop.CreateTimer([&] {
    loop.DestroyTimer(victim);
    loop.Quit();
  });
  // Both are due at the same moment; the one started first fires first.
  loop.StartTimer(killer, 30);
  loop.StartTimer(victim, 30);
  QuitAfter(10000);
  loop.Run();
  loop.RunUntil(clock.GetTickCount() + 80);
  EXPECT_EQ(victimFires, 0);
}

TEST_F(QtLoopFixture, CallsFromOtherThreadsRunOnTheMainThreadInOrder) {
  constexpr int kCalls = 2000;
  std::vector<std::pair<int, int>> ran;  // (thread, sequence)
  bool allOnMain = true;
  int firesOnMain = 0;
  const auto timer = loop.CreateTimer([&] {
    allOnMain = allOnMain && loop.IsMainThread();
    ++firesOnMain;
    loop.Quit();
  });
  auto producer = [&](int thread) {
    for (int i = 0; i < kCalls; ++i) {
      loop.Post([&, thread, i] {
        allOnMain = allOnMain && loop.IsMainThread();
        ran.emplace_back(thread, i);
      });
    }
  };
  std::thread a(producer, 0), b(producer, 1);
  a.join();
  b.join();
  // Started from another thread too; fires after every call above has run.
  std::thread starter([&] { loop.StartTimer(timer, 10); });
  starter.join();
  EXPECT_TRUE(loop.IsMainThread());
  QuitAfter(10000);
  loop.Run();
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(firesOnMain, 1);
  ASSERT_EQ(ran.size(), 2u * kCalls);
  int next[2] = {0, 0};
  for (auto [thread, i] : ran) EXPECT_EQ(i, next[thread]++);
}

TEST_F(QtLoopFixture, RunUntilHandlesEventsAndReturnsAtTheDeadline) {
  bool posted = false;
  int ticks = 0;
  const auto timer = loop.CreateTimer([&] { ++ticks; });
  loop.StartTimer(timer, 20);
  loop.Post([&] { posted = true; });
  const uint32_t deadline = clock.GetTickCount() + 100;
  loop.RunUntil(deadline);
  const uint32_t after = clock.GetTickCount();
  EXPECT_TRUE(TickReached(after, deadline));
  EXPECT_TRUE(posted);
  EXPECT_GE(ticks, 1);

  // A deadline already passed returns without waiting for the next tick: the
  // timer, restarted with a long interval, has no chance to fire.
  loop.StartTimer(timer, 60000);
  const int before = ticks;
  loop.RunUntil(clock.GetTickCount() - 5);
  EXPECT_EQ(ticks, before);
}

TEST_F(QtLoopFixture, QuitBeforeRunAndNestedModalRuns) {
  std::thread quitter([&] { loop.Quit(); });
  quitter.join();
  loop.Run();  // returns: the quit came first

  TForm dialog(loop, "SetRotate", "TSetRotate");
  EventLoop::TimerId confirm = 0;
  confirm = loop.CreateTimer([&] {
    loop.StopTimer(confirm);
    dialog.SetModalResult(kMrOk);
  });
  int result = -1;
  loop.Post([&] {
    loop.StartTimer(confirm, 30);
    result = dialog.ShowModal();
    loop.Quit();
  });
  QuitAfter(10000);
  loop.Run();
  EXPECT_EQ(result, kMrOk);
  EXPECT_FALSE(dialog.Visible());

  // A quit from another thread while the dialog runs ("Stop service" from the
  // tray) ends the dialog and then the loop outside it, which was waiting.
  loop.DestroyTimer(guard_);
  bool endedByQuit = false, guardFired = false;
  std::thread stopper;
  loop.Post([&] {
    stopper = std::thread([&] { loop.Quit(); });
    result = dialog.ShowModal();
    endedByQuit = dialog.ModalEndedByQuit();
  });
  const auto guard = loop.CreateTimer([&] {
    guardFired = true;
    loop.Quit();
  });
  loop.StartTimer(guard, 10000);
  loop.Run();
  stopper.join();
  EXPECT_EQ(result, kMrCancel);
  EXPECT_TRUE(endedByQuit);
  EXPECT_FALSE(guardFired);
}

}  // namespace
}  // namespace vd
