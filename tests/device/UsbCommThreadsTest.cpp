/*
 * Runs TUsbComm while the simulated tablet's read thread delivers reports and the test thread
 * sends commands. Pen reports reach the OnPenData callback, which copies them into a TCollector
 * whose Wait blocks the test until enough have arrived. The alsoOnPen hook issues commands from
 * inside that callback, on the read thread. The tests check that writes from both threads stay
 * whole and paced, that a retry waits on the thread that made it, and that a replaced interface
 * stops reading.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "device/SimRig.h"
#include "device/UsbComm.h"
#include "support/Process.h"

namespace vd {
namespace {

using TBytes = std::vector<uint8_t>;

// One delivery: the thread that made it, its report id and a copy of its bytes, kept independent
// of the callback's buffer.
struct TPenData {
  std::thread::id Thread;
  uint8_t ReportId = 0;
  TBytes Data;
};

struct UsbCommThreadsTest : ::testing::Test {
  TSimRig rig;
  TCollector<TPenData> pen;
  std::function<void()> alsoOnPen;
  // alsoOnPen runs first, so once a report is counted, any command that the hook issued has
  // returned.
  std::function<void(uint8_t, uint8_t*, uint16_t)> onPen = [&](uint8_t id, uint8_t* data, uint16_t size) {
    if (alsoOnPen) alsoOnPen();
    pen.Add({std::this_thread::get_id(), id, TBytes(data, data + size)});
  };
};

TEST_F(UsbCommThreadsTest, RoutesOnTheReadThreadAndKeyReportsNeverReachOnPenData) {
  TUsbComm link(rig.Platform());
  link.SetOnPenData(TUsbComm::TPenDataEvent::Calling(&onPen));
  rig.tablet.SendKeys(0x1001);                               // 80 FF 00 01 10 00 00
  rig.tablet.SendReport({7, 0x80, 0x00, 0, 1, 0x10, 0, 0});  // not a key-state report: dropped
  rig.tablet.SendReport({7, 0x80, 0xFF});                    // too short to hold a mask: dropped
  rig.tablet.SendReport({7, 0xC1, 1, 2, 3, 4, 5});           // a pen report short of 7 bytes: dropped
  rig.tablet.SendReport({7, 0xC1, 0x34, 0x12, 0x78, 0x56, 0x00, 0x04});
  // Two points give three reports: 0xC1 with pressure 5, then 0xC0 twice at the second point, with
  // x and y as little-endian 16 bits.
  rig.tablet.SendStroke({{10, 20, 5}, {11, 21, 0}});
  ASSERT_TRUE(pen.Wait(4));
  const auto got = pen.Values();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].ReportId, 7);
  EXPECT_EQ(got[0].Data, (TBytes{0xC1, 0x34, 0x12, 0x78, 0x56, 0x00, 0x04}));
  EXPECT_EQ(got[1].Data, (TBytes{0xC1, 10, 0, 20, 0, 5, 0}));
  EXPECT_EQ(got[2].Data, (TBytes{0xC0, 11, 0, 21, 0, 0, 0}));
  EXPECT_EQ(got[3].Data, (TBytes{0xC0, 11, 0, 21, 0, 0, 0}));
  // Each delivery came from a thread other than the test's.
  for (const auto& p : got) EXPECT_NE(p.Thread, std::this_thread::get_id());
}

TEST_F(UsbCommThreadsTest, CommandsFromTheReadThreadAndTheMainThreadGoOutWholeAndPaced) {
  TUsbComm link(rig.Platform());
  link.SetMapRect(0x123, 0x456, 0x789, 0xABC);
  alsoOnPen = [&] { link.SetWorkMode(2); };  // as the pen path does after a foreground change
  link.SetOnPenData(TUsbComm::TPenDataEvent::Calling(&onPen));
  rig.tablet.ClearFeatureLog();
  constexpr int kEach = 10;
  // Ten pen reports, each issuing SetWorkMode(2) on the read thread, interleave with ten command-5
  // writes from this thread.
  for (int i = 0; i < kEach; ++i) rig.tablet.SendPen(0xC0, 1, 1, 0);
  for (int i = 0; i < kEach; ++i) link.SendCommand5();
  ASSERT_TRUE(pen.Wait(kEach));
  // Stops any later pen callback from issuing commands before the log is read.
  link.SetOnPenData({});
  const TBytes workMode = {8, 2, 0x56, 0x89, 0x74, 0x23, 0xBC, 0xA1};
  const TBytes command5 = {8, 5, 5, 0xC8, 0, 0, 0, 0};
  const auto log = rig.tablet.FeatureLog();
  // There are twenty writes, each exactly one of the two patterns, and each starts at least 300 ms
  // after the previous one, whichever thread sent it.
  ASSERT_EQ(log.size(), 2u * kEach);
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_TRUE(log[i].Bytes == workMode || log[i].Bytes == command5) << i;
    if (i > 0) {
      EXPECT_GE(log[i].TimeMs - log[i - 1].TimeMs, 300u) << i;
    }
  }
  EXPECT_EQ(rig.shell.Beeps(), 0);
}

TEST_F(UsbCommThreadsTest, AWorkModeRetryOnTheReadThreadWaitsThereWithoutTheMainLoop) {
  TUsbComm link(rig.Platform());
  alsoOnPen = [&] { link.SetWorkMode(2); };
  link.SetOnPenData(TUsbComm::TPenDataEvent::Calling(&onPen));
  rig.tablet.ClearFeatureLog();
  rig.tablet.FailFeatureWrites(1);
  rig.tablet.SendPen(0xC0, 1, 1, 0);
  ASSERT_TRUE(pen.Wait(1));
  const auto log = rig.tablet.FeatureLog();
  ASSERT_EQ(log.size(), 2u);
  // The failed write and its retry 1000 ms later both happen on the read thread, and nothing is
  // queued on the main loop afterwards.
  EXPECT_FALSE(log[0].Accepted);
  EXPECT_TRUE(log[1].Accepted);
  EXPECT_EQ(log[1].TimeMs - log[0].TimeMs, 1000u);
  EXPECT_EQ(rig.shell.Beeps(), 0);
  EXPECT_EQ(rig.loop.RunPending(), 0u);
}

// A node appears before udev has given the user access to it: the read
// thread's first opens are refused, and so are the commands' writes.
TEST_F(UsbCommThreadsTest, AReadRefusedAtFirstIsTriedAgainAndCommandsGoOutOnceAccessIsGranted) {
  rig.tablet.SetRefuseReadWriteOpen(true);
  TUsbComm link(rig.Platform());
  link.SetOnPenData(TUsbComm::TPenDataEvent::Calling(&onPen));
  ASSERT_TRUE(link.Connected);
  const unsigned refusedBefore = rig.tablet.RefusedOpens();
  // Access is granted only after at least one more refused open by the read thread.
  ASSERT_TRUE(WaitUntil([&] { return rig.tablet.RefusedOpens() > refusedBefore; }))
      << "the read thread has been refused";
  rig.tablet.SetRefuseReadWriteOpen(false);
  rig.tablet.SendPen(0xC0, 1, 1, 0);
  ASSERT_TRUE(pen.Wait(1));
  const int beeps = rig.shell.Beeps();
  rig.tablet.ClearFeatureLog();
  // Once the read thread has reopened the tablet, the command's write is accepted and adds no
  // beep.
  link.SendCommand5();
  ASSERT_EQ(rig.tablet.FeatureLog().size(), 1u);
  EXPECT_TRUE(rig.tablet.FeatureLog()[0].Accepted);
  EXPECT_EQ(rig.shell.Beeps(), beeps);
}

// The controller decides that the tablet's interface has gone (its listing
// shows it under a new identity) while the interface keeps answering: the
// old record stops reading, so no report is read, or delivered, twice.
TEST_F(UsbCommThreadsTest, AnInterfaceTheControllerTookForGoneStopsReading) {
  std::vector<bool> connects;
  std::function<void(bool)> onConnect = [&](bool c) { connects.push_back(c); };
  TUsbComm link(rig.Platform());
  link.SetOnConnectChange(TUsbComm::TConnectChangeEvent::Calling(&onConnect));
  link.SetOnPenData(TUsbComm::TPenDataEvent::Calling(&onPen));
  rig.tablet.SendPen(0xC0, 1, 1, 0);
  ASSERT_TRUE(pen.Wait(1));
  const TJvHidDevice* lost = link.Device();

  // The tablet gets a new identity in the listing, and the loop reports the old interface lost and
  // the new one connected.
  rig.bus.Renumber(rig.tablet);
  rig.loop.RunPending();
  EXPECT_EQ(connects, (std::vector<bool>{true, false, true}));
  EXPECT_NE(link.Device(), lost);
  rig.tablet.SendPen(0xC0, 2, 2, 0);
  ASSERT_TRUE(pen.Wait(2));
  // A single reader shows that the old record stopped, so the second report was delivered once.
  EXPECT_EQ(rig.tablet.Readers(), 1u);

  // Releasing stops the remaining reader, and still only two reports were delivered.
  link.ReleaseDevice();
  EXPECT_EQ(rig.tablet.Readers(), 0u);
  EXPECT_EQ(pen.Values().size(), 2u);
}

}  // namespace
}  // namespace vd
