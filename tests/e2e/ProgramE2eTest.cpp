/*
 * Runs the program against the emulated tablet and checks how it connects and ends. The first test
 * ends it once by SIGTERM and once by a close request to its panel, then checks the exit code, the
 * registry value and command 4. The second unplugs and replugs the tablet and expects a new
 * connection.
 */
#include "ProgramFixture.h"

namespace vd {
namespace {

TEST_F(ProgramE2e, FindsTheTabletAndEachEndWritesTheSettingsAndEndsTheProcess) {
  enum class TEnd { SessionEnd, WindowClose };
  struct TCase {
    const char* name;
    uint32_t onlyMouseMode;
    int mode;
    TEnd end;
  };
  const TCase cases[] = {
      {"session end", 0, 1, TEnd::SessionEnd},
      {"window close, normal mouse mode", 1, 2, TEnd::WindowClose},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRegistry(c.onlyMouseMode);
    StartTablet();
    StartProgram();
    // The count returned covers commands up to the work-mode command, so the later search for 4
    // skips the connection's own commands.
    const std::optional<size_t> connected = WaitForConnection(c.mode);
    ASSERT_TRUE(connected);
    // Another value in the file: only the end's write puts the program's back.
    WriteRegistry(1 - c.onlyMouseMode);
    if (c.end == TEnd::SessionEnd) {
      program->Signal(SIGTERM);
    } else {
      TX11Windows x11;
      unsigned long panel = 0;
      ASSERT_TRUE(WaitUntil([&] { return (panel = x11.Find(kPanelClass, kPanelTitle)) != 0; }));
      x11.RequestClose(panel);
    }
    const int status = program->WaitExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // One hex digit suffices because onlyMouseMode is only 0 or 1.
    EXPECT_NE(ReadRegistry().find("\"OnlyMouseMode\"=dword:0000000" + std::to_string(c.onlyMouseMode)),
              std::string::npos);
    // The unsaved settings went back to the tablet before it was released.
    const std::vector<int> codes = Commands();
    EXPECT_NE(std::find(codes.begin() + static_cast<std::ptrdiff_t>(*connected), codes.end(), 4),
              codes.end());
    // Ends this case's tablet so the next case starts with a fresh one.
    emulator.reset();
  }
}

TEST_F(ProgramE2e, UnpluggingAndReplugingTheTabletConnectsItAgain) {
  StartTablet();
  StartProgram();
  const std::optional<size_t> first = WaitForConnection(1);
  ASSERT_TRUE(first);
  emulator->Send("unplug");
  emulator->Send("wait 500");
  emulator->Send("replug");
  // Searching after *first means only a new 5 followed by mode 1 counts.
  EXPECT_TRUE(WaitForConnection(1, *first));
  program->Signal(SIGTERM);
  EXPECT_EQ(program->WaitExit(), 0);
}

}  // namespace
}  // namespace vd
