#pragma once
// Synthetic keyboard and mouse input for the whole desktop. A port with the
// Windows calls' names and argument meanings; a back end without them maps
// each call onto its own injection service, keeping the order of events.

#include <cstdint>

namespace vd {

namespace InputFlags {
// keybd_event
constexpr uint32_t KeyExtended = 0x0001;  // KEYEVENTF_EXTENDEDKEY
constexpr uint32_t KeyUp = 0x0002;        // KEYEVENTF_KEYUP
constexpr uint32_t KeyUnicode = 0x0004;   // KEYEVENTF_UNICODE (SendInput records)
// mouse_event
constexpr uint32_t Move = 0x0001;
constexpr uint32_t LeftDown = 0x0002;
constexpr uint32_t LeftUp = 0x0004;
constexpr uint32_t RightDown = 0x0008;
constexpr uint32_t RightUp = 0x0010;
constexpr uint32_t MiddleDown = 0x0020;
constexpr uint32_t MiddleUp = 0x0040;
constexpr uint32_t Wheel = 0x0800;
constexpr uint32_t Absolute = 0x8000;  // dx, dy in 0..65535 of the primary monitor
}  // namespace InputFlags

class Input {
 public:
  virtual ~Input() = default;
  // One key event: virtual key (low byte), scan code, KeyExtended/KeyUp flags.
  virtual void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) = 0;
  // One mouse event; data is the signed wheel amount for Wheel (+120 one step up).
  virtual void mouse_event(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) = 0;
  // One Unicode keyboard record (SendInput with KEYEVENTF_UNICODE): a UTF-16
  // code unit, down or up. Surrogate pairs arrive as two units.
  virtual void SendUnicodeUnit(char16_t unit, bool keyUp) = 0;
  // MapVirtualKeyA for the active layout: type 0 virtual key -> scan code,
  // type 2 virtual key -> character; 0 when there is no mapping.
  virtual uint32_t MapVirtualKeyA(uint32_t code, uint32_t mapType) = 0;
  // VkKeyScanA: low byte the virtual key, high byte the shift state
  // (bit 0 Shift, bit 1 Ctrl, bit 2 Alt); -1 when the character has no key.
  virtual int16_t VkKeyScanA(char ch) = 0;
};

}  // namespace vd
