/*
 * Tests how the controller delivers input reports from a record's read thread. The first byte read
 * is passed as the report id and the rest as data, cut to an eight-byte buffer; empty reads are
 * skipped. By default each report is handed over to the main loop. With direct delivery on, that
 * controller calls the handler on the read thread. Checking in or removing the data handler stops
 * the read thread.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "device/JvHidDeviceController.h"
#include "device/SimRig.h"

namespace vd {
namespace {

constexpr uint16_t kVid = 0x08F2, kPid = 0x6811;

struct TDelivery {
  std::thread::id Thread;
  uint8_t ReportId = 0;
  std::vector<uint8_t> Data;
};

struct ReadThreadTest : ::testing::Test {
  TSimRig rig;
  TJvHidDeviceController controller{rig.Platform()};
  TCollector<TDelivery> delivered;
  std::function<void(TJvHidDevice&)> alsoOnData;
  // Records the calling thread, id and bytes of each delivery, then runs the optional extra action
  // on the record.
  std::function<void(TJvHidDevice&, uint8_t, uint8_t*, uint16_t)> onData = [&](TJvHidDevice& d, uint8_t id,
                                                                               uint8_t* data, uint16_t size) {
    delivered.Add({std::this_thread::get_id(), id, std::vector<uint8_t>(data, data + size)});
    if (alsoOnData) alsoOnData(d);
  };
  TJvHidDevice* device = nullptr;

  void CheckOut() {
    controller.SetOnDeviceData(TJvHidDataEvent::Calling(&onData));
    ASSERT_TRUE(controller.CheckOutByIdAndPath(device, kVid, kPid, "mi_02&col01"));
  }
  // Runs hand-overs on this (the main) thread until count reports arrived.
  void ServeUntil(size_t count) {
    while (delivered.Values().size() < count) ASSERT_TRUE(rig.loop.WaitForPosted(1));
  }
};

TEST_F(ReadThreadTest, HandsReportsToTheMainThreadInOrderSkippingEmptyReads) {
  CheckOut();
  rig.tablet.SendReport({7, 1, 2, 3, 4, 5, 6, 7});
  rig.tablet.SendReport({});
  rig.tablet.SendReport({9, 0xAA});
  // Ten bytes arrive but only eight are read: id 5 plus seven data bytes.
  rig.tablet.SendReport({5, 1, 2, 3, 4, 5, 6, 7, 8, 9});  // longer than the buffer: cut to 8
  ServeUntil(3);
  const auto got = delivered.Values();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].ReportId, 7);
  EXPECT_EQ(got[0].Data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(got[1].ReportId, 9);
  EXPECT_EQ(got[1].Data, (std::vector<uint8_t>{0xAA}));
  EXPECT_EQ(got[2].ReportId, 5);
  EXPECT_EQ(got[2].Data.size(), 7u);
  for (const auto& d : got) EXPECT_EQ(d.Thread, std::this_thread::get_id());
}

// Direct delivery belongs to one controller. The second controller on the same bus still hands its
// reports to the main loop.
TEST_F(ReadThreadTest, DirectDeliveryRunsOnTheReadThreadOfThatControllerOnly) {
  controller.SetDirectDataDelivery(true);
  CheckOut();
  // A second client's controller on the same bus keeps handing its reports over.
  TJvHidDeviceController other(rig.Platform());
  other.SetOnDeviceData(TJvHidDataEvent::Calling(&onData));
  TJvHidDevice* second = nullptr;
  ASSERT_TRUE(other.CheckOutByIdAndPath(second, kVid, kPid, "mi_02&col02"));
  rig.tablet.SendPen(0xC1, 100, 200, 300);
  ASSERT_TRUE(delivered.Wait(1));
  EXPECT_NE(delivered.Values()[0].Thread, std::this_thread::get_id());
  // The direct delivery posted nothing to the main loop.
  EXPECT_EQ(rig.loop.RunPending(), 0u);
  // This report comes through the second controller's record, because its delivery runs on the
  // main thread, where the first controller's direct delivery never would.
  rig.tablet.SendReport({9, 0xAA}, 3);
  ServeUntil(2);
  EXPECT_EQ(delivered.Values()[1].Thread, std::this_thread::get_id());
  other.CheckIn(second);
  controller.CheckIn(device);
  EXPECT_EQ(controller.Count(), 4u);
}

// The posted check-in is queued ahead of the report's hand-over. Checking in serves that pending
// hand-over once on the main thread before the read thread ends, so nothing is left queued.
TEST_F(ReadThreadTest, StopWhileAHandOverIsPendingServesItAndEnds) {
  CheckOut();
  bool checkedIn = false;
  rig.loop.Post([&] {
    controller.CheckIn(device);  // the hand-over below is already waiting
    checkedIn = true;
  });
  rig.tablet.SendPen(0xC0, 1, 1, 0);
  EXPECT_TRUE(rig.loop.WaitForPosted(2));
  EXPECT_TRUE(checkedIn);
  const auto got = delivered.Values();
  ASSERT_EQ(got.size(), 1u) << "served once, by the stop";
  EXPECT_EQ(got[0].Thread, std::this_thread::get_id());
  EXPECT_EQ(rig.loop.RunPending(), 0u);
}

// A handler may check in the record it was called for; the record stays listed because the tablet
// is still plugged.
TEST_F(ReadThreadTest, AHandlerMayCheckInItsOwnRecord) {
  alsoOnData = [&](TJvHidDevice&) { controller.CheckIn(device); };
  CheckOut();
  TJvHidDevice* held = device;
  rig.tablet.SendPen(0xC0, 1, 1, 0);
  ServeUntil(1);
  EXPECT_EQ(device, nullptr);
  EXPECT_FALSE(held->IsCheckedOut());
  EXPECT_EQ(controller.Count(), 4u);
}

// The unplug ends the read thread by itself. Checking in the unplugged record then frees it, and
// the replugged interface must be checked out anew.
TEST_F(ReadThreadTest, TheThreadEndsByItselfWhenTheTabletLeaves) {
  controller.SetDirectDataDelivery(true);
  CheckOut();
  rig.tablet.Unplug();
  rig.loop.RunPending();
  EXPECT_FALSE(device->IsPluggedIn());
  controller.CheckIn(device);
  EXPECT_EQ(controller.Count(), 0u);
  rig.tablet.Plug();
  rig.loop.RunPending();
  ASSERT_TRUE(controller.CheckOutByIdAndPath(device, kVid, kPid, "mi_02&col01"));
  rig.tablet.SendKeys(1);
  ASSERT_TRUE(delivered.Wait(1));
  // Clearing the data handler stops the thread, so the second key report stays unread at the
  // tablet.
  controller.SetOnDeviceData({});  // stops the reading record's thread
  rig.tablet.SendKeys(0);
  EXPECT_EQ(rig.tablet.PendingReports(), 1u);
  EXPECT_EQ(delivered.Values().size(), 1u);
}

}  // namespace
}  // namespace vd
