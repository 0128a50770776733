/*
 * Builds the TInputEvent values the tests expect SimInput to record, and teaches gtest to print
 * them. Each key event carries the US layout's scan code for its virtual key. An expected KeyDown
 * therefore matches only a recorded one whose scan code came from the same lookup.
 */
#pragma once
// Expected input events, written the way the tests read them.

#include <ostream>
#include <vector>

#include "backends/sim/SimInput.h"
#include "keys/UsKeyboardLayout.h"

namespace vd {

using TEvents = std::vector<TInputEvent>;

inline TInputEvent KeyDown(uint8_t vk, uint32_t flags = 0) {
  return {.kind = TInputEvent::Kind::Key,
          .flags = flags,
          .vk = vk,
          .scan = static_cast<uint8_t>(UsMapVirtualKey(vk, MapType::VirtualKeyToScanCode))};
}
// Adds KeyUp to whatever flags are given.
inline TInputEvent KeyUp(uint8_t vk, uint32_t flags = 0) { return KeyDown(vk, flags | InputFlags::KeyUp); }
inline TInputEvent Mouse(uint32_t flags, int32_t data = 0) {
  return {.kind = TInputEvent::Kind::Mouse, .flags = flags, .data = data};
}

namespace Vk {
constexpr uint8_t Ctrl = 0x11, Shift = 0x10, Alt = 0x12, Tab = 0x09, Space = 0x20;
}

// gtest calls this for each event it shows in a failure; hex output is switched back to decimal so
// the stream is left as it was found.
inline void PrintTo(const TInputEvent& e, std::ostream* os) {
  switch (e.kind) {
    case TInputEvent::Kind::Key:
      *os << "key vk=0x" << std::hex << int{e.vk} << " scan=0x" << int{e.scan} << " flags=" << e.flags
          << std::dec;
      break;
    case TInputEvent::Kind::Mouse:
      *os << "mouse flags=0x" << std::hex << e.flags << std::dec << " data=" << e.data;
      break;
    case TInputEvent::Kind::Unicode:
      *os << "unicode " << int{e.unit} << " flags=" << e.flags;
      break;
  }
}

// The events recorded since the last call.
inline TEvents Take(SimInput& input) {
  TEvents events = input.Events();
  input.Clear();
  return events;
}

}  // namespace vd
