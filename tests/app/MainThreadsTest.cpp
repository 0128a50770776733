#include <atomic>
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
      main->DispatchPenData(7, r.data(), r.size());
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
  EXPECT_EQ(main->ScreenMapIndex, 0);
  for (uint8_t mode : link.Modes) EXPECT_TRUE(mode == 1 || mode == 2);
}

}  // namespace
}  // namespace vd
