#pragma once
// Turns a key code, a shift state and a press or release into synthetic input
// for the whole desktop. Stateless; runs on the caller's thread. Key codes and
// shift states are those of keys/KeyList.h.

#include <cstdint>

namespace vd {

class Clock;
class Input;

// One wheel step: +120 up, -121 down.
void SendWheelStep(Input& input, bool up);
// A button of code 1, 2 or 4 at the current pointer position, or a wheel step
// for code 5 or 6 (on the press only). Any other code sends nothing.
void SendMouseButton(Input& input, uint16_t code, bool down);
// Presses (modifiers Ctrl, Shift, Alt, then the key) or releases (the key,
// then the modifiers in the same order) one key definition, with no pauses.
void SendKeyState(Input& input, uint16_t code, uint8_t shift, bool down);
// A whole keystroke of a keyboard key with its modifiers, 50 ms apart:
// blocks the calling thread for 150 ms on clock. Every code goes to the keyboard.
void SendKeyStroke(Input& input, Clock& clock, uint16_t vk, uint8_t shift, bool extended);

}  // namespace vd
