#include "backends/linux/LinuxLog.h"

#include <unistd.h>

namespace vd {

void LinuxLog::Write(const std::string& line) {
  const std::string text = "videdadozavor: " + line + "\n";
  // A log that cannot be written has nowhere to report it.
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace vd
