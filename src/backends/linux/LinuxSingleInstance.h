#pragma once
// One instance per user: an exclusive flock on a file named after the lock in
// the runtime folder. The kernel drops the lock when the process ends, however
// it ends, so a crashed instance never blocks the next start.

#include <map>
#include <string>

#include "platform/SingleInstance.h"

namespace vd {

class LinuxSingleInstance final : public SingleInstance {
 public:
  // folder: where the lock files live; empty: the runtime folder.
  explicit LinuxSingleInstance(std::string folder = {});
  ~LinuxSingleInstance() override;
  LinuxSingleInstance(const LinuxSingleInstance&) = delete;
  LinuxSingleInstance& operator=(const LinuxSingleInstance&) = delete;

  bool Acquire(const std::string& name) override;

 private:
  std::string folder_;
  std::map<std::string, int> held_;  // lock files held open (close-on-exec) for the life of the process
};

}  // namespace vd
