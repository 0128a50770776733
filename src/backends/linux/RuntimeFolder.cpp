#include "backends/linux/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vd {

namespace {

// Creates path 0700 when missing; true when it is then a real folder of ours
// that no one else may enter.
bool PrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

}  // namespace

std::optional<std::string> RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && *xdg != '\0') return std::string(xdg);
  const std::string fallback = "/tmp/videda-dozavor-" + std::to_string(geteuid());
  if (!PrivateFolder(fallback)) return std::nullopt;
  return fallback;
}

std::optional<std::string> RuntimeSubfolder(const std::string& name) {
  const auto root = RuntimeFolder();
  if (!root) return std::nullopt;
  const std::string path = *root + "/" + name;
  if (!PrivateFolder(path)) return std::nullopt;
  return path;
}

}  // namespace vd
