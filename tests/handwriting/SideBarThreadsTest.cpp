#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "HandwritingRig.h"

namespace vd {
namespace {

using SideBarThreads = HandwritingRig;

// Pen reports arrive on the read thread without pause while the main thread
// shows the strip, opens the window and runs its timers.
TEST_F(SideBarThreads, ReportsFromTheReadThreadShowArmAndFeedTheWindow) {
  Create();
  sideBar->HandWritingEnabled = true;
  // Inside the window once it is open at the left edge, vertically centred.
  const int32_t x = 100 * 65535 / 1920, y = 540 * 65535 / 1080;
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> reports{0};
  std::thread reader([&] {
    while (!stop) {
      sideBar->ShowAtPen(x, y);
      ++reports;
    }
  });
  // Virtual time runs far faster than the reader: let it report at each new time.
  const auto reportedSinceNow = [&reports] {
    const uint64_t before = reports;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (reports < before + 2 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(sideBar->Visible() && sideBar->Armed()) && std::chrono::steady_clock::now() < deadline) {
    sim.loop.WaitForPosted(1, std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(sideBar->Armed());
  sideBar->MouseMove(5, 50);
  sim.loop.AdvanceBy(300);
  ASSERT_TRUE(form->Visible());
  for (int i = 0; i < 20; ++i) {
    reportedSinceNow();
    sim.loop.AdvanceBy(150);
  }
  EXPECT_TRUE(form->Visible());
  stop = true;
  reader.join();
  sim.loop.AdvanceBy(1200);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(sideBar->Writing());
}

}  // namespace
}  // namespace vd
