#pragma once
// A child process for the tests: a program of the build (a bare file name is
// looked up beside the test program) or a system program (a path), with its
// standard streams and environment as the test needs them. The destructor
// kills and reaps a child that still runs, so no test leaves one behind.

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vd {

// Polls condition every 20 ms of real time until it holds or limitMs passed.
// For another process's state only; timers of the program under test run on
// the virtual clock.
bool WaitUntil(const std::function<bool()>& condition, int limitMs = 20000);
// Waits until path exists (inotify on its folder), bounded by limitMs.
bool WaitForFile(const std::string& path, int limitMs = 10000);

struct TProcessOptions {
  std::vector<std::string> Args{};
  // Standard output: into this file (created or truncated) unless empty.
  std::string OutputFile{};
  // Standard output into a pipe the test reads through Output() (wins over OutputFile).
  bool OutputPipe = false;
  // Standard input from a pipe the test writes with Write(); else /dev/null.
  bool InputPipe = false;
  // Standard error to /dev/null instead of the test's own.
  bool QuietErrors = false;
  // Variables set (a value) or removed (none) for the child only.
  std::vector<std::pair<std::string, std::optional<std::string>>> Environment{};
};

class TProcess {
 public:
  TProcess(const std::string& program, TProcessOptions options = {});
  ~TProcess();
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  // A bare name: the file beside the running test program; a path: itself.
  static std::string Locate(const std::string& program);
  // Runs program with args to its end, every stream on /dev/null; the wait
  // status, or -1 when it could not start.
  static int Run(const std::string& program, std::vector<std::string> args);

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  bool Running();
  void Signal(int signal);
  // Waits for the end, bounded; the wait status, or -1 when it has not ended.
  int WaitExit(int limitMs = 20000);
  // Sends signal and waits for the end without a bound; the wait status.
  int Kill(int signal);

  // To the input pipe.
  void Write(const std::string& text);
  void CloseInput();
  // The output pipe's read end as a stream (null without one).
  FILE* Output() const { return output_; }
  // The lines written to the output file so far.
  std::vector<std::string> OutputLines() const;

 private:
  void Reap(int options);

  TProcessOptions options_;
  pid_t pid_ = -1;
  int status_ = -1;
  int input_ = -1;
  FILE* output_ = nullptr;
};

}  // namespace vd
