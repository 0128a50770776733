/*
 * Lists hidraw nodes and emulator sockets as one set of interfaces and reports when that set
 * changes. ListInterfaces records each listed path with its entry in listed_, and Open finds only
 * paths from the latest listing. A watcher thread started by the constructor runs Watch, polling
 * the stop eventfd, inotify, the udev monitor and one connection per emulator. After a change it
 * rescans, and NotifyChanged posts a task to the event loop. The handler lives in a shared slot so
 * tasks still queued after the bus is gone stay valid.
 */
#include "backends/linux/LinuxHidBus.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <vector>

#include "backends/linux/EmulatorProtocol.h"
#include "backends/linux/RuntimeFolder.h"
#include "backends/linux/UdevHidraw.h"

namespace vd {

LinuxHidBus::LinuxHidBus(EventLoop& loop, TOptions options) : loop_(loop), hidraw_(options.Hidraw) {
  emulatorFolder_ = options.EmulatorFolder;
  if (emulatorFolder_.empty()) emulatorFolder_ = RuntimeSubfolder(kEmulatorFolderName).value_or("");
  // The udev context and its monitor exist only when hidraw nodes are listed; ListInterfaces and
  // Watch check them for nullptr.
  if (hidraw_) {
    udev_ = udev_new();
    if (udev_ != nullptr) monitor_ = MonitorHidraw(*udev_);
  }
  // Non-blocking, so Watch can drain events until read fails.
  inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (inotify_ >= 0 && !emulatorFolder_.empty())
    inotify_add_watch(inotify_, emulatorFolder_.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM);
  stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // Without the eventfd no watcher runs, since nothing could stop it.
  if (stop_ >= 0) watcher_ = std::thread([this] { Watch(); });
}

LinuxHidBus::~LinuxHidBus() {
  // Cleared first, so notifications already posted to the loop call nothing.
  SetDeviceChangeHandler({});
  if (watcher_.joinable()) {
    const uint64_t one = 1;
    // An eventfd takes an 8-byte counter; the write wakes the watcher's poll.
    [[maybe_unused]] const ssize_t n = write(stop_, &one, sizeof one);
    watcher_.join();
  }
  // Closed only after join, since the watcher polls these descriptors.
  if (stop_ >= 0) close(stop_);
  if (inotify_ >= 0) close(inotify_);
  if (monitor_ != nullptr) udev_monitor_unref(monitor_);
  if (udev_ != nullptr) udev_unref(udev_);
}

void LinuxHidBus::SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) {
  std::lock_guard lock(handler_->Mutex);
  handler_->Handler = std::move(handler);
}

void LinuxHidBus::NotifyChanged() {
  loop_.Post([slot = handler_] {
    std::function<void(uintptr_t)> handler;
    {
      std::lock_guard lock(slot->Mutex);
      // Copied under the lock and called outside it, so a handler may replace itself without
      // deadlock.
      handler = slot->Handler;
    }
    if (handler) handler(7);  // DBT_DEVNODES_CHANGED
  });
}

void LinuxHidBus::Watch() {
  // socket path -> idle connection that ends with the emulator
  std::map<std::string, int> presence;
  const auto rescan = [&] {
    std::set<std::string> present;
    if (!emulatorFolder_.empty()) {
      for (std::string& socket : emu::SocketsIn(emulatorFolder_)) present.insert(std::move(socket));
    }
    for (auto it = presence.begin(); it != presence.end();) {
      if (present.count(it->first) == 0) {
        close(it->second);
        it = presence.erase(it);
      } else {
        ++it;
      }
    }
    for (const std::string& socket : present) {
      if (presence.count(socket) != 0) continue;
      const int fd = emu::Connect(socket, emu::kControl, 0);
      if (fd >= 0) presence[socket] = fd;
    }
  };
  rescan();
  for (;;) {
    // Slot 0 is stop, 1 inotify, 2 the monitor, then one per emulator in map order: with two
    // emulators fds[3] and fds[4] match sockets[0] and sockets[1]. poll ignores negative
    // descriptors, so absent sources never wake it.
    std::vector<pollfd> fds{{stop_, POLLIN, 0}, {inotify_, POLLIN, 0}};
    fds.push_back({monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1, POLLIN, 0});
    std::vector<std::string> sockets;
    for (const auto& [socket, fd] : presence) {
      fds.push_back({fd, POLLIN, 0});
      sockets.push_back(socket);
    }
    const int ready = poll(fds.data(), fds.size(), -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || fds[0].revents != 0) break;
    bool changed = false;
    if (fds[1].revents != 0) {
      char events[4096];
      while (read(inotify_, events, sizeof events) > 0) {
      }
      changed = true;
    }
    if (fds[2].revents != 0) {
      while (udev_device* device = udev_monitor_receive_device(monitor_)) udev_device_unref(device);
      changed = true;
    }
    for (size_t i = 0; i < sockets.size(); ++i) {
      if (fds[3 + i].revents == 0) continue;
      // The emulator never writes on this connection: anything here is its end.
      close(presence[sockets[i]]);
      presence.erase(sockets[i]);
      changed = true;
    }
    if (!changed) continue;
    // One rescan and one notification per wakeup, however many sources fired.
    rescan();
    NotifyChanged();
  }
  for (const auto& [socket, fd] : presence) close(fd);
}

std::vector<THidInterfaceInfo> LinuxHidBus::ListInterfaces() {
  std::map<std::string, TEntry> listed;
  std::vector<THidInterfaceInfo> list;
  if (udev_ != nullptr) {
    for (const THidrawFacts& facts : ListHidrawNodes(*udev_)) {
      for (THidrawInterface& item : InterfacesOfNode(facts)) {
        list.push_back(item.Info);
        // emplace keeps the first entry for a repeated path, so a hidraw node wins over an
        // emulator, though both appear in the returned list.
        listed.emplace(item.Info.Path, std::move(item));
      }
    }
  }
  if (!emulatorFolder_.empty()) {
    for (TEmulatorInterface& item : ListEmulators(emulatorFolder_)) {
      list.push_back(item.Info);
      listed.emplace(item.Info.Path, std::move(item));
    }
  }
  std::lock_guard lock(mutex_);
  listed_ = std::move(listed);
  return list;
}

std::unique_ptr<THidHandle> LinuxHidBus::Open(const std::string& path, Access access) {
  std::optional<TEntry> entry;
  {
    std::lock_guard lock(mutex_);
    const auto it = listed_.find(path);
    if (it != listed_.end()) entry = it->second;
  }
  if (!entry) return nullptr;
  if (const auto* node = std::get_if<THidrawInterface>(&*entry)) return OpenHidraw(*node, access);
  return OpenEmulator(std::get<TEmulatorInterface>(*entry), access);
}

}  // namespace vd
