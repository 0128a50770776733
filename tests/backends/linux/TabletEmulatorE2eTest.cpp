#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/EmulatorProcess.h"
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
  // The process's contract with scripts that start it; what each option and
  // line means is tested on the parsers themselves.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"--help"}, 0},
      {{"--once"}, 0},  // no script: ends at once
      {{"--once", "--script", script("good", "pen 0 4095 2047\nkeys 0x10\nwait 0\n")}, 0},
      {{"--once", "--script", script("quits", "quit\npen 1 1 1\n")}, 0},
      {{"--script", script("unknown", "jump 1\n")}, 2},
      {{"--script", temp.Path("missing")}, 2},
      {{"--firmware", "xyz"}, 2},
  };
  for (Case& c : cases) {
    std::vector<std::string> args = {"--folder", folder};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(ExitCode(TProcess::Run(TEmulatorProcess::kProgram, args)), c.exitCode) << c.args.back();
  }
}

}  // namespace
}  // namespace vd
