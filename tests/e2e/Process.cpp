/*
 * Starts a program of the build as a child through posix_spawn, with standard input from /dev/null
 * and standard output truncated into a file, then tracks its end. Running reaps with a
 * non-blocking waitpid and keeps the wait status, and Signal, WaitExit and the destructor all
 * check it first, so none of them acts on a pid that was already reaped. WaitUntil is the polling
 * loop the tests use for every bounded wait.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/FileLines.h"

extern char** environ;
namespace vd {

bool WaitUntil(const std::function<bool()>& condition, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TProcess::TProcess(const std::string& program, std::vector<std::string> args, std::string output)
    : output_(std::move(output)) {
  // A name with no slash resolves beside the running test executable, found through
  // /proc/self/exe; "pen-client" becomes that folder's pen-client.
  const std::string path =
      program.find('/') != std::string::npos
          ? program
          : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / program).string();
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of all, so all must stay alive and unchanged until posix_spawn
  // returns.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // A failed spawn leaves pid_ at -1, so Running is false and the destructor sends no signal.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

TProcess::~TProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool TProcess::Running() {
  // Once status_ is set the child was reaped, and a second waitpid on that pid could touch an
  // unrelated process.
  if (pid_ <= 0 || status_ != -1) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = status;
    return false;
  }
  return true;
}

void TProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

int TProcess::WaitExit(int limitMs) {
  // On timeout status_ is still -1, which is the value returned.
  WaitUntil([this] { return !Running(); }, limitMs);
  return status_;
}

std::vector<std::string> TProcess::OutputLines() const { return ReadFileLines(output_); }

}  // namespace vd
