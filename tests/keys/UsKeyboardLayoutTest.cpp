/*
 * Tests the US keyboard tables. UsMapVirtualKey turns a virtual key into its scan code or the
 * character it types. UsVkKeyScan turns a character into a virtual key, with Shift marked in the
 * high byte. The last two tests check the tables against each other and against the key lists.
 */
#include "keys/UsKeyboardLayout.h"

#include <gtest/gtest.h>

#include <cctype>

#include "keys/KeyList.h"

namespace vd {
namespace {

constexpr uint32_t kScan = MapType::VirtualKeyToScanCode;
constexpr uint32_t kChar = MapType::VirtualKeyToChar;

TEST(UsKeyboardLayout, MapsVirtualKeysToScanCodesAndCharacters) {
  struct {
    uint32_t vk;
    uint32_t scan;
    uint32_t ch;
  } const cases[] = {
      {'A', 0x1E, 'A'},   {'Z', 0x2C, 'Z'},  {'1', 0x02, '1'},  {'0', 0x0B, '0'},   {0x09, 0x0F, '\t'},
      {0x0D, 0x1C, '\r'}, {0x20, 0x39, ' '}, {0xBD, 0x0C, '-'}, {0xDC, 0x2B, '\\'}, {0x6D, 0x4A, '-'},
      {0x25, 0x4B, 0},    {0x2E, 0x53, 0},   {0x7B, 0x58, 0},   {0x11, 0x1D, 0},    {0xA1, 0x36, 0},
      {0x1D, 0, 0},       {0x00, 0, 0},      {0xFF, 0, 0},      {0x141, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UsMapVirtualKey(c.vk, kScan), c.scan) << "vk 0x" << std::hex << c.vk;
    EXPECT_EQ(UsMapVirtualKey(c.vk, kChar), c.ch) << "vk 0x" << std::hex << c.vk;
  }
  EXPECT_EQ(UsMapVirtualKey('A', 1), 0u);  // only types 0 and 2 are answered
}

TEST(UsKeyboardLayout, ScansCharactersToTheMainBlockWithShift) {
  struct {
    char ch;
    int16_t result;
  } const cases[] = {
      {'z', 0x05A},  {'Z', 0x15A}, {'0', 0x030}, {')', 0x130}, {'!', 0x131},  {'-', 0x0BD}, {'_', 0x1BD},
      {'*', 0x138},  {'/', 0x0BF}, {'`', 0x0C0}, {'~', 0x1C0}, {'\\', 0x0DC}, {'|', 0x1DC}, {' ', 0x020},
      {'\t', 0x009}, {'\x01', -1}, {'\x7F', -1}, {'\x80', -1}, {'\xFF', -1},
  };
  for (const auto& c : cases) EXPECT_EQ(UsVkKeyScan(c.ch), c.result) << "char " << int{c.ch};
}

// Every printable character has a key with a scan code, and an unshifted key
// maps back to the character it types.
TEST(UsKeyboardLayout, EveryPrintableCharacterRoundTrips) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    const int16_t r = UsVkKeyScan(static_cast<char>(c));
    ASSERT_NE(r, -1) << "char " << c;
    const uint32_t vk = static_cast<uint32_t>(r) & 0xFF;
    const uint32_t shift = static_cast<uint32_t>(r) >> 8;
    EXPECT_LE(shift, 1u) << "char " << c;
    EXPECT_NE(UsMapVirtualKey(vk, kScan), 0u) << "char " << c;
    if (shift == 0) {
      // Letters map back in upper case, so the character is compared through toupper.
      EXPECT_EQ(UsMapVirtualKey(vk, kChar), uint32_t(std::toupper(c))) << "char " << c;
    }
  }
}

TEST(UsKeyboardLayout, EveryKeyOfTheKeyTablesHasAScanCode) {
  // Entry 0 is skipped.
  for (size_t i = 1; i < KeyCodes.size(); ++i) {
    if (KeyCode::IsVirtualKey(KeyCodes[i])) {
      EXPECT_NE(UsMapVirtualKey(KeyCodes[i], kScan), 0u) << KeyNames[i];
    }
  }
  for (const TModifierKey& m : ModifierKeys) EXPECT_NE(UsMapVirtualKey(m.Vk, kScan), 0u);
  // The self-define key's letters: a..z at usages 4..29, digits 1..9, 0 at 30..39.
  EXPECT_EQ(KeyChars.substr(4, 26), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(KeyChars.substr(30, 10), "1234567890");
  EXPECT_EQ(KeyChars.substr(44), " -=[]\\~;'`,./");
  // Every character the self-define key can type has a key on the US layout.
  for (char ch : KeyChars) EXPECT_NE(UsVkKeyScan(ch), -1) << ch;
}

}  // namespace
}  // namespace vd
