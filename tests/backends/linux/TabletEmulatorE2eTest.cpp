#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "EmulatorProcess.h"
#include "support/TempFolder.h"

namespace vd {
namespace {

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TEST(TabletEmulator, CommandLineAndScriptsAreCheckedBeforeItServes) {
  TTempFolder temp;
  const std::string folder = temp.Path("sockets");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  const auto script = [&](const std::string& name, const std::string& text) {
    std::ofstream(temp.Path(name)) << text;
    return temp.Path(name);
  };
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"--help"}, 0},
      {{"--once"}, 0},  // no script: ends at once
      {{"--once", "--script",
        script("good", "# a comment\n\npen 0 4095 2047\nkeys 0x10\npress 31\nwait 0\n")},
       0},
      {{"--once", "--script", script("quits", "quit\npen 1 1 1\n")}, 0},
      {{"--script", script("unknown", "jump 1\n")}, 2},
      {{"--script", script("range", "pen 4096 0 0\n")}, 2},
      {{"--script", script("pressure", "stroke 1 1 2048\n")}, 2},
      {{"--script", script("count", "stroke 1 1\n")}, 2},
      {{"--script", script("key", "press 32\n")}, 2},
      {{"--script", script("negative", "wait -1\n")}, 2},
      {{"--script", temp.Path("missing")}, 2},
      {{"--firmware", "12345"}, 2},
      {{"--firmware", "xyz"}, 2},
      {{"--name", "a/b"}, 2},
      {{"--name", "a#b"}, 2},
      {{"--product", std::string(127, 'x')}, 2},
      {{"--bogus"}, 2},
      {{"--log"}, 2},
  };
  for (Case& c : cases) {
    std::vector<std::string> args = {"--folder", folder};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const std::string& a : c.args) shown += a.substr(0, 40) + " ";
    EXPECT_EQ(ExitCode(TEmulatorProcess::Run(args)), c.exitCode) << shown;
  }
}

}  // namespace
}  // namespace vd
