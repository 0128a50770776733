/*
 * Tests the HID device controller against a simulated tablet, bus and event loop in TSimRig. The
 * controller lists each HID interface of the tablet as a record and hands records out by checkout.
 * It calls its device-change handler once when the handler is set and again after each change the
 * bus reports with code 7. Records that are not checked out are dropped when the tablet leaves,
 * and replugging adds new records.
 */
#include "device/JvHidDeviceController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "device/SimRig.h"

namespace vd {
namespace {

constexpr uint16_t kVid = 0x08F2, kPid = 0x6811;

// Counts device-change calls and records each record passed to the unplug handler. Watch installs
// both handlers, and installing the change handler already calls it once.
struct ControllerTest : ::testing::Test {
  TSimRig rig;
  int changes = 0;
  std::vector<TJvHidDevice*> unplugged;
  std::function<void(TJvHidDeviceController&)> onChange = [&](TJvHidDeviceController&) { ++changes; };
  std::function<void(TJvHidDevice&)> onUnplug = [&](TJvHidDevice& d) { unplugged.push_back(&d); };

  void Watch(TJvHidDeviceController& c) {
    c.SetOnDeviceUnplug(TJvHidUnplugEvent::Calling(&onUnplug));
    c.SetOnDeviceChange(TJvHidDeviceChangeEvent::Calling(&onChange));
  }
};

TEST_F(ControllerTest, ListsEveryInterfaceOfTheTabletWithItsIdentity) {
  TJvHidDeviceController c(rig.Platform());
  ASSERT_EQ(c.Count(), 4u);
  // The four records are listed in this interface order, so Device(i) matches pieces[i].
  const char* pieces[] = {"&mi_00#", "&mi_01#", "&mi_02&col01#", "&mi_02&col02#"};
  for (size_t i = 0; i < 4; ++i) {
    const TJvHidDevice& d = c.Device(i);
    EXPECT_NE(d.PnPInfo().DevicePath.find(std::string("vid_08f2&pid_6811") + pieces[i]), std::string::npos)
        << d.PnPInfo().DevicePath;
    EXPECT_EQ(d.Attributes(), (THidAttributes{kVid, kPid, 0x1806}));
    EXPECT_TRUE(d.IsPluggedIn());
    EXPECT_FALSE(d.IsCheckedOut());
    EXPECT_TRUE(d.HasReadWriteAccess());
  }
  EXPECT_STREQ(TJvHidDeviceController::kVersion, "1.0.14.20141126");
}

TEST_F(ControllerTest, FaultsWhileListing) {
  {
    // With attributes unreadable, every record is dropped, so the listing is empty.
    rig.tablet.SetAttributesUnreadable(true);  // "device cannot be identified": dropped
    TJvHidDeviceController c(rig.Platform());
    EXPECT_EQ(c.Count(), 0u);
    rig.tablet.SetAttributesUnreadable(false);
  }
  {
    rig.bus.SetListingFails(true);
    TJvHidDeviceController c(rig.Platform());
    EXPECT_EQ(c.Count(), 0u);
    rig.bus.SetListingFails(false);
  }
  {
    // With no HID layer the list stays empty, yet setting the change handler still calls it once.
    TPlatform noHid = rig.Platform();
    noHid.hid = nullptr;
    TJvHidDeviceController c(noHid);
    int calls = 0;
    auto count = [&](TJvHidDeviceController&) { ++calls; };
    c.SetOnDeviceChange(TJvHidDeviceChangeEvent::Calling(&count));
    EXPECT_EQ(c.Count(), 0u);
    EXPECT_EQ(calls, 1);
  }
  {
    // The record is listed and its attributes are read, but it lacks read-write access. SetFeature
    // fails and nothing reaches the tablet.
    rig.tablet.SetRefuseReadWriteOpen(true);  // listed, but writes fail
    TJvHidDeviceController c(rig.Platform());
    ASSERT_EQ(c.Count(), 4u);
    TJvHidDevice* d = nullptr;
    ASSERT_TRUE(c.CheckOutByIdAndPath(d, kVid, kPid, "mi_02&col01"));
    EXPECT_FALSE(d->HasReadWriteAccess());
    EXPECT_EQ(d->Attributes().VersionNumber, 0x1806);
    const uint8_t report[8] = {8, 5};
    EXPECT_FALSE(d->SetFeature(report, sizeof report));
    EXPECT_TRUE(rig.tablet.FeatureLog().empty());
  }
}

TEST_F(ControllerTest, FirstOnDeviceChangeFiresAtOnceThenOnlyOnChanges) {
  TJvHidDeviceController c(rig.Platform());
  Watch(c);
  EXPECT_EQ(changes, 1);  // nothing changed, but the client gets its first look
  // Setting the handler again, and a DeviceChange that finds the same interfaces, both leave the
  // count at one.
  c.SetOnDeviceChange(TJvHidDeviceChangeEvent::Calling(&onChange));
  c.DeviceChange();
  EXPECT_EQ(changes, 1);

  rig.tablet.Unplug();
  rig.loop.RunPending();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(c.Count(), 0u);  // free records are dropped
  EXPECT_EQ(unplugged.size(), 4u);

  rig.tablet.Plug();
  rig.loop.RunPending();
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(c.Count(), 4u);
}

// The handler unplugs the tablet while its own change is running. That code 7 is dropped, so the
// list still shows four records afterwards.
TEST_F(ControllerTest, OnlyCodeSevenRunsADeviceChangeAndNotWhileOneRuns) {
  TJvHidDeviceController c(rig.Platform());
  int nested = 0;
  std::function<void(TJvHidDeviceController&)> pumping = [&](TJvHidDeviceController&) {
    ++nested;
    rig.tablet.Unplug();  // code 7 arrives while this change is handled
    rig.loop.RunPending();
  };
  c.SetOnDeviceChange(TJvHidDeviceChangeEvent::Calling(&pumping));
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(c.Count(), 4u) << "the nested change was dropped, not queued";

  // Codes other than 7 reach the bus but start no device change.
  for (uintptr_t code : {0x8000u, 0x8004u, 0x0018u}) rig.bus.NotifyDeviceChange(code);
  rig.loop.RunPending();
  EXPECT_EQ(nested, 1) << "only code 7 runs a device change";
  EXPECT_EQ(c.Count(), 4u);
  // This change calls the handler once more; the code 7 the handler causes is dropped again, and
  // the list is read with the tablet already gone.
  rig.bus.NotifyDeviceChange(7);
  rig.loop.RunPending();
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(c.Count(), 0u);
}

TEST_F(ControllerTest, CheckOutMatchesPathExactlyAndIdsAndSkipsTakenRecords) {
  // The foreign tablet is attached first, so its records are 0 to 3 and the rig tablet's are 4 to
  // 7. The col01 interface is index 2 in each group.
  TVirtualTablet foreign(rig.clock);  // same path pieces, other vendor, listed first
  foreign.SetIds(0x1234, kPid);
  SimHidBus bus(rig.loop);
  bus.Attach(foreign);
  bus.Attach(rig.tablet);
  TPlatform p = rig.Platform();
  p.hid = &bus;
  TJvHidDeviceController c(p);
  ASSERT_EQ(c.Count(), 8u);

  struct Case {
    uint16_t vid;
    int32_t pid;
    std::string path;
    int expected;  // index in the list, -1: none
  };
  // The path is found as a case-sensitive substring of the device path, and a product id of -1
  // accepts any product.
  const Case cases[] = {
      {kVid, kPid, "mi_02&col01", 6},  // the foreign record with the same path does not end the walk
      {kVid, -1, "mi_02&col01", 6},    // any product
      {0x1234, -1, "mi_02&col01", 2},    {kVid, kPid, "MI_02&COL01", -1},  // case-sensitive
      {kVid, 0x6812, "mi_02&col01", -1}, {kVid, kPid, "mi_02&col03", -1},
  };
  for (const Case& k : cases) {
    // d starts non-null so that a failed checkout is seen to write nullptr.
    TJvHidDevice* d = reinterpret_cast<TJvHidDevice*>(1);
    const bool found = c.CheckOutByIdAndPath(d, k.vid, k.pid, k.path);
    EXPECT_EQ(found, k.expected >= 0) << k.path;
    EXPECT_EQ(d, k.expected >= 0 ? &c.Device(static_cast<size_t>(k.expected)) : nullptr) << k.path;
    if (found) {
      EXPECT_TRUE(d->IsCheckedOut());
      c.CheckIn(d);
      EXPECT_EQ(d, nullptr);
    }
  }
  TJvHidDevice* first = nullptr;
  TJvHidDevice* second = nullptr;
  // "mi_0" occurs in every interface path; the second checkout skips the taken record 4 and gets
  // 5.
  EXPECT_TRUE(c.CheckOutByIdAndPath(first, kVid, -1, "mi_0"));
  EXPECT_TRUE(c.CheckOutByIdAndPath(second, kVid, -1, "mi_0"));
  EXPECT_EQ(first, &c.Device(4));
  EXPECT_EQ(second, &c.Device(5));
}

// CheckIn clears the caller's pointer. A plugged record stays listed, and a null pointer is
// ignored.
TEST_F(ControllerTest, CheckInKeepsAPluggedRecordAndFreesAnUnpluggedOne) {
  TJvHidDeviceController c(rig.Platform());
  Watch(c);
  TJvHidDevice* d = nullptr;
  ASSERT_TRUE(c.CheckOutByIdAndPath(d, kVid, kPid, "mi_02&col01"));
  TJvHidDevice* held = d;
  c.CheckIn(d);
  EXPECT_EQ(c.Count(), 4u);
  EXPECT_FALSE(held->IsCheckedOut());
  TJvHidDevice* none = nullptr;
  c.CheckIn(none);  // does nothing

  ASSERT_TRUE(c.CheckOutByIdAndPath(d, kVid, kPid, "mi_02&col01"));
  rig.tablet.Unplug();
  rig.loop.RunPending();
  // Only the checked-out record survives the unplug and gets the unplug call. After replugging,
  // the list holds it plus four new records until it is checked in.
  EXPECT_EQ(c.Count(), 1u) << "the checked-out record stays until its client checks it in";
  EXPECT_FALSE(d->IsPluggedIn());
  EXPECT_EQ(std::count(unplugged.begin(), unplugged.end(), d), 1);

  rig.tablet.Plug();  // the re-attached interface is a new record
  rig.loop.RunPending();
  EXPECT_EQ(c.Count(), 5u);
  c.CheckIn(d);
  EXPECT_EQ(c.Count(), 4u);
}

TEST_F(ControllerTest, ThreadSleepTimeAcceptsTenToTenThousand) {
  TJvHidDeviceController c(rig.Platform());
  TJvHidDevice& d = c.Device(0);
  EXPECT_EQ(d.ThreadSleepTime(), 100u);
  // Values outside 10 to 10000 are ignored and keep the previous setting: 9 leaves 100, and 10001
  // leaves 10.
  const std::pair<uint32_t, uint32_t> cases[] = {{9, 100}, {10, 10}, {10001, 10}, {10000, 10000}};
  for (auto [set, expected] : cases) {
    d.SetThreadSleepTime(set);
    EXPECT_EQ(d.ThreadSleepTime(), expected) << set;
  }
  // Only records still at the old default of 100 take the new value. Device 0, already at 10000,
  // keeps its own.
  c.SetDevThreadSleepTime(250);  // reaches the records that still have the old default
  EXPECT_EQ(d.ThreadSleepTime(), 10000u);
  EXPECT_EQ(c.Device(1).ThreadSleepTime(), 250u);
}

TEST_F(ControllerTest, ReadIndexedString) {
  TJvHidDeviceController c(rig.Platform());
  TJvHidDevice* d = nullptr;
  // Reading needs a checked-out record, and index 0 returns empty without asking the device.
  EXPECT_EQ(c.Device(2).ReadIndexedString(2), u"") << "not checked out";
  ASSERT_TRUE(c.CheckOutByIdAndPath(d, kVid, kPid, "mi_02&col01"));
  const unsigned reads = rig.tablet.StringReads();
  EXPECT_EQ(d->ReadIndexedString(0), u"");
  EXPECT_EQ(rig.tablet.StringReads(), reads) << "index 0 never reaches the device";

  const std::u16string longText(300, u'x');
  // The string ends at its first null unit and is cut to 254 units.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"Pen Tablet [R701]", u"Pen Tablet [R701]"},
      {std::u16string(u"ab\0cd", 5), u"ab"},
      {longText, std::u16string(254, u'x')},
  };
  for (const auto& [stored, expected] : cases) {
    rig.tablet.SetString(3, stored);
    EXPECT_EQ(d->ReadIndexedString(3), expected);
  }
  EXPECT_EQ(d->ReadIndexedString(9), u"") << "no such string";
}

}  // namespace
}  // namespace vd
