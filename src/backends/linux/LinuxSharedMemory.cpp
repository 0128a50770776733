#include "backends/linux/LinuxSharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "backends/linux/RuntimeFolder.h"

namespace vd {

namespace {

class TMappedView final : public TSharedView {
 public:
  TMappedView(void* data, size_t size) : data_(static_cast<uint8_t*>(data)), size_(size) {}
  ~TMappedView() override { munmap(data_, size_); }
  uint8_t* Data() override { return data_; }
  size_t Size() const override { return size_; }

 private:
  uint8_t* const data_;
  const size_t size_;
};

// Closes the descriptor however Open leaves.
struct TFd {
  int fd;
  ~TFd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

LinuxSharedMemory::LinuxSharedMemory(std::string folder) : folder_(std::move(folder)) {}

std::unique_ptr<TSharedView> LinuxSharedMemory::Open(const std::string& name, size_t size, bool& existed) {
  existed = false;
  if (size == 0 || name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return nullptr;
  std::string folder = folder_;
  if (folder.empty()) folder = RuntimeFolder().value_or("");
  if (folder.empty()) return nullptr;
  const std::string path = folder + "/" + name;

  // Create-or-open without a race between two first processes: O_EXCL tells
  // which one made the file.
  TFd file{open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
  bool created = file.fd >= 0;
  if (!created) {
    if (errno != EEXIST) return nullptr;
    file.fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (file.fd < 0) return nullptr;
  }
  struct stat st {};
  // Only a plain file of ours, closed to others, is trusted with the block.
  if (fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return nullptr;
  if ((st.st_mode & 077) != 0 && fchmod(file.fd, 0600) != 0) return nullptr;
  // The size is settled under a lock so that two openers never both grow or
  // cut it; a block is never made smaller.
  flock(file.fd, LOCK_EX);
  if (fstat(file.fd, &st) == 0 && static_cast<uint64_t>(st.st_size) < size) {
    if (ftruncate(file.fd, static_cast<off_t>(size)) != 0) {
      flock(file.fd, LOCK_UN);
      return nullptr;
    }
  }
  flock(file.fd, LOCK_UN);
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.fd, 0);
  if (data == MAP_FAILED) return nullptr;
  existed = !created;
  return std::make_unique<TMappedView>(data, size);
}

}  // namespace vd
