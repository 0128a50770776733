#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <vector>

#include "backends/sim/SimInput.h"
#include "core/FileStore.h"
#include "device/SimRig.h"
#include "device/UsbComm.h"
#include "keys/UsKeyboardLayout.h"
#include "support/Process.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using TBytes = std::vector<uint8_t>;
constexpr uint8_t kCtrl = 0x11, kShift = 0x10, kAlt = 0x12, kSpace = 0x20, kTab = 0x09;

TInputEvent Key(uint8_t vk, bool down) {
  return {.kind = TInputEvent::Kind::Key,
          .flags = down ? 0u : InputFlags::KeyUp,
          .vk = vk,
          .scan = static_cast<uint8_t>(UsMapVirtualKey(vk, MapType::VirtualKeyToScanCode))};
}

// Key reports travel from the virtual tablet over the read thread into the
// link, whose button manager hands them to the main loop that injects them.
struct UsbCommKeysThreadsTest : ::testing::Test {
  UsbCommKeysThreadsTest() {
    fs::create_directories(tmp.Path("prog"));
    rig.system.SetFolders(tmp.Path("prog"), tmp.Path("user"));
  }
  TPlatform Platform() {
    TPlatform p = rig.Platform();
    p.input = &input;
    return p;
  }
  // Sends a key report; runs the main loop until count events were injected
  // since the last call (a real-time bound only guards against a hang) and
  // returns them.
  std::vector<TInputEvent> Keys(uint32_t mask, size_t count) {
    rig.tablet.SendKeys(mask);
    for (int i = 0; i < 100 && input.Events().size() < count; ++i) {
      rig.loop.WaitForPosted(1, std::chrono::milliseconds(100));
    }
    std::vector<TInputEvent> events = input.Events();
    input.Clear();
    return events;
  }

  TTempFolder tmp;
  TSimRig rig;
  SimInput input;
};

TEST_F(UsbCommKeysThreadsTest, AnR701LoadsItsKeysAndItsKeyReportsTurnIntoInput) {
  TUsbComm link(Platform());
  ASSERT_EQ(link.ModelName, "R701");
  const auto file = ReadWholeFile(tmp.Path("prog/R701Def.bin"));
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, TBytes(link.KeyDefinitionTable(), link.KeyDefinitionTable() + kKeyTableBytes));
  EXPECT_EQ(file->at(19), kSpace);  // slot 9, key bit 1

  EXPECT_EQ(Keys(1u << 1, 1), std::vector{Key(kSpace, true)});
  EXPECT_EQ(Keys((1u << 2) | (1u << 9), 3),
            (std::vector{Key(kSpace, false), Key(kAlt, true), Key('B', true)}));
  EXPECT_EQ(Keys(0, 2), (std::vector{Key(kAlt, false), Key('B', false)}));
  EXPECT_EQ(Keys(1u << 0, 1), std::vector{Key(kTab, true)});
  rig.loop.AdvanceBy(TButtonManager::kFirstRepeatMs);
  EXPECT_EQ(Keys(0, 3), (std::vector{Key(kTab, false), Key(kTab, true), Key(kTab, false)}));
}

TEST_F(UsbCommKeysThreadsTest, OtherModelsHaveOnlyTheSelfDefineKeyAndNoFile) {
  rig.tablet.SetString(2, u"Pen Tablet [R700]");
  TUsbComm link(Platform());
  ASSERT_EQ(link.ModelName, "R700");
  EXPECT_EQ(Keys(0x3FFF, 2), (std::vector{Key(kCtrl, true), Key('Z', true)}));
  EXPECT_TRUE(fs::is_empty(tmp.Path("prog")));
}

TEST_F(UsbCommKeysThreadsTest, SendSettingsGivesTheSelfDefineKeyToTheButtons) {
  TUsbComm link(Platform());
  link.KeyUsage = 4;  // "a"
  link.KeyModifiers = 6;
  EXPECT_EQ(Keys(1u << 12, 2), (std::vector{Key(kCtrl, true), Key('Z', true)}));  // not yet sent
  Keys(0, 2);
  link.SendSettings();
  EXPECT_EQ(Keys(1u << 12, 3), (std::vector{Key(kShift, true), Key(kAlt, true), Key('A', true)}));
}

TEST_F(UsbCommKeysThreadsTest, TheTableIsEditedInPlaceAndSaved) {
  TUsbComm link(Platform());
  uint8_t* table = link.KeyDefinitionTable();
  table[14] = 0;  // slot 7, key bit 0
  table[15] = 'Q';
  link.SaveKeyDefinitions();
  EXPECT_EQ(ReadWholeFile(tmp.Path("prog/R701Def.bin"))->at(15), 'Q');
  EXPECT_EQ(Keys(1u << 0, 1), std::vector{Key('Q', true)});
}

TEST_F(UsbCommKeysThreadsTest, KeysHeldWhenTheTabletGoesOrTheTableIsSavedAreReleased) {
  TUsbComm link(Platform());
  EXPECT_EQ(Keys(1u << 0, 1), std::vector{Key(kTab, true)});
  rig.tablet.Unplug();
  for (int i = 0; i < 100 && link.Connected; ++i) rig.loop.WaitForPosted(1, std::chrono::milliseconds(100));
  ASSERT_FALSE(link.Connected);
  EXPECT_EQ(input.Events(), std::vector{Key(kTab, false)});
  input.Clear();
  rig.loop.AdvanceBy(2 * TButtonManager::kFirstRepeatMs);
  EXPECT_TRUE(input.Events().empty());

  rig.tablet.Plug();
  for (int i = 0; i < 100 && !link.Connected; ++i) rig.loop.WaitForPosted(1, std::chrono::milliseconds(100));
  ASSERT_TRUE(link.Connected);
  // The same mask as before the unplug is a press: the new tablet starts with every key up.
  EXPECT_EQ(Keys(1u << 0, 1), std::vector{Key(kTab, true)});
  link.SaveKeyDefinitions();
  EXPECT_EQ(input.Events(), std::vector{Key(kTab, false)});
}

TEST_F(UsbCommKeysThreadsTest, WithoutTheInputPortKeysHaveNoEffect) {
  TUsbComm link(rig.Platform());
  EXPECT_EQ(link.KeyDefinitionTable(), nullptr);
  link.SaveKeyDefinitions();
  link.SendSettings();
  // A pen report after the key report: once it arrives, the read thread has
  // handled the key report too, and nothing it did may be waiting.
  std::atomic<bool> penArrived{false};
  auto onPen = [&](uint8_t, uint8_t*, uint16_t) { penArrived = true; };
  link.SetOnPenData(TUsbComm::TPenDataEvent::Calling(&onPen));
  rig.tablet.SendKeys(1u << 0);
  rig.tablet.SendPen(0xC0, 1, 1, 0);
  ASSERT_TRUE(WaitUntil([&] { return penArrived.load(); }));
  EXPECT_EQ(rig.loop.RunPending(), 0u);
  EXPECT_TRUE(fs::is_empty(tmp.Path("prog")));
}

}  // namespace
}  // namespace vd
