#pragma once
// A tablet-emulator process for the tests: started from beside the test
// program, fed script steps on its standard input, its command log read back.

#include <sys/types.h>

#include <string>
#include <vector>

namespace vd {

class TEmulatorProcess {
 public:
  // folder: where the socket goes; log: the command log file.
  TEmulatorProcess(std::string folder, std::string name, std::string log, std::vector<std::string> options);
  ~TEmulatorProcess();  // SIGKILL if still running
  TEmulatorProcess(const TEmulatorProcess&) = delete;
  TEmulatorProcess& operator=(const TEmulatorProcess&) = delete;

  bool Running() const { return pid_ > 0; }
  // One script line ("pen 100 200 300").
  void Send(const std::string& step);
  // Sends signal and reaps the process; its wait status.
  int Kill(int signal);
  // Reaps the process once it ends by itself; its wait status.
  int Wait();
  // The log's lines: "<ms> <hex bytes>".
  std::vector<std::string> LogLines() const;

  static std::string Program();
  // Runs the emulator with args to its end (stdin and stderr closed off); its wait status.
  static int Run(const std::vector<std::string>& args);

 private:
  std::string log_;
  pid_t pid_ = -1;
  int input_ = -1;
};

// Waits (real time, bounded by limitMs) until path exists; for a child's socket.
bool WaitForFile(const std::string& path, int limitMs = 10000);

}  // namespace vd
