#pragma once
// One instance per session: an exclusive flock on a file in the runtime
// folder named after the lock and the X display the session runs on, so the
// same user on two displays runs two instances. The kernel drops the lock
// when the process ends, however it ends, so a crashed instance never blocks
// the next start.

#include <map>
#include <string>

#include "platform/SingleInstance.h"

namespace vd {

// The display of a $DISPLAY value, one name for its spellings: ":1", ":1.0",
// "unix:1" and "localhost:1" are all ":1"; "host:0.1" is "host:0"; a value
// without a display number is itself, and "" stays "".
std::string DisplayOfSession(const std::string& display);

class LinuxSingleInstance final : public SingleInstance {
 public:
  // folder: where the lock files live; empty: the runtime folder. display:
  // the session's X display; null: $DISPLAY.
  explicit LinuxSingleInstance(std::string folder = {}, const char* display = nullptr);
  ~LinuxSingleInstance() override;
  LinuxSingleInstance(const LinuxSingleInstance&) = delete;
  LinuxSingleInstance& operator=(const LinuxSingleInstance&) = delete;

  // The lock file is name@display ('/' in a display name becomes '_'), or
  // name alone without a display.
  bool Acquire(const std::string& name) override;

 private:
  std::string folder_;
  std::string display_;
  std::map<std::string, int> held_;  // lock files held open (close-on-exec) for the life of the process
};

}  // namespace vd
