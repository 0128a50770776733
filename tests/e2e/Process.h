#pragma once
// A program of the build started as a child process for the end-to-end
// tests, its standard output kept in a file.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace vd {

// Polls condition every 20 ms of real time until it holds or limitMs passed.
bool WaitUntil(const std::function<bool()>& condition, int limitMs = 20000);

class TProcess {
 public:
  // program: a path, or a file name beside the test program.
  TProcess(const std::string& program, std::vector<std::string> args, std::string output);
  ~TProcess();  // SIGKILL if still running
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  void Signal(int signal);
  // Waits for the end (bounded); the wait status, or -1 when it did not end.
  int WaitExit(int limitMs = 20000);
  std::vector<std::string> OutputLines() const;

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string output_;
};

}  // namespace vd
