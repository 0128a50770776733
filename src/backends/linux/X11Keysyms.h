#pragma once
// Virtual keys and characters as X11 keysyms, on top of the shared US
// layout: a key that types a character is that character's keysym, the rest
// come from one table here.

#include <cstdint>

namespace vd {

// The keysym of a virtual key; extended (KeyExtended) picks the right-hand
// Ctrl and Alt and the keypad's Enter. 0 (NoSymbol) when the key has none.
uint32_t VirtualKeyToKeysym(uint8_t vk, bool extended);

// The keysym that types a Unicode code point: Latin-1 characters are their
// own keysyms, the others 0x01000000 + the code point; line and tab
// controls are the keys that type them. 0 for other controls and non-characters.
uint32_t CodePointToKeysym(char32_t codePoint);

}  // namespace vd
