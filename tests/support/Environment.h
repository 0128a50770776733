#pragma once
// Sets (or removes) an environment variable for one test and restores what
// was there before when the test ends.

#include <cstdlib>
#include <optional>
#include <string>

namespace vd {

class TEnvironment {
 public:
  TEnvironment(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    Put(value);
  }
  ~TEnvironment() { Put(old_); }
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

 private:
  void Put(const std::optional<std::string>& value) {
    value ? setenv(name_.c_str(), value->c_str(), 1) : unsetenv(name_.c_str());
  }

  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace vd
