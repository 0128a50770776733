#pragma once
// One HID bus made of several: the interfaces of each part in turn, opened by
// the part that listed them, and the device changes of all. The program's
// bus on Linux is the hidraw nodes followed by the tablet emulators, so that
// neither part knows the other.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/HidBus.h"

namespace vd {

class CompositeHidBus final : public HidBus {
 public:
  // parts: at most 255, each outliving this bus.
  explicit CompositeHidBus(std::vector<HidBus*> parts);
  ~CompositeHidBus() override;
  CompositeHidBus(const CompositeHidBus&) = delete;
  CompositeHidBus& operator=(const CompositeHidBus&) = delete;

  // Each part's device instances carry the part's number in their top byte,
  // so interfaces of two parts never count as the same.
  std::vector<THidInterfaceInfo> ListInterfaces() override;
  std::unique_ptr<THidHandle> Open(const std::string& path, Access access) override;
  void SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) override;

 private:
  const std::vector<HidBus*> parts_;
  std::mutex mutex_;
  std::map<std::string, HidBus*> listedBy_;  // path -> the part that listed it last
};

}  // namespace vd
