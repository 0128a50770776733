/*
 * Presents the emulator sockets in one folder as a HID bus, listing and opening through
 * ListEmulators and OpenEmulator, and keeping the last listing by path so Open finds its entry.
 * The constructor resolves the folder and sets a non-blocking inotify watch on it before starting
 * the watcher thread. That thread polls the stop eventfd, inotify and one idle control connection
 * per emulator, and on any change rescans and posts a notice. The destructor stops the thread
 * before closing inotify, since Watch reads it.
 */
#include "backends/linux/EmulatorBus.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "backends/linux/EmulatorProtocol.h"
#include "backends/linux/RuntimeFolder.h"

namespace vd {

EmulatorBus::EmulatorBus(EventLoop& loop, std::string folder) : folder_(std::move(folder)), watcher_(loop) {
  // An unresolved runtime folder leaves folder_ empty: no inotify, no thread, and ListInterfaces
  // returns nothing.
  if (folder_.empty()) folder_ = RuntimeSubfolder(kEmulatorFolderName).value_or("");
  if (folder_.empty()) return;
  inotify_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (inotify_ >= 0)
    inotify_add_watch(inotify_, folder_.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM);
  watcher_.Start([this](int stop) { Watch(stop); });
}

EmulatorBus::~EmulatorBus() {
  watcher_.Stop();
  if (inotify_ >= 0) close(inotify_);
}

void EmulatorBus::SetDeviceChangeHandler(std::function<void(uintptr_t code)> handler) {
  watcher_.SetHandler(std::move(handler));
}

void EmulatorBus::Watch(int stop) {
  // socket path -> idle connection that ends with the emulator
  std::map<std::string, int> presence;
  const auto rescan = [&] {
    std::set<std::string> present;
    for (std::string& socket : emu::SocketsIn(folder_)) present.insert(std::move(socket));
    // Closes connections whose socket file has vanished, then connects to new sockets; a failed
    // connect is tried again at the next rescan.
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
    std::vector<pollfd> fds{{stop, POLLIN, 0}, {inotify_, POLLIN, 0}};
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
      // With IN_NONBLOCK the read fails once the queue is empty, so this drains it; only the fact
      // of a change matters, not which file.
      while (read(inotify_, events, sizeof events) > 0) {
      }
      changed = true;
    }
    for (size_t i = 0; i < sockets.size(); ++i) {
      if (fds[2 + i].revents == 0) continue;
      // The emulator never writes on this connection: anything here is its end.
      close(presence[sockets[i]]);
      presence.erase(sockets[i]);
      changed = true;
    }
    if (!changed) continue;
    rescan();
    watcher_.NotifyChanged();
  }
  for (const auto& [socket, fd] : presence) close(fd);
}

std::vector<THidInterfaceInfo> EmulatorBus::ListInterfaces() {
  return listed_.Keep(folder_.empty() ? std::vector<TEmulatorInterface>{} : ListEmulators(folder_));
}

std::unique_ptr<THidHandle> EmulatorBus::Open(const std::string& path, Access access) {
  const auto emulator = listed_.Find(path);
  return emulator ? OpenEmulator(*emulator, access) : nullptr;
}

}  // namespace vd
