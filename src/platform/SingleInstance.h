#pragma once
// One instance of the program per user session.

#include <string>

namespace vd {

class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  // Takes the named lock for the life of the process. False when another
  // running instance holds it already. A failure of the facility itself counts
  // as being first, so the program still starts.
  virtual bool Acquire(const std::string& name) = 0;
};

}  // namespace vd
