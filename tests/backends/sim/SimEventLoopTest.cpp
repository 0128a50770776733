#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sim/SimEventLoop.h"
#include "platform/Timer.h"

namespace vd {
namespace {

TEST(SimClock, TickCountWrapsAndPerformanceCounterIsMicroseconds) {
  SimClock clock(0xFFFFFF00u);
  clock.Sleep(0x100 + 5);
  EXPECT_EQ(clock.GetTickCount(), 5u);
  EXPECT_EQ(clock.QueryPerformanceCounter(), 261'000);
  EXPECT_EQ(clock.QueryPerformanceFrequency(), 1'000'000);
  EXPECT_TRUE(TickReached(5u, 0xFFFFFFF0u));
  EXPECT_FALSE(TickReached(0xFFFFFFF0u, 5u));
}

TEST(SimEventLoop, RunUntilRunsTimersThatFallDueAcrossTheWrap) {
  SimClock clock(0xFFFFFF00u);
  SimEventLoop loop(clock);
  TTimer t(loop, 100);
  std::vector<uint32_t> ticks;
  t.OnTimer = [&] { ticks.push_back(clock.GetTickCount()); };
  t.SetEnabled(true);
  loop.Post([&] { ticks.push_back(1); });
  loop.RunUntil(clock.GetTickCount() + 350);
  EXPECT_EQ(ticks, (std::vector<uint32_t>{1, 0xFFFFFF64u, 0xFFFFFFC8u, 0x2Cu}));
  EXPECT_EQ(clock.GetTickCount(), 0x5Eu);
  loop.RunUntil(0x10);  // already past: returns at once
  EXPECT_EQ(clock.GetTickCount(), 0x5Eu);
}

TEST(SimEventLoop, SleepInsideATimerDoesNotBurst) {
  SimClock clock;
  SimEventLoop loop(clock);
  TTimer t(loop, 100);
  std::vector<uint64_t> at;
  t.OnTimer = [&] {
    at.push_back(clock.NowMs());
    if (at.size() == 1) clock.Sleep(350);
  };
  t.SetEnabled(true);
  loop.AdvanceBy(700);
  EXPECT_EQ(at, (std::vector<uint64_t>{100, 550, 650}));
}

TEST(SimEventLoop, RunEndsOnQuitPostedFromATimer) {
  SimClock clock;
  SimEventLoop loop(clock);
  TTimer t(loop, 5000);
  t.OnTimer = [&] { loop.Quit(); };
  t.SetEnabled(true);
  loop.Run();
  EXPECT_EQ(clock.NowMs(), 5000u);
}

TEST(SimEventLoop, ModalRunsNestAndEndInnermostFirstAfterAnyWaitInsideThem) {
  SimClock clock;
  SimEventLoop loop(clock);
  std::vector<std::string> steps;
  loop.Post([&] {
    loop.Post([&] {
      // A memory access inside the modal window: it waits with the loop
      // running, and the window is ended meanwhile.
      loop.Post([&] { loop.EndModal(); });
      loop.RunUntil(clock.GetTickCount() + 1000);
      steps.push_back("wait over at " + std::to_string(clock.NowMs()));
    });
    EXPECT_TRUE(loop.RunModal());
    steps.push_back("inner ended");
    loop.EndModal();
    loop.Post([&] { steps.push_back("after the end"); });  // runs outside the ended run
  });
  EXPECT_TRUE(loop.RunModal());
  EXPECT_EQ(steps, (std::vector<std::string>{"wait over at 1000", "inner ended"}));
  loop.RunPending();
  EXPECT_EQ(steps.back(), "after the end");

  // A quit ends the modal run and then the run outside it.
  bool modalEnded = true;
  loop.Post([&] {
    loop.Post([&] { loop.Quit(); });
    modalEnded = loop.RunModal();
  });
  loop.Run();
  EXPECT_FALSE(modalEnded);
  loop.EndModal();  // no modal run: nothing happens
  loop.Post([&] { loop.Quit(); });
  loop.Run();  // no quit was left over: this one ends at its own
}

}  // namespace
}  // namespace vd
