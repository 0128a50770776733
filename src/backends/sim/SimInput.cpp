/*
 * Each injection call becomes a TInputEvent appended under the mutex, so events from several
 * threads keep one order. Key-mapping queries are answered by a US layout.
 */
#include "backends/sim/SimInput.h"

#include "keys/UsKeyboardLayout.h"

namespace vd {

void SimInput::Record(const TInputEvent& e) {
  std::lock_guard lock(mutex_);
  events_.push_back(e);
}

void SimInput::keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t) {
  // extraInfo is dropped here and in mouse_event, so it plays no part in comparing events.
  Record({.kind = TInputEvent::Kind::Key, .flags = flags, .vk = vk, .scan = scan});
}

void SimInput::mouse_event(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t) {
  Record({.kind = TInputEvent::Kind::Mouse, .flags = flags, .dx = dx, .dy = dy, .data = data});
}

void SimInput::SendUnicodeUnit(char16_t unit, bool keyUp) {
  // Every unit carries KeyUnicode, and KeyUp is added on release.
  Record({.kind = TInputEvent::Kind::Unicode,
          .flags = InputFlags::KeyUnicode | (keyUp ? InputFlags::KeyUp : 0u),
          .unit = unit});
}

uint32_t SimInput::MapVirtualKeyA(uint32_t code, uint32_t mapType) { return UsMapVirtualKey(code, mapType); }
int16_t SimInput::VkKeyScanA(char ch) { return UsVkKeyScan(ch); }

std::vector<TInputEvent> SimInput::Events() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so a test can read while injection goes on.
  return events_;
}

void SimInput::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

}  // namespace vd
