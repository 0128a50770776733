#pragma once
// The program in a desktop session: openbox as the window manager (it gives
// new windows the focus, so a question can be answered from the keyboard),
// and what the tray tests do there with XTest, as a person does.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ProgramFixture.h"

namespace vd {

inline constexpr char kOpenbox[] = "/usr/bin/openbox";
// The WM_CLASS class part of the windows that Qt names for the program: the
// tray icon, the menu, the message box.
inline constexpr char kProgramClass[] = "VidedaDozavor";
// Where the panel's close button is pressed, in the panel.
inline constexpr int kCloseButtonX = 764 + 19, kCloseButtonY = 3 + 19;

class DesktopSession : public ProgramE2e {
 protected:
  void SetUp() override {
    ProgramE2e::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!std::filesystem::exists(kOpenbox)) GTEST_SKIP() << "needs openbox";
    x11 = std::make_unique<TX11Windows>();  // on this test's X server
    windowManager = std::make_unique<TProcess>(kOpenbox, TProcessOptions{.QuietErrors = true});
  }
  void TearDown() override {
    program.reset();
    windowManager.reset();
    x11.reset();  // before its X server goes
    ProgramE2e::TearDown();
  }

  unsigned long PanelWindow() { return x11->Find(kPanelClass, kPanelTitle); }
  bool HasNoTaskbarEntry(unsigned long window) {
    const std::vector<std::string> states = x11->States(window);
    return std::find(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR") != states.end();
  }
  // Viewable windows of the program other than those given.
  std::vector<unsigned long> NewWindows(const std::vector<unsigned long>& known) {
    std::vector<unsigned long> windows;
    for (unsigned long w : x11->Viewables(kProgramClass)) {
      if (std::find(known.begin(), known.end(), w) == known.end()) windows.push_back(w);
    }
    return windows;
  }
  // After "Stop service" was chosen with these windows on the screen: the
  // question comes up, Return confirms it, and the program ends cleanly.
  void ConfirmTheEnd(const std::vector<unsigned long>& before) {
    ASSERT_TRUE(WaitUntil([&] { return !NewWindows(before).empty(); }));
    EXPECT_TRUE(program->Running());
    x11->Key("Return");
    const int status = program->WaitExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  std::unique_ptr<TX11Windows> x11;
  std::unique_ptr<TProcess> windowManager;
};

}  // namespace vd
