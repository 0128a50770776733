#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "backends/linux/LinuxHidBus.h"
#include "backends/linux/TabletDescriptors.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "support/EmulatorProcess.h"
#include "support/TempFolder.h"
#include "support/ThreadState.h"

namespace vd {
namespace {

using R = THidHandle::ReadResult;
constexpr uint32_t kLongWaitMs = 60000;

struct LinuxHidBusThreadsTest : ::testing::Test {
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
    std::atomic<pid_t> readerThread{0};
    auto reader = std::async(std::launch::async, [&] {
      readerThread = CurrentThreadId();
      uint8_t buffer[64];
      size_t count = 0;
      return handle.Read(buffer, sizeof buffer, kLongWaitMs, count);
    });
    ASSERT_TRUE(WaitUntil([&] { return readerThread != 0; }));
    ASSERT_TRUE(WaitUntilBlocked(readerThread));
    handle.CancelRead();
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(reader.get(), R::Cancelled);
  }
};

TEST_F(LinuxHidBusThreadsTest, CancelFromAnotherThreadEndsAHidrawRead) {
  const std::string node = temp.Path("hidraw0");
  ASSERT_EQ(mkfifo(node.c_str(), 0600), 0);
  const int keepOpen = open(node.c_str(), O_RDWR | O_NONBLOCK);  // a FIFO stands in for the node
  THidrawFacts facts;
  facts.DevNode = node;
  facts.SysName = "hidraw0";
  facts.ReportDescriptor = kTabletVendorDescriptor;
  auto handle = OpenHidraw(InterfacesOfNode(facts).at(0), HidBus::Access::ReadWrite);
  ASSERT_TRUE(handle);
  ExpectCancelEndsABlockedRead(*handle);
  close(keepOpen);
}

TEST_F(LinuxHidBusThreadsTest, CancelFromAnotherThreadEndsAnEmulatorRead) {
  LinuxHidBus bus(loop, {false, folder});
  TEmulatorProcess emulator(folder, "cancel", temp.Path("log"), {});
  ASSERT_TRUE(WaitForFile(folder + "/cancel.sock"));
  const auto list = bus.ListInterfaces();
  ASSERT_EQ(list.size(), 4u);
  auto handle = bus.Open(list[2].Path, HidBus::Access::ReadWrite);
  ASSERT_TRUE(handle);
  ExpectCancelEndsABlockedRead(*handle);
}

TEST_F(LinuxHidBusThreadsTest, AClearedHandlerGetsNoneOfTheChangesAlreadyPosted) {
  std::atomic<int> calls{0};
  LinuxHidBus bus(loop, {false, folder});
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
  bus.SetDeviceChangeHandler({});
  const int before = calls;
  ASSERT_TRUE(loop.WaitForPosted(1));  // the second emulator's arrival, at least
  EXPECT_EQ(calls, before);
}

}  // namespace
}  // namespace vd
