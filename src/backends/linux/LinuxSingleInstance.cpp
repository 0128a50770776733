/*
 * Takes a per-session lock: Acquire opens name@display in the folder and tries a non-blocking
 * exclusive flock, and held_ keeps each descriptor that got its lock open until the destructor
 * closes it. Acquire returns false only when another descriptor already holds the lock; no folder,
 * or a file that cannot be opened, lets the program start.
 */
#include "backends/linux/LinuxSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "backends/linux/RuntimeFolder.h"

namespace vd {

std::string DisplayOfSession(const std::string& display) {
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos || colon + 1 >= display.size()) return display;
  std::string host = display.substr(0, colon);
  if (host == "unix" || host == "localhost") host.clear();
  // Example: for "host:0.1" the colon is at 4 and the dot at 6, so the number is "0"; with no dot,
  // find gives npos, the length overflows and substr takes the rest.
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  return host + ":" + number;
}

LinuxSingleInstance::LinuxSingleInstance(std::string folder, const char* display)
    : folder_(std::move(folder)) {
  if (display == nullptr) display = std::getenv("DISPLAY");
  display_ = DisplayOfSession(display != nullptr ? display : "");
  std::replace(display_.begin(), display_.end(), '/', '_');
}

LinuxSingleInstance::~LinuxSingleInstance() {
  for (const auto& [name, fd] : held_) close(fd);
}

bool LinuxSingleInstance::Acquire(const std::string& name) {
  // A flock taken through a second descriptor of the same file would run into this process's own
  // lock and fail.
  if (held_.count(name) != 0) return true;
  std::string folder = folder_;
  if (folder.empty()) {
    const auto runtime = RuntimeFolder();
    if (!runtime) return true;  // no place for the lock: start anyway
    folder = *runtime;
  }
  const std::string path = folder + "/" + name + (display_.empty() ? "" : "@" + display_);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
  }
  held_[name] = fd;
  return true;
}

}  // namespace vd
