#include <atomic>
#include <chrono>
#include <thread>

#include "app/MainFixture.h"

namespace vd {
namespace {

using MainThreads = MainFixture;

// Reports are dispatched on the reading thread while the main thread changes
// the foreground, registers clients, reads the display pressure and handles
// display changes.
TEST_F(MainThreads, DispatchRunsBesideTheMainThread) {
  Create();
  const WindowHandle client = sim.desktop.CreateWindow(100, {0, 0, 500, 500});
  const WindowHandle other = sim.desktop.CreateWindow(200, {500, 0, 500, 500});
  constexpr int kReports = 4000;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    TReport r{};
    for (int i = 0; i < kReports; ++i) {
      r = PenReport(i % 3 == 0 ? 0xC0 : 0xC1, static_cast<uint16_t>(1 + i % 4095), 1000,
                    static_cast<uint16_t>(i % 2100));
      main->DispatchPenData(7, r.data(), static_cast<uint16_t>(r.size()));
    }
    done = true;
  });
  uint32_t maxShown = 0;
  for (int round = 0; !done || round < 300; ++round) {
    sim.desktop.SetForeground(round % 2 ? client : other);
    main->MapFile->HandleClientMessage(main->MapFile->DataMessage(), client, 100);
    maxShown = std::max(maxShown, main->PressureValue.load());
    if (round % 10 == 0) {
      sim.desktop.SetMonitors(round % 20 ? layouts::kPrimaryLeft : layouts::kThree);
      main->WMDisplayChange();
    }
    sim.loop.AdvanceBy(round % 5 == 0 ? 600 : 1);
  }
  reader.join();
  EXPECT_LE(maxShown, TVidedaDozavorMain::kMaxPressureValue);
  EXPECT_EQ(Stored("ScreenMapIndex"), 0u);
  EXPECT_FALSE(SentModes().empty());
  for (const auto& r : tablet.FeatureLog()) EXPECT_TRUE(r.Accepted);
}

// The panel's applies and its close button switch "Normal Mouse Mode" and
// send work modes while the reading thread, after each foreground change,
// reads the same choice and sends work modes of its own.
TEST_F(MainThreads, PanelAppliesBesideThePenPath) {
  Create();
  std::atomic<bool> done{false};
  std::thread reader([&] {
    TReport r = PenReport(0xC0, 1000, 1000);
    while (!done) {
      main->ForegroundChanged = true;
      main->DispatchPenData(7, r.data(), static_cast<uint16_t>(r.size()));
    }
  });
  for (int round = 0; round < 6; ++round) {
    main->MenuShowClick();
    main->chkOnlyMouse.UserClick();
    sim.loop.AdvanceBy(TVidedaDozavorMain::kApplyLaterMs);
    EXPECT_EQ(Stored("OnlyMouseMode"), round % 2 == 0 ? 1u : 0u);
    main->CloseBtn.Click();
  }
  done = true;
  reader.join();
  EXPECT_FALSE(main->chkOnlyMouse.Checked());
  for (const auto& r : tablet.FeatureLog()) EXPECT_TRUE(r.Accepted);
}

// The tablet's reports travel its read thread to the exchange, smoothed.
TEST_F(MainThreads, TheTabletsPenReportsReachTheExchange) {
  Create();
  ASSERT_TRUE(main->UsbComm->Connected);
  tablet.SendStroke({{100, 200, 300}, {110, 210, 600}, {120, 220, 0}});
  // Waits for the read thread (a bounded guard against a hung test, not a timer).
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (main->MapFile->Sequence() < 4 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  ASSERT_GE(main->MapFile->Sequence(), 4u);
  const uint8_t* block = sim.Block();
  EXPECT_EQ(pen::ReadPacket(block, 0).Pressure, 300);
  EXPECT_EQ(pen::ReadPacket(block, 1).Pressure, 400);
  EXPECT_EQ(pen::ReadPacket(block, 1).X, 110);
  EXPECT_EQ(pen::ReadPacket(block, 2).Pressure, 0);
}

// The window closes while the tablet streams pen reports on its read thread:
// the reports stop before the workers they reach are freed.
TEST_F(MainThreads, CloseWhileTheTabletStreams) {
  Create();
  ASSERT_TRUE(main->UsbComm->Connected);
  for (int i = 0; i < 200; ++i) tablet.SendPen(0xC1, static_cast<uint16_t>(i * 20), 1000, 500);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (main->MapFile->Sequence() < 1 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  sim.desktop.PostMessageA(main->Handle(), MainMessages::Close, 0, 0);
  sim.loop.RunPending();
  EXPECT_FALSE(main->UsbComm || main->MapFile || main->SimMouse);
  EXPECT_EQ(Stored("OnlyMouseMode"), 0u);
}

}  // namespace
}  // namespace vd
