// The cost of one packet pushed into the shared block as the program keeps
// it on Linux: a file in the runtime folder, read and written with pread and
// pwrite, its size and name checked at each access.

#include <benchmark/benchmark.h>

#include "backends/linux/LinuxSharedMemory.h"
#include "pen/MapFile.h"
#include "support/SimPlatform.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

void BM_WritePenDataToTheLinuxBlock(benchmark::State& state) {
  TTempFolder folder;
  TSimPlatform sim;
  LinuxSharedMemory memory(folder.Root());
  sim.platform.sharedMemory = &memory;
  TMapFile exchange(sim.platform);
  uint32_t i = 0;
  for (auto _ : state) {
    const TReport report = PenReport(0xC1, static_cast<uint16_t>(1 + (i & 4095)), 2000, 300);
    exchange.WritePenData(report.data());
    ++i;
  }
}
BENCHMARK(BM_WritePenDataToTheLinuxBlock);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
