// The tray where the panel speaks StatusNotifierItem on the session bus (KDE
// Plasma, GNOME with the AppIndicator extension): the host draws the icon
// from the pictures the item exports, shows the item's exported menu, and
// sends a single activation on a click, never a double click. A stand-in
// host (vd_sni_host) makes the host's calls on a private bus.

#include <unistd.h>

#include "DesktopFixture.h"
#include "support/FileLines.h"

namespace vd {
namespace {

constexpr char kBusDaemon[] = "/usr/bin/dbus-daemon";

class StatusNotifierTray : public DesktopSession {
 protected:
  void SetUp() override {
    DesktopSession::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!std::filesystem::exists(kBusDaemon)) GTEST_SKIP() << "needs dbus-daemon";
    const std::string address = "unix:path=" + temp.Path("bus");
    bus = std::make_unique<TProcess>(
        kBusDaemon,
        TProcessOptions{.Args = {"--session", "--nofork", "--address=" + address}, .QuietErrors = true});
    ASSERT_TRUE(WaitForFile(temp.Path("bus")));
    busAddress = std::make_unique<TEnvironment>("DBUS_SESSION_BUS_ADDRESS", address);
    // The panel is up before the programs of the autostart.
    host = std::make_unique<TProcess>(
        "vd_sni_host", TProcessOptions{.OutputFile = temp.Path("host.out"), .InputPipe = true});
    ASSERT_TRUE(WaitUntil([this] { return !Said("ready").empty(); }));
  }
  void TearDown() override {
    program.reset();
    host.reset();
    bus.reset();
    DesktopSession::TearDown();
  }

  // The host's lines that start with prefix, in order.
  std::vector<std::string> Said(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : ReadFileLines(temp.Path("host.out"))) {
      if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
  }
  // Asks the host until it answers with expected.
  bool Ask(const std::string& command, const std::string& expected) {
    return WaitUntil([&] {
      const size_t before = Said(expected).size();
      host->Write(command + "\n");
      return WaitUntil([&] { return Said(expected).size() > before || !Said("error").empty(); }, 2000) &&
             Said(expected).size() > before;
    });
  }

  std::unique_ptr<TProcess> bus, host;
  std::unique_ptr<TEnvironment> busAddress;
};

TEST_F(StatusNotifierTray, TheItemShowsTheTabletAClickOpensThePanelAndTheMenuEndsTheProgram) {
  StartProgram();
  ASSERT_TRUE(WaitUntil([&] { return !Said("item ").empty(); }));
  EXPECT_TRUE(Ask("icon", "icon red"));
  StartTablet();
  ASSERT_TRUE(WaitForConnection(1));
  EXPECT_TRUE(Ask("icon", "icon green"));

  // One click, the only one such a host sends, opens the panel.
  const unsigned long panelWindow = PanelWindow();
  ASSERT_NE(panelWindow, 0u);
  ASSERT_TRUE(Ask("activate", "activated"));
  ASSERT_TRUE(WaitUntil([&] { return x11->Viewable(panelWindow); }));
  EXPECT_TRUE(HasNoTaskbarEntry(panelWindow));
  ClickIn(panelWindow, kCloseButton);
  ASSERT_TRUE(WaitUntil([&] { return !x11->Viewable(panelWindow); }));

  // The exported menu holds the two entries; "Stop service" ends the program.
  ASSERT_TRUE(Ask("menu", "menu end"));
  std::vector<std::string> entries = Said("menu ");
  entries.pop_back();
  ASSERT_EQ(entries.size(), 2u);
  std::string id, label;
  std::istringstream words(entries[1].substr(5));
  words >> id;
  std::getline(words >> std::ws, label);
  std::erase(label, '_');  // the access key's mark
  EXPECT_EQ(label, "Stop service");
  ASSERT_TRUE(Ask("click " + id, "clicked"));
  ConfirmTheEnd();
}

}  // namespace
}  // namespace vd
