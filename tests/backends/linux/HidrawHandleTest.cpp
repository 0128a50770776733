/*
 * Tests the handle opened on one hidraw collection. The fixture makes a FIFO at the node's path
 * and keeps a non-blocking writer open on it, so each test write becomes one report a read can
 * take, and reads wait instead of ending. Collection builds the interfaces from a given descriptor
 * and picks one, as the bus would list it. Reads must keep only their own collection's reports, a
 * cancel must stick, and queries must come from the node's facts and sysfs strings, failing once
 * the node is gone.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FakeHidrawNodes.h"
#include "backends/linux/HidrawNode.h"
#include "backends/linux/TabletDescriptors.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

using TBytes = std::vector<uint8_t>;
using R = THidHandle::ReadResult;

// A FIFO stands in for the hidraw node: what the test writes into it is what
// the kernel would hand to read(), one report per write.
struct HidrawHandleTest : ::testing::Test {
  TTempFolder temp;
  std::string node = temp.Path("hidraw7");
  // Holds -1 until SetUp opens the FIFO; TearDown closes it.
  int writer = -1;

  void SetUp() override {
    ASSERT_EQ(mkfifo(node.c_str(), 0600), 0);
    // Read-write so the open does not wait for a reader, and non-blocking so the test's writes
    // never stall.
    writer = open(node.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
  }
  void TearDown() override { close(writer); }

  THidrawInterface Collection(const TBytes& descriptor, size_t index) {
    THidrawFacts facts = TabletVendorNode(node, "0007");
    facts.ReportDescriptor = descriptor;
    // Throws if the descriptor yields no collection at that index.
    return InterfacesOfNode(facts).at(index);
  }
  void Report(const TBytes& bytes) {
    ASSERT_EQ(write(writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
};

TEST_F(HidrawHandleTest, ReadsKeepTheirCollectionsReportsAndPutAZeroIdBeforeIdlessOnes) {
  struct Case {
    const char* name;
    const TBytes* descriptor;
    size_t collection;
    TBytes written;
    R result;
    TBytes read;
  } cases[] = {
      {"col01 takes report 7",
       &kTabletVendorDescriptor,
       0,
       {7, 1, 2, 3, 4, 5, 6, 7},
       R::Report,
       {7, 1, 2, 3, 4, 5, 6, 7}},
      {"col01 drops col02's report 9", &kTabletVendorDescriptor, 0, {9, 1, 2}, R::TimedOut, {}},
      {"col02 takes report 9", &kTabletVendorDescriptor, 1, {9, 1, 2}, R::Report, {9, 1, 2}},
      {"id-less data gets id 0", &kIdlessDescriptor, 0, {1, 2, 3, 4, 5}, R::Report, {0, 1, 2, 3, 4, 5}},
      {"a long report is cut to the buffer",
       &kIdlessDescriptor,
       0,
       TBytes(20, 0xAA),
       R::Report,
       {0, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
  };
  for (const Case& c : cases) {
    auto handle = OpenHidraw(Collection(*c.descriptor, c.collection), HidBus::Access::ReadWrite);
    ASSERT_TRUE(handle) << c.name;
    Report(c.written);
    // The buffer holds eight bytes, so the 20-byte id-less report arrives as id 0 followed by its
    // first 7 data bytes.
    uint8_t buffer[8] = {};
    // Starts at 99 so the timed-out case shows that Read sets count to 0.
    size_t count = 99;
    // Time-out 0: the report is already there, nothing waits.
    EXPECT_EQ(handle->Read(buffer, sizeof buffer, 0, count), c.result) << c.name;
    EXPECT_EQ(TBytes(buffer, buffer + count), c.read) << c.name;
  }
}

TEST_F(HidrawHandleTest, CancelEndsThisAndEveryLaterRead) {
  auto handle = OpenHidraw(Collection(kTabletVendorDescriptor, 0), HidBus::Access::ReadWrite);
  ASSERT_TRUE(handle);
  // The cancel comes before any report exists; the report written next is still ignored, and a
  // second read is cancelled too, so one read does not use the cancel up.
  handle->CancelRead();
  Report({7, 1, 2, 3, 4, 5, 6, 7});
  uint8_t buffer[8];
  size_t count = 0;
  EXPECT_EQ(handle->Read(buffer, sizeof buffer, 10000, count), R::Cancelled);
  EXPECT_EQ(handle->Read(buffer, sizeof buffer, 10000, count), R::Cancelled);
}

TEST_F(HidrawHandleTest, QueriesComeFromTheNodesFactsWhileItExists) {
  auto query = OpenHidraw(Collection(kTabletVendorDescriptor, 1), HidBus::Access::QueryOnly);
  ASSERT_TRUE(query);
  EXPECT_EQ(query->Attributes(), (THidAttributes{0x08F2, 0x6811, 0x1806}));
  EXPECT_EQ(query->InputReportByteLength(), 64);
  EXPECT_EQ(query->IndexedString(2, 254), u"Pen Tablet [R701]");
  // The second argument caps the length: with 4, only the first four characters come back.
  EXPECT_EQ(query->IndexedString(2, 4), u"Pen ");
  EXPECT_FALSE(query->IndexedString(0, 254));
  EXPECT_FALSE(query->IndexedString(1, 254));  // no manufacturer text
  uint8_t command[8] = {8, 1};
  // A query-only handle fails both feature writes and reads.
  EXPECT_FALSE(query->SetFeature(command, sizeof command));  // no node open
  size_t count = 0;
  EXPECT_EQ(query->Read(command, sizeof command, 0, count), R::Failed);
  // Not a HID node: the feature ioctl fails and says so.
  auto readWrite = OpenHidraw(Collection(kTabletVendorDescriptor, 0), HidBus::Access::ReadWrite);
  ASSERT_TRUE(readWrite);
  EXPECT_FALSE(readWrite->SetFeature(command, sizeof command));

  ASSERT_EQ(unlink(node.c_str()), 0);  // unplugged
  // Once the path is gone, each query answers nothing and neither access mode can open the node.
  EXPECT_FALSE(query->Attributes());
  EXPECT_FALSE(query->InputReportByteLength());
  EXPECT_FALSE(query->IndexedString(2, 254));
  EXPECT_FALSE(OpenHidraw(Collection(kTabletVendorDescriptor, 0), HidBus::Access::ReadWrite));
  EXPECT_FALSE(OpenHidraw(Collection(kTabletVendorDescriptor, 0), HidBus::Access::QueryOnly));
}

// The kernel keeps the USB device's strings in sysfs; each read takes the
// copy there now, not the one of the listing.
TEST_F(HidrawHandleTest, StringsAreReadAgainFromTheDevicesSysfsFolder) {
  THidrawInterface vendor = Collection(kTabletVendorDescriptor, 0);
  vendor.Facts.StringFolder = temp.Path("usb1-2");
  ASSERT_TRUE(std::filesystem::create_directory(vendor.Facts.StringFolder));
  const auto product = [&](const std::string& text) {
    // Each call replaces the file's contents; the trailing newline is not part of the string read
    // back.
    std::ofstream(vendor.Facts.StringFolder + "/product") << text << "\n";
  };
  product("Tab");
  auto handle = OpenHidraw(vendor, HidBus::Access::QueryOnly);
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->IndexedString(2, 254), u"Tab");
  product("Pen Tablet [R703]");
  EXPECT_EQ(handle->IndexedString(2, 254), u"Pen Tablet [R703]");
  EXPECT_FALSE(handle->IndexedString(1, 254)) << "a device without that string has no file for it";
}

}  // namespace
}  // namespace vd
