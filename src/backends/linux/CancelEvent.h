#pragma once
// The cancel of a HID read: an eventfd that, once signalled, stays signalled,
// so it ends the wait in progress and every later one. Signal is safe from
// any thread.

#include <cstdint>

namespace vd {

class TCancelEvent {
 public:
  enum class TWait { Readable, HungUp, TimedOut, Cancelled };

  TCancelEvent();
  ~TCancelEvent();
  TCancelEvent(const TCancelEvent&) = delete;
  TCancelEvent& operator=(const TCancelEvent&) = delete;

  bool Valid() const { return fd_ >= 0; }
  void Signal();
  // Waits up to timeoutMs for fd to have data; a cancel wins over data.
  // HungUp: the other end is gone (or polling failed).
  TWait WaitReadable(int fd, uint32_t timeoutMs) const;

 private:
  int fd_;
};

}  // namespace vd
