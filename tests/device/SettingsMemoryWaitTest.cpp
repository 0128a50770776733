#include <gtest/gtest.h>

#include <optional>

#include "device/SettingsMemoryFixture.h"
#include "platform/Timer.h"

namespace vd {
namespace {

TEST(SettingsMemoryWait, AsksAboutOnceASecondForAtMostAboutTenSeconds) {
  struct Case {
    const char* name;
    bool device;
    std::optional<unsigned> readyAfter;
    uint32_t startTick;
    TMemoryOutcome outcome;
    size_t detectCalls;
    uint64_t elapsedMs;  // the primary is valid, so a load adds no time of its own
  } cases[] = {
      {"ready at once still waits a second", true, 1, 0, TMemoryOutcome::Loaded, 1, 1000},
      {"ready at the third call", true, 3, 0, TMemoryOutcome::Loaded, 3, 3000},
      {"ready at the tenth call", true, 10, 0, TMemoryOutcome::Loaded, 10, 10000},
      {"ready too late", true, 11, 0, TMemoryOutcome::NotReady, 11, 11000},
      {"never ready", true, std::nullopt, 0, TMemoryOutcome::NotReady, 11, 11000},
      {"never ready across the tick wrap", true, std::nullopt, 0xFFFFF000u, TMemoryOutcome::NotReady, 11,
       11000},
      {"ready across the tick wrap", true, 2, 0xFFFFFC18u, TMemoryOutcome::Loaded, 2, 2000},
      {"no tablet", false, 1, 0, TMemoryOutcome::NoDevice, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimClock clock(c.startTick);
    SimEventLoop loop(clock);
    TVirtualTabletMemory tablet;
    TRecordingLink link;
    TSettingsMemory memory(link, tablet, clock, loop);
    tablet.SetAllPages(StoredPage(1300, kOld));
    tablet.SetReadyAfter(c.readyAfter);
    link.Device = c.device;
    // The main loop keeps running while the memory is awaited.
    TTimer tick(loop, 250);
    int ticks = 0;
    tick.OnTimer = [&] { ++ticks; };
    tick.SetEnabled(true);

    EXPECT_EQ(memory.LoadSettings(), c.outcome);
    EXPECT_EQ(clock.NowMs(), c.elapsedMs);
    EXPECT_EQ(ticks, static_cast<int>(c.elapsedMs / 250));
    size_t detects = 0, reads = 0;
    for (const auto& call : tablet.Calls()) {
      if (call.Op == TVirtualTabletMemory::TOp::Detect) {
        ++detects;
        EXPECT_EQ(call.Address, link.Window);
      }
      reads += call.Op == TVirtualTabletMemory::TOp::Read;
    }
    EXPECT_EQ(detects, c.detectCalls);
    EXPECT_EQ(reads, c.outcome == TMemoryOutcome::Loaded ? 1u : 0u);
    EXPECT_EQ(link.Settings == kOld, c.outcome == TMemoryOutcome::Loaded);
  }
}

// Handlers run by the loop during the wait ask for more accesses. Each waits
// for the one before it to finish, and one request of each kind is enough.
TEST(SettingsMemoryWait, AccessAskedForDuringTheWaitRunsAfterTheCurrentOne) {
  TMemoryRig rig;
  rig.tablet.SetAllPages(StoredPage(1300, kOld));
  std::vector<TMemoryOutcome> nested;
  rig.loop.Post([&] {
    rig.link.Settings.Rotation = 3;  // a new power-on rotation arrives, and is stored
    nested.push_back(rig.memory.StoreSettings());
    nested.push_back(rig.memory.StoreSettings());
    nested.push_back(rig.memory.LoadSettings());
  });

  rig.link.Settings = TTabletSettings{0x04, 0x03, -200, 1};
  EXPECT_EQ(rig.memory.StoreSettings(), TMemoryOutcome::Stored);
  EXPECT_EQ(nested, std::vector<TMemoryOutcome>(3, TMemoryOutcome::Queued));
  // The first store already saw rotation 3; the queued store finds nothing to
  // write, and the queued load reads back what was stored.
  EXPECT_EQ(rig.Trace(), "DREWWW" + std::string("DR") + "DR");
  const TTabletSettings stored{0x04, 0x03, -200, 3};
  for (uint32_t address : {kPrimary, kFirst, kSecond}) {
    EXPECT_EQ(rig.tablet.Page(address), StoredPage(1300, stored));
  }
  EXPECT_EQ(rig.link.Settings, stored);
  EXPECT_EQ(rig.link.Events, "send keep " + std::string("send keep ") + "keep send ");

  // Nothing stays queued: the next request runs at once.
  rig.tablet.ClearCalls();
  EXPECT_EQ(rig.memory.StoreSettings(), TMemoryOutcome::Unchanged);
  EXPECT_EQ(rig.Trace(), "DR");
}

// The load that identification starts would overwrite a rotation the user
// sets while it waits; the store asked for with it puts that value back and
// takes every other value from the tablet.
TEST(SettingsMemoryWait, StoreAskedForDuringALoadKeepsWhatTheUserChanged) {
  TMemoryRig rig;
  rig.tablet.SetAllPages(StoredPage(1300, kOld));
  rig.link.Settings = {29, 1, 0, 0};
  rig.loop.Post([&] {
    rig.link.Settings.Rotation = 3;
    EXPECT_EQ(rig.memory.StoreSettings(), TMemoryOutcome::Queued);
  });

  EXPECT_EQ(rig.memory.LoadSettings(), TMemoryOutcome::Loaded);
  const TTabletSettings merged{kOld.KeyUsage, kOld.KeyModifiers, kOld.PressureTrim, 3};
  EXPECT_EQ(rig.Trace(), "DR" + std::string("DREWWW"));
  EXPECT_EQ(rig.link.Settings, merged);
  const std::vector<TRecordingLink::TSent> sent{{kOld, {0x05, 0x14}}, {merged, {0x05, 0x14}}};
  EXPECT_EQ(rig.link.Sent, sent);
  for (uint32_t address : {kPrimary, kFirst, kSecond})
    EXPECT_EQ(rig.tablet.Page(address), StoredPage(1300, merged));
}

}  // namespace
}  // namespace vd
