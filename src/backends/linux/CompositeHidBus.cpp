/*
 * ListInterfaces gathers each part's interfaces in order and rebuilds a path-to-part map under the
 * mutex. Open looks the path up in that map, so a path opens only after a listing has named it,
 * and only through the part that listed it first.
 */
#include "backends/linux/CompositeHidBus.h"

namespace vd {

namespace {
constexpr int kPartShift = 56;
constexpr uint64_t kInstanceMask = (uint64_t{1} << kPartShift) - 1;
}  // namespace

CompositeHidBus::CompositeHidBus(std::vector<HidBus*> parts) : parts_(std::move(parts)) {}

CompositeHidBus::~CompositeHidBus() { SetDeviceChangeHandler({}); }

std::vector<THidInterfaceInfo> CompositeHidBus::ListInterfaces() {
  std::vector<THidInterfaceInfo> list;
  std::map<std::string, HidBus*> listedBy;
  for (size_t i = 0; i < parts_.size(); ++i) {
    for (THidInterfaceInfo& info : parts_[i]->ListInterfaces()) {
      // A path listed twice belongs to the first part that lists it.
      if (!listedBy.emplace(info.Path, parts_[i]).second) continue;
      // Example: for the part at index 0 the top byte becomes 1, so instance 5 becomes 5 | 1<<56;
      // any top byte the part set itself is masked off.
      info.DeviceInstance = (info.DeviceInstance & kInstanceMask) | (uint64_t{i + 1} << kPartShift);
      list.push_back(std::move(info));
    }
  }
  std::lock_guard lock(mutex_);
  listedBy_ = std::move(listedBy);
  return list;
}

std::unique_ptr<THidHandle> CompositeHidBus::Open(const std::string& path, Access access) {
  HidBus* part = nullptr;
  {
    std::lock_guard lock(mutex_);
    const auto it = listedBy_.find(path);
    if (it == listedBy_.end()) return nullptr;
    part = it->second;
  }
  return part->Open(path, access);
}

void CompositeHidBus::SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) {
  // The same handler goes to every part; the destructor passes an empty one to clear them all.
  for (HidBus* part : parts_) part->SetDeviceChangeHandler(handler);
}

}  // namespace vd
