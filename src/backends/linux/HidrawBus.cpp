/*
 * Lists hidraw nodes as HID interfaces and opens them by path. A watcher thread waits on the node
 * source's change descriptor and reports each change through the handler set on the watcher.
 */
#include "backends/linux/HidrawBus.h"

#include <poll.h>

#include <cerrno>

namespace vd {

HidrawBus::HidrawBus(EventLoop& loop, std::unique_ptr<THidrawNodes> nodes)
    : nodes_(std::move(nodes)), watcher_(loop) {
  // With no source, or no descriptor to follow, no thread starts, so no device change is ever
  // reported.
  if (nodes_ != nullptr && nodes_->ChangeDescriptor() >= 0) watcher_.Start([this](int stop) { Watch(stop); });
}

HidrawBus::~HidrawBus() = default;

void HidrawBus::SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) {
  watcher_.SetHandler(std::move(handler));
}

void HidrawBus::Watch(int stop) {
  for (;;) {
    pollfd fds[2] = {{stop, POLLIN, 0}, {nodes_->ChangeDescriptor(), POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    // A poll error other than EINTR, or any event on the stop descriptor, ends the thread.
    if (ready < 0 || fds[0].revents != 0) return;
    if (fds[1].revents == 0) continue;
    nodes_->DrainChanges();
    watcher_.NotifyChanged();
  }
}

std::vector<THidInterfaceInfo> HidrawBus::ListInterfaces() {
  std::vector<THidrawInterface> interfaces;
  if (nodes_ != nullptr) {
    for (const THidrawFacts& facts : nodes_->List()) {
      // Not set up yet: udev's event for it will come, and a listing then.
      if (!facts.Initialised) continue;
      for (THidrawInterface& item : InterfacesOfNode(facts)) interfaces.push_back(std::move(item));
    }
  }
  return listed_.Keep(std::move(interfaces));
}

std::unique_ptr<THidHandle> HidrawBus::Open(const std::string& path, Access access) {
  // Only paths from the last listing open; any other path gives null.
  const auto node = listed_.Find(path);
  return node ? OpenHidraw(*node, access) : nullptr;
}

}  // namespace vd
