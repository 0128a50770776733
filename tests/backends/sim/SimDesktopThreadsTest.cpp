/*
 * Tests that messages sent from another thread are queued and then dispatched on the main thread,
 * in sending order.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/SimPlatform.h"

namespace vd {
namespace {

TEST(SimDesktopThreads, MessagesFromOtherThreadsRunOnTheMainThread) {
  TSimPlatform sim;
  const auto mainThread = std::this_thread::get_id();
  std::vector<uint32_t> seen;  // touched only on the main thread
  bool allOnMain = true;
  const WindowHandle main = sim.desktop.CreateMessageWindow("C", "T", [&](uint32_t, uint32_t w, uint32_t) {
    seen.push_back(w);
    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
  });
  std::thread sender([&] {
    for (uint32_t i = 0; i < 100; ++i) sim.desktop.SendNotifyMessageA(main, 0xC000, i, 0);
  });
  // WaitForPosted waits for all 100 messages to be queued. RunPending then dispatches them on this
  // thread, where allOnMain records where each callback ran.
  EXPECT_TRUE(sim.loop.WaitForPosted(100));
  sender.join();
  sim.loop.RunPending();
  ASSERT_EQ(seen.size(), 100u);
  for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_TRUE(allOnMain);
}

}  // namespace
}  // namespace vd
