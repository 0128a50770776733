/*
 * Turns key definitions into synthetic keyboard and mouse input through Input. SendKeyState is the
 * immediate path: a press sends the modifiers and then the key or mouse action, and a release
 * undoes them in that same order. SendKeyStroke sends a complete timed keystroke and releases the
 * modifiers in reverse. Codes below KeyCode::FirstVirtualKey go to SendMouseButton instead of the
 * keyboard, and wheel codes act on the press only.
 */
#include "keys/PostKeyPress.h"

#include <ranges>

#include "keys/KeyList.h"
#include "keys/UsKeyboardLayout.h"
#include "platform/Clock.h"
#include "platform/Input.h"

namespace vd {

namespace {

constexpr int32_t kWheelUp = 120;
// One step down is one unit larger than a step up.
constexpr int32_t kWheelDown = -121;
constexpr uint32_t kStrokePauseMs = 50;

// The scan code is looked up for the virtual key, so keybd_event receives both.
void SendKey(Input& input, uint16_t vk, uint32_t flags) {
  const auto scan = static_cast<uint8_t>(input.MapVirtualKeyA(vk, MapType::VirtualKeyToScanCode));
  input.keybd_event(static_cast<uint8_t>(vk), scan, flags, 0);
}

// A template, so it can take both the ModifierKeys array and its reversed view.
template <typename Rows>
void SendModifiers(Input& input, const Rows& rows, uint8_t shift, uint32_t flags) {
  for (const TModifierKey& m : rows) {
    if (shift & m.ShiftBit) SendKey(input, m.Vk, flags);
  }
}

}  // namespace

void SendWheelStep(Input& input, bool up) {
  input.mouse_event(InputFlags::Wheel, 0, 0, up ? kWheelUp : kWheelDown, 0);
}

void SendMouseButton(Input& input, uint16_t code, bool down) {
  switch (code) {
    case KeyCode::MouseLeft:
      return input.mouse_event(down ? InputFlags::LeftDown : InputFlags::LeftUp, 0, 0, 0, 0);
    case KeyCode::MouseRight:
      return input.mouse_event(down ? InputFlags::RightDown : InputFlags::RightUp, 0, 0, 0, 0);
    case KeyCode::MouseMiddle:
      return input.mouse_event(down ? InputFlags::MiddleDown : InputFlags::MiddleUp, 0, 0, 0, 0);
    case KeyCode::WheelUp:
    case KeyCode::WheelDown:
      if (down) SendWheelStep(input, code == KeyCode::WheelUp);
      return;
    default:
      return;
  }
}

void SendKeyState(Input& input, uint16_t code, uint8_t shift, bool down) {
  if (down) SendModifiers(input, ModifierKeys, shift, 0);
  if (code != KeyCode::NoKey) {
    // Mouse and wheel codes sit below the first virtual key. For example, code 5 sends one wheel
    // step up on the press and nothing on the release.
    if (code < KeyCode::FirstVirtualKey) {
      SendMouseButton(input, code, down);
    } else {
      SendKey(input, code, down ? 0 : InputFlags::KeyUp);
    }
  }
  if (!down) SendModifiers(input, ModifierKeys, shift, InputFlags::KeyUp);
}

// There are no pauses between the modifiers themselves. The extended flag goes on both the key's
// down event and its up event, and the three 50 ms sleeps add up to 150 ms.
void SendKeyStroke(Input& input, Clock& clock, uint16_t vk, uint8_t shift, bool extended) {
  SendModifiers(input, ModifierKeys, shift, 0);
  const uint32_t keyFlags = extended ? InputFlags::KeyExtended : 0;
  clock.Sleep(kStrokePauseMs);
  SendKey(input, vk, keyFlags);
  clock.Sleep(kStrokePauseMs);
  SendKey(input, vk, keyFlags | InputFlags::KeyUp);
  clock.Sleep(kStrokePauseMs);
  SendModifiers(input, ModifierKeys | std::views::reverse, shift, InputFlags::KeyUp);
}

}  // namespace vd
