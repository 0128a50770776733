/*
 * Tests the keysyms the X11 backend types. Latin-1 code points map to themselves, and the larger
 * ones in the cases map to 0x1000000 plus the code point. Every key the US layout gives a scan
 * code must also have a keysym.
 */
#include <gtest/gtest.h>

#include "backends/linux/X11Keysyms.h"
#include "keys/UsKeyboardLayout.h"

namespace vd {
namespace {

TEST(X11Keysyms, CodePointsBecomeTheKeysymsThatTypeThem) {
  // \r and \n both give the Return keysym, so either line ending types Enter.
  const struct {
    char32_t codePoint;
    uint32_t keysym;
  } cases[] = {
      {U'a', 0x61},
      {U'~', 0x7E},
      {U'\u00E9', 0xE9},
      {U'\u00A0', 0xA0},
      {U'\u4E2D', 0x1004E2D},
      {U'\U0001D11E', 0x101D11E},
      {U'\U0010FFFF', 0x110FFFF},
      {U'\r', 0xFF0D},
      {U'\n', 0xFF0D},
      {U'\t', 0xFF09},
      {U'\b', 0xFF08},
      // Controls other than those, lone surrogates and beyond Unicode type nothing.
      {U'\x01', 0},
      {U'\x7F', 0},
      {U'\u0085', 0},
      {0xD800, 0},
      {0xDFFF, 0},
      {0x110000, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePointToKeysym(c.codePoint), c.keysym) << std::hex << static_cast<uint32_t>(c.codePoint);
  }
}

TEST(X11Keysyms, EveryKeyOfTheUsLayoutHasAKeysym) {
  for (unsigned vk = 1; vk < 256; ++vk) {
    // Virtual keys the US layout has no scan code for are skipped. 0xFF, one of them, must give 0.
    if (UsMapVirtualKey(vk, MapType::VirtualKeyToScanCode) == 0) continue;
    EXPECT_NE(VirtualKeyToKeysym(static_cast<uint8_t>(vk), false), 0u) << std::hex << vk;
  }
  EXPECT_EQ(VirtualKeyToKeysym(0xFF, false), 0u);
}

}  // namespace
}  // namespace vd
