#include "backends/linux/LinuxSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "backends/linux/RuntimeFolder.h"

namespace vd {

LinuxSingleInstance::LinuxSingleInstance(std::string folder) : folder_(std::move(folder)) {}

LinuxSingleInstance::~LinuxSingleInstance() {
  for (const auto& [name, fd] : held_) close(fd);
}

bool LinuxSingleInstance::Acquire(const std::string& name) {
  if (held_.count(name) != 0) return true;
  std::string folder = folder_;
  if (folder.empty()) {
    const auto runtime = RuntimeFolder();
    if (!runtime) return true;  // no place for the lock: start anyway
    folder = *runtime;
  }
  const std::string path = folder + "/" + name;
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
