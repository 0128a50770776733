#pragma once
// Where the program notes a failure it does not show the user: a registry
// error after the one box of the run, a web address the desktop would not
// open. One line per call, UTF-8, no line break. Any thread.

#include <string>

namespace vd {

class Log {
 public:
  virtual ~Log() = default;
  virtual void Write(const std::string& line) = 0;
};

}  // namespace vd
