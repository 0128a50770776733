/*
 * Each instance records the names it took from the shared session set and releases them when
 * destroyed.
 */
#include "backends/sim/SimSingleInstance.h"

namespace vd {

SimSingleInstance::~SimSingleInstance() {
  std::lock_guard lock(session_->mutex);
  for (const auto& name : mine_) session_->held.erase(name);
}

bool SimSingleInstance::Acquire(const std::string& name) {
  std::lock_guard lock(session_->mutex);
  // A name this instance already holds succeeds again; a name another instance holds fails.
  if (!session_->held.insert(name).second) return mine_.count(name) != 0;
  mine_.insert(name);
  return true;
}

}  // namespace vd
