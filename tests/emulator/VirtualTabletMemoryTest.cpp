/*
 * Tests a simulated flash memory that has three settings pages. Each helper passes 64 bytes, which
 * the tests treat as one page, and turns the returned status into a bool with MemoryCallSucceeded.
 * The cases cover page reads and writes, erasing the whole area, how many detect calls pass before
 * the device is ready, faults injected per operation and page, and power cuts after a set number
 * of operations. Each test builds a fresh TVirtualTabletMemory, so no state is shared between
 * tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

#include "emulator/VirtualTabletMemory.h"

namespace vd {
namespace {

using TPage = TVirtualTabletMemory::TPage;
using TOp = TVirtualTabletMemory::TOp;
// These three addresses are the only pages the tests use; a read anywhere else, such as 8188,
// fails.
constexpr uint32_t kPrimary = TVirtualTabletMemory::kPrimary;
constexpr uint32_t kFirst = TVirtualTabletMemory::kFirstBackup;
constexpr uint32_t kSecond = TVirtualTabletMemory::kSecondBackup;

// 0xFF is the erased value that every page holds before the first write.
TPage Filled(uint8_t value) {
  TPage page;
  page.fill(value);
  return page;
}

bool Read(TVirtualTabletMemory& m, uint32_t address, TPage& into) {
  return MemoryCallSucceeded(m.ReadBuffer(address, into.data(), 64, 0));
}
bool Write(TVirtualTabletMemory& m, uint32_t address, const TPage& page) {
  return MemoryCallSucceeded(m.WriteBuffer(address, page.data(), 64, 0));
}
// EraseBlock(0, 31) is the only range accepted here; (0, 30) is refused.
bool Erase(TVirtualTabletMemory& m) { return MemoryCallSucceeded(m.EraseBlock(0, 31)); }

TEST(VirtualTabletMemory, BehavesLikeFlashWithThreeSettingsPages) {
  TVirtualTabletMemory m;
  TPage page{};
  for (uint32_t address : {kPrimary, kFirst, kSecond}) {
    ASSERT_TRUE(Read(m, address, page));
    EXPECT_EQ(page, Filled(0xFF));
  }
  EXPECT_FALSE(Read(m, 8188, page)) << "no page outside the settings area";
  EXPECT_FALSE(MemoryCallSucceeded(m.EraseBlock(0, 30))) << "only the whole area can be erased";

  // A write clears bits only; writing again without an erase mixes the two.
  ASSERT_TRUE(Write(m, kPrimary, Filled(0xF0)));
  ASSERT_TRUE(Write(m, kPrimary, Filled(0x3C)));
  // A write can only clear bits, so the page ends up holding both values ANDed: 0xF0 & 0x3C =
  // 0x30.
  EXPECT_EQ(m.Page(kPrimary), Filled(0x30));
  ASSERT_TRUE(Erase(m));
  for (uint32_t address : {kPrimary, kFirst, kSecond}) EXPECT_EQ(m.Page(address), Filled(0xFF));

  // SetPage puts content in place directly, without the erase-then-write rule, and a later read
  // returns it.
  m.SetPage(kFirst, Filled(0x12));
  ASSERT_TRUE(Read(m, kFirst, page));
  EXPECT_EQ(page, Filled(0x12));
}

TEST(VirtualTabletMemory, ReadyAfterConfiguredDetectCallsOrNever) {
  struct Case {
    std::optional<unsigned> readyAfter;
    std::array<bool, 4> ready;
  } cases[] = {{1, {true, true, true, true}}, {3, {false, false, true, true}}, {std::nullopt, {}}};
  for (const Case& c : cases) {
    TVirtualTabletMemory m;
    m.SetReadyAfter(c.readyAfter);
    for (size_t call = 0; call < c.ready.size(); ++call) {
      EXPECT_EQ(m.DetectDevice(0x42) != 0, c.ready[call]) << "call " << call + 1;
    }
    // The first logged call records the operation, the address argument 0x42 and whether that call
    // succeeded.
    EXPECT_EQ(m.Calls().front(), (TVirtualTabletMemory::TCall{TOp::Detect, 0x42, c.ready[0]}));
  }
}

TEST(VirtualTabletMemory, InjectedFaultsHitOnlyTheirOperationAndPage) {
  TVirtualTabletMemory m;
  // In the checks below, DetectDevice returns 0x100, a successful read returns 0x201 and the
  // injected failed read returns 0x200.
  m.SetResults(0x100, 0x201, 0x200);
  m.FailRead(kFirst);
  m.FailWrite(kSecond);
  TPage page = Filled(0x77);
  EXPECT_EQ(m.ReadBuffer(kFirst, page.data(), 64, 0), 0x200u);
  EXPECT_EQ(page, Filled(0x00)) << "a failed read leaves nothing usable";
  EXPECT_EQ(m.ReadBuffer(kPrimary, page.data(), 64, 0), 0x201u);
  EXPECT_EQ(m.DetectDevice(0), 0x100u);
  ASSERT_TRUE(Erase(m));
  EXPECT_TRUE(Write(m, kFirst, Filled(1)));
  EXPECT_FALSE(Write(m, kSecond, Filled(1)));
  // The failed write leaves the page in its erased state.
  EXPECT_EQ(m.Page(kSecond), Filled(0xFF));
  m.FailErase();
  EXPECT_FALSE(Erase(m));
  EXPECT_EQ(m.Page(kFirst), Filled(1));
  // After ClearFaults, erase and the read of kFirst succeed again.
  m.ClearFaults();
  EXPECT_TRUE(Erase(m));
  EXPECT_TRUE(Read(m, kFirst, page));
}

TEST(VirtualTabletMemory, PowerCutStopsEverythingUntilRestored) {
  struct Case {
    unsigned steps;
    TPage primary;  // after erase + write of 0x00 pages until the power goes
    bool firstWritten;
  } cases[] = {
      {1, Filled(0xFF), false},  // after the erase
      {2, Filled(0x00), false},  // after the primary
      {3, Filled(0x00), true},   // after the first backup
  };
  // Only CutPowerAfter(steps) operations complete. With 1, the erase is done and the primary page
  // stays 0xFF; with 3, the primary and first backup are written. The chain of four calls
  // therefore always fails somewhere.
  for (const Case& c : cases) {
    TVirtualTabletMemory m;
    m.SetAllPages(Filled(0x55));
    m.CutPowerAfter(c.steps);
    bool ok = Erase(m);
    for (uint32_t address : {kPrimary, kFirst, kSecond}) ok = ok && Write(m, address, Filled(0x00));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(m.Powered());
    EXPECT_EQ(m.Page(kPrimary), c.primary) << c.steps;
    EXPECT_EQ(m.Page(kFirst), c.firstWritten ? Filled(0x00) : Filled(0xFF)) << c.steps;
    EXPECT_EQ(m.Page(kSecond), Filled(0xFF)) << c.steps;
    TPage page{};
    // While unpowered, DetectDevice returns 0 and reads fail, until SetPowered(true).
    EXPECT_EQ(m.DetectDevice(0), 0u);
    EXPECT_FALSE(Read(m, kPrimary, page));
    m.SetPowered(true);
    EXPECT_NE(m.DetectDevice(0), 0u);
    EXPECT_TRUE(Read(m, kPrimary, page));
  }
}

TEST(VirtualTabletMemory, PowerCutDuringAWriteLeavesItTorn) {
  TVirtualTabletMemory m;
  // One operation completes (the erase), and the next write stores only its first 10 bytes before
  // the power goes.
  m.CutPowerAfter(1, 10);
  ASSERT_TRUE(Erase(m));
  EXPECT_FALSE(Write(m, kPrimary, Filled(0x00)));
  TPage torn = Filled(0xFF);
  std::fill_n(torn.begin(), 10, 0x00);
  EXPECT_EQ(m.Page(kPrimary), torn);
  // The power is already off, so this erase fails, and it is still logged as the third call.
  EXPECT_FALSE(Erase(m));
  const auto calls = m.Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1], (TVirtualTabletMemory::TCall{TOp::Write, kPrimary, false}));
}

}  // namespace
}  // namespace vd
