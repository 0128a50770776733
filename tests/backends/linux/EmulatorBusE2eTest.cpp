#include "backends/linux/EmulatorBus.h"

#include "backends/linux/LinuxDeviceMemory.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "backends/sim/SimInput.h"
#include "backends/sim/SimShell.h"
#include "backends/sim/SimSystem.h"
#include "device/SimRig.h"
#include "device/UsbComm.h"
#include "support/EmulatorProcess.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

using TBytes = std::vector<uint8_t>;

// The real HID bus on emulator sockets only, driven by the manual event loop:
// device changes reach the link when the test lets the posted calls run.
struct EmulatorBusE2eTest : ::testing::Test {
  TTempFolder temp;
  std::string folder = temp.Path("tablet-emulators");
  SimClock clock;
  SimEventLoop loop{clock};
  SimShell shell;
  SimSystem system;
  SimInput input;
  std::unique_ptr<EmulatorBus> bus;
  std::unique_ptr<LinuxDeviceMemory> memory;

  void SetUp() override {
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    std::filesystem::create_directories(temp.Path("prog"));
    system.SetFolders(temp.Path("prog"), temp.Path("user"));
    bus = std::make_unique<EmulatorBus>(loop, folder);
    memory = std::make_unique<LinuxDeviceMemory>(LinuxDeviceMemory::TOptions{folder, {}});
  }

  TPlatform Platform() {
    TPlatform p;
    p.clock = &clock;
    p.loop = &loop;
    p.hid = bus.get();
    p.shell = &shell;
    p.system = &system;
    p.input = &input;
    p.memory = memory.get();
    return p;
  }

  std::unique_ptr<TEmulatorProcess> Start(const std::string& name, std::vector<std::string> options = {}) {
    return std::make_unique<TEmulatorProcess>(folder, name, temp.Path(name + ".log"), std::move(options));
  }

  // Runs posted calls (device changes, deliveries) until done() or 10 s of real time.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      loop.WaitForPosted(1, std::chrono::milliseconds(200));
    }
    return true;
  }
};

// The hex bytes of a log line, without its time.
std::string BytesOf(const std::string& line) { return line.substr(line.find(' ') + 1); }

TEST_F(EmulatorBusE2eTest, EmulatorIsFoundIdentifiedAndDriven) {
  TUsbComm link(Platform());
  EXPECT_FALSE(link.Connected);
  auto emulator = Start("one", {"--firmware", "0A1F", "--model", "R703"});
  ASSERT_TRUE(PumpUntil([&] { return link.Connected; }));
  EXPECT_EQ(link.FirmwareVersion, "0A1F");
  EXPECT_EQ(link.ModelName, "R703");
  EXPECT_NE(link.Device()->PnPInfo().DevicePath.find("vid_08f2&pid_6811&mi_02&col01#emu&one&"),
            std::string::npos);
  EXPECT_EQ(link.Device()->Caps().InputReportByteLength, 8);
  EXPECT_EQ(link.ReadIndexedString(2), "Pen Tablet [R703]");

  link.SetMapRect(0x123, 0x456, 0x789, 0xABC);
  std::vector<std::string> sent;
  for (const std::string& line : emulator->LogLines()) sent.push_back(BytesOf(line));
  // The new tablet's blank memory gives the default settings (command 4),
  // then the R703 gets command 6, then the rectangle.
  EXPECT_EQ(sent, (std::vector<std::string>{"08 04 FF FF FF FF 06 0E", "08 06 01 00 00 00 00 00",
                                            "08 01 56 89 74 23 BC A1"}));
}

TEST_F(EmulatorBusE2eTest, PenReportsReachOnPenDataAndKeyReportsTheButtons) {
  // Made before the link, whose read thread calls them until it is gone.
  TCollector<TBytes> pen;
  std::function<void(uint8_t, uint8_t*, uint16_t)> onPen = [&](uint8_t id, uint8_t* data, uint16_t size) {
    TBytes report{id};
    report.insert(report.end(), data, data + size);
    pen.Add(report);
  };
  TUsbComm link(Platform());
  link.SetOnPenData(TUsbComm::TPenDataEvent::Calling(&onPen));
  auto emulator = Start("pen");
  ASSERT_TRUE(PumpUntil([&] { return link.Connected; }));
  // A key report in between goes to the buttons, not to the pen path.
  emulator->Send("pen 100 200 300");
  emulator->Send("keys 0x2");  // key bit 1 of the R701: space
  emulator->Send("stroke 4095 4095 2047");
  ASSERT_TRUE(pen.Wait(3));
  EXPECT_EQ(pen.Values(), (std::vector<TBytes>{{7, 0xC1, 100, 0, 200, 0, 0x2C, 1},
                                               {7, 0xC1, 0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x07},
                                               {7, 0xC0, 0xFF, 0x0F, 0xFF, 0x0F, 0, 0}}));
  ASSERT_TRUE(PumpUntil([&] { return !input.Events().empty(); }));
  const auto events = input.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, TInputEvent::Kind::Key);
  EXPECT_EQ(events[0].vk, 0x20);
  EXPECT_EQ(events[0].flags, 0u);
}

TEST_F(EmulatorBusE2eTest, DemoScriptDrawsPressesKeysAndReplugs) {
  std::atomic<int> penReports{0};
  std::function<void(uint8_t, uint8_t*, uint16_t)> onPen = [&](uint8_t, uint8_t*, uint16_t) { ++penReports; };
  TUsbComm link(Platform());
  link.SetOnPenData(TUsbComm::TPenDataEvent::Calling(&onPen));
  auto emulator = Start("demo", {"--demo"});
  ASSERT_TRUE(PumpUntil([&] { return link.Connected; }));
  ASSERT_TRUE(PumpUntil([&] { return !link.Connected; }));
  // A hover, a stroke of 6 points and one of 2, each stroke with its lift.
  EXPECT_EQ(penReports, 11);
  EXPECT_FALSE(input.Events().empty());  // the four key presses
  ASSERT_TRUE(PumpUntil([&] { return link.Connected; }));
}

TEST_F(EmulatorBusE2eTest, KilledEmulatorIsAnUnplugAndARestartANewDevice) {
  TUsbComm link(Platform());
  auto emulator = Start("plug");
  ASSERT_TRUE(PumpUntil([&] { return link.Connected; }));
  const uint64_t first = link.Device()->PnPInfo().DeviceInstance;

  emulator->Kill(SIGKILL);
  ASSERT_TRUE(PumpUntil([&] { return !link.Connected; }));
  EXPECT_EQ(link.Device(), nullptr);

  emulator = Start("plug");  // over the dead one's socket
  ASSERT_TRUE(PumpUntil([&] { return link.Connected; }));
  const uint64_t second = link.Device()->PnPInfo().DeviceInstance;
  EXPECT_NE(second, first);

  // A scripted unplug and replug, with the process alive.
  emulator->Send("unplug");
  ASSERT_TRUE(PumpUntil([&] { return !link.Connected; }));
  emulator->Send("replug");
  ASSERT_TRUE(PumpUntil([&] { return link.Connected; }));
  EXPECT_NE(link.Device()->PnPInfo().DeviceInstance, second);
  EXPECT_EQ(emulator->Kill(SIGTERM), 0);
}

TEST_F(EmulatorBusE2eTest, SettingsMemoryIsTheEmulatorsAndOutlivesItsReplug) {
  auto emulator = Start("memory");
  {
    TUsbComm link(Platform());
    ASSERT_TRUE(PumpUntil([&] { return link.Connected; }));
    link.Rotation = 2;
    link.PressureTrim = -7;
    link.StoreSettings();
  }
  emulator->Send("unplug");
  emulator->Send("replug");
  TUsbComm link(Platform());
  ASSERT_TRUE(PumpUntil([&] { return link.Connected; }));
  EXPECT_EQ(link.Rotation, 2);
  EXPECT_EQ(link.PressureTrim, -7);
  EXPECT_TRUE(link.HasSettingsMemory());
  // Without an emulator (and no library) there is no memory access at all.
  emulator->Kill(SIGKILL);
  EXPECT_FALSE(memory->HasAccess());
  EXPECT_EQ(memory->DetectDevice(0), 0u);
}

TEST_F(EmulatorBusE2eTest, SecondEmulatorOnTheSameNameIsRefusedAndTheFirstServesOn) {
  auto emulator = Start("same");
  ASSERT_TRUE(WaitForFile(folder + "/same.sock"));
  const auto before = bus->ListInterfaces();
  EXPECT_EQ(before.size(), 4u);
  const int status = Start("same")->Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  const auto after = bus->ListInterfaces();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[2].DeviceInstance, before[2].DeviceInstance);
}

}  // namespace
}  // namespace vd
