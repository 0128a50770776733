#include "keys/UsKeyboardLayout.h"

#include <array>

namespace vd {

namespace {

struct TKeyRow {
  uint8_t Scan;
  char Plain;    // typed without Shift; 0 for none
  char Shifted;  // typed with Shift; 0 for none
};

// Indexed by virtual key. Keys with an extended scan code (the navigation
// block, right-hand modifiers) report the code without the E0 prefix, as
// MapVirtualKeyA type 0 does.
constexpr std::array<TKeyRow, 256> BuildRows() {
  std::array<TKeyRow, 256> rows{};
  auto set = [&rows](unsigned vk, uint8_t scan, char plain = 0, char shifted = 0) {
    rows[vk] = {scan, plain, shifted};
  };
  set(0x08, 0x0E, '\b');  // VK_BACK
  set(0x09, 0x0F, '\t');  // VK_TAB
  set(0x0D, 0x1C, '\r');  // VK_RETURN
  set(0x10, 0x2A);        // VK_SHIFT
  set(0x11, 0x1D);        // VK_CONTROL
  set(0x12, 0x38);        // VK_MENU
  set(0x13, 0x45);        // VK_PAUSE
  set(0x14, 0x3A);        // VK_CAPITAL
  set(0x1B, 0x01, 0x1B);  // VK_ESCAPE
  set(0x20, 0x39, ' ', ' ');
  set(0x21, 0x49);  // VK_PRIOR
  set(0x22, 0x51);  // VK_NEXT
  set(0x23, 0x4F);  // VK_END
  set(0x24, 0x47);  // VK_HOME
  set(0x25, 0x4B);  // VK_LEFT
  set(0x26, 0x48);  // VK_UP
  set(0x27, 0x4D);  // VK_RIGHT
  set(0x28, 0x50);  // VK_DOWN
  set(0x2C, 0x54);  // VK_SNAPSHOT
  set(0x2D, 0x52);  // VK_INSERT
  set(0x2E, 0x53);  // VK_DELETE

  // Digits '0'..'9' are their own virtual keys; the row runs 1..9, 0.
  constexpr char kDigitShifted[] = ")!@#$%^&*(";
  for (unsigned d = 0; d < 10; ++d) {
    set('0' + d, static_cast<uint8_t>(d == 0 ? 0x0B : 0x01 + d), static_cast<char>('0' + d),
        kDigitShifted[d]);
  }
  // Letters 'A'..'Z' are their own virtual keys.
  constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                       0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                       0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (unsigned l = 0; l < 26; ++l) {
    set('A' + l, kLetterScan[l], static_cast<char>('A' + l), static_cast<char>('A' + l));
  }

  set(0x5B, 0x5B);  // VK_LWIN
  set(0x5C, 0x5C);  // VK_RWIN
  set(0x5D, 0x5D);  // VK_APPS
  constexpr uint8_t kNumpadScan[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  for (unsigned d = 0; d < 10; ++d) set(0x60 + d, kNumpadScan[d], static_cast<char>('0' + d));
  set(0x6A, 0x37, '*');  // VK_MULTIPLY
  set(0x6B, 0x4E, '+');  // VK_ADD
  set(0x6D, 0x4A, '-');  // VK_SUBTRACT
  set(0x6E, 0x53, '.');  // VK_DECIMAL
  set(0x6F, 0x35, '/');  // VK_DIVIDE
  // F1..F24
  constexpr uint8_t kFunctionScan[24] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42,
                                         0x43, 0x44, 0x57, 0x58, 0x64, 0x65, 0x66, 0x67,
                                         0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x76};
  for (unsigned f = 0; f < 24; ++f) set(0x70 + f, kFunctionScan[f]);
  set(0x90, 0x45);  // VK_NUMLOCK
  set(0x91, 0x46);  // VK_SCROLL
  set(0xA0, 0x2A);  // VK_LSHIFT
  set(0xA1, 0x36);  // VK_RSHIFT
  set(0xA2, 0x1D);  // VK_LCONTROL
  set(0xA3, 0x1D);  // VK_RCONTROL
  set(0xA4, 0x38);  // VK_LMENU
  set(0xA5, 0x38);  // VK_RMENU

  set(0xBA, 0x27, ';', ':');   // VK_OEM_1
  set(0xBB, 0x0D, '=', '+');   // VK_OEM_PLUS
  set(0xBC, 0x33, ',', '<');   // VK_OEM_COMMA
  set(0xBD, 0x0C, '-', '_');   // VK_OEM_MINUS
  set(0xBE, 0x34, '.', '>');   // VK_OEM_PERIOD
  set(0xBF, 0x35, '/', '?');   // VK_OEM_2
  set(0xC0, 0x29, '`', '~');   // VK_OEM_3
  set(0xDB, 0x1A, '[', '{');   // VK_OEM_4
  set(0xDC, 0x2B, '\\', '|');  // VK_OEM_5
  set(0xDD, 0x1B, ']', '}');   // VK_OEM_6
  set(0xDE, 0x28, '\'', '"');  // VK_OEM_7
  set(0xE2, 0x56, '\\', '|');  // VK_OEM_102, the extra key beside the left Shift
  return rows;
}

constexpr std::array<TKeyRow, 256> kRows = BuildRows();

// The first virtual key in the table that types ch, as VkKeyScanA's result.
constexpr std::array<int16_t, 128> BuildScan() {
  std::array<int16_t, 128> scan{};
  scan.fill(-1);
  for (unsigned vk = 0; vk < 256; ++vk) {
    // The numeric keypad and VK_OEM_102 only repeat characters of the main block.
    if ((vk >= 0x60 && vk <= 0x6F) || vk == 0xE2) continue;
    const TKeyRow& row = kRows[vk];
    // Letters are typed lower case without Shift.
    const char plain =
        (row.Plain >= 'A' && row.Plain <= 'Z') ? static_cast<char>(row.Plain + ('a' - 'A')) : row.Plain;
    if (plain != 0 && scan[static_cast<unsigned char>(plain)] == -1) {
      scan[static_cast<unsigned char>(plain)] = static_cast<int16_t>(vk);
    }
    if (row.Shifted != 0 && scan[static_cast<unsigned char>(row.Shifted)] == -1) {
      scan[static_cast<unsigned char>(row.Shifted)] = static_cast<int16_t>(0x100 | vk);
    }
  }
  return scan;
}

constexpr std::array<int16_t, 128> kScan = BuildScan();

}  // namespace

uint32_t UsMapVirtualKey(uint32_t code, uint32_t mapType) {
  if (code >= kRows.size()) return 0;
  const TKeyRow& row = kRows[code];
  switch (mapType) {
    case MapType::VirtualKeyToScanCode:
      return row.Scan;
    case MapType::VirtualKeyToChar:
      return static_cast<unsigned char>(row.Plain);
    default:
      return 0;
  }
}

int16_t UsVkKeyScan(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c < kScan.size() ? kScan[c] : int16_t{-1};
}

}  // namespace vd
