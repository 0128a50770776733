#pragma once
// The Shell port on Qt: the message box, the bell and the desktop's opener.

#include "platform/EventLoop.h"
#include "platform/Shell.h"

namespace vd {

class QtShell final : public Shell {
 public:
  // The loop brings beeps from other threads to the main thread.
  explicit QtShell(EventLoop& loop) : loop_(loop) {}

  void MessageBeep(unsigned type) override;
  BoxResult MessageBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                       BoxIcon icon) override;
  bool OpenAddress(const std::string& address) override;

 private:
  EventLoop& loop_;
};

}  // namespace vd
