#pragma once
// Whether another thread of this process sleeps in a system call now: the
// rendezvous for a test that must act only once a thread is blocked (in a
// read, a poll, a lock), read from /proc rather than guessed with a pause.

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/Process.h"

namespace vd {

// The calling thread's id, for another thread to watch.
inline pid_t CurrentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

// True once thread tid sleeps inside a system call (state S or D, and
// /proc says which call), bounded by limitMs.
inline bool WaitUntilBlocked(pid_t tid, int limitMs = 10000) {
  const std::string task = "/proc/self/task/" + std::to_string(tid);
  return WaitUntil(
      [&] {
        std::ifstream stat(task + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size()) return false;
        const char state = line[close + 2];
        std::ifstream call(task + "/syscall");
        std::string first;
        call >> first;
        return (state == 'S' || state == 'D') && !first.empty() && first != "running";
      },
      limitMs);
}

}  // namespace vd
