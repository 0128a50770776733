/*
 * Declares the recorded input event and an Input that keeps those events for tests; each event
 * holds the fields of every kind, sets only those of its own kind, and compares field by field.
 */
#pragma once
// Records every injected event, in order, for tests to read.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/Input.h"

namespace vd {

// Fields of other kinds stay zero, so the defaulted == compares two events of one kind by their
// own fields.
struct TInputEvent {
  enum class Kind { Key, Mouse, Unicode } kind;
  uint32_t flags = 0;
  uint8_t vk = 0, scan = 0;          // Key
  int32_t dx = 0, dy = 0, data = 0;  // Mouse
  char16_t unit = 0;                 // Unicode (flags carries KeyUp)
  friend bool operator==(const TInputEvent&, const TInputEvent&) = default;
};

class SimInput final : public Input {
 public:
  void keybd_event(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) override;
  void mouse_event(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) override;
  void SendUnicodeUnit(char16_t unit, bool keyUp) override;
  uint32_t MapVirtualKeyA(uint32_t code, uint32_t mapType) override;
  int16_t VkKeyScanA(char ch) override;

  // A copy taken under the mutex.
  std::vector<TInputEvent> Events() const;
  void Clear();

 private:
  void Record(const TInputEvent& e);
  mutable std::mutex mutex_;
  std::vector<TInputEvent> events_;
};

}  // namespace vd
