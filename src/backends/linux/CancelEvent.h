#pragma once
// The cancel of a HID read: an eventfd that, once signalled, stays signalled,
// so it ends the wait in progress and every later one. Signal is safe from
// any thread.

#include <cstdint>
#include <optional>

#include "platform/HidBus.h"

namespace vd {

class TCancelEvent {
 public:
  TCancelEvent();
  ~TCancelEvent();
  TCancelEvent(const TCancelEvent&) = delete;
  TCancelEvent& operator=(const TCancelEvent&) = delete;

  bool Valid() const { return fd_ >= 0; }
  void Signal();
  // Waits up to timeoutMs for fd to have data: empty when it has, else how
  // the read ends (a cancel wins over data; Failed: the other end hung up).
  std::optional<THidHandle::ReadResult> WaitReadable(int fd, uint32_t timeoutMs) const;

 private:
  int fd_;
};

}  // namespace vd
