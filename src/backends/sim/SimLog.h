#pragma once
// Keeps every line written, for tests to read.

#include <mutex>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace vd {

class SimLog final : public Log {
 public:
  void Write(const std::string& line) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace vd
