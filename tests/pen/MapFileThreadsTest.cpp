#include <atomic>
#include <thread>

#include "pen/MapFileFixture.h"

namespace vd {
namespace {

using namespace pen;

using MapFileThreads = MapFileFixture;

// The reading thread writes packets, pressing over changing windows and
// following the foreground, while the main thread registers and flags
// clients, closes windows, changes the mapping and runs the idle timer.
TEST_F(MapFileThreads, PacketsAndClientMessagesInterleaveSafely) {
  sim.desktop.SetMonitors(layouts::kPrimaryLeft);
  constexpr int kPackets = 4000;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    for (int i = 0; i < kPackets; ++i) {
      Write(i % 4 == 1 ? 0xC1 : 0xC0, static_cast<uint16_t>(i % 4096), 100, static_cast<uint16_t>(i % 2048));
      if (i % 50 == 0) exchange->UpdateForegroundTarget();
    }
    done = true;
  });
  std::vector<WindowHandle> windows;
  for (int round = 0; !done || round < 300; ++round) {
    const auto pid = static_cast<ProcessId>(1000 + round % 5);
    windows.push_back(sim.desktop.CreateWindow(pid, {round % 1900, 0, 20, 20}));
    exchange->HandleClientMessage(exchange->DataMessage(), windows.back(), pid);
    exchange->HandleClientMessage(exchange->FlagMessage(), windows.back(), 0);
    sim.desktop.SetCursorPos(round % 1900 + 5, 5);
    sim.desktop.SetForegroundQuietly(windows[static_cast<size_t>(round) / 2]);
    if (round % 3 == 0) sim.desktop.DestroyWindow(windows[static_cast<size_t>(round) / 3]);
    exchange->MapIndex = round % 3;
    exchange->SetMapRect({0, static_cast<uint16_t>(round % 2 * 2048), 2048, 4096});
    sim.loop.AdvanceBy(round % 7 == 0 ? 600 : 1);
  }
  reader.join();
  sim.loop.AdvanceBy(600);  // one idle packet at the end
  EXPECT_GE(exchange->Sequence(), static_cast<uint32_t>(kPackets + 1));
  EXPECT_LT(WriteIndex(), kRingSlots);
  EXPECT_LT(Head(), kRingSlots);
  EXPECT_LE(exchange->ClientCount(), TMapFile::kMaxClients);
  EXPECT_EQ(ReadPacket(sim.Block(), (WriteIndex() + kRingSlots - 1) % kRingSlots).PenStatus, kStatusIdle);
}

}  // namespace
}  // namespace vd
