#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "device/SettingsMemoryFixture.h"

namespace vd {
namespace {

struct TFault {
  const char* name;
  std::function<void(TVirtualTabletMemory&)> inject;
  const char* writes;        // the write sequence as it ran (see TMemoryRig::Trace)
  TMemoryOutcome blankLoad;  // loading a blank tablet, whose repair writes every copy
};

const TFault kFaults[] = {
    {"erase fails", [](auto& m) { m.FailErase(); }, "e", TMemoryOutcome::ReadFailed},
    {"primary write fails", [](auto& m) { m.FailWrite(kPrimary); }, "Ew", TMemoryOutcome::ReadFailed},
    {"first backup write fails", [](auto& m) { m.FailWrite(kFirst); }, "EWw", TMemoryOutcome::Loaded},
    {"second backup write fails", [](auto& m) { m.FailWrite(kSecond); }, "EWWw", TMemoryOutcome::Loaded},
    {"power cut after the erase", [](auto& m) { m.CutPowerAfter(1); }, "Ew", TMemoryOutcome::ReadFailed},
    {"power cut after the primary", [](auto& m) { m.CutPowerAfter(2); }, "EWw", TMemoryOutcome::Loaded},
    {"power cut after the first backup", [](auto& m) { m.CutPowerAfter(3); }, "EWWw", TMemoryOutcome::Loaded},
    {"power cut inside the primary write", [](auto& m) { m.CutPowerAfter(1, 20); }, "Ew",
     TMemoryOutcome::ReadFailed},
};

TEST(SettingsMemoryFaults, StoreStopsAtTheFailedStepAndKeepsTheLinksValues) {
  for (const TFault& f : kFaults) {
    SCOPED_TRACE(f.name);
    TMemoryRig rig;
    rig.tablet.SetAllPages(StoredPage(1300, kOld));
    rig.link.Settings = kNew;
    f.inject(rig.tablet);

    EXPECT_EQ(rig.memory.StoreSettings(), TMemoryOutcome::WriteFailed);
    EXPECT_EQ(rig.Trace(), std::string("DR") + f.writes);
    EXPECT_EQ(rig.link.Settings, kNew);
    EXPECT_EQ(rig.link.Kept, kNew);
    ASSERT_EQ(rig.link.Sent.size(), 1u) << "the tablet was told the new settings before the write";
  }
}

TEST(SettingsMemoryFaults, FailedRepairOnLoadLeavesTheLinkAlone) {
  // A blank tablet's first read repairs it: only erase and primary decide the outcome.
  for (const TFault& f : kFaults) {
    SCOPED_TRACE(f.name);
    TMemoryRig rig;
    rig.link.Settings = kOld;
    f.inject(rig.tablet);

    EXPECT_EQ(rig.memory.LoadSettings(), f.blankLoad);
    EXPECT_EQ(rig.Trace(), std::string("DRR") + f.writes);  // primary, then the first backup to compare
    if (f.blankLoad == TMemoryOutcome::Loaded) {
      EXPECT_EQ(rig.link.Settings, kUnsetValues);
      EXPECT_EQ(rig.link.Sent.size(), 1u);
    } else {
      EXPECT_EQ(rig.link.Settings, kOld);
      EXPECT_EQ(rig.link.Kept, TTabletSettings{});
      EXPECT_TRUE(rig.link.Sent.empty());
    }
  }
}

// The power goes while a store rewrites the copies; once it is back the
// tablet is identified again and its settings loaded.
TEST(SettingsMemoryFaults, WhatTheNextLoadFindsAfterAPowerCut) {
  struct Case {
    const char* name;
    unsigned steps;
    size_t tornBytes;
    TTabletSettings loaded;
    bool backupsRepaired;  // the load itself rewrote every copy
  } cases[] = {
      // The erase took every copy with it: the blank-tablet values come back.
      {"after the erase", 1, 0, kUnsetValues, true},
      {"inside the primary, header only", 1, 2, kUnsetValues, true},
      {"inside the primary, two values", 1, 4, {kNew.KeyUsage, kNew.KeyModifiers, -1, 0xFF}, true},
      {"inside the primary, all values", 1, 20, kNew, true},
      // A primary with its checksum is used as it is; the blank backups stay blank.
      {"after the primary", 2, 0, kNew, false},
      {"after the first backup", 3, 0, kNew, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryRig rig;
    rig.tablet.SetAllPages(StoredPage(1300, kOld));
    rig.link.Settings = kNew;
    rig.tablet.CutPowerAfter(c.steps, c.tornBytes);
    ASSERT_EQ(rig.memory.StoreSettings(), TMemoryOutcome::WriteFailed);

    rig.tablet.SetPowered(true);
    rig.tablet.ClearCalls();
    rig.link.Settings = kOld;
    ASSERT_EQ(rig.memory.LoadSettings(), TMemoryOutcome::Loaded);
    EXPECT_EQ(rig.link.Settings, c.loaded);
    EXPECT_EQ(rig.Trace().find("EWWW") != std::string::npos, c.backupsRepaired) << rig.Trace();
    const auto primary = rig.tablet.Page(kPrimary);
    EXPECT_TRUE(TSettingsBlock{primary}.ChecksumValid());
  }
}

}  // namespace
}  // namespace vd
