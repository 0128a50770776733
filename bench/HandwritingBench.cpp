// Handwriting's costs: Zinnia's recognition of one character and of a line
// of five (the hand-drawn fixture of the tests), the memory the Simplified
// Chinese model takes once loaded and used, and the side bar's share of a
// pen report while it is shown and armed (time, heap allocations and calls
// posted to the main thread per report; the goal is none of either).

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "backends/linux/HanziStrokes.h"
#include "backends/linux/ZinniaRecognizer.h"
#include "handwriting/FormSideBar.h"
#include "support/CountingAllocator.h"
#include "support/SimPlatform.h"

namespace vd {
namespace {

// Resident memory of this process in KiB (VmRSS).
double ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6));
  }
  return 0;
}

void BM_ZinniaOneCharacter(benchmark::State& state) {
  TSimPlatform sim;
  ZinniaRecognizer zinnia(sim.loop);
  std::vector<TInkStrokes> characters;
  for (const hanzi::TGlyph& g : hanzi::Glyphs()) {
    hanzi::Write(characters.emplace_back(), g, 20);
  }
  const double before = ResidentKiB();
  for (const TInkStrokes& c : characters) zinnia.Recognize(c);  // loads the model and touches it
  state.counters["model_rss_kib"] = ResidentKiB() - before;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zinnia.Recognize(characters[i++ % characters.size()]));
  }
}
BENCHMARK(BM_ZinniaOneCharacter)->Unit(benchmark::kMillisecond);

void BM_ZinniaLineOfFive(benchmark::State& state) {
  TSimPlatform sim;
  ZinniaRecognizer zinnia(sim.loop);
  const TInkStrokes line = hanzi::Line({"川", "木", "二", "大", "王"}, 80, 20);
  zinnia.Recognize(line);
  for (auto _ : state) benchmark::DoNotOptimize(zinnia.Recognize(line));
}
BENCHMARK(BM_ZinniaLineOfFive)->Unit(benchmark::kMillisecond);

void BM_ShowAtPenArmed(benchmark::State& state) {
  TSimPlatform sim;
  TFormSideBar sideBar(sim.platform);
  sideBar.FormCreate();
  sideBar.SetWorkArea(0, 0, 1920, 1080);
  sideBar.HandWritingEnabled = true;
  for (int i = 0; i < 2; ++i) {
    sideBar.ShowAtPen(100, 32768);
    sim.loop.RunPending();
  }
  const uint64_t before = AllocationCount();
  int32_t y = 0;
  for (auto _ : state) sideBar.ShowAtPen(100, y++ & 0xFFFF);
  state.counters["allocs_per_report"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                           static_cast<double>(state.iterations()));
  state.counters["posted"] = static_cast<double>(sim.loop.RunPending());
}
BENCHMARK(BM_ShowAtPenArmed);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
