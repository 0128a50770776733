// The program on a desktop of the distribution: openbox as the window
// manager and tint2's panel with its XEmbed tray, the tray host that draws
// the icon in a window of the program's own and passes it the clicks.

#include <fstream>

#include "ProgramFixture.h"

namespace vd {
namespace {

constexpr char kOpenbox[] = "/usr/bin/openbox";
constexpr char kTint2[] = "/usr/bin/tint2";
// The WM_CLASS class part of the program's windows that Qt names: the tray
// icon, the menu, the message box.
constexpr char kProgramClass[] = "VidedaDozavor";

// A panel at the bottom with a taskbar and a tray, nothing else.
constexpr char kTint2Config[] =
    "panel_items = TS\n"
    "panel_position = bottom center horizontal\n"
    "panel_size = 100% 30\n"
    "taskbar_mode = single_desktop\n"
    "systray_padding = 2 2 4\n"
    "systray_icon_size = 22\n";

enum class TBadge { None, Green, Red };

// The badge colour the icon shows: the tablet-present picture has a green
// one, the no-tablet picture a red one.
TBadge BadgeOf(const std::vector<uint32_t>& pixels) {
  int green = 0, red = 0;
  for (uint32_t p : pixels) {
    const int r = static_cast<int>(p >> 16), g = static_cast<int>((p >> 8) & 0xFF),
              b = static_cast<int>(p & 0xFF);
    if (g > r + 60 && g > b + 40) ++green;
    if (r > g + 80 && r > b + 80) ++red;
  }
  if (green > 8 && red == 0) return TBadge::Green;
  if (red > 8 && green == 0) return TBadge::Red;
  return TBadge::None;
}

class TrayDesktop : public ProgramE2e {
 protected:
  void SetUp() override {
    ProgramE2e::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!std::filesystem::exists(kOpenbox) || !std::filesystem::exists(kTint2)) {
      GTEST_SKIP() << "needs openbox and tint2";
    }
    x11 = std::make_unique<TX11Windows>();  // on this test's X server
    windowManager = std::make_unique<TProcess>(kOpenbox, TProcessOptions{.QuietErrors = true});
    std::ofstream(temp.Path("tint2rc")) << kTint2Config;
    panel = std::make_unique<TProcess>(kTint2, TProcessOptions{.Args = {"-c", temp.Path("tint2rc")},
                                                               .OutputFile = temp.Path("tint2.out"),
                                                               .QuietErrors = true});
    // The session's panel is up before the programs of the autostart.
    ASSERT_TRUE(WaitUntil([this] { return x11->SelectionOwned("_NET_SYSTEM_TRAY_S0"); }));
  }
  void TearDown() override {
    program.reset();
    panel.reset();
    windowManager.reset();
    x11.reset();  // before its X server goes
    ProgramE2e::TearDown();
  }

  // The icon once the tray has embedded and shown it; 0 before. Until the
  // user opens something it is the program's only viewable window.
  unsigned long TrayIcon() {
    const std::vector<unsigned long> windows = x11->Viewables(kProgramClass);
    return windows.size() == 1 ? windows[0] : 0;
  }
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

  std::unique_ptr<TProcess> windowManager, panel;
  std::unique_ptr<TX11Windows> x11;
};

TEST_F(TrayDesktop, TheIconFollowsTheTabletAndItsMenuEndsTheProgram) {
  StartProgram();
  unsigned long icon = 0;
  ASSERT_TRUE(WaitUntil([&] { return (icon = TrayIcon()) != 0; }));
  EXPECT_TRUE(WaitUntil([&] { return BadgeOf(x11->Pixels(icon)) == TBadge::Red; }));
  StartTablet();
  ASSERT_TRUE(WaitForConnection(1));
  EXPECT_TRUE(WaitUntil([&] { return BadgeOf(x11->Pixels(icon)) == TBadge::Green; }));

  // A double click opens the panel, which the taskbar does not list; again
  // after it was hidden, when the window manager has dropped its states.
  const unsigned long panelWindow = x11->Find(kPanelClass, kPanelTitle);
  ASSERT_NE(panelWindow, 0u);
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    x11->Click(icon, 1, 2);
    ASSERT_TRUE(WaitUntil([&] { return x11->Viewable(panelWindow); }));
    EXPECT_TRUE(HasNoTaskbarEntry(panelWindow));
    x11->Click(panelWindow, 1, 1, 764 + 19, 3 + 19);  // the close button
    ASSERT_TRUE(WaitUntil([&] { return !x11->Viewable(panelWindow); }));
  }

  // A right click opens the menu; its second item, "Stop service",
  // confirmed, ends the program.
  const std::vector<unsigned long> before = x11->Viewables(kProgramClass);
  x11->Click(icon, 3);
  ASSERT_TRUE(WaitUntil([&] { return !NewWindows(before).empty(); }));
  const std::vector<unsigned long> withMenu = x11->Viewables(kProgramClass);
  x11->Key("Down");
  x11->Key("Down");
  x11->Key("Return");
  std::vector<unsigned long> question;
  ASSERT_TRUE(WaitUntil([&] { return !(question = NewWindows(withMenu)).empty(); }));
  EXPECT_TRUE(program->Running());
  x11->Key("Return");
  const int status = program->WaitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace vd
