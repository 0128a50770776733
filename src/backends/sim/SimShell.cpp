/*
 * Logs each call under the mutex and answers from atomic settings.
 */
#include "backends/sim/SimShell.h"

namespace vd {

void SimShell::MessageBeep(unsigned) { ++beeps_; }

Shell::BoxResult SimShell::MessageBox(const std::string& text, const std::string& caption, BoxButtons buttons,
                                      BoxIcon icon) {
  {
    std::lock_guard lock(mutex_);
    boxes_.push_back({text, caption, buttons, icon});
  }
  // The lock is already released, so DuringBox can read Boxes or open another box without
  // deadlock.
  if (DuringBox) DuringBox();
  // Read after DuringBox, so a SetBoxAnswer made inside DuringBox answers this box.
  return answer_.load();
}

bool SimShell::OpenAddress(const std::string& address) {
  std::lock_guard lock(mutex_);
  addresses_.push_back(address);
  return openSucceeds_;
}

std::vector<SimShell::TBox> SimShell::Boxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

std::vector<std::string> SimShell::OpenedAddresses() const {
  std::lock_guard lock(mutex_);
  return addresses_;
}

}  // namespace vd
