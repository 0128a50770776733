#pragma once
// Named memory shared with other processes (a page-file-backed file mapping
// on Windows, a file in the user's runtime folder elsewhere).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vd {

// One open block. Other processes may write it, shrink it or replace it at
// any time: every access copies bytes in or out and never faults. A block
// found shrunk is grown back to its size, one found replaced is opened (or
// made) again under its name. The block itself lives on while any process
// keeps it open.
class TSharedView {
 public:
  virtual ~TSharedView() = default;
  virtual size_t Size() const = 0;
  // size bytes at offset (offset + size <= Size()) into out; bytes that
  // can't be read are zeros, and the result is false then.
  virtual bool Read(size_t offset, void* out, size_t size) = 0;
  // size bytes of data to offset (offset + size <= Size()); false when they
  // could not be written.
  virtual bool Write(size_t offset, const void* data, size_t size) = 0;
};

class SharedMemory {
 public:
  virtual ~SharedMemory() = default;
  // Creates the block of size bytes, or opens it when it exists; a new block
  // is all zeros. existed tells which (ERROR_ALREADY_EXISTS). Empty on failure.
  virtual std::unique_ptr<TSharedView> Open(const std::string& name, size_t size, bool& existed) = 0;
};

}  // namespace vd
