#pragma once
// Named shared memory as files in the runtime folder ($XDG_RUNTIME_DIR, or
// the private fallback under /tmp), mode 0600, so every process of the user
// that opens (or maps) the same name sees the same bytes. The file outlives
// the processes, like the block of a process that keeps it mapped; a new
// block is all zeros.

#include <string>

#include "platform/SharedMemory.h"

namespace vd {

class LinuxSharedMemory final : public SharedMemory {
 public:
  // folder: where the blocks live; empty: the runtime folder.
  explicit LinuxSharedMemory(std::string folder = {});

  // existed: the file was there already (with at least size bytes, or it is
  // grown with zeros). Empty when the folder or the file is unavailable, or
  // the name would leave the folder.
  std::unique_ptr<TSharedView> Open(const std::string& name, size_t size, bool& existed) override;

 private:
  std::string folder_;
};

}  // namespace vd
