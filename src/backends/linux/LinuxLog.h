#pragma once
// The Log port on Linux: standard error, which the session's journal (or
// ~/.xsession-errors) keeps for a program started by the desktop. Each line
// carries the program's name and goes out in one write, so lines of several
// threads never interleave.

#include "platform/Log.h"

namespace vd {

class LinuxLog final : public Log {
 public:
  void Write(const std::string& line) override;
};

}  // namespace vd
