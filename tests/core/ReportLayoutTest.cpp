/*
 * Checks the byte layout of the eight-byte command report, the seven-byte pen report and the key
 * report. The command report's first two bytes are 8 and the command number. Multi-byte pen fields
 * are little-endian, and setting the pressure writes into the caller's buffer.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/CommandReport.h"
#include "core/KeyReport.h"
#include "core/PenReport.h"

namespace vd {
namespace {

using Bytes8 = std::array<uint8_t, 8>;

// Coordinates keep only their low 12 bits, so the whole desktop's 4096 (0x1000) packs as zero.
TEST(CommandReport, WorkModePacksTwelveBitRectangle) {
  TCommandReport r;
  r.FillWorkMode(1, TMapRect::WholeDesktop());
  EXPECT_EQ(r.Bytes(), (Bytes8{8, 1, 0, 0, 0, 0, 0, 0}));  // 4096 goes out as 0

  // The second and third values share bytes 2 to 4: 0x56 and 0x89 are their low bytes, and 0x74
  // holds their high nibbles with the third's on top. The first and fourth values fill bytes 5 to
  // 7 the same way: 0x23, 0xBC, 0xA1.
  r.FillWorkMode(2, TMapRect{0x123, 0x456, 0x789, 0xABC});
  EXPECT_EQ(r.Bytes(), (Bytes8{8, 2, 0x56, 0x89, 0x74, 0x23, 0xBC, 0xA1}));
}

TEST(CommandReport, SettingsAndFixedCommands) {
  TCommandReport r;
  // The third argument goes out big-endian in bytes 4 and 5: -1 gives 0xFF 0xFF and 0x0102 gives
  // 0x01 0x02. The pair fills bytes 6 and 7.
  r.FillSettings(29, 1, -1, {6, 14});
  EXPECT_EQ(r.Bytes(), (Bytes8{8, 4, 0x1D, 0x01, 0xFF, 0xFF, 0x06, 0x0E}));
  r.FillSettings(29, 1, 0x0102, {0, 0});
  EXPECT_EQ(r.Bytes(), (Bytes8{8, 4, 0x1D, 0x01, 0x01, 0x02, 0, 0}));
  r.FillCommand5();
  EXPECT_EQ(r.Bytes(), (Bytes8{8, 5, 5, 0xC8, 0, 0, 0, 0}));
  r.FillCommand6(true, 0x02);
  EXPECT_EQ(r.Bytes(), (Bytes8{8, 6, 1, 2, 0, 0, 0, 0}));
  r.FillCommand6(false, 0xFF);
  EXPECT_EQ(r.Bytes(), (Bytes8{8, 6, 0, 0xFF, 0, 0, 0, 0}));
}

TEST(PenReport, ReadsLittleEndianFieldsAndWritesPressureInPlace) {
  uint8_t data[] = {0xC1, 0x34, 0x12, 0x78, 0x56, 0xFF, 0xFF, 0xEE};
  auto pen = TPenReport::From(data, sizeof data);
  ASSERT_TRUE(pen);
  EXPECT_EQ(pen->X(), 0x1234);
  EXPECT_EQ(pen->Y(), 0x5678);
  EXPECT_EQ(pen->Pressure(), 65535);
  EXPECT_TRUE(pen->ButtonDown());
  // 2048 is 0x0800, stored low byte first in bytes 5 and 6.
  pen->SetPressure(2048);
  EXPECT_EQ(data[5], 0x00);
  EXPECT_EQ(data[6], 0x08);
  EXPECT_EQ(data[7], 0xEE);  // nothing past the 7 bytes is touched
}

// Bit 7 marks the pen in range and bit 6 is also set in every in-range case. Bit 0 or bit 3 means
// the button is down, and in range without either means hovering.
TEST(PenReport, StatusClasses) {
  struct Case {
    uint8_t status;
    bool inRange, hovering, buttonDown;
  } cases[] = {
      {0xC0, true, true, false},          {0xF0, true, true, false},  // bits 4, 5 ignored
      {0xC1, true, false, true},          {0xC8, true, false, true},  // bit 3 counts as down
      {0x80 | 0x01, false, false, false}, {0x00, false, false, false},
  };
  for (const Case& c : cases) {
    uint8_t data[7] = {c.status, 1, 0, 1, 0, 0, 0};
    // The 0x81 case is fed as 0x41, which has bit 7 clear and so is out of range yet still has a
    // button bit set.
    if (c.status == 0x81) data[0] = 0x41;  // 0x80 would be a key report
    auto pen = TPenReport::From(data, 7);
    ASSERT_TRUE(pen);
    EXPECT_EQ(pen->InRange(), c.inRange) << int(c.status);
    EXPECT_EQ(pen->Hovering(), c.hovering) << int(c.status);
    EXPECT_EQ(pen->ButtonDown(), c.buttonDown) << int(c.status);
  }
}

// A pen report needs at least 7 bytes and a non-null buffer. A first byte of 0x80 marks a key
// report, which From refuses.
TEST(PenReport, RejectsShortAndKeyReports) {
  uint8_t data[7] = {0xC0, 1, 2, 3, 4, 5, 6};
  EXPECT_FALSE(TPenReport::From(data, 6));
  EXPECT_FALSE(TPenReport::From(nullptr, 7));
  data[0] = 0x80;
  EXPECT_FALSE(TPenReport::From(data, 7));
}

// Bytes 3 and 4, 0x01 then 0x10, read little-endian give 0x1001. Six bytes are too few for Mask
// even though the bytes it reads are present.
TEST(KeyReport, MaskIsLittleEndianFromByteThree) {
  const uint8_t keys[] = {0x80, 0xFF, 0x00, 0x01, 0x10, 0x00, 0x00};
  EXPECT_TRUE(TKeyReport::IsKeyReport(keys, 7));
  EXPECT_EQ(TKeyReport::Mask(keys, 7), 0x1001u);
  EXPECT_FALSE(TKeyReport::Mask(keys, 6));  // too short to hold the mask

  // Same bytes except byte 1 is zero: still a key report, but Mask gives nothing.
  const uint8_t noState[] = {0x80, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00};
  EXPECT_TRUE(TKeyReport::IsKeyReport(noState, 7));
  EXPECT_FALSE(TKeyReport::Mask(noState, 7));
}

}  // namespace
}  // namespace vd
