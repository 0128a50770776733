/*
 * Maps virtual-key codes and Unicode code points to X11 keysyms. A 256-entry table, built at
 * compile time, holds the keysyms of keys that type no character, with an optional second keysym
 * for the extended form. Keys missing from the table fall back to the character the shared US
 * layout gives them. Code points follow the X11 rule: Latin-1 maps to itself, and anything higher
 * is offset by 0x01000000.
 */
#include "backends/linux/X11Keysyms.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>

#include "keys/UsKeyboardLayout.h"

namespace vd {

namespace {

struct TKeysyms {
  uint32_t Plain = 0;
  uint32_t Extended = 0;  // 0: as Plain
};

// Keys that type no character, and keys whose character is not their keysym.
constexpr std::array<TKeysyms, 256> BuildTable() {
  std::array<TKeysyms, 256> t{};
  // Leaving extended at 0 makes VirtualKeyToKeysym return plain for both forms.
  auto set = [&t](unsigned vk, uint32_t plain, uint32_t extended = 0) { t[vk] = {plain, extended}; };
  set(0x08, XK_BackSpace);
  set(0x09, XK_Tab);
  set(0x0C, XK_Clear);
  set(0x0D, XK_Return, XK_KP_Enter);
  set(0x10, XK_Shift_L);
  set(0x11, XK_Control_L, XK_Control_R);
  set(0x12, XK_Alt_L, XK_Alt_R);
  set(0x13, XK_Pause);
  set(0x14, XK_Caps_Lock);
  set(0x1B, XK_Escape);
  set(0x21, XK_Prior);
  set(0x22, XK_Next);
  set(0x23, XK_End);
  set(0x24, XK_Home);
  set(0x25, XK_Left);
  set(0x26, XK_Up);
  set(0x27, XK_Right);
  set(0x28, XK_Down);
  set(0x2C, XK_Print);
  set(0x2D, XK_Insert);
  set(0x2E, XK_Delete);
  set(0x5B, XK_Super_L);
  set(0x5C, XK_Super_R);
  set(0x5D, XK_Menu);
  // Keypad keysyms are consecutive, so 0x63 becomes XK_KP_3.
  for (unsigned d = 0; d < 10; ++d) set(0x60 + d, XK_KP_0 + d);
  set(0x6A, XK_KP_Multiply);
  set(0x6B, XK_KP_Add);
  set(0x6C, XK_KP_Separator);
  set(0x6D, XK_KP_Subtract);
  set(0x6E, XK_KP_Decimal);
  set(0x6F, XK_KP_Divide);
  // Covers 0x70..0x87 as F1..F24; for example, 0x7B is XK_F12.
  for (unsigned f = 0; f < 24; ++f) set(0x70 + f, XK_F1 + f);
  set(0x90, XK_Num_Lock);
  set(0x91, XK_Scroll_Lock);
  set(0xA0, XK_Shift_L);
  set(0xA1, XK_Shift_R);
  set(0xA2, XK_Control_L);
  set(0xA3, XK_Control_R);
  set(0xA4, XK_Alt_L);
  set(0xA5, XK_Alt_R);
  set(0xA6, XF86XK_Back);
  set(0xA7, XF86XK_Forward);
  set(0xA8, XF86XK_Refresh);
  set(0xA9, XF86XK_Stop);
  set(0xAA, XF86XK_Search);
  set(0xAB, XF86XK_Favorites);
  set(0xAC, XF86XK_HomePage);
  set(0xAD, XF86XK_AudioMute);
  set(0xAE, XF86XK_AudioLowerVolume);
  set(0xAF, XF86XK_AudioRaiseVolume);
  set(0xB0, XF86XK_AudioNext);
  set(0xB1, XF86XK_AudioPrev);
  set(0xB2, XF86XK_AudioStop);
  set(0xB3, XF86XK_AudioPlay);
  set(0xB4, XF86XK_Mail);
  return t;
}

// Built at compile time, so no lookup table is set up at startup.
constexpr std::array<TKeysyms, 256> kTable = BuildTable();

}  // namespace

uint32_t VirtualKeyToKeysym(uint8_t vk, bool extended) {
  const TKeysyms& k = kTable[vk];
  // For example, vk 0x0D with extended gives XK_KP_Enter. vk 0x10 with extended has Extended 0 and
  // gives XK_Shift_L.
  if (k.Plain != 0) return extended && k.Extended != 0 ? k.Extended : k.Plain;
  const uint32_t ch = UsMapVirtualKey(vk, MapType::VirtualKeyToChar);
  if (ch >= 'A' && ch <= 'Z') return ch + ('a' - 'A');  // the unshifted letter
  // Printable ASCII is its own keysym. Anything else, including 0 for a key with no character,
  // gives NoSymbol.
  return ch >= 0x20 && ch < 0x7F ? ch : 0;
}

uint32_t CodePointToKeysym(char32_t codePoint) {
  switch (codePoint) {
    case U'\b':
      return XK_BackSpace;
    case U'\t':
      return XK_Tab;
    case U'\n':
    case U'\r':
      return XK_Return;
    default:
      break;
  }
  // Covers the C0 controls and DEL plus the C1 controls 0x80..0x9F.
  const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (control || surrogate || codePoint > 0x10FFFF) return 0;
  // For example, U+00E9 gives 0xE9 and U+20AC gives 0x010020AC.
  return codePoint <= 0xFF ? static_cast<uint32_t>(codePoint) : 0x01000000 | static_cast<uint32_t>(codePoint);
}

}  // namespace vd
