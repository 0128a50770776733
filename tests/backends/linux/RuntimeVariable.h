/*
 * Keeps the earlier value, or notes that there was none, in old_ before changing the variable. The
 * destructor then either sets it back or unsets it. Copying is deleted so only one object does the
 * restoring.
 */
#pragma once
// Sets or unsets XDG_RUNTIME_DIR for one test, restoring it afterwards.

#include <cstdlib>
#include <optional>
#include <string>

namespace vd {

class TRuntimeVariable {
 public:
  explicit TRuntimeVariable(const char* value) {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old;
    value != nullptr ? setenv("XDG_RUNTIME_DIR", value, 1) : unsetenv("XDG_RUNTIME_DIR");
  }
  ~TRuntimeVariable() { old_ ? setenv("XDG_RUNTIME_DIR", old_->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR"); }
  TRuntimeVariable(const TRuntimeVariable&) = delete;
  TRuntimeVariable& operator=(const TRuntimeVariable&) = delete;

 private:
  std::optional<std::string> old_;
};

}  // namespace vd
