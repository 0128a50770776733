/*
 * Tests the Linux HID buses where threads meet. A read blocked on one thread must end with
 * Cancelled when CancelRead comes from another thread. Device-change handlers must stop seeing
 * changes once they are cleared. A composite bus must list its parts in order and open each path
 * through the part that listed it. The fixture gives each test a temp folder for emulator sockets,
 * plus a simulated clock with an event loop; changes reach handlers only as calls posted to that
 * loop, which the tests wait on.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "FakeHidrawNodes.h"
#include "backends/linux/CompositeHidBus.h"
#include "backends/linux/EmulatorBus.h"
#include "backends/linux/HidrawNode.h"
#include "backends/linux/TabletDescriptors.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "backends/sim/SimHidBus.h"
#include "emulator/VirtualTablet.h"
#include "support/EmulatorProcess.h"
#include "support/TempFolder.h"
#include "support/ThreadState.h"

namespace vd {
namespace {

using R = THidHandle::ReadResult;
// One minute is far past the ten seconds the test waits, so a read that ends in time can only have
// ended through the cancel.
constexpr uint32_t kLongWaitMs = 60000;

struct HidBusThreadsTest : ::testing::Test {
  TTempFolder temp;
  std::string folder = temp.Path("tablet-emulators");
  SimClock clock;
  SimEventLoop loop{clock};

  void SetUp() override { ASSERT_EQ(mkdir(folder.c_str(), 0700), 0); }

  // A read blocked on another thread for up to a minute ends with Cancelled
  // as soon as CancelRead is called. The cancel comes only once the reader
  // sleeps in its wait, so this is the blocked read, not one that finds the
  // cancel already made.
  static void ExpectCancelEndsABlockedRead(THidHandle& handle) {
    // The reader publishes its thread id here so the main thread can wait until that thread is
    // asleep; zero means it has not started yet.
    std::atomic<pid_t> readerThread{0};
    auto reader = std::async(std::launch::async, [&] {
      readerThread = CurrentThreadId();
      uint8_t buffer[64];
      size_t count = 0;
      return handle.Read(buffer, sizeof buffer, kLongWaitMs, count);
    });
    // The id must be set first, since WaitUntilBlocked needs a real thread to inspect.
    ASSERT_TRUE(WaitUntil([&] { return readerThread != 0; }));
    ASSERT_TRUE(WaitUntilBlocked(readerThread));
    handle.CancelRead();
    // This wait is bounded: a cancel that does not land fails here after ten seconds instead of
    // hanging for the full minute.
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(reader.get(), R::Cancelled);
  }
};

TEST_F(HidBusThreadsTest, CancelFromAnotherThreadEndsAHidrawRead) {
  const std::string node = temp.Path("hidraw0");
  ASSERT_EQ(mkfifo(node.c_str(), 0600), 0);
  // Opening read-write without blocking keeps a writer on the FIFO, so the handle's read sleeps
  // instead of seeing end of file.
  const int keepOpen = open(node.c_str(), O_RDWR | O_NONBLOCK);  // a FIFO stands in for the node
  THidrawFacts facts;
  facts.DevNode = node;
  facts.SysName = "hidraw0";
  facts.ReportDescriptor = kTabletVendorDescriptor;
  // The node's descriptor yields the collections; at(0) takes the first and throws if there are
  // none.
  auto handle = OpenHidraw(InterfacesOfNode(facts).at(0), HidBus::Access::ReadWrite);
  ASSERT_TRUE(handle);
  ExpectCancelEndsABlockedRead(*handle);
  close(keepOpen);
}

TEST_F(HidBusThreadsTest, CancelFromAnotherThreadEndsAnEmulatorRead) {
  EmulatorBus bus(loop, folder);
  TEmulatorProcess emulator(folder, "cancel", temp.Path("log"), {});
  // The bus finds emulators by their sockets, so listing before the socket exists would see none.
  ASSERT_TRUE(WaitForFile(folder + "/cancel.sock"));
  const auto list = bus.ListInterfaces();
  ASSERT_EQ(list.size(), 4u);
  auto handle = bus.Open(list[2].Path, HidBus::Access::ReadWrite);
  ASSERT_TRUE(handle);
  ExpectCancelEndsABlockedRead(*handle);
}

TEST_F(HidBusThreadsTest, AClearedHandlerGetsNoneOfTheChangesAlreadyPosted) {
  std::atomic<int> calls{0};
  EmulatorBus bus(loop, folder);
  bus.SetDeviceChangeHandler([&](uintptr_t code) {
    EXPECT_EQ(code, 7u);
    ++calls;
  });
  TEmulatorProcess first(folder, "first", temp.Path("log1"), {});
  ASSERT_TRUE(loop.WaitForPosted(1));
  EXPECT_GE(calls, 1);
  // Changes posted from now on, also before the handler went, find it gone.
  TEmulatorProcess second(folder, "second", temp.Path("log2"), {});
  ASSERT_TRUE(WaitForFile(folder + "/second.sock"));
  // The handler is cleared only after the second socket exists, so that emulator's change may
  // already sit in the loop's queue; the snapshot taken next must still hold once that queued call
  // runs.
  bus.SetDeviceChangeHandler({});
  const int before = calls;
  ASSERT_TRUE(loop.WaitForPosted(1));  // the second emulator's arrival, at least
  EXPECT_EQ(calls, before);
}

TEST_F(HidBusThreadsTest, UdevsAnnouncementIsADeviceChange) {
  auto nodes = std::make_unique<TFakeHidrawNodes>(true);
  // The reference is kept before ownership passes to the bus, so the test can still drive
  // announcements.
  TFakeHidrawNodes& udev = *nodes;
  HidrawBus bus(loop, std::move(nodes));
  std::atomic<int> calls{0};
  bus.SetDeviceChangeHandler([&](uintptr_t code) {
    EXPECT_EQ(code, 7u);
    ++calls;
  });
  udev.Announce();
  ASSERT_TRUE(loop.WaitForPosted(1));
  EXPECT_EQ(calls, 1);
}

// The program's bus: the hidraw nodes, then the emulators (a sim bus here).
TEST_F(HidBusThreadsTest, ACompositeListsEachPartInTurnAndOpensThroughTheOneThatListed) {
  const std::string node = temp.Path("hidraw2");
  ASSERT_EQ(mkfifo(node.c_str(), 0600), 0);
  const int reportsIn = open(node.c_str(), O_RDWR | O_NONBLOCK);
  auto nodes = std::make_unique<TFakeHidrawNodes>(true);
  TFakeHidrawNodes& udev = *nodes;
  // HID device number 0x1000001 gives the same instance as the sim's first
  // tablet: the parts' numbers must still differ.
  udev.Set({TabletVendorNode(node, "1000001")});
  HidrawBus hidraw(loop, std::move(nodes));
  TVirtualTablet tablet(clock);
  SimHidBus emulators(loop);
  emulators.Attach(tablet);
  CompositeHidBus bus({&hidraw, &emulators});

  const auto list = bus.ListInterfaces();
  // The list holds two entries for the hidraw node's two collections, then one per tablet
  // interface.
  ASSERT_EQ(list.size(), 2u + tablet.Interfaces().size());
  EXPECT_EQ(list[0].Path, hidraw.ListInterfaces()[0].Path);
  EXPECT_EQ(list[2].Path, emulators.ListInterfaces()[0].Path);
  EXPECT_EQ(hidraw.ListInterfaces()[0].DeviceInstance, emulators.ListInterfaces()[0].DeviceInstance);
  // Each part alone gives the same instance, so the composite must make them differ to keep the
  // identities apart.
  EXPECT_NE(list[0].DeviceInstance, list[2].DeviceInstance);

  auto fromNode = bus.Open(list[0].Path, HidBus::Access::ReadWrite);
  // The offset of 2 skips the hidraw entries to reach the tablet's vendor interface.
  auto fromTablet = bus.Open(list[2 + tablet.VendorInterface()].Path, HidBus::Access::ReadWrite);
  ASSERT_TRUE(fromNode && fromTablet);
  const uint8_t nodeReport[] = {7, 1, 2, 3, 4, 5, 6, 7};
  ASSERT_EQ(write(reportsIn, nodeReport, sizeof nodeReport), ssize_t(sizeof nodeReport));
  tablet.SendReport({7, 9, 9});
  uint8_t buffer[8];
  size_t count = 0;
  // Each handle sees only its own source: byte 1 is 1 from the node's report and 9 from the
  // tablet's.
  ASSERT_EQ(fromNode->Read(buffer, sizeof buffer, 1000, count), R::Report);
  EXPECT_EQ(buffer[1], 1);
  ASSERT_EQ(fromTablet->Read(buffer, sizeof buffer, 1000, count), R::Report);
  EXPECT_EQ(buffer[1], 9);
  EXPECT_EQ(bus.Open("unknown", HidBus::Access::QueryOnly), nullptr);

  std::atomic<int> calls{0};
  bus.SetDeviceChangeHandler([&](uintptr_t) { ++calls; });
  udev.Announce();
  ASSERT_TRUE(loop.WaitForPosted(1));
  tablet.Unplug();
  ASSERT_TRUE(loop.WaitForPosted(1));
  // One handler set on the composite hears both parts: the udev announcement and the unplug.
  EXPECT_EQ(calls, 2);
  close(reportsIn);
}

}  // namespace
}  // namespace vd
