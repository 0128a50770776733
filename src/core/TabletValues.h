#pragma once
// Small value vocabularies shared by the device link, the pen path and the keys.

#include <cstdint>

namespace vd {

// The byte of the work-mode command (codes 0, 1, 2).
enum class TWorkMode : uint8_t {
  Shutdown = 0,   // only at the link's destruction on major version below 6
  Mouse = 1,      // the tablet drives the pointer
  PenClient = 2,  // the foreground application reads pen packets
};

// Power-on rotation index as the tablet stores it; 0xFF means never set.
enum class TRotation : uint8_t { Deg0 = 0, Deg90 = 1, Deg270 = 2, Deg180 = 3 };
constexpr uint8_t kRotationUnset = 0xFF;
constexpr int RotationDegrees(TRotation r) {
  constexpr int kDegrees[] = {0, 90, 270, 180};
  return kDegrees[static_cast<uint8_t>(r) & 3];
}

// One key code byte: 0 and 255 no key, 1/2/4 mouse buttons, 3 nothing,
// 5/6 wheel up/down, 7..254 a Windows virtual-key code.
namespace KeyCode {
constexpr uint8_t None = 0;
constexpr uint8_t MouseLeft = 1;
constexpr uint8_t MouseRight = 2;
constexpr uint8_t MouseNothing = 3;
constexpr uint8_t MouseMiddle = 4;
constexpr uint8_t WheelUp = 5;
constexpr uint8_t WheelDown = 6;
constexpr uint8_t FirstVirtualKey = 7;
constexpr uint8_t NoKey = 255;
constexpr bool IsVirtualKey(uint8_t code) { return code >= FirstVirtualKey && code != NoKey; }
}  // namespace KeyCode

// A stored key definition: modifier byte (bit 0 Ctrl, bit 1 Alt, bit 2 Shift)
// then the key code. 32 of them make the 64-byte key table.
struct TKeyDefinition {
  static constexpr uint8_t kCtrl = 0x01, kAlt = 0x02, kShift = 0x04;
  uint8_t Modifiers = 0;
  uint8_t Code = KeyCode::None;
  friend constexpr bool operator==(const TKeyDefinition&, const TKeyDefinition&) = default;
};
constexpr int kKeyTableSlots = 32;
constexpr int kKeyTableBytes = 2 * kKeyTableSlots;

}  // namespace vd
