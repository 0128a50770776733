#pragma once
// The US keyboard layout as the Windows layout calls answer it, for every
// Input back end that has no layout service of its own (the recorder in
// tests, the X11 injector), so that all of them agree.

#include <cstdint>

namespace vd {

namespace MapType {
constexpr uint32_t VirtualKeyToScanCode = 0;  // MAPVK_VK_TO_VSC
constexpr uint32_t VirtualKeyToChar = 2;      // MAPVK_VK_TO_CHAR
}  // namespace MapType

// MapVirtualKeyA: type 0 gives the set-1 scan code without the extended
// prefix, type 2 the unshifted character (letters upper case); 0 when the key
// or the type has no mapping.
uint32_t UsMapVirtualKey(uint32_t code, uint32_t mapType);

// VkKeyScanA: low byte the virtual key, high byte the shift state that types
// ch (bit 0 Shift); -1 when no key of the layout types it.
int16_t UsVkKeyScan(char ch);

}  // namespace vd
