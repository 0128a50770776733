#include <atomic>
#include <thread>

#include "app/MainFixture.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

using PressureThreads = MainFixture;

// The reading thread dispatches a rising pressure while the main thread
// draws ink with it and runs the readout: every reader sees whole values
// that only rise.
TEST_F(PressureThreads, InkAndReadoutReadThePressureWhileTheReaderWritesIt) {
  TTempFolder folder;
  sim.system.SetFolders(folder.Root(), folder.Path("user"));
  Create();
  main->MenuShowClick();
  SimInkCollector* collector = ink.CollectorOn(main->pnlDrawArea);
  ASSERT_NE(collector, nullptr);

  constexpr uint16_t kTop = 2040;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    for (uint16_t p = 1; p <= kTop; ++p) {
      TReport r = PenReport(0xC1, 1000, 1000, p);
      main->DispatchPenData(7, r.data(), static_cast<uint16_t>(r.size()));
    }
    done = true;
  });
  collector->Down(0, 100);
  for (int x = 1; !done || x < 50; ++x) {
    collector->Move(x % 300, 100);
    sim.loop.AdvanceBy(100);
  }
  reader.join();
  collector->Up();

  ASSERT_EQ(collector->Strokes().size(), 1u);
  uint16_t last = 0;
  for (const TInkPoint& point : collector->Strokes()[0]) {
    EXPECT_GE(point.Pressure, last);
    EXPECT_LE(point.Pressure, kTop);
    last = point.Pressure;
  }
  EXPECT_LE(std::stoi(main->lblPressure.Caption()), 4 * kTop + 2);
}

}  // namespace
}  // namespace vd
