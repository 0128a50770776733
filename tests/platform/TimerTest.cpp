/*
 * Checks TTimer against a simulated clock and event loop: each test starts timers, advances
 * virtual time with AdvanceBy and compares the virtual times or the order in which OnTimer ran.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backends/sim/SimEventLoop.h"
#include "platform/Timer.h"

namespace vd {
namespace {

struct TimerFixture : ::testing::Test {
  SimClock clock;
  SimEventLoop loop{clock};
  std::vector<uint64_t> fired;
  void Record(TTimer& t) {
    // Stores the virtual time of each call, so the expectations can name exact due times.
    t.OnTimer = [this] { fired.push_back(clock.NowMs()); };
  }
};

TEST_F(TimerFixture, FiresEveryIntervalFromStart) {
  TTimer t(loop, 300);
  Record(t);
  t.SetEnabled(true);
  loop.AdvanceBy(1000);
  // Due at 300, 600 and 900; the next, 1200, lies beyond the 1000 advanced.
  EXPECT_EQ(fired, (std::vector<uint64_t>{300, 600, 900}));
}

TEST_F(TimerFixture, IntervalChangeRestartsAndZeroStops) {
  TTimer t(loop, 300);
  Record(t);
  t.SetEnabled(true);
  loop.AdvanceBy(200);
  t.SetInterval(500);  // restarts the count at 200
  loop.AdvanceBy(600);
  // The restart at 200 makes the first due time 200 + 500 = 700; the next, 1200, lies beyond 800.
  EXPECT_EQ(fired, (std::vector<uint64_t>{700}));
  t.SetInterval(0);
  loop.AdvanceBy(2000);
  EXPECT_EQ(fired.size(), 1u);
  // Interval 0 stops the firing but leaves the timer enabled.
  EXPECT_TRUE(t.Enabled());
}

TEST_F(TimerFixture, DisabledAndDestroyedTimersStaySilent) {
  {
    TTimer t(loop, 100);
    Record(t);
    t.SetEnabled(true);
    loop.AdvanceBy(150);
    t.SetEnabled(false);
    loop.AdvanceBy(500);
    t.SetEnabled(true);  // a fresh full interval from now (650)
    loop.AdvanceBy(120);
  }
  loop.AdvanceBy(1000);
  // 100 fired; 200 never came after the disable at 150; re-enabling at 650 fired at 750, and 850
  // fell after the timer was destroyed at 770.
  EXPECT_EQ(fired, (std::vector<uint64_t>{100, 750}));
}

TEST_F(TimerFixture, TimersOfEqualDueTimeFireInStartOrder) {
  TTimer a(loop, 100), b(loop, 50);
  std::vector<char> order;
  a.OnTimer = [&] { order.push_back('a'); };
  b.OnTimer = [&] { order.push_back('b'); };
  a.SetEnabled(true);
  b.SetEnabled(true);
  loop.AdvanceBy(100);
  // b fires alone at 50; at 100 both are due, and a, started first, goes before b.
  EXPECT_EQ(order, (std::vector<char>{'b', 'a', 'b'}));
}

}  // namespace
}  // namespace vd
