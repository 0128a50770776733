/*
 * Tests a simulated tablet attached to a SimHidBus, with time taken from SimClock and device
 * notifications delivered through SimEventLoop. The cases cover the listed interfaces and their
 * attributes, the feature-report log with times and injected failures, refused opens, queued input
 * reports per reader, truncated product strings, unplugging and plugging, and the MakeStroke
 * report builder. Every test works through handles that the fixture opens on the tablet's vendor
 * interface.
 */
#include "emulator/VirtualTablet.h"

#include <gtest/gtest.h>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "backends/sim/SimHidBus.h"

namespace vd {
namespace {

using TBytes = std::vector<uint8_t>;

// Members are constructed in declaration order, so clock exists before loop and tablet take it,
// and loop exists before bus. codes collects each device-change code once the loop delivers it.
struct VirtualTabletTest : ::testing::Test {
  SimClock clock;
  SimEventLoop loop{clock};
  TVirtualTablet tablet{clock};
  SimHidBus bus{loop};
  std::vector<uintptr_t> codes;

  VirtualTabletTest() {
    bus.Attach(tablet);
    bus.SetDeviceChangeHandler([this](uintptr_t code) { codes.push_back(code); });
  }
  std::unique_ptr<THidHandle> OpenVendor(HidBus::Access access = HidBus::Access::ReadWrite) {
    return bus.Open(bus.PathOf(tablet, tablet.VendorInterface()), access);
  }
};

TEST_F(VirtualTabletTest, ShowsItsInterfacesWithWindowsPaths) {
  const auto list = bus.ListInterfaces();
  // Each listed interface has a DeviceInstance different from every other one.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[2].Path,
            "\\\\?\\hid#vid_08f2&pid_6811&mi_02&col01#8&1&0&0002#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  for (size_t i = 0; i < list.size(); ++i) {
    for (size_t j = i + 1; j < list.size(); ++j) EXPECT_NE(list[i].DeviceInstance, list[j].DeviceInstance);
  }
  auto handle = OpenVendor();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->Attributes(), (THidAttributes{0x08F2, 0x6811, 0x1806}));
  EXPECT_EQ(handle->InputReportByteLength(), 8);
  // The second argument limits the length: 254 returns the whole text, and 4 cuts it to "Pen ".
  EXPECT_EQ(handle->IndexedString(2, 254), u"Pen Tablet [R701]");
  EXPECT_EQ(handle->IndexedString(2, 4), u"Pen ");
  // A path that belongs to no attached interface opens nothing.
  EXPECT_EQ(bus.Open("\\\\?\\hid#vid_08f2&pid_6811&mi_03#x", HidBus::Access::QueryOnly), nullptr);
}

TEST_F(VirtualTabletTest, LogsEveryFeatureReportWithItsTimeAndFailsOnRequest) {
  auto handle = OpenVendor();
  // The unlisted elements are zero, and the log keeps all 8 bytes.
  const uint8_t report[8] = {8, 5, 5, 0xC8};
  clock.Sleep(250);
  EXPECT_TRUE(handle->SetFeature(report, 8));
  // The next two SetFeature calls fail, and the third succeeds again. Every call is logged, with
  // Accepted false for the failures.
  tablet.FailFeatureWrites(2);
  clock.Sleep(100);
  EXPECT_FALSE(handle->SetFeature(report, 8));
  EXPECT_FALSE(handle->SetFeature(report, 8));
  // A length of 2 logs only the first two bytes, as log[3] shows.
  EXPECT_TRUE(handle->SetFeature(report, 2));
  const auto log = tablet.FeatureLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].TimeMs, 250u);
  EXPECT_EQ(log[0].Bytes, (TBytes{8, 5, 5, 0xC8, 0, 0, 0, 0}));
  EXPECT_EQ(log[0].Interface, 2u);
  // TimeMs is the SimClock time of each call: 250, then 250 + 100 = 350.
  EXPECT_EQ(log[1].TimeMs, 350u);
  EXPECT_EQ((std::vector<bool>{log[0].Accepted, log[1].Accepted, log[2].Accepted, log[3].Accepted}),
            (std::vector<bool>{true, false, false, true}));
  EXPECT_EQ(log[3].Bytes, (TBytes{8, 5}));
}

TEST_F(VirtualTabletTest, AccessFaults) {
  // A read-write open is refused but a query-only open works. Such a handle can neither set
  // features nor read, and the refused SetFeature never reaches the log.
  tablet.SetRefuseReadWriteOpen(true);
  EXPECT_EQ(OpenVendor(), nullptr);
  auto query = OpenVendor(HidBus::Access::QueryOnly);
  ASSERT_NE(query, nullptr);
  const uint8_t report[8] = {8, 5};
  EXPECT_FALSE(query->SetFeature(report, 8));
  uint8_t buffer[8];
  // count starts at 9 so the check shows that a failed Read resets it to 0.
  size_t count = 9;
  EXPECT_EQ(query->Read(buffer, 8, 10, count), THidHandle::ReadResult::Failed);
  EXPECT_EQ(count, 0u);
  tablet.SetAttributesUnreadable(true);
  EXPECT_EQ(query->Attributes(), std::nullopt);
  EXPECT_TRUE(tablet.FeatureLog().empty());
}

TEST_F(VirtualTabletTest, ReadsQueuedReportsThenTimesOutOrIsCancelled) {
  auto handle = OpenVendor();
  tablet.SendPen(0xC1, 0x1234, 0x0567, 900);
  tablet.SendKeys(0x1001);
  uint8_t buffer[8] = {};
  size_t count = 0;
  ASSERT_EQ(handle->Read(buffer, 8, 10, count), THidHandle::ReadResult::Report);
  // After the report id 7 and the first value come the three numbers, each low byte first: 0x1234
  // gives 34 12, 0x0567 gives 67 05, and 900 = 0x0384 gives 84 03.
  EXPECT_EQ(TBytes(buffer, buffer + count), (TBytes{7, 0xC1, 0x34, 0x12, 0x67, 0x05, 0x84, 0x03}));
  ASSERT_EQ(handle->Read(buffer, 8, 10, count), THidHandle::ReadResult::Report);
  // 0x1001 appears low byte first as 01 10 in bytes 4 and 5.
  EXPECT_EQ(TBytes(buffer, buffer + count), (TBytes{7, 0x80, 0xFF, 0x00, 0x01, 0x10, 0x00, 0x00}));
  EXPECT_EQ(handle->Read(buffer, 8, 1, count), THidHandle::ReadResult::TimedOut);
  // The cancel is held for the next Read, which returns Cancelled even though a report is queued.
  handle->CancelRead();
  tablet.SendKeys(0);
  EXPECT_EQ(handle->Read(buffer, 8, 1000, count), THidHandle::ReadResult::Cancelled);
}

TEST_F(VirtualTabletTest, EveryOpenReaderGetsEveryReport) {
  auto first = OpenVendor();
  auto second = OpenVendor();
  tablet.SendKeys(1);  // before anyone reads: kept for the first reader
  uint8_t buffer[8] = {};
  size_t count = 0;
  ASSERT_EQ(first->Read(buffer, 8, 10, count), THidHandle::ReadResult::Report);
  // The report sent before anyone read went to the first reader only. Once both handles have read,
  // Readers counts 2, and every later report reaches each of them.
  EXPECT_EQ(second->Read(buffer, 8, 1, count), THidHandle::ReadResult::TimedOut);
  EXPECT_EQ(tablet.Readers(), 2u);
  tablet.SendKeys(2);
  for (THidHandle* reader : {first.get(), second.get()}) {
    ASSERT_EQ(reader->Read(buffer, 8, 10, count), THidHandle::ReadResult::Report);
    EXPECT_EQ(buffer[4], 2);
  }
  first.reset();
  EXPECT_EQ(tablet.Readers(), 1u);
  tablet.SendKeys(3);
  // With only one reader left, the new report is the one pending.
  EXPECT_EQ(tablet.PendingReports(), 1u);
}

TEST_F(VirtualTabletTest, ShortProductTextForTheFirstReads) {
  // The first two reads of string 2 give "Pen", and later reads give the full text. Other indexes
  // are unaffected, index 7 gives nullopt, and StringReads counts all five reads.
  tablet.SetShortProductReads(2, u"Pen");
  auto handle = OpenVendor();
  EXPECT_EQ(handle->IndexedString(2, 254), u"Pen");
  EXPECT_EQ(handle->IndexedString(1, 254), u"Virtual Tablets") << "only string 2 is short";
  EXPECT_EQ(handle->IndexedString(2, 254), u"Pen");
  EXPECT_EQ(handle->IndexedString(2, 254), u"Pen Tablet [R701]");
  EXPECT_EQ(handle->IndexedString(7, 254), std::nullopt);
  EXPECT_EQ(tablet.StringReads(), 5u);
}

TEST_F(VirtualTabletTest, UnplugAndPlugNotifyAndMakeANewAttachment) {
  auto old = OpenVendor();
  const auto before = bus.ListInterfaces();
  tablet.SendKeys(1);
  // The first string read succeeds, and the second one unplugs the tablet and fails. The queued
  // key report is dropped, and the notification waits in the loop.
  tablet.UnplugAtStringRead(2);
  EXPECT_TRUE(old->IndexedString(2, 254).has_value());
  EXPECT_FALSE(old->IndexedString(2, 254).has_value());
  EXPECT_FALSE(tablet.PluggedIn());
  EXPECT_TRUE(bus.ListInterfaces().empty());
  EXPECT_EQ(tablet.PendingReports(), 0u) << "reports in flight are lost";
  EXPECT_TRUE(codes.empty()) << "delivered through the loop";
  loop.RunPending();
  EXPECT_EQ(codes, (std::vector<uintptr_t>{7}));

  // Plugging posts a second code 7. The path is the same but the DeviceInstance is new, and only
  // new handles work.
  tablet.Plug();
  loop.RunPending();
  EXPECT_EQ(codes, (std::vector<uintptr_t>{7, 7}));
  const auto after = bus.ListInterfaces();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[2].Path, before[2].Path);
  EXPECT_NE(after[2].DeviceInstance, before[2].DeviceInstance);
  EXPECT_EQ(old->Attributes(), std::nullopt) << "a handle of the old attachment stays dead";
  EXPECT_NE(OpenVendor()->Attributes(), std::nullopt);

  // The very first feature write unplugs the tablet and fails.
  tablet.UnplugAtFeatureWrite(1);
  const uint8_t report[8] = {8, 5};
  EXPECT_FALSE(OpenVendor()->SetFeature(report, 8));
  EXPECT_FALSE(tablet.PluggedIn());
  bus.SetDeviceChangeHandler({});  // also stops the notification already posted
  loop.RunPending();
  EXPECT_EQ(codes.size(), 2u);
}

TEST(InputReports, StrokeTouchesDownWithPressureAndLiftsAtTheEnd) {
  // The points are x, y and pressure. Here the first point, with pressure 0, gives 0xC0. The
  // others give 0xC1 with x, y and pressure split low byte first, so 512 becomes 0x00, 0x02. A
  // final 0xC0 report at the last position closes the stroke, and an empty list gives no reports.
  const auto stroke = MakeStroke(7, {{100, 200, 0}, {101, 201, 512}, {102, 202, 1024}});
  const std::vector<TTabletReport> expected = {
      {7, 0xC0, 100, 0, 200, 0, 0, 0},
      {7, 0xC1, 101, 0, 201, 0, 0x00, 0x02},
      {7, 0xC1, 102, 0, 202, 0, 0x00, 0x04},
      {7, 0xC0, 102, 0, 202, 0, 0, 0},
  };
  EXPECT_EQ(stroke, expected);
  EXPECT_TRUE(MakeStroke(7, {}).empty());
}

}  // namespace
}  // namespace vd
