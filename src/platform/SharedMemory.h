#pragma once
// Named memory shared with other processes (a page-file-backed file mapping
// on Windows, a file in the user's runtime folder mapped shared elsewhere).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vd {

// One mapped view. Unmapped when destroyed; the block itself lives on while
// any process keeps it mapped.
class TSharedView {
 public:
  virtual ~TSharedView() = default;
  virtual uint8_t* Data() = 0;
  virtual size_t Size() const = 0;
};

class SharedMemory {
 public:
  virtual ~SharedMemory() = default;
  // Creates the block of size bytes, or opens it when it exists; a new block
  // is all zeros. existed tells which (ERROR_ALREADY_EXISTS). Empty on failure.
  virtual std::unique_ptr<TSharedView> Open(const std::string& name, size_t size, bool& existed) = 0;
};

}  // namespace vd
