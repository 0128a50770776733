/*
 * Turns SIGTERM, SIGHUP and SIGINT, the session manager's commit-data request and about-to-quit
 * into calls of onEnd on the main thread. A signal only writes a byte to a non-blocking pipe, and
 * a socket notifier on the read end drains it and calls onEnd. Several sources can fire for one
 * end, so onEnd may run more than once.
 */
#include "main/SessionEnd.h"

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <csignal>

namespace vd {

namespace {

// The write end of the pipe; a signal handler may only write to it.
volatile std::sig_atomic_t signalPipe = -1;

// Only async-signal-safe work here: it reads a sig_atomic_t and calls write. A full pipe drops the
// byte, but a byte already pending still wakes the notifier.
void OnSignal(int) {
  const char byte = 1;
  const int fd = signalPipe;
  if (fd >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
}

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

}  // namespace

TSessionEnd::TSessionEnd(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) == 0) {
    signalPipe = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &receiver_, [this] {
      char bytes[16];
      while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
      }
      onEnd_();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals) sigaction(s, &action, nullptr);
  }
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app != nullptr) {
    QObject::connect(app, &QGuiApplication::commitDataRequest, &receiver_,
                     [this](QSessionManager&) { onEnd_(); });
    QObject::connect(app, &QCoreApplication::aboutToQuit, &receiver_, [this] { onEnd_(); });
  }
}

// Signals return to their defaults and the global is cleared before the pipe closes, so a late
// signal cannot write to a closed descriptor.
TSessionEnd::~TSessionEnd() {
  for (int s : kSignals) std::signal(s, SIG_DFL);
  signalPipe = -1;
  notifier_.reset();
  for (int fd : pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace vd
