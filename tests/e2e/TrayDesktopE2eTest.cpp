// The tray on an XEmbed tray host of the distribution, tint2's panel: the
// host embeds a window of the program's own that draws the icon and takes
// the clicks, double clicks included.

#include <fstream>

#include "DesktopFixture.h"

namespace vd {
namespace {

constexpr char kTint2[] = "/usr/bin/tint2";

// A panel at the bottom with a taskbar and a tray, nothing else.
constexpr char kTint2Config[] =
    "panel_items = TS\n"
    "panel_position = bottom center horizontal\n"
    "panel_size = 100% 30\n"
    "taskbar_mode = single_desktop\n"
    "systray_padding = 2 2 4\n"
    "systray_icon_size = 22\n";
// The middle of the icon, drawn at that size.
constexpr TScreenPoint kIconMiddle{11, 11};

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

class XEmbedTray : public DesktopSession {
 protected:
  void SetUp() override {
    DesktopSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!std::filesystem::exists(kTint2)) GTEST_SKIP() << "needs tint2";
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
    DesktopSession::TearDown();
  }

  // The icon once the tray has embedded and shown it; 0 before. Until the
  // user opens something it is the program's only viewable window.
  unsigned long TrayIcon() {
    const std::vector<unsigned long> windows = x11->Viewables(kProgramClass);
    return windows.size() == 1 ? windows[0] : 0;
  }

  std::unique_ptr<TProcess> panel;
};

TEST_F(XEmbedTray, TheIconFollowsTheTabletAndItsMenuEndsTheProgram) {
  StartProgram();
  unsigned long icon = 0;
  ASSERT_TRUE(WaitUntil([&] { return (icon = TrayIcon()) != 0; }));
  EXPECT_TRUE(WaitUntil([&] { return BadgeOf(x11->Pixels(icon)) == TBadge::Red; }));
  StartTablet();
  ASSERT_TRUE(WaitForConnection(1));
  EXPECT_TRUE(WaitUntil([&] { return BadgeOf(x11->Pixels(icon)) == TBadge::Green; }));

  // A double click opens the panel, which the taskbar does not list; again
  // after it was hidden, when the window manager has dropped its states.
  const unsigned long panelWindow = PanelWindow();
  ASSERT_NE(panelWindow, 0u);
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    ClickIn(icon, kIconMiddle, 1, 2);
    ASSERT_TRUE(WaitUntil([&] { return x11->Viewable(panelWindow); }));
    EXPECT_TRUE(HasNoTaskbarEntry(panelWindow));
    ClickIn(panelWindow, kCloseButton);
    ASSERT_TRUE(WaitUntil([&] { return !x11->Viewable(panelWindow); }));
  }

  // A right click opens the menu; its second item, "Stop service",
  // confirmed, ends the program.
  const std::vector<unsigned long> before = x11->Viewables(kProgramClass);
  ClickIn(icon, kIconMiddle, 3);
  ASSERT_TRUE(WaitUntil([&] { return !NewWindows(before).empty(); }));
  input->Key("Down");
  input->Key("Down");
  input->Key("Return");
  ConfirmTheEnd();
}

}  // namespace
}  // namespace vd
