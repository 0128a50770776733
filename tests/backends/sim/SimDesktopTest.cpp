/*
 * Tests the simulated desktop: message windows found by class and title and fed through the event
 * loop, and registered message ids. It also covers hit-testing and z-order of plain windows,
 * monitor bounds, and shared-memory blocks that outlive their views.
 */
#include <gtest/gtest.h>

#include "support/SimPlatform.h"

namespace vd {
namespace {

TEST(SimDesktop, MessageWindowsGetTheirMessagesThroughTheLoopInOrder) {
  TSimPlatform sim;
  std::vector<std::array<uint32_t, 3>> seen;
  const WindowHandle main = sim.desktop.CreateMessageWindow(
      "TVidedaDozavorMain", "17fd6b14-01d9-0485-c2d0-e90816022a7a", [&](uint32_t m, uint32_t w, uint32_t l) {
        seen.push_back({m, w, l});
      });
  EXPECT_EQ(sim.desktop.FindWindowA("TVidedaDozavorMain", "17fd6b14-01d9-0485-c2d0-e90816022a7a"), main);
  EXPECT_EQ(sim.desktop.FindWindowA("TVidedaDozavorMain", "other"), 0u);
  const uint32_t registered = sim.desktop.RegisterWindowMessageA("BRISK_OTTER_2005");
  EXPECT_TRUE(sim.desktop.PostMessageA(main, 1124, 0, 0));
  EXPECT_TRUE(sim.desktop.SendNotifyMessageA(main, registered, 7, 8));
  sim.desktop.SetMonitors(layouts::kPrimaryLeft);
  EXPECT_TRUE(seen.empty());  // not before the loop runs
  sim.loop.RunPending();
  // The posted message, the sent message and the DisplayChange queued by SetMonitors arrive in the
  // order they were queued.
  EXPECT_EQ(seen, (std::vector<std::array<uint32_t, 3>>{
                      {1124, 0, 0}, {registered, 7, 8}, {WindowMessages::DisplayChange, 32, 0}}));
  sim.desktop.PostMessageA(main, 1125, 1, 0);
  // Destroying the window drops the still-queued 1125, so seen keeps three entries and later posts
  // to the window fail.
  sim.desktop.DestroyMessageWindow(main);
  sim.loop.RunPending();
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_FALSE(sim.desktop.PostMessageA(main, 1124, 0, 0));
}

TEST(SimDesktop, RegisteredMessagesAreStablePerName) {
  TSimPlatform sim;
  const uint32_t a = sim.desktop.RegisterWindowMessageA("BRISK_OTTER_2005");
  const uint32_t b = sim.desktop.RegisterWindowMessageA("CALM_OTTER_2015");
  // Registered ids start at 0xC000, and registering a name again returns its first id. Once
  // registrations fail, a new name gets 0.
  EXPECT_GE(a, 0xC000u);
  EXPECT_NE(a, b);
  EXPECT_EQ(sim.desktop.RegisterWindowMessageA("BRISK_OTTER_2005"), a);
  sim.desktop.FailRegistrations(true);
  EXPECT_EQ(sim.desktop.RegisterWindowMessageA("NEW"), 0u);
}

TEST(SimDesktop, WindowFromPointFindsTheTopmostWindow) {
  TSimPlatform sim;
  const WindowHandle below = sim.desktop.CreateWindow(10, {0, 0, 100, 100});
  // The first argument is what GetWindowThreadProcessId later returns. Where the two windows
  // overlap, the one created later lies on top.
  const WindowHandle above = sim.desktop.CreateWindow(20, {50, 50, 100, 100});
  EXPECT_EQ(sim.desktop.WindowFromPoint(60, 60), above);
  EXPECT_EQ(sim.desktop.WindowFromPoint(10, 10), below);
  EXPECT_EQ(sim.desktop.WindowFromPoint(150, 10), 0u);
  sim.desktop.SetForegroundQuietly(below);  // raised to the top
  EXPECT_EQ(sim.desktop.WindowFromPoint(60, 60), below);
  EXPECT_EQ(sim.desktop.GetWindowThreadProcessId(above), 20u);
  sim.desktop.DestroyWindow(below);
  EXPECT_FALSE(sim.desktop.IsWindow(below));
  EXPECT_EQ(sim.desktop.GetForegroundWindow(), 0u);
  EXPECT_EQ(sim.desktop.GetWindowThreadProcessId(below), 0u);
}

TEST(SimDesktop, TheDesktopBoundsEveryMonitor) {
  TSimPlatform sim;
  sim.desktop.SetMonitors({{{0, 0, 1920, 1080}, false}, {{-1280, -200, 1280, 1024}, false}});
  // x spans -1280 to 1920 and y spans -200 to 1080, giving 3200 by 1280.
  EXPECT_EQ(sim.desktop.VirtualDesktop(), (TScreenRect{-1280, -200, 3200, 1280}));
  int32_t w = 0, h = 0;
  sim.desktop.PrimaryScreenSize(w, h);  // with none marked, the first is the primary
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1080);
  TMonitorInfo m;
  // With two monitors set, index 2 finds none.
  EXPECT_FALSE(sim.desktop.GetMonitor(2, m));
}

TEST(SimSharedMemory, ABlockOutlivesItsViewsUntilDropped) {
  SimSharedMemory memory;
  // existed starts as true so that the check below proves Open sets it to false.
  bool existed = true;
  auto first = memory.Open("block", 16, existed);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(existed);
  const uint8_t written = 42;
  EXPECT_TRUE(first->Write(3, &written, 1));
  EXPECT_FALSE(first->Write(16, &written, 1)) << "beyond the block";
  // Dropping the only view leaves the block and its byte in place, and the next Open finds them.
  first.reset();
  auto second = memory.Open("block", 16, existed);
  EXPECT_TRUE(existed);
  uint8_t read = 0;
  EXPECT_TRUE(second->Read(3, &read, 1));
  EXPECT_EQ(read, 42);
  EXPECT_EQ(memory.Open("block", 17, existed), nullptr);  // larger than the mapping
  // Drop removes the block, so the next Open makes a new one that reads back zero.
  memory.Drop("block");
  EXPECT_TRUE(memory.Open("block", 16, existed)->Read(3, &read, 1));
  EXPECT_EQ(read, 0);
  memory.FailOpens(true);
  EXPECT_EQ(memory.Open("other", 16, existed), nullptr);
}

}  // namespace
}  // namespace vd
