/*
 * Checks the tablet's 64-byte settings block and a few tablet constants. A 16-bit checksum sits
 * big-endian in bytes 62 and 63. The header is the big-endian value of bytes 0 and 1. An all-0xFF
 * block counts as erased.
 */
#include <gtest/gtest.h>

#include "core/SettingsBlock.h"
#include "core/TabletValues.h"

namespace vd {
namespace {

TSettingsBlock Blank() {
  TSettingsBlock b;
  b.Bytes.fill(0xFF);
  return b;
}

TEST(SettingsBlock, ChecksumIsBigEndianSumOfFirst62Bytes) {
  TSettingsBlock b = Blank();
  EXPECT_TRUE(b.ChecksumBlank());
  EXPECT_EQ(b.SumAll(), TSettingsBlock::kErasedSum);
  b.Bytes[0] = 6;
  b.Bytes[1] = 14;
  b.WriteChecksum();
  // The six and fourteen add 20, and the other sixty checksummed bytes add 60 × 255, giving 15320
  // = 0x3BD8.
  EXPECT_EQ(b.StoredChecksum(), 0x3BD8);  // 20 + 60 * 255
  EXPECT_EQ(b.Bytes[62], 0x3B);
  EXPECT_TRUE(b.ChecksumValid());
  EXPECT_EQ(b.HeaderValue(), TSettingsBlock::kDefaultHeader);
}

// Headers from 1000 (0x03E8) to 2300 (0x08FC) are valid, as is the erased 0xFFFF. 999, 2301 and 0
// are not.
TEST(SettingsBlock, HeaderValidity) {
  struct Case {
    uint8_t hi, lo;
    bool valid;
  } cases[] = {{0x03, 0xE7, false}, {0x03, 0xE8, true}, {0x08, 0xFC, true},
               {0x08, 0xFD, false}, {0xFF, 0xFF, true}, {0x00, 0x00, false}};
  for (const Case& c : cases) {
    TSettingsBlock b = Blank();
    b.Bytes[0] = c.hi;
    b.Bytes[1] = c.lo;
    EXPECT_EQ(b.HeaderValid(), c.valid) << b.HeaderValue();
  }
}

TEST(SettingsBlock, PressureTrimIsSignedBigEndian) {
  TSettingsBlock b = Blank();
  EXPECT_EQ(b.PressureTrimValue(), -1);
  b.Bytes[4] = 0x00;
  b.Bytes[5] = 0xFF;
  EXPECT_EQ(b.PressureTrimValue(), 255);
}

// The enum order is 0, 90, 270, 180, so each member is checked by name rather than by position.
TEST(TabletValues, RotationOrderIsZeroNinetyTwoSeventyOneEighty) {
  EXPECT_EQ(RotationDegrees(TRotation::Deg0), 0);
  EXPECT_EQ(RotationDegrees(TRotation::Deg90), 90);
  EXPECT_EQ(RotationDegrees(TRotation::Deg270), 270);
  EXPECT_EQ(RotationDegrees(TRotation::Deg180), 180);
  EXPECT_TRUE(KeyCode::IsVirtualKey(7));
  EXPECT_FALSE(KeyCode::IsVirtualKey(KeyCode::NoKey));
  EXPECT_FALSE(KeyCode::IsVirtualKey(KeyCode::WheelDown));
}

}  // namespace
}  // namespace vd
