/*
 * Waits on a HID file descriptor together with a nonblocking eventfd. Signal adds to the eventfd's
 * counter, and WaitReadable only polls it and never reads it, so the eventfd stays readable after
 * a single signal.
 */
#include "backends/linux/CancelEvent.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace vd {

TCancelEvent::TCancelEvent() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TCancelEvent::~TCancelEvent() {
  if (fd_ >= 0) close(fd_);
}

void TCancelEvent::Signal() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = write(fd_, &one, sizeof one);
}

std::optional<THidHandle::ReadResult> TCancelEvent::WaitReadable(int fd, uint32_t timeoutMs) const {
  using R = THidHandle::ReadResult;
  // A fixed deadline makes a poll interrupted by a signal resume with only the time that is left,
  // not a fresh timeout.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    pollfd fds[2] = {{fd_, POLLIN, 0}, {fd, POLLIN, 0}};
    const int ready = poll(fds, 2, static_cast<int>(left > 0 ? left : 0));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return R::Failed;
    if (fds[0].revents != 0) return R::Cancelled;
    if (ready == 0) return R::TimedOut;
    // Ready but without POLLIN means only error or hangup flags are set on the HID descriptor.
    if ((fds[1].revents & POLLIN) == 0) return R::Failed;
    return std::nullopt;
  }
}

}  // namespace vd
