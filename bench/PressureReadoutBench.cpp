// The pressure test's cost ten times a second while the panel is shown: one
// readout tick (the value to the chart, the bar and the number), and the
// chart's painting as drawing commands (background, 20 rows, 26 columns and
// the 51-point trace). A counting allocator tells the heap allocations of each.

#include <benchmark/benchmark.h>

#include "app/Main.h"
#include "support/CountingAllocator.h"
#include "support/SimPlatform.h"

namespace vd {
namespace {

void BM_PressureReadoutTick(benchmark::State& state) {
  TSimPlatform sim;
  TVidedaDozavorMain main(sim.platform);
  main.Show();
  uint32_t i = 0;
  const uint64_t before = AllocationCount();
  for (auto _ : state) {
    main.PressureValue = (i += 37) % 8193;
    main.tmrPressureLineTimer();
  }
  state.counters["allocs_per_tick"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PressureReadoutTick);

void BM_PressureChartPaint(benchmark::State& state) {
  TSimPlatform sim;
  TVidedaDozavorMain main(sim.platform);
  for (int v = 0; v < 300; ++v) main.PressureLine.AddValue(0, v * 27, "Pressure");
  const uint64_t before = AllocationCount();
  size_t commands = 0;
  for (auto _ : state) {
    TCanvas canvas;
    main.PressureLine.Paint(canvas);
    commands = canvas.Commands().size();
    benchmark::DoNotOptimize(canvas);
  }
  state.counters["allocs_per_paint"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                          static_cast<double>(state.iterations()));
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_PressureChartPaint);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
