#pragma once
// Stands in for udev: the test says which hidraw nodes exist and how far udev
// has set them up, and announces a change as udev's monitor would (its
// descriptor turns readable until the change is taken in). The nodes
// themselves are FIFOs, which read() like a hidraw node: one report per write.

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "backends/linux/HidrawBus.h"
#include "backends/linux/TabletDescriptors.h"

namespace vd {

class TFakeHidrawNodes final : public THidrawNodes {
 public:
  // followChanges: give a change descriptor (the bus then runs its watcher thread).
  explicit TFakeHidrawNodes(bool followChanges)
      : changes_(followChanges ? eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1) {}
  ~TFakeHidrawNodes() override {
    if (changes_ >= 0) close(changes_);
  }

  std::vector<THidrawFacts> List() override {
    std::lock_guard lock(mutex_);
    return nodes_;
  }
  int ChangeDescriptor() override { return changes_; }
  void DrainChanges() override {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = read(changes_, &count, sizeof count);
  }

  void Set(std::vector<THidrawFacts> nodes) {
    std::lock_guard lock(mutex_);
    nodes_ = std::move(nodes);
  }
  void Announce() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(changes_, &one, sizeof one);
  }

 private:
  const int changes_;
  std::mutex mutex_;
  std::vector<THidrawFacts> nodes_;
};

// The tablet's vendor node as udev describes it once set up: USB interface 2
// of HID device number hidNumber, at devNode.
inline THidrawFacts TabletVendorNode(const std::string& devNode, const std::string& hidNumber) {
  THidrawFacts facts;
  facts.DevNode = devNode;
  facts.SysName = "hidraw2";
  facts.HidName = "0003:08F2:6811." + hidNumber;
  facts.Initialised = true;
  facts.Interface = 2;
  facts.VendorID = 0x08F2;
  facts.ProductID = 0x6811;
  facts.VersionNumber = 0x1806;
  facts.Product = "Pen Tablet [R701]";
  facts.ReportDescriptor = kTabletVendorDescriptor;
  return facts;
}

}  // namespace vd
