#pragma once
// A tablet-emulator process: started from beside the test program, fed
// script steps on its standard input, its command log read back.

#include <string>
#include <vector>

#include "support/Process.h"

namespace vd {

class TEmulatorProcess {
 public:
  static constexpr char kProgram[] = "tablet-emulator";

  // folder: where the socket goes; log: the command log file.
  TEmulatorProcess(std::string folder, std::string name, std::string log, std::vector<std::string> options);

  bool Running() { return process_.Running(); }
  // One script line ("pen 100 200 300").
  void Send(const std::string& step) { process_.Write(step + "\n"); }
  // Sends signal and reaps the process; its wait status.
  int Kill(int signal) { return process_.Kill(signal); }
  // Reaps the process once it ends by itself (its script ended); its wait status.
  int Wait() { return process_.Kill(0); }
  // The log's lines: "<ms> <hex bytes>".
  std::vector<std::string> LogLines() const;
  // Where the emulator's socket appears once it is plugged in.
  std::string Socket() const { return folder_ + "/" + name_ + ".sock"; }

 private:
  std::string folder_;
  std::string name_;
  std::string log_;
  TProcess process_;
};

}  // namespace vd
