#include "backends/linux/LinuxSharedMemory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "backends/linux/RuntimeFolder.h"

namespace vd {

namespace {

// Creates the file at path (mode 0600) or opens the one there, trusted only
// as a plain file of ours that no one else may use, at least size bytes long
// (grown with zeros). -1 when there is none to be had.
int OpenBlockFile(const std::string& path, size_t size, bool& created) {
  // Create-or-open without a race between two first processes: O_EXCL tells
  // which one made the file.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  created = fd >= 0;
  if (!created) {
    if (errno != EEXIST) return -1;
    fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
  }
  struct stat st {};
  const bool trusted = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                       ((st.st_mode & 077) == 0 || fchmod(fd, 0600) == 0);
  // The size is settled under a lock so that two openers never both grow or
  // cut it; a block is never made smaller.
  bool sized = false;
  if (trusted) {
    flock(fd, LOCK_EX);
    sized = fstat(fd, &st) == 0 &&
            (static_cast<uint64_t>(st.st_size) >= size || ftruncate(fd, static_cast<off_t>(size)) == 0);
    flock(fd, LOCK_UN);
  }
  if (!sized) {
    close(fd);
    return -1;
  }
  return fd;
}

// The block read and written with pread and pwrite rather than mapped: a
// mapping faults (SIGBUS) on the pages of a file that another process cut
// short, these calls never do.
class TFileView final : public TSharedView {
 public:
  TFileView(std::string path, int fd, size_t size) : path_(std::move(path)), fd_(fd), size_(size) {}
  ~TFileView() override {
    if (fd_ >= 0) close(fd_);
  }

  size_t Size() const override { return size_; }

  bool Read(size_t offset, void* out, size_t size) override {
    auto* bytes = static_cast<uint8_t*>(out);
    std::lock_guard lock(mutex_);
    size_t done = 0;
    if (Within(offset, size) && Usable()) {
      while (done < size) {
        const ssize_t n = pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // cut short since Usable looked
        done += static_cast<size_t>(n);
      }
    }
    std::memset(bytes + done, 0, size - done);
    return done == size;
  }

  bool Write(size_t offset, const void* data, size_t size) override {
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::lock_guard lock(mutex_);
    if (!Within(offset, size) || !Usable()) return false;
    size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  bool Within(size_t offset, size_t size) const { return offset <= size_ && size <= size_ - offset; }

  // With mutex_ held: the file as clients find it by name now. A file cut
  // short is grown back; one removed or replaced under the name (our file
  // has no name left) is opened, or made, again.
  bool Usable() {
    struct stat st {};
    if (fd_ >= 0 && fstat(fd_, &st) == 0 && st.st_nlink > 0) {
      if (static_cast<uint64_t>(st.st_size) >= size_) return true;
      return ftruncate(fd_, static_cast<off_t>(size_)) == 0;
    }
    if (fd_ >= 0) close(fd_);
    bool created = false;
    fd_ = OpenBlockFile(path_, size_, created);
    return fd_ >= 0;
  }

  const std::string path_;
  std::mutex mutex_;
  int fd_;
  const size_t size_;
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
  bool created = false;
  const int fd = OpenBlockFile(path, size, created);
  if (fd < 0) return nullptr;
  existed = !created;
  return std::make_unique<TFileView>(path, fd, size);
}

}  // namespace vd
