/*
 * Checks that the simulated event loop takes work from other threads. Calls posted elsewhere run
 * on the main thread in posting order. A timer stopped and started from another thread restarts
 * its interval from the current simulated time. A quit from another thread ends Run. Only the main
 * thread drains the loop, through WaitForPosted, RunPending, AdvanceBy or Run.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "backends/sim/SimEventLoop.h"
#include "platform/Timer.h"

namespace vd {
namespace {

TEST(SimEventLoopThreads, CallsPostedFromAnotherThreadRunOnTheMainLoopInOrder) {
  SimClock clock;
  SimEventLoop loop(clock);
  std::vector<int> seen;  // touched only on the main thread
  const auto main = std::this_thread::get_id();
  bool allOnMain = true;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) {
      loop.Post([&, i] {
        seen.push_back(i);
        allOnMain = allOnMain && std::this_thread::get_id() == main;
      });
    }
  });
  EXPECT_TRUE(loop.WaitForPosted(100));
  poster.join();
  loop.RunPending();
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_TRUE(allOnMain);
}

TEST(SimEventLoopThreads, StopAndStartFromAnotherThreadMovesTheNextTick) {
  SimClock clock;
  SimEventLoop loop(clock);
  TTimer t(loop, 300);
  std::vector<uint64_t> fired;
  t.OnTimer = [&] { fired.push_back(clock.NowMs()); };
  t.SetEnabled(true);
  loop.AdvanceBy(200);
  // At 200 ms the timer is disabled and enabled again, so its 300 ms count starts over. It first
  // fires at 200 + 300 = 500 rather than 300, and next at 800, inside the 800 ms advanced in all.
  std::thread other([&] {
    t.SetEnabled(false);
    t.SetEnabled(true);
  });
  other.join();
  loop.AdvanceBy(600);
  EXPECT_EQ(fired, (std::vector<uint64_t>{500, 800}));
}

TEST(SimEventLoopThreads, QuitFromAnotherThreadEndsRun) {
  SimClock clock;
  SimEventLoop loop(clock);
  bool ran = false;
  std::thread other([&] {
    loop.Post([&] { ran = true; });
    loop.Quit();
  });
  loop.Run();
  other.join();
  // Run may have ended on the quit before serving the posted call; RunPending serves it, if still
  // queued, before the check.
  loop.RunPending();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vd
