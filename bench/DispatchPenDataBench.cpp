// The cost of one pen report through the main window's dispatch with a
// registered client as the target: smoothing, the display value, the packet
// pushed into the shared ring, the client's notification and the position
// computed by the mouse simulator. A counting allocator tells how many heap
// allocations one report makes (the goal is none).

#include <benchmark/benchmark.h>

#include "app/Main.h"
#include "support/CountingAllocator.h"
#include "support/SimPlatform.h"

namespace vd {
namespace {

void BM_DispatchPenData(benchmark::State& state) {
  TSimPlatform sim;
  sim.desktop.SetMonitors(layouts::kPrimaryLeft);
  TVidedaDozavorMain main(sim.platform);
  main.FormCreate();
  main.Moniter->SetMapIndex(2);  // one of two monitors: packets are mapped onto the desktop
  main.DispatchMonitorParam();
  const WindowHandle client = sim.desktop.CreateWindow(100, {0, 0, 1920, 1080});
  main.MapFile->HandleClientMessage(main.MapFile->DataMessage(), client, 100);
  sim.loop.RunPending();

  TReport report{};
  uint32_t i = 0;
  auto dispatchOne = [&] {
    // A stroke with changing pressure; the ring overflows, so every packet is notified.
    report = PenReport(0xC1, static_cast<uint16_t>(1 + (i & 4095)), 2000, static_cast<uint16_t>(i & 2047));
    main.DispatchPenData(7, report.data(), report.size());
    // The sim desktop records each notification; forgetting them keeps its storage.
    if ((++i & 4095) == 0) sim.desktop.ClearMessages();
  };
  for (int warm = 0; warm < 8192; ++warm) dispatchOne();

  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    dispatchOne();
    benchmark::DoNotOptimize(report);
  }
  const uint64_t allocations = AllocationCount() - before;
  state.counters["allocs_per_report"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  state.counters["notices"] = static_cast<double>(sim.desktop.MessagesTo(client).size());
}
BENCHMARK(BM_DispatchPenData);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
