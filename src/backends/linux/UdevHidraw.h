#pragma once
// hidraw nodes as udev and sysfs describe them, followed with udev's monitor.

#include <mutex>
#include <vector>

#include "backends/linux/HidrawBus.h"

struct udev;
struct udev_monitor;

namespace vd {

class UdevHidrawNodes final : public THidrawNodes {
 public:
  // Without udev it lists nothing and follows nothing.
  UdevHidrawNodes();
  ~UdevHidrawNodes() override;
  UdevHidrawNodes(const UdevHidrawNodes&) = delete;
  UdevHidrawNodes& operator=(const UdevHidrawNodes&) = delete;

  // In the order of the nodes' numbers.
  std::vector<THidrawFacts> List() override;
  int ChangeDescriptor() override;
  void DrainChanges() override;

 private:
  std::mutex mutex_;  // libudev's objects are used by one thread at a time
  udev* udev_ = nullptr;
  udev_monitor* monitor_ = nullptr;
  // A udev daemon sets nodes up; without one the kernel's node is all there is.
  bool daemon_ = false;
};

}  // namespace vd
