/*
 * Starts child processes with posix_spawn, wiring standard input, output and error to pipes, a
 * file or /dev/null and giving them an edited copy of the environment. Reap records the wait
 * status once; Running, WaitExit and Kill all go through it, so status_ stays -1 until the child
 * has been reaped. WaitUntil and WaitForFile bound waits on other processes in real time.
 */
#include "support/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "support/FileLines.h"

extern char** environ;

namespace vd {

namespace {

// The test's environment with the overrides applied, as "NAME=value" strings.
std::vector<std::string> ChildEnvironment(const TProcessOptions& options) {
  // Each inherited entry whose name appears in the overrides is dropped, whether the override sets
  // or removes it; the set values are appended afterwards, so {"HOME", none} removes HOME and
  // {"HOME", "/x"} replaces it.
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool overridden = false;
    for (const auto& [n, v] : options.Environment) overridden = overridden || n == name;
    if (!overridden) env.push_back(entry);
  }
  for (const auto& [name, value] : options.Environment) {
    if (value) env.push_back(name + "=" + *value);
  }
  return env;
}

// The pointers point into strings, so strings must outlive their use in posix_spawn; the trailing
// null ends argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    // The condition is checked before the deadline, so it is tried at least once even with limitMs
    // 0.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool WaitForFile(const std::string& path, int limitMs) {
  const std::filesystem::path p(path);
  // The watch is added before the first exists check, so a file created between the check and the
  // poll still wakes the poll.
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) return false;
  inotify_add_watch(watch, p.parent_path().c_str(), IN_CREATE | IN_MOVED_TO);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  bool found = std::filesystem::exists(p);
  while (!found && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{watch, POLLIN, 0};
    // The 100 ms poll bounds each wait, so the deadline and the file are rechecked even when no
    // event arrives.
    poll(&fd, 1, 100);
    char events[4096];
    // Drains the pending events so the next poll waits for new ones; the non-blocking descriptor
    // ends the loop once empty.
    while (read(watch, events, sizeof events) > 0) {
    }
    found = std::filesystem::exists(p);
  }
  close(watch);
  return found;
}

std::string TProcess::Locate(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  // The test program's own path comes from /proc/self/exe; its folder holds the build's other
  // programs.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / program).string();
}

int TProcess::Run(const std::string& program, std::vector<std::string> args) {
  TProcess process(program, {.Args = std::move(args), .QuietErrors = true});
  if (!process.Started()) return -1;
  // Kill(0) sends nothing and waits without a bound for the end.
  return process.Kill(0);
}

TProcess::TProcess(const std::string& program, TProcessOptions options) : options_(std::move(options)) {
  std::vector<std::string> args{Locate(program)};
  args.insert(args.end(), options_.Args.begin(), options_.Args.end());
  std::vector<std::string> env = ChildEnvironment(options_);
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if (options_.InputPipe) {
    // A child that died must fail the test's next write, not kill the test.
    signal(SIGPIPE, SIG_IGN);
    // On a pipe failure the constructor returns with pid_ still -1, so Started is false.
    if (pipe2(in, O_CLOEXEC) != 0) return;
  }
  if (options_.OutputPipe && pipe2(out, O_CLOEXEC) != 0) return;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options_.InputPipe) {
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (options_.OutputPipe) {
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    const char* target = options_.OutputFile.empty() ? "/dev/null" : options_.OutputFile.c_str();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, target, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  if (options_.QuietErrors) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  std::vector<char*> argv = Pointers(args), envp = Pointers(env);
  // A failed spawn leaves pid_ at -1, which Running, Signal and Reap all treat as no child.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);

  if (options_.InputPipe) {
    // The parent closes the child's ends, so the child sees end of input once CloseInput runs and
    // the output stream ends once the child exits.
    close(in[0]);
    input_ = in[1];
  }
  if (options_.OutputPipe) {
    close(out[1]);
    output_ = fdopen(out[0], "r");
  }
}

TProcess::~TProcess() {
  // A child still running is killed and reaped here, so it never outlives the object.
  if (Running()) Kill(SIGKILL);
  CloseInput();
  if (output_ != nullptr) fclose(output_);
}

void TProcess::Reap(int options) {
  // Only one waitpid may succeed per child; status_ other than -1 marks it as already reaped.
  if (pid_ <= 0 || status_ != -1) return;
  int status = 0;
  // With WNOHANG a child still running returns 0, leaving status_ at -1.
  if (waitpid(pid_, &status, options) == pid_) status_ = status;
}

bool TProcess::Running() {
  Reap(WNOHANG);
  return pid_ > 0 && status_ == -1;
}

void TProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

int TProcess::WaitExit(int limitMs) {
  // The result is ignored: status_ stays -1 when the limit passed first.
  WaitUntil([this] { return !Running(); }, limitMs);
  return status_;
}

int TProcess::Kill(int signal) {
  if (signal != 0) Signal(signal);
  Reap(0);
  return status_;
}

void TProcess::Write(const std::string& text) {
  if (input_ < 0) return;
  // A short or failed write is ignored; with SIGPIPE ignored a dead child makes write fail instead
  // of ending the test.
  [[maybe_unused]] const ssize_t n = write(input_, text.data(), text.size());
}

void TProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

std::vector<std::string> TProcess::OutputLines() const { return ReadFileLines(options_.OutputFile); }

}  // namespace vd
