#pragma once
// Named blocks in this process. A block lives as long as the SimSharedMemory,
// so a second exchange (a restarted service) finds the first one's block,
// unless the test drops it (every process closed it).

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/SharedMemory.h"

namespace vd {

class SimSharedMemory final : public SharedMemory {
 public:
  std::unique_ptr<TSharedView> Open(const std::string& name, size_t size, bool& existed) override;

  // --- Test driving. ---
  // The bytes of a block (a client's view); empty when there is none.
  std::shared_ptr<std::vector<uint8_t>> Block(const std::string& name) const;
  void Drop(const std::string& name);
  // Makes every later Open fail.
  void FailOpens(bool fail) { failOpens_ = fail; }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> blocks_;
  std::atomic<bool> failOpens_{false};
};

}  // namespace vd
