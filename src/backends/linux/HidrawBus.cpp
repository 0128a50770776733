#include "backends/linux/HidrawBus.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace vd {

HidrawBus::HidrawBus(EventLoop& loop, std::unique_ptr<THidrawNodes> nodes)
    : nodes_(std::move(nodes)), notifier_(loop) {
  if (nodes_ == nullptr || nodes_->ChangeDescriptor() < 0) return;
  stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stop_ >= 0) watcher_ = std::thread([this] { Watch(); });
}

HidrawBus::~HidrawBus() {
  SetDeviceChangeHandler({});
  if (watcher_.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(stop_, &one, sizeof one);
    watcher_.join();
  }
  if (stop_ >= 0) close(stop_);
}

void HidrawBus::SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) {
  notifier_.SetHandler(std::move(handler));
}

void HidrawBus::Watch() {
  for (;;) {
    pollfd fds[2] = {{stop_, POLLIN, 0}, {nodes_->ChangeDescriptor(), POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[0].revents != 0) return;
    if (fds[1].revents == 0) continue;
    nodes_->DrainChanges();
    notifier_.NotifyChanged();
  }
}

std::vector<THidInterfaceInfo> HidrawBus::ListInterfaces() {
  std::map<std::string, THidrawInterface> listed;
  std::vector<THidInterfaceInfo> list;
  if (nodes_ != nullptr) {
    for (const THidrawFacts& facts : nodes_->List()) {
      // Not set up yet: udev's event for it will come, and a listing then.
      if (!facts.Initialised) continue;
      for (THidrawInterface& item : InterfacesOfNode(facts)) {
        list.push_back(item.Info);
        listed.emplace(item.Info.Path, std::move(item));
      }
    }
  }
  std::lock_guard lock(mutex_);
  listed_ = std::move(listed);
  return list;
}

std::unique_ptr<THidHandle> HidrawBus::Open(const std::string& path, Access access) {
  THidrawInterface node;
  {
    std::lock_guard lock(mutex_);
    const auto it = listed_.find(path);
    if (it == listed_.end()) return nullptr;
    node = it->second;
  }
  return OpenHidraw(node, access);
}

}  // namespace vd
