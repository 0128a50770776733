#pragma once
// The vocabulary of the tablet keys: the 32 names a key can be given with the
// key code behind each, the letters of the self-define key, and the modifier
// keys in the order they are pressed. Key codes are those of core/TabletValues.h; code 0 sends the modifiers
// alone.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/TabletValues.h"

namespace vd {

// A shift state is a set of these bits. Key definitions store their modifiers
// in another bit order and are converted before they become a shift state.
namespace ShiftState {
constexpr uint8_t Shift = 0x01;
constexpr uint8_t Alt = 0x02;
constexpr uint8_t Ctrl = 0x04;
}  // namespace ShiftState

namespace VirtualKey {
constexpr uint8_t Shift = 0x10;    // VK_SHIFT
constexpr uint8_t Control = 0x11;  // VK_CONTROL
constexpr uint8_t Menu = 0x12;     // VK_MENU (Alt)
}  // namespace VirtualKey

struct TModifierKey {
  uint8_t ShiftBit;
  uint8_t Vk;
};

// Press order; releases go the same way (SendKeyState) or backwards (SendKeyStroke).
inline constexpr std::array<TModifierKey, 3> ModifierKeys{{
    {ShiftState::Ctrl, VirtualKey::Control},
    {ShiftState::Shift, VirtualKey::Shift},
    {ShiftState::Alt, VirtualKey::Menu},
}};

inline constexpr size_t kKeyNameCount = 32;

// Index 0 is the empty name; lookups by name or code start at index 1.
inline constexpr std::array<std::string_view, kKeyNameCount> KeyNames{
    "",     "MouseLeft", "MouseRight", "MouseMiddle", "Esc",  "Tab",   "Enter",   "Space",
    "Home", "End",       "Up",         "Down",        "Left", "Right", "Del",     "Insert",
    "PgUp", "PgDown",    "F1",         "F2",          "F3",   "F4",    "F5",      "F6",
    "F7",   "F8",        "F9",         "F10",         "F11",  "F12",   "WheelUp", "WheelDown",
};

inline constexpr std::array<uint8_t, kKeyNameCount> KeyCodes{
    0x00, 0x01, 0x02, 0x04, 0x1B, 0x09, 0x0D, 0x20,  //
    0x24, 0x23, 0x26, 0x28, 0x25, 0x27, 0x2E, 0x2D,  //
    0x21, 0x22, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75,  //
    0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x05, 0x06,  //
};

// The self-define key's letters, indexed by HID keyboard usage ID 0..56.
// "~" stands for a usage without a letter of its own (0-3, 40-43, 50).
inline constexpr std::string_view KeyChars = "~~~~abcdefghijklmnopqrstuvwxyz1234567890~~~~ -=[]\\~;'`,./";
static_assert(KeyChars.size() == 57);

}  // namespace vd
