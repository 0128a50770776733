#include "backends/linux/HidrawBus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "FakeHidrawNodes.h"
#include "backends/sim/SimClock.h"
#include "backends/sim/SimEventLoop.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

TEST(AttachmentOf, IsTheHidDevicesNumberElseTheSysfsInode) {
  struct TCase {
    const char* hidName;
    uint64_t inode;
    uint64_t attachment;
  } cases[] = {
      {"0003:08F2:6811.000A", 77, 0xA},
      {"0003:08F2:6811.FFFFFFFF", 77, 0xFFFFFFFF},
      {"0003:08F2:6811.1FFFFFFFF", 77, 77},  // more digits than the kernel writes
      {"0003:08F2:6811.00G1", 77, 77},
      {"0003:08F2:6811.", 77, 77},
      {"", 0x1234'5678'9ABC'DEF0, 0x5678'9ABC'DEF0},  // kept to 48 bits
  };
  for (const TCase& c : cases) {
    THidrawFacts facts;
    facts.HidName = c.hidName;
    facts.SysfsInode = c.inode;
    EXPECT_EQ(AttachmentOf(facts), c.attachment) << c.hidName;
  }
}

// udev announces a composite device's nodes one at a time; a listing started
// by the first announcement finds the others still being set up (root-only).
TEST(HidrawBus, ListsANodeOnceUdevHasSetItUpUnderOneIdentityForThatAttachment) {
  TTempFolder temp;
  const std::string node = temp.Path("hidraw2");
  ASSERT_EQ(mkfifo(node.c_str(), 0600), 0);
  SimClock clock;
  SimEventLoop loop{clock};
  auto nodes = std::make_unique<TFakeHidrawNodes>(false);
  TFakeHidrawNodes& udev = *nodes;
  HidrawBus bus(loop, std::move(nodes));

  THidrawFacts facts = TabletVendorNode(node, "0007");
  facts.Initialised = false;
  udev.Set({facts});
  EXPECT_TRUE(bus.ListInterfaces().empty());

  facts.Initialised = true;
  udev.Set({facts});
  const auto listed = bus.ListInterfaces();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_NE(listed[0].Path.find("vid_08f2&pid_6811&mi_02&col01#hidraw2#"), std::string::npos);
  EXPECT_EQ(listed[0].DeviceInstance, (uint64_t{7} << 8) | 0);
  EXPECT_EQ(listed[1].DeviceInstance, (uint64_t{7} << 8) | 1);
  EXPECT_NE(bus.Open(listed[0].Path, HidBus::Access::ReadWrite), nullptr);

  // Unplugged and plugged in again: the kernel numbers the HID device anew.
  udev.Set({TabletVendorNode(node, "0008")});
  const auto again = bus.ListInterfaces();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].Path, listed[0].Path);
  EXPECT_NE(again[0].DeviceInstance, listed[0].DeviceInstance);

  udev.Set({});
  EXPECT_TRUE(bus.ListInterfaces().empty());
  EXPECT_EQ(bus.Open(listed[0].Path, HidBus::Access::QueryOnly), nullptr);
}

}  // namespace
}  // namespace vd
