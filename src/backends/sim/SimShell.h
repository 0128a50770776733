#pragma once
// Records beeps, message boxes and opened addresses; message boxes answer
// with a scripted result (Ok unless told otherwise), and addresses open
// unless told otherwise. A real box runs a nested message loop until it is
// answered: DuringBox stands for what that loop handles meanwhile.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Shell.h"

namespace vd {

class SimShell final : public Shell {
 public:
  struct TBox {
    std::string text, caption;
    BoxButtons buttons;
    BoxIcon icon;
  };

  void MessageBeep(unsigned type) override;
  BoxResult MessageBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                       BoxIcon icon) override;
  bool OpenAddress(const std::string& address) override;

  int Beeps() const { return beeps_.load(); }
  std::vector<TBox> Boxes() const;
  std::vector<std::string> OpenedAddresses() const;
  void SetBoxAnswer(BoxResult answer) { answer_ = answer; }
  void SetOpenSucceeds(bool succeeds) { openSucceeds_ = succeeds; }
  // Runs inside every following box, before it is answered (main thread).
  std::function<void()> DuringBox;

 private:
  std::atomic<int> beeps_{0};
  std::atomic<BoxResult> answer_{BoxResult::Ok};
  std::atomic<bool> openSucceeds_{true};
  mutable std::mutex mutex_;
  std::vector<TBox> boxes_;
  std::vector<std::string> addresses_;
};

}  // namespace vd
