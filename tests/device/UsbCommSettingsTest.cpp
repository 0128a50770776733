/*
 * Checks how the USB link uses the tablet's settings memory when it is built on the sim platform
 * with the virtual tablet's memory as its memory port. The tests read back the settings commands
 * the tablet received, which are feature reports whose second byte is 4, with their virtual times.
 * They also read back the memory calls and the stored copies. Construction identifies the tablet
 * and loads the stored settings, and StoreSettings sends the settings and rewrites the copies only
 * on a change. A power cut during a store is followed by a replug. A platform without memory
 * access, or without a memory port, must neither wait nor touch the memory.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "device/SettingsMemoryFixture.h"
#include "device/SimRig.h"
#include "device/UsbComm.h"

namespace vd {
namespace {

using TBytes = std::vector<uint8_t>;
using TOp = TVirtualTabletMemory::TOp;

// The sim back end with the virtual tablet's memory behind the DeviceMemory port.
struct TMemoryLinkRig {
  TSimRig sim;
  // A reference into the tablet: pages set here are what the link reads through the port, and it
  // is valid only as long as sim lives.
  TVirtualTabletMemory& memory = sim.tablet.Memory();

  TPlatform Platform() {
    TPlatform p = sim.Platform();
    // Only the memory port is added; every other port is the sim back end's.
    p.memory = &memory;
    return p;
  }
  // The settings commands the tablet received, with their virtual times.
  std::vector<std::pair<TBytes, uint64_t>> SettingsCommands() const {
    std::vector<std::pair<TBytes, uint64_t>> out;
    for (const auto& r : sim.tablet.FeatureLog()) {
      // The size check guards the index. A settings command is 8 bytes: 8, 4, then key usage,
      // modifiers, trim high and low bytes, and header high and low bytes.
      if (r.Bytes.size() > 1 && r.Bytes[1] == 4) out.emplace_back(r.Bytes, r.TimeMs);
    }
    return out;
  }
  size_t MemoryWrites() const {
    size_t writes = 0;
    // Erases count with writes, so one full rewrite counts 4.
    for (const auto& call : memory.Calls()) writes += call.Op == TOp::Write || call.Op == TOp::Erase;
    return writes;
  }
};

// Construction waits for the memory, loads, and sends one settings command whose time shows the
// cost: 1400 ms with a rewrite, 1000 ms without one. The blank tablet's repaired header 1550 goes
// out as 6, 14, and header 2300 goes out as 0x08, 0xFC.
TEST(UsbCommSettings, IdentificationTakesTheStoredSettings) {
  struct Case {
    const char* name;
    TPage stored;
    std::optional<unsigned> readyAfter;
    TTabletSettings link;
    std::optional<TBytes> command4;
    uint64_t command4Ms;
    uint16_t checksum;  // of every copy afterwards
  } cases[] = {
      // clang-format off
      {"blank tablet", ErasedPage(), 1, kUnsetValues,
       TBytes{8, 4, 0xFF, 0xFF, 0xFF, 0xFF, 6, 14}, 1400, 0x3BD8},
      {"header out of range", StoredPage(999, kOld, TSum::Blank), 1, {29, 1, 0, 0xFF},
       TBytes{8, 4, 29, 1, 0, 0, 6, 14}, 1400, 0x37FA},
      // Ready at once, yet the read comes a second later.
      {"valid copy", StoredPage(2300, kOld), 1, kOld,
       TBytes{8, 4, 4, 3, 0xFF, 0x38, 0x08, 0xFC}, 1000, TSettingsBlock{StoredPage(2300, kOld)}.StoredChecksum()},
      {"library never ready", StoredPage(2300, kOld), std::nullopt, {29, 1, 0, 0},
       std::nullopt, 0, TSettingsBlock{StoredPage(2300, kOld)}.StoredChecksum()},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryLinkRig rig;
    rig.memory.SetAllPages(c.stored);
    rig.memory.SetReadyAfter(c.readyAfter);
    TUsbComm link(rig.Platform());

    ASSERT_TRUE(link.Connected);
    EXPECT_EQ(link.ModelName, "R701");
    // For header 999 the link takes rotation 0xFF, while the command carries only the trim 0, as
    // rotation has no byte in it.
    EXPECT_EQ((TTabletSettings{link.KeyUsage, link.KeyModifiers, link.PressureTrim, link.Rotation}), c.link);
    EXPECT_EQ(link.SettingsHeader, (std::array<uint8_t, 2>{0, 0})) << "sent once, then emptied";
    const auto commands = rig.SettingsCommands();
    if (c.command4) {
      ASSERT_EQ(commands.size(), 1u);
      EXPECT_EQ(commands[0].first, *c.command4);
      EXPECT_EQ(commands[0].second, c.command4Ms);
      // Trim is split as its 16-bit two's complement: -200 becomes 0xFF38 and is saved as 0xFF,
      // 0x38. Rotation is not among the four saved bytes.
      const auto trim = static_cast<uint16_t>(c.link.PressureTrim);
      EXPECT_EQ(link.SavedSettings,
                (std::array<uint8_t, 4>{c.link.KeyUsage, c.link.KeyModifiers, static_cast<uint8_t>(trim >> 8),
                                        static_cast<uint8_t>(trim)}));
    } else {
      EXPECT_TRUE(commands.empty());
      // With the library never ready, no command goes out, and the first feature report the tablet
      // gets comes at 11000 ms.
      EXPECT_EQ(rig.sim.tablet.FeatureLog().front().TimeMs, 11000u) << "identification went on after ~10 s";
    }
    for (uint32_t address : {kPrimary, kFirst, kSecond}) {
      // A repaired copy carries the checksum pinned in the table; an untouched valid copy keeps
      // the one StoredPage wrote.
      EXPECT_EQ(TSettingsBlock{rig.memory.Page(address)}.StoredChecksum(), c.checksum);
    }
    for (const auto& call : rig.memory.Calls()) {
      if (call.Op == TOp::Detect) {
        // Each detect during construction passes window 0, since WindowHandle is set only after
        // the link is built.
        EXPECT_EQ(call.Address, 0u) << "no window yet during construction";
      }
    }
  }
}

// The store detects with the window handle set after construction and sends the link's values with
// the header it reads. It erases and writes the three copies only when rotation changed: 4 calls
// then, none otherwise.
TEST(UsbCommSettings, StoreSendsTheSettingsAndRewritesOnlyAChange) {
  struct Case {
    const char* name;
    uint8_t rotation;
    size_t memoryWrites;
  } cases[] = {{"no change", kOld.Rotation, 0}, {"rotation only", 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryLinkRig rig;
    rig.memory.SetAllPages(StoredPage(1300, kOld));
    TUsbComm link(rig.Platform());
    link.WindowHandle = 0x5A17;
    // Calls and feature reports from identification are cleared so only the store's remain.
    rig.memory.ClearCalls();
    rig.sim.tablet.ClearFeatureLog();

    link.Rotation = c.rotation;
    link.StoreSettings();
    EXPECT_EQ(rig.memory.Calls().front(), (TVirtualTabletMemory::TCall{TOp::Detect, 0x5A17, true}));
    EXPECT_EQ(rig.MemoryWrites(), c.memoryWrites);
    // Header 1300 = 0x0514, read again by the store.
    ASSERT_EQ(rig.SettingsCommands().size(), 1u);
    // The same bytes go out whether or not rotation changed, since rotation is not part of the
    // command.
    EXPECT_EQ(rig.SettingsCommands()[0].first, (TBytes{8, 4, 4, 3, 0xFF, 0x38, 0x05, 0x14}));
    const TTabletSettings stored{kOld.KeyUsage, kOld.KeyModifiers, kOld.PressureTrim, c.rotation};
    for (uint32_t address : {kPrimary, kFirst, kSecond})
      EXPECT_EQ(rig.memory.Page(address), StoredPage(1300, stored));
  }
}

// The tablet loses power while a store rewrites its copies, and is plugged
// in again: the store kept the link's values and told nobody it had stored
// them; what the next identification finds depends on how far the writes got.
TEST(UsbCommSettings, PowerCutDuringAStoreThenReplug) {
  // steps and tornBytes go to CutPowerAfter. By the table, one step with no torn bytes stops right
  // after the erase, while four torn bytes leave only key usage and modifiers in the primary.
  struct Case {
    const char* name;
    unsigned steps;
    size_t tornBytes;
    TTabletSettings afterReplug;
  } cases[] = {
      {"after the erase", 1, 0, kUnsetValues},
      {"inside the primary, two values", 1, 4, {kNew.KeyUsage, kNew.KeyModifiers, -1, 0xFF}},
      {"after the primary", 2, 0, kNew},
      {"after the first backup", 3, 0, kNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryLinkRig rig;
    rig.memory.SetAllPages(StoredPage(1300, kOld));
    TUsbComm link(rig.Platform());
    link.KeyUsage = kNew.KeyUsage, link.KeyModifiers = kNew.KeyModifiers;
    link.PressureTrim = kNew.PressureTrim, link.Rotation = kNew.Rotation;
    rig.memory.CutPowerAfter(c.steps, c.tornBytes);
    link.StoreSettings();
    // The link keeps kNew after the interrupted store, and no beep is made.
    EXPECT_EQ((TTabletSettings{link.KeyUsage, link.KeyModifiers, link.PressureTrim, link.Rotation}), kNew);
    EXPECT_EQ(rig.sim.shell.Beeps(), 0);

    rig.sim.tablet.Unplug();
    // Running the posted work lets the link handle the unplug before the replug, and then identify
    // the tablet again.
    rig.sim.loop.RunPending();
    rig.sim.tablet.Plug();
    rig.sim.loop.RunPending();
    ASSERT_TRUE(link.Connected);
    // All copies erased read back as unset values, as on a blank tablet; once the primary is
    // complete, its kNew is taken.
    EXPECT_EQ((TTabletSettings{link.KeyUsage, link.KeyModifiers, link.PressureTrim, link.Rotation}),
              c.afterReplug);
  }
}

// A real tablet on a system without the device library: a normal state.
TEST(UsbCommSettings, WithoutMemoryAccessNothingWaitsAndTheExitSendsNothing) {
  TMemoryLinkRig rig;
  // The memory reports no access, so the link must run as a tablet without settings memory.
  rig.memory.SetAccess(false);
  TUsbComm link(rig.Platform());
  ASSERT_TRUE(link.Connected);
  EXPECT_FALSE(link.HasSettingsMemory());
  EXPECT_FALSE(link.HasSavedSettings());
  EXPECT_EQ(rig.sim.tablet.FeatureLog().front().TimeMs, 300u) << "command 6, without waiting for the memory";
  EXPECT_EQ((TTabletSettings{link.KeyUsage, link.KeyModifiers, link.PressureTrim, link.Rotation}),
            (TTabletSettings{29, 1, 0, 0}))
      << "the link's defaults";

  link.KeyUsage = 20;  // the panel applies "q"
  link.SendSettings();
  // Virtual time before the store, which must take none.
  const uint64_t before = rig.sim.clock.NowMs();
  link.Rotation = 2;  // message 1126
  link.StoreSettings();
  EXPECT_EQ(rig.sim.clock.NowMs(), before);
  link.RestoreSettings();  // the program ends
  // With nothing saved, restoring leaves the applied key usage 20 and sends no command.
  EXPECT_EQ(link.KeyUsage, 20);
  EXPECT_EQ(rig.SettingsCommands().size(), 1u) << "only the apply's";
  // Not even a detect: without access the memory is never called.
  EXPECT_TRUE(rig.memory.Calls().empty());
}

// The plain sim rig sets no memory port; the tablet's memory still records calls, and none may
// arrive.
TEST(UsbCommSettings, WithoutAMemoryPortNothingIsRead) {
  TSimRig rig;
  TUsbComm link(rig.Platform());
  link.StoreSettings();
  EXPECT_EQ(rig.tablet.Memory().Calls().size(), 0u);
  EXPECT_EQ(rig.Sent().size(), 1u) << "command 6 only";
}

}  // namespace
}  // namespace vd
