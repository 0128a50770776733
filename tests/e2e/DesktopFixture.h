#pragma once
// The program in a desktop session: openbox as the window manager (it gives
// new windows the focus, so a question can be answered from the keyboard),
// and what the tray tests do there with XTest, as a person does.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "support/XTestInput.h"

namespace vd {

inline constexpr char kOpenbox[] = "/usr/bin/openbox";
// The WM_CLASS class part of the windows that Qt names for the program: the
// tray icon, the menu, the message box.
inline constexpr char kProgramClass[] = "VidedaDozavor";
// Where the panel's close button is pressed, in the panel.
inline constexpr TScreenPoint kCloseButton{764 + 19, 3 + 19};

class DesktopSession : public ProgramE2e {
 protected:
  void SetUp() override {
    ProgramE2e::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!std::filesystem::exists(kOpenbox)) GTEST_SKIP() << "needs openbox";
    // Both on this test's X server, known once the session is set up.
    x11 = std::make_unique<TX11Windows>();
    input = std::make_unique<TXTestInput>();
    if (!input->Usable()) GTEST_SKIP() << "needs XTest";
    windowManager = std::make_unique<TProcess>(kOpenbox, TProcessOptions{.QuietErrors = true});
  }
  void TearDown() override {
    program.reset();
    windowManager.reset();
    input.reset();  // the X connections before their X server goes
    x11.reset();
    ProgramE2e::TearDown();
  }

  unsigned long PanelWindow() { return x11->Find(kPanelClass, kPanelTitle); }
  // Clicks at a point of the window, as a person does.
  void ClickIn(unsigned long window, TScreenPoint at, unsigned button = 1, int count = 1) {
    const std::optional<TScreenPoint> origin = input->Origin(window);
    ASSERT_TRUE(origin);
    input->Click({origin->X + at.X, origin->Y + at.Y}, button, count);
  }
  bool Has(unsigned long window, const char* property, const std::string& atom) {
    const std::vector<std::string> atoms = x11->Atoms(window, property);
    return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
  }
  bool HasNoTaskbarEntry(unsigned long window) {
    return Has(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR");
  }
  // A viewable window of the program with this _NET_WM_WINDOW_TYPE, such as
  // a dialog.
  bool Shows(const std::string& type) {
    const std::vector<unsigned long> windows = x11->Viewables(kProgramClass);
    return std::any_of(windows.begin(), windows.end(),
                       [&](unsigned long w) { return Has(w, "_NET_WM_WINDOW_TYPE", type); });
  }
  // Viewable windows of the program other than those given, and other than
  // a tooltip that may come up meanwhile.
  std::vector<unsigned long> NewWindows(const std::vector<unsigned long>& known) {
    std::vector<unsigned long> windows;
    for (unsigned long w : x11->Viewables(kProgramClass)) {
      if (std::find(known.begin(), known.end(), w) == known.end() &&
          !Has(w, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_TOOLTIP")) {
        windows.push_back(w);
      }
    }
    return windows;
  }
  // After "Stop service" was chosen: the question comes up, Return confirms
  // it, and the program ends cleanly.
  void ConfirmTheEnd() {
    ASSERT_TRUE(WaitUntil([&] { return Shows("_NET_WM_WINDOW_TYPE_DIALOG"); }));
    EXPECT_TRUE(program->Running());
    input->Key("Return");
    const int status = program->WaitExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  std::unique_ptr<TX11Windows> x11;
  std::unique_ptr<TXTestInput> input;
  std::unique_ptr<TProcess> windowManager;
};

}  // namespace vd
