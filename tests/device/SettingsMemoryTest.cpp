/*
 * Drives the settings memory through the fixture's rig, with a fresh tablet, recording link and
 * virtual clock for each case. Every test checks the outcome, the virtual time spent and the
 * letter trace of detect, read, erase and write calls together. Load tests check which of the
 * primary and the two backup copies the link takes. They also check whether all three copies are
 * rewritten, as an erase followed by three writes, and that the link keeps the values before
 * sending them. Store tests check that the copies are rewritten only when a stored value differs,
 * and that the link sends before it keeps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device/SettingsMemoryFixture.h"

namespace vd {
namespace {

// Values that take the place of a copy whose header lies outside 1000 to 2300 and whose checksum
// fails, as the header 999, 2301 and bad-header cases expect; its rotation 0xFF differs from the
// recording link's starting rotation 0.
const TTabletSettings kDefaults{29, 1, 0, 0xFF};

// Each case sets the three copies, marks some addresses unreadable and states what the link must
// end up with. Per the table, a valid checksum is taken whatever its header (header 0 included).
// Agreeing backups win over a primary cut short, while differing backups leave the primary's
// values.
TEST(SettingsMemory, LoadTakesCheckedOrRepairedCopy) {
  struct Case {
    const char* name;
    TPage primary, first, second;
    std::vector<uint32_t> unreadable;
    TMemoryOutcome outcome;
    TPage expected;  // what the link takes; every copy holds it after a rewrite
    bool rewritten;
    uint64_t elapsedMs;  // 1000 waiting, 100 per extra read, 400 for a rewrite
  } cases[] = {
      // clang-format off
      {"blank tablet", ErasedPage(), ErasedPage(), ErasedPage(), {}, TMemoryOutcome::Loaded, StoredPage(1550, kUnsetValues), true, 1400},
      {"valid primary, any header", StoredPage(0, kOld), ErasedPage(), ErasedPage(), {}, TMemoryOutcome::Loaded, StoredPage(0, kOld),
       false, 1000},
      {"header 999", StoredPage(999, kOld, TSum::Blank), ErasedPage(), ErasedPage(), {}, TMemoryOutcome::Loaded,
       StoredPage(1550, kDefaults), true, 1400},
      {"header 2301", StoredPage(2301, kOld, TSum::Blank), ErasedPage(), ErasedPage(), {}, TMemoryOutcome::Loaded,
       StoredPage(1550, kDefaults), true, 1400},
      {"header 1000", StoredPage(1000, kOld, TSum::Blank), ErasedPage(), ErasedPage(), {}, TMemoryOutcome::Loaded,
       StoredPage(1000, kOld), true, 1400},
      {"header 2300", StoredPage(2300, kOld, TSum::Blank), ErasedPage(), ErasedPage(), {}, TMemoryOutcome::Loaded,
       StoredPage(2300, kOld), true, 1400},
      {"header unset", StoredPage(0xFFFF, kOld, TSum::Blank), ErasedPage(), ErasedPage(), {}, TMemoryOutcome::Loaded,
       StoredPage(1550, kOld), true, 1400},
      {"wrong primary, good first", StoredPage(1300, kNew, TSum::Wrong), StoredPage(1200, kOld), ErasedPage(), {},
       TMemoryOutcome::Loaded, StoredPage(1200, kOld), true, 1400},
      {"wrong primary and first, good second", StoredPage(1300, kNew, TSum::Wrong), StoredPage(1300, kNew, TSum::Wrong),
       StoredPage(1200, kOld), {}, TMemoryOutcome::Loaded, StoredPage(1200, kOld), true, 1400},
      {"every checksum wrong", StoredPage(1300, kNew, TSum::Wrong), StoredPage(1200, kOld, TSum::Wrong),
       StoredPage(1200, kOld, TSum::Wrong), {}, TMemoryOutcome::Loaded, StoredPage(1300, kNew), true, 1400},
      {"every checksum wrong, bad header", StoredPage(999, kNew, TSum::Wrong), StoredPage(1200, kOld, TSum::Wrong),
       StoredPage(1200, kOld, TSum::Wrong), {}, TMemoryOutcome::Loaded, StoredPage(1550, kDefaults), true, 1400},
      {"primary unreadable, first valid", StoredPage(1300, kNew), StoredPage(1200, kOld), ErasedPage(), {kPrimary},
       TMemoryOutcome::Loaded, StoredPage(1200, kOld), false, 1100},
      {"only the second readable", StoredPage(1300, kNew), StoredPage(1300, kNew), StoredPage(1200, kOld), {kPrimary, kFirst},
       TMemoryOutcome::Loaded, StoredPage(1200, kOld), false, 1200},
      {"wrong primary, first unreadable", StoredPage(1300, kNew, TSum::Wrong), StoredPage(1200, kOld), StoredPage(1200, kOld),
       {kFirst}, TMemoryOutcome::Loaded, StoredPage(1300, kNew), true, 1400},
      {"primary cut short, backups agree", StoredPage(1300, kNew, TSum::Blank), StoredPage(1200, kOld), StoredPage(1200, kOld), {},
       TMemoryOutcome::Loaded, StoredPage(1200, kOld), true, 1400},
      {"primary cut short, backups differ", StoredPage(1300, kNew, TSum::Blank), StoredPage(1200, kOld), ErasedPage(), {},
       TMemoryOutcome::Loaded, StoredPage(1300, kNew), true, 1400},
      {"nothing readable", StoredPage(1300, kNew), StoredPage(1300, kNew), StoredPage(1300, kNew), {kPrimary, kFirst, kSecond},
       TMemoryOutcome::ReadFailed, StoredPage(1300, kNew), false, 1200},
      // clang-format on
  };
  // A new rig for each case, so calls, pages and the clock start from zero each time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryRig rig;
    rig.tablet.SetPage(kPrimary, c.primary);
    rig.tablet.SetPage(kFirst, c.first);
    rig.tablet.SetPage(kSecond, c.second);
    // Reads of these addresses fail, and the trace shows them as a lower-case r.
    for (uint32_t address : c.unreadable) rig.tablet.FailRead(address);
    // Kept to show that a failed load leaves the link's values untouched.
    const TTabletSettings before = rig.link.Settings;

    EXPECT_EQ(rig.memory.LoadSettings(), c.outcome);
    EXPECT_EQ(rig.ElapsedMs(), c.elapsedMs);
    // A rewrite shows in the trace as the run erase, write, write, write; the trace is streamed
    // with a mismatch to show the calls made.
    const bool wrote = rig.Trace().find("EWWW") != std::string::npos;
    EXPECT_EQ(wrote, c.rewritten) << rig.Trace();
    if (c.rewritten) {
      // After a rewrite all three copies equal the expected page, header and checksum included; a
      // blank tablet, for example, ends with header 1550 and the unset values in every copy.
      for (uint32_t address : {kPrimary, kFirst, kSecond}) EXPECT_EQ(rig.tablet.Page(address), c.expected);
    } else {
      // Without a rewrite the primary stays exactly as set, even when it was unreadable or a
      // backup was taken.
      EXPECT_EQ(rig.tablet.Page(kPrimary), c.primary);
    }
    if (c.outcome == TMemoryOutcome::Loaded) {
      // The expected page is parsed back into values so the link can be compared with what the
      // page holds.
      TSettingsBlock expected{c.expected};
      EXPECT_EQ(rig.link.Settings, expected.Settings());
      EXPECT_EQ(rig.link.Kept, expected.Settings());
      ASSERT_EQ(rig.link.Sent.size(), 1u);
      // The header goes out as the page's first two bytes, big-endian: 1200 is sent as 0x04, 0xB0.
      EXPECT_EQ(rig.link.Sent[0],
                (TRecordingLink::TSent{expected.Settings(), {c.expected[0], c.expected[1]}}));
      // A load keeps the values before it sends them, the reverse of a store's order.
      EXPECT_EQ(rig.link.Events, "keep send ");
    } else {
      // On ReadFailed nothing reaches the link: it holds its starting values and no command was
      // sent.
      EXPECT_EQ(rig.link.Settings, before);
      EXPECT_TRUE(rig.link.Sent.empty());
    }
  }
}

// Holds the checksums written when a blank tablet and an out-of-range header are repaired to known
// values; SetAllPages puts the same page in all three copies.
TEST(SettingsMemory, RepairedChecksumsAreTheKnownValues) {
  struct Case {
    TPage primary;
    uint16_t checksum;
  } cases[] = {{ErasedPage(), 0x3BD8}, {StoredPage(999, kOld, TSum::Blank), 0x37FA}};
  for (const Case& c : cases) {
    TMemoryRig rig;
    rig.tablet.SetAllPages(c.primary);
    ASSERT_EQ(rig.memory.LoadSettings(), TMemoryOutcome::Loaded);
    for (uint32_t address : {kPrimary, kFirst, kSecond}) {
      const TPage page = rig.tablet.Page(address);
      // The checksum sits big-endian in bytes 62 and 63 of the page.
      EXPECT_EQ(ReadBE16(&page[62]), c.checksum);
    }
  }
}

// Every copy starts as header 1300 with kOld. A store detects and reads, and rewrites only when a
// stored byte differs, which adds 400 ms to the 1000 ms wait. The pages end holding the link's
// values either way.
TEST(SettingsMemory, StoreWritesEveryCopyOnlyWhenAValueDiffers) {
  // Each of the five stored bytes on its own, and none.
  struct Case {
    const char* name;
    TTabletSettings link;
    bool written;
  } cases[] = {
      {"no change", kOld, false},
      {"key usage", {0x05, 0x03, -200, 2}, true},
      {"modifiers", {0x04, 0x02, -200, 2}, true},
      {"trim high byte", {0x04, 0x03, 56, 2}, true},  // -200 = 0xFF38, 56 = 0x0038
      {"trim low byte", {0x04, 0x03, -199, 2}, true},
      {"rotation", {0x04, 0x03, -200, 3}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryRig rig;
    rig.tablet.SetAllPages(StoredPage(1300, kOld));
    rig.link.Settings = c.link;

    EXPECT_EQ(rig.memory.StoreSettings(), c.written ? TMemoryOutcome::Stored : TMemoryOutcome::Unchanged);
    EXPECT_EQ(rig.Trace(), c.written ? "DREWWW" : "DR");
    EXPECT_EQ(rig.ElapsedMs(), c.written ? 1400u : 1000u);
    for (uint32_t address : {kPrimary, kFirst, kSecond})
      EXPECT_EQ(rig.tablet.Page(address), StoredPage(1300, c.link));
    // The settings command goes out either way, with the header just read (1300 = 0x0514).
    ASSERT_EQ(rig.link.Sent.size(), 1u);
    EXPECT_EQ(rig.link.Sent[0], (TRecordingLink::TSent{c.link, {0x05, 0x14}}));
    // A store sends before it keeps, the reverse of a load's order.
    EXPECT_EQ(rig.link.Events, "send keep ");
    EXPECT_EQ(rig.link.Settings, c.link);
    EXPECT_EQ(rig.link.Kept, c.link);
  }
}

TEST(SettingsMemory, LibraryResultsAreJudgedByTheirOwnRules) {
  // Ready is any nonzero value; a call succeeds only with nonzero low 8 bits.
  TMemoryRig rig;
  // All three values are nonzero, but only 0x201 has a nonzero low byte.
  rig.tablet.SetResults(0x100, 0x201, 0x200);
  rig.tablet.SetPage(kFirst, StoredPage(1200, kOld));
  rig.tablet.FailRead(kPrimary);
  EXPECT_EQ(rig.memory.LoadSettings(), TMemoryOutcome::Loaded);
  // D is the accepted detect, r the failed primary read, and R the first backup read; no further
  // read or any write follows.
  EXPECT_EQ(rig.Trace(), "DrR");
  EXPECT_EQ(rig.link.Settings, kOld);
}

}  // namespace
}  // namespace vd
