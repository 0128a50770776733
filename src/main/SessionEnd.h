#pragma once
// The end of the user's session as the program sees it on Linux: the session
// manager's commit-data request, the application's about-to-quit, and the
// signals a logout or a service manager sends (SIGTERM, SIGHUP, SIGINT).
// Each reaches the handler on the main thread, as WM_QUERYENDSESSION would.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace vd {

class TSessionEnd final {
 public:
  // One at a time: the signals have one process-wide handler. Create it on
  // the main thread once the QApplication exists.
  explicit TSessionEnd(std::function<void()> onEnd);
  ~TSessionEnd();
  TSessionEnd(const TSessionEnd&) = delete;
  TSessionEnd& operator=(const TSessionEnd&) = delete;

 private:
  std::function<void()> onEnd_;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  QObject receiver_;
};

}  // namespace vd
