/*
 * Tests the per-display single-instance lock in two ways. Across processes, a forked child takes
 * the lock and holds it until it is killed. Within one process, holders are built for explicit
 * folders and displays. The last test checks how RuntimeFolder chooses between XDG_RUNTIME_DIR and
 * a fallback under /tmp.
 */
#include "backends/linux/LinuxSingleInstance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "backends/linux/RuntimeFolder.h"
#include "support/Environment.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

constexpr const char* kName = "TabletDriver_BriskOtter";

TEST(LinuxSingleInstance, SecondHolderIsRefusedUntilTheFirstIsKilled) {
  TTempFolder temp;
  TEnvironment runtime("XDG_RUNTIME_DIR", temp.Root());
  TEnvironment display("DISPLAY", ":7.0");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    LinuxSingleInstance first;
    const char acquired = first.Acquire(kName) ? 1 : 0;
    [[maybe_unused]] const ssize_t n = write(ready[1], &acquired, 1);
    pause();
    _exit(0);
  }
  char acquired = 0;
  // The read blocks until the child reports, so the parent never tries the lock before the child
  // holds it.
  ASSERT_EQ(read(ready[0], &acquired, 1), 1);
  EXPECT_EQ(acquired, 1);
  struct stat st {};
  // DISPLAY is ":7.0" but the file name carries ":7", so the screen number is dropped from the
  // name.
  ASSERT_EQ(stat(temp.Path(std::string(kName) + "@:7").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  LinuxSingleInstance second;
  EXPECT_FALSE(second.Acquire(kName));
  EXPECT_TRUE(second.Acquire("AnotherLock"));

  // SIGKILL gives the holder no chance to release anything. The acquire below therefore shows that
  // a holder which dies uncleanly does not keep the name taken.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_TRUE(second.Acquire(kName));
  // Held now by this process: another holder in it is refused as well.
  EXPECT_FALSE(LinuxSingleInstance().Acquire(kName));
}

// The same user logged in on two displays runs one instance on each.
TEST(LinuxSingleInstance, OneInstancePerDisplay) {
  TTempFolder temp;
  LinuxSingleInstance first(temp.Root(), ":1");
  ASSERT_TRUE(first.Acquire(kName));
  // Each of these names display 1 on the local machine, whatever the host spelling or screen
  // number, so each is refused.
  for (const char* same : {":1", ":1.0", "unix:1", "localhost:1.1"})
    EXPECT_FALSE(LinuxSingleInstance(temp.Root(), same).Acquire(kName)) << same;
  // ":10" is a different display, not a longer ":1".
  for (const char* other : {":2", ":10", "remote:1", "", "/tmp/launch/org.x:1"})
    EXPECT_TRUE(LinuxSingleInstance(temp.Root(), other).Acquire(kName)) << other;
}

TEST(RuntimeFolder, XdgFolderOrAPrivateFallbackUnderTmp) {
  {
    TEnvironment runtime("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(RuntimeFolder(), "/run/user/4242");
  }
  TEnvironment unset("XDG_RUNTIME_DIR", std::nullopt);
  const std::string fallback = "/tmp/videda-dozavor-" + std::to_string(geteuid());
  ASSERT_EQ(RuntimeFolder(), fallback);
  struct stat st {};
  // lstat does not follow links, so S_ISDIR here proves the fallback is a real directory.
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A fallback others may enter is not ours to trust.
  ASSERT_EQ(chmod(fallback.c_str(), 0755), 0);
  EXPECT_FALSE(RuntimeFolder());
  EXPECT_FALSE(RuntimeSubfolder("tablet-emulators"));
  ASSERT_EQ(chmod(fallback.c_str(), 0700), 0);
  EXPECT_EQ(RuntimeSubfolder("tablet-emulators"), fallback + "/tablet-emulators");
}

}  // namespace
}  // namespace vd
