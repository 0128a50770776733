#pragma once
// Every sim port, wired into one TPlatform, with the monitor layouts and
// pen reports the pen-path tests share.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "VidedaDozavorPen.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimDesktop.h"
#include "backends/sim/SimEventLoop.h"
#include "backends/sim/SimInput.h"
#include "backends/sim/SimSharedMemory.h"
#include "backends/sim/SimShell.h"
#include "backends/sim/SimSystem.h"
#include "core/ByteOrder.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace vd {

using TLayout = std::vector<TMonitorInfo>;

namespace layouts {
// 1920 x 1080 monitors unless said otherwise.
inline const TLayout kOne{{{0, 0, 1920, 1080}, true}};
inline const TLayout kPrimaryLeft{{{0, 0, 1920, 1080}, true}, {{1920, 0, 1920, 1080}, false}};
inline const TLayout kPrimaryRight{{{-1920, 0, 1920, 1080}, false}, {{0, 0, 1920, 1080}, true}};
inline const TLayout kThree{
    {{0, 0, 1920, 1080}, true}, {{1920, 0, 1920, 1080}, false}, {{3840, 0, 1920, 1080}, false}};
// A smaller monitor left of the primary.
inline const TLayout kSmallLeft{{{0, 0, 1920, 1080}, true}, {{-1280, 0, 1280, 1024}, false}};
}  // namespace layouts

using TReport = std::array<uint8_t, 7>;

inline TReport PenReport(uint8_t status, uint16_t x, uint16_t y, uint16_t pressure = 0) {
  TReport r{status};
  WriteLE16(r.data() + 1, x);
  WriteLE16(r.data() + 3, y);
  WriteLE16(r.data() + 5, pressure);
  return r;
}

struct TSimPlatform {
  TSimPlatform() {
    std::filesystem::create_directories(folders.Path("program"));
    system.SetFolders(folders.Path("program"), folders.Path("user"));
  }

  TTempFolder folders;  // the program's folder and the user's, for this test only
  SimClock clock;
  SimEventLoop loop{clock};
  SimDesktop desktop{loop};
  SimInput input;
  SimShell shell;
  SimSystem system;
  SimSharedMemory sharedMemory;
  TPlatform platform{.clock = &clock,
                     .loop = &loop,
                     .input = &input,
                     .sharedMemory = &sharedMemory,
                     .desktop = &desktop,
                     .shell = &shell,
                     .system = &system};

  // The exchange's block as a client maps it.
  uint8_t* Block() { return sharedMemory.Block(pen::kBlockName)->data(); }
  uint32_t BlockU32(size_t offset) { return ReadLE32(Block() + offset); }
};

}  // namespace vd
