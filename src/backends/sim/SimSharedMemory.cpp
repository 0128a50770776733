/*
 * Keeps named blocks as shared byte vectors. A view holds its own share of a block, so it stays
 * usable after Drop removes the name, while a later Open of that name makes a new zeroed block.
 */
#include "backends/sim/SimSharedMemory.h"

#include <cstring>

namespace vd {
namespace {

class TSimView final : public TSharedView {
 public:
  explicit TSimView(std::shared_ptr<std::vector<uint8_t>> bytes) : bytes_(std::move(bytes)) {}
  size_t Size() const override { return bytes_->size(); }
  bool Read(size_t offset, void* out, size_t size) override {
    // The offset is checked first, then the size against the room left, so offset+size is never
    // computed. For example, in an 8-byte block, offset 6 with size 4 fails because 4 > 2. Write
    // checks the same bound.
    if (offset > bytes_->size() || size > bytes_->size() - offset) return false;
    std::memcpy(out, bytes_->data() + offset, size);
    return true;
  }
  bool Write(size_t offset, const void* data, size_t size) override {
    if (offset > bytes_->size() || size > bytes_->size() - offset) return false;
    std::memcpy(bytes_->data() + offset, data, size);
    return true;
  }

 private:
  std::shared_ptr<std::vector<uint8_t>> bytes_;
};

}  // namespace

std::unique_ptr<TSharedView> SimSharedMemory::Open(const std::string& name, size_t size, bool& existed) {
  std::lock_guard lock(mutex_);
  // Reset first, so every failure reports false.
  existed = false;
  if (failOpens_ || size == 0) return nullptr;
  // operator[] inserts an empty pointer for a new name, which is filled below.
  auto& block = blocks_[name];
  if (block) {
    // An existing mapping keeps its size; a view asks for no more than it has.
    if (block->size() < size) return nullptr;
    existed = true;
  } else {
    block = std::make_shared<std::vector<uint8_t>>(size, 0);
  }
  return std::make_unique<TSimView>(block);
}

std::shared_ptr<std::vector<uint8_t>> SimSharedMemory::Block(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = blocks_.find(name);
  return it == blocks_.end() ? nullptr : it->second;
}

void SimSharedMemory::Drop(const std::string& name) {
  std::lock_guard lock(mutex_);
  blocks_.erase(name);
}

}  // namespace vd
