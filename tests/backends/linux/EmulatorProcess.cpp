/*
 * Runs the tablet-emulator program that sits beside the test executable. Run executes it to its
 * end with all three standard streams on /dev/null and returns the wait status. The constructor
 * starts a long-lived emulator that reads script steps from a pipe on its standard input, which
 * Send writes to. Kill and Wait reap it once, and the destructor kills it if it is still running.
 * WaitForFile waits with inotify for a file, such as the emulator's socket, to appear.
 */
#include "EmulatorProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "support/FileLines.h"

extern char** environ;

namespace vd {

std::string TEmulatorProcess::Program() {
  // /proc/self/exe links to the running test binary, so the emulator is looked for in that
  // binary's folder.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tablet-emulator").string();
}

int TEmulatorProcess::Run(const std::vector<std::string>& args) {
  std::vector<std::string> all = {Program()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `all`, which must stay alive until posix_spawn returns.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Returns -1 when the spawn fails, otherwise the waitpid status of the finished child.
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEmulatorProcess::TEmulatorProcess(std::string folder, std::string name, std::string log,
                                   std::vector<std::string> options)
    : log_(std::move(log)) {
  std::vector<std::string> args = {Program(), "--folder", folder,     "--name", name,
                                   "--log",   log_,       "--script", "-"};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  // O_CLOEXEC keeps both pipe ends out of the child after exec, apart from the dup2 copy on its
  // stdin. The child therefore gets end-of-file only when input_ is closed here. If pipe2 fails,
  // pid_ and input_ stay -1 and Running() is false.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // Only the child holds the read end from here on.
  close(pipeFds[0]);
  input_ = pipeFds[1];
}

TEmulatorProcess::~TEmulatorProcess() {
  if (pid_ > 0) Kill(SIGKILL);
  if (input_ >= 0) close(input_);
}

void TEmulatorProcess::Send(const std::string& step) {
  const std::string line = step + "\n";
  // The write result is ignored; a short or failed write is not retried.
  [[maybe_unused]] const ssize_t n = write(input_, line.data(), line.size());
}

int TEmulatorProcess::Kill(int signal) {
  // A pid_ of zero or less means the process never started or was already reaped, which gives -1.
  if (pid_ <= 0) return -1;
  kill(pid_, signal);
  return Wait();
}

int TEmulatorProcess::Wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  // Clearing pid_ makes reaping happen only once, so the destructor does not signal a pid that was
  // already reaped.
  pid_ = -1;
  return status;
}

std::vector<std::string> TEmulatorProcess::LogLines() const { return ReadFileLines(log_); }

// Watches the parent folder for files created or moved in. The 100 ms poll timeout rechecks the
// path even when no event arrives, and pending events are read away without blocking.
bool WaitForFile(const std::string& path, int limitMs) {
  const std::filesystem::path p(path);
  const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0) return false;
  inotify_add_watch(watch, p.parent_path().c_str(), IN_CREATE | IN_MOVED_TO);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  // Checked after the watch is added, so a file created before the watch existed is not missed.
  bool found = std::filesystem::exists(p);
  while (!found && std::chrono::steady_clock::now() < deadline) {
    pollfd fd{watch, POLLIN, 0};
    poll(&fd, 1, 100);
    char events[4096];
    while (read(watch, events, sizeof events) > 0) {
    }
    found = std::filesystem::exists(p);
  }
  close(watch);
  return found;
}

}  // namespace vd
