/*
 * Tests the HID report descriptor parser and the hidraw node listing built on it.
 * ParseReportDescriptor takes descriptor bytes and returns whether report ids are used and, for
 * each top-level collection, its usage, input report ids and report byte lengths. It returns
 * nothing when the bytes are malformed, cut short or beyond the size and length limits.
 * InterfacesOfNode turns a node's facts into one listed interface per collection, each with a
 * device path and an instance number. ParseHidId reads the vendor and product numbers from the
 * kernel's HID id text.
 */
#include "backends/linux/HidDescriptor.h"

#include <gtest/gtest.h>

#include "backends/linux/HidrawNode.h"
#include "backends/linux/TabletDescriptors.h"

namespace vd {
namespace {

using TBytes = std::vector<uint8_t>;

// Adapts a vector to the parser, which takes a pointer and a length.
std::optional<THidDescriptorInfo> Parse(const TBytes& bytes) {
  return ParseReportDescriptor(bytes.data(), bytes.size());
}

TEST(HidDescriptor, TabletVendorInterface) {
  const auto info = Parse(kTabletVendorDescriptor);
  ASSERT_TRUE(info);
  // Report ids are on here, so each collection lists the ids of its input reports: 7 in the first
  // and 9 in the second.
  EXPECT_TRUE(info->UsesReportIds);
  ASSERT_EQ(info->Collections.size(), 2u);
  const THidCollectionCaps& commands = info->Collections[0];
  EXPECT_EQ(commands.UsagePage, 0xFF00);
  EXPECT_EQ(commands.Usage, 1);
  EXPECT_EQ(commands.InputReportIds, TBytes{7});
  // The lengths include the id byte; a zero length means the collection declares no report of that
  // kind.
  EXPECT_EQ(commands.InputReportByteLength, 8);
  EXPECT_EQ(commands.FeatureReportByteLength, 8);
  EXPECT_EQ(commands.OutputReportByteLength, 0);
  const THidCollectionCaps& other = info->Collections[1];
  EXPECT_EQ(other.Usage, 2);
  EXPECT_EQ(other.InputReportIds, TBytes{9});
  EXPECT_EQ(other.InputReportByteLength, 64);
  EXPECT_EQ(other.OutputReportByteLength, 64);
}

TEST(HidDescriptor, IdlessReportsCountTheZeroIdByteAndRoundBitsUp) {
  TBytes odd = kIdlessDescriptor;
  odd[27] = 0x04;  // 4 bits of padding: 3 + 4 + 32 bits = 5 bytes
  struct Case {
    const TBytes* bytes;
    uint16_t inputLength;
  } cases[] = {{&kIdlessDescriptor, 6}, {&odd, 6}};
  for (const Case& c : cases) {
    const auto info = Parse(*c.bytes);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->UsesReportIds);
    ASSERT_EQ(info->Collections.size(), 1u);
    EXPECT_EQ(info->Collections[0].UsagePage, 1);
    EXPECT_EQ(info->Collections[0].Usage, 2);
    // Without report ids, the collection lists the single id 0.
    EXPECT_EQ(info->Collections[0].InputReportIds, TBytes{0});
    EXPECT_EQ(info->Collections[0].InputReportByteLength, c.inputLength);
  }
}

TEST(HidDescriptor, EveryPrefixThatCutsAnItemOrLeavesACollectionOpenIsRejected) {
  // Whole descriptors in their own right: the first collection, and it with the next usage.
  const size_t firstCollectionEnds = 29, nextUsageEnds = 31;
  // The loop stops short of the full size, which the first test already accepts; size 0, the empty
  // descriptor, must be rejected like any other cut.
  for (size_t size = 0; size < kTabletVendorDescriptor.size(); ++size) {
    // A copy of exactly size bytes, so a read past it is an ASan error.
    const TBytes prefix(kTabletVendorDescriptor.begin(), kTabletVendorDescriptor.begin() + size);
    const auto info = ParseReportDescriptor(prefix.data(), prefix.size());
    // Only these two prefixes end cleanly on an item boundary with every collection closed.
    if (size == firstCollectionEnds || size == nextUsageEnds) {
      ASSERT_TRUE(info) << size << " bytes";
      EXPECT_EQ(info->Collections.size(), 1u);
    } else {
      EXPECT_FALSE(info) << size << " bytes";
    }
  }
}

TEST(HidDescriptor, MalformedAndOversizedAreRejected) {
  const TBytes collection = {0x09, 0x01, 0xA1, 0x01};
  const auto within = [&](TBytes body) {
    TBytes d = collection;
    d.insert(d.end(), body.begin(), body.end());
    d.push_back(0xC0);
    return d;
  };
  TBytes longItemCut = within({});
  // Once the vector is cut to 7 bytes below, the long item's stated data runs past the end.
  longItemCut.insert(longItemCut.begin(), {0xFE, 0x05, 0x00, 0x01});  // says 5 data bytes, has 1 + rest
  longItemCut.resize(7);
  TBytes oversized = kTabletVendorDescriptor;
  // The descriptor is one byte over the limit, padded with zeros; it must fail on size alone even
  // though its front is a valid descriptor.
  oversized.resize(kMaxReportDescriptorSize + 1, 0x00);
  struct Case {
    const char* name;
    TBytes bytes;
  } cases[] = {
      {"over the size limit", oversized},
      {"end collection without collection", {0xC0}},
      {"collection left open", collection},
      {"input outside a collection", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
      {"reserved item type", within({0x0C})},
      {"unknown main item", within({0xD1, 0x00})},
      {"unknown global item", within({0xC5, 0x00})},
      {"report id 0", within({0x85, 0x00})},
      {"pop without push", within({0xB4})},
      {"report size over 256 bits", within({0x76, 0x01, 0x01})},
      {"report count over the kernel's limit", within({0x96, 0x01, 0x30})},
      {"a report longer than the kernel's buffer",
       within({0x76, 0x00, 0x01, 0x96, 0x00, 0x02, 0x81, 0x02})},  // 256 bits x 512 = 16 KiB
      {"ids mixed with id-less reports",
       within({0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0x85, 0x01, 0x81, 0x02})},
      {"one id in two collections",
       {0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0, 0xA1, 0x01, 0x81, 0x02, 0xC0}},
      {"long item cut off", longItemCut},
  };
  // Each case is otherwise close to valid, so its name states the one rule it breaks.
  for (const Case& c : cases) {
    EXPECT_FALSE(ParseReportDescriptor(c.bytes.data(), c.bytes.size())) << c.name;
  }
  // The same shapes within the limits are accepted.
  EXPECT_TRUE(Parse(within({0x76, 0x00, 0x01, 0x96, 0xFF, 0x01, 0x81, 0x02})));  // 256 bits x 511
  // A long item with one data byte, placed ahead of a valid descriptor, is skipped over rather
  // than rejected.
  TBytes longItem = {0xFE, 0x01, 0x00, 0x55};
  longItem.insert(longItem.end(), kTabletVendorDescriptor.begin(), kTabletVendorDescriptor.end());
  EXPECT_TRUE(Parse(longItem));
}

// These facts are fixed for one node; only the interface number and the descriptor vary by case.
THidrawFacts TabletNode(std::optional<int> interface, TBytes descriptor) {
  THidrawFacts f;
  f.DevNode = "/dev/hidraw3";
  f.SysName = "hidraw3";
  f.Interface = interface;
  f.VendorID = 0x08F2;
  f.ProductID = 0x6811;
  f.VersionNumber = 0x0A1F;
  f.ReportDescriptor = std::move(descriptor);
  f.HidName = "0003:08F2:6811.1234";
  return f;
}

TEST(HidrawNode, ListsOneInterfaceForEachTopLevelCollection) {
  const std::string guid = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  struct Case {
    const char* name;
    THidrawFacts facts;
    std::vector<std::string> paths;
    std::vector<uint16_t> inputLengths;
  } cases[] = {
      {"vendor interface of the tablet",
       TabletNode(2, kTabletVendorDescriptor),
       {"\\\\?\\hid#vid_08f2&pid_6811&mi_02&col01#hidraw3" + guid,
        "\\\\?\\hid#vid_08f2&pid_6811&mi_02&col02#hidraw3" + guid},
       {8, 64}},
      {"one collection has no col piece",
       TabletNode(0, kIdlessDescriptor),
       {"\\\\?\\hid#vid_08f2&pid_6811&mi_00#hidraw3" + guid},
       {6}},
      {"off USB there is no interface number",
       TabletNode(std::nullopt, kIdlessDescriptor),
       {"\\\\?\\hid#vid_08f2&pid_6811#hidraw3" + guid},
       {6}},
      {"a node whose descriptor can't be parsed is not listed", TabletNode(2, {0xA1, 0x01}), {}, {}},
  };
  // Paths carry vid and pid in lower-case hex. The mi piece holds the interface number, and
  // appears only when there is one. The col piece holds the 1-based collection number, and appears
  // only when there are two or more collections.
  for (const Case& c : cases) {
    const auto list = InterfacesOfNode(c.facts);
    std::vector<std::string> paths;
    std::vector<uint16_t> lengths;
    for (const auto& item : list) {
      paths.push_back(item.Info.Path);
      lengths.push_back(item.Caps.InputReportByteLength);
    }
    EXPECT_EQ(paths, c.paths) << c.name;
    EXPECT_EQ(lengths, c.inputLengths) << c.name;
    // Collections of one attachment are told apart; another attachment differs in all.
    for (size_t i = 0; i < list.size(); ++i) {
      // The HID name ends in .1234, so the instance is that attachment number shifted left 8 bits
      // with the collection index below it: 0x123400 and 0x123401 for the vendor interface.
      EXPECT_EQ(list[i].Info.DeviceInstance, (0x1234u << 8) | i) << c.name;
    }
  }
}

TEST(HidrawNode, HidIdProperty) {
  // Each id field is written as a 32-bit hex number, and its value must fit in 16 bits.
  EXPECT_EQ(ParseHidId("0003:000008F2:00006811"), (std::pair<uint16_t, uint16_t>{0x08F2, 0x6811}));
  EXPECT_EQ(ParseHidId("0005:0000046D:0000B01A"), (std::pair<uint16_t, uint16_t>{0x046D, 0xB01A}));
  // Rejected in turn: empty text, too few fields, 0x000108F2 which does not fit in 16 bits, and a
  // trailing character.
  for (const char* bad : {"", "0003:08F2", "0003:000108F2:00006811", "0003:08F2:6811x"})
    EXPECT_FALSE(ParseHidId(bad)) << bad;
}

}  // namespace
}  // namespace vd
