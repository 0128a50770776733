#pragma once
// Serves one virtual tablet on a Unix socket, in the protocol of
// backends/linux/EmulatorProtocol.h. The socket exists while the tablet is
// plugged in; unplugging closes every connection and removes it. Control
// requests are answered on the server's thread; each input connection has a
// thread that waits for the tablet's reports.

#include <atomic>
#include <cstdio>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "emulator/VirtualTablet.h"
#include "emulator/VirtualTabletMemory.h"

namespace vd {

class TEmulatorServer {
 public:
  // log: where each feature report is written as "<ms> <hex bytes>".
  TEmulatorServer(TVirtualTablet& tablet, TVirtualTabletMemory& memory, Clock& clock, std::string socketPath,
                  std::FILE* log);
  ~TEmulatorServer();
  TEmulatorServer(const TEmulatorServer&) = delete;
  TEmulatorServer& operator=(const TEmulatorServer&) = delete;

  // Binds the socket; false (with a message on stderr) when it can't.
  bool Start();
  // Serves until Stop; any thread, and from a signal handler.
  void Run();
  void Stop();

 private:
  struct TReader {
    std::thread Thread;
    std::atomic<bool> Done{false};
    bool Cancelled = false;  // under the tablet's lock
  };

  bool Listen();
  void CloseAll();
  void Accept();
  // False when the connection ended or broke the protocol.
  bool Serve(int fd, uint8_t interface);
  void ReadFor(int fd, uint8_t interface, uint32_t generation, TReader& reader);
  void ReapReaders(bool all);
  void Wake();

  // The settings memory's calls; payload as in the protocol.
  std::vector<uint8_t> ServeMemory(uint8_t op, const std::vector<uint8_t>& payload);

  TVirtualTablet& tablet_;
  TVirtualTabletMemory& memory_;
  Clock& clock_;
  const uint32_t startTick_;  // log times count from the emulator's start
  const std::string socketPath_;
  std::FILE* log_;
  int wake_[2] = {-1, -1};
  int listen_ = -1;
  uint64_t instance_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<std::pair<int, uint8_t>> controls_;  // connection, its interface
  std::list<TReader> readers_;
};

}  // namespace vd
