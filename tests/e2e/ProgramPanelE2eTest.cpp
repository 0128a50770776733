#include "ProgramFixture.h"
#include "support/XTestInput.h"

namespace vd {
namespace {

// The program with the tablet found and its panel open, used as a person
// uses it: clicks and keys injected through the X server into the panel's
// controls, with no window manager.
class PanelByHand : public ProgramE2e {
 protected:
  void SetUp() override {
    ProgramE2e::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Both talk to the test's own X server, known once the session is set up.
    input = std::make_unique<TXTestInput>();
    x11 = std::make_unique<TX11Windows>();
    if (!input->Usable()) GTEST_SKIP() << "needs XTest";
    WriteRegistry(0);
    StartTablet();
    StartProgram();
    ASSERT_TRUE(WaitForConnection(1));
    OpenPanel();
  }
  // The X connections go before the X server does.
  void TearDown() override {
    input.reset();
    x11.reset();
    ProgramE2e::TearDown();
  }
  void OpenPanel() {
    const unsigned long main = x11->Find(pen::kMainWindowClass, pen::kMainWindowText);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitUntil([&] { return (panel = x11->Find(kPanelClass, kPanelTitle)) != 0; }));
    opened = Commands().size();
    x11->SendNumbered(main, 1124, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return x11->Viewable(panel); }));
    const std::optional<TScreenPoint> at = input->Origin(panel);
    ASSERT_TRUE(at);
    origin = *at;
  }
  // A point of the panel, in the panel's own coordinates.
  TScreenPoint At(int x, int y) const { return {origin.X + x, origin.Y + y}; }
  void ClickClose() { input->Click(At(764 + 19, 3 + 19)); }  // the round button's centre

  // The command reports the tablet received since the panel opened, as bytes
  // after the report id.
  std::vector<std::vector<int>> CommandsSinceOpened() const {
    std::vector<std::vector<int>> commands;
    const std::vector<std::string> lines = emulator->LogLines();
    for (size_t i = opened; i < lines.size(); ++i) {
      std::istringstream words(lines[i]);
      std::string ms, id, byte;
      words >> ms >> id;
      std::vector<int> bytes;
      while (words >> byte) bytes.push_back(std::stoi(byte, nullptr, 16));
      commands.push_back(bytes);
    }
    return commands;
  }
  bool SentSince(const std::vector<int>& prefix) const {
    for (const std::vector<int>& c : CommandsSinceOpened()) {
      if (c.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), c.begin())) return true;
    }
    return false;
  }
  // The self-define key's usage in the settings block of the tablet's memory.
  std::optional<uint8_t> StoredKeyUsage() {
    const auto block = StoredSettingsBlock();
    return block ? std::optional<uint8_t>((*block)[2]) : std::nullopt;
  }

  std::unique_ptr<TXTestInput> input;
  std::unique_ptr<TX11Windows> x11;
  unsigned long panel = 0;
  TScreenPoint origin;
  size_t opened = 0;
};

TEST_F(PanelByHand, NormalMouseModeIsStoredAtTheFirstApplyAndReachesTheTabletWhenThePanelCloses) {
  input->Click(At(18 + 8, 158 + 8));  // "Normal Mouse Mode"
  ASSERT_TRUE(WaitUntil(
      [&] { return ReadRegistry().find("\"OnlyMouseMode\"=dword:00000001") != std::string::npos; }));
  EXPECT_FALSE(SentSince({2}));  // the panel keeps the tablet in mode 1
  ClickClose();
  EXPECT_TRUE(WaitUntil([&] { return !x11->Viewable(panel); }));
  EXPECT_TRUE(WaitUntil([&] { return SentSince({2}); }));
}

TEST_F(PanelByHand, TheTrackBarsLeftEndSendsTheTrimFF01) {
  input->Click(At(516 + 96, 143 + 10));  // the track bar's thumb, in the middle
  input->Key("Home");
  EXPECT_TRUE(WaitUntil([&] {
    for (const std::vector<int>& c : CommandsSinceOpened()) {
      if (c.size() >= 5 && c[0] == 4 && c[3] == 0xFF && c[4] == 0x01) return true;
    }
    return false;
  }));
}

TEST_F(PanelByHand, ATypedLetterIsStoredByTheCloseButtonAndComesBackAtTheNextStart) {
  input->Click(At(479 + 8, 76 + 10));  // the one-letter field
  input->Key("q");
  ClickClose();
  ASSERT_TRUE(WaitUntil([&] { return StoredKeyUsage() == 20; }));
  EXPECT_TRUE(SentSince({4, 20}));

  // The next identification reads the key from the tablet and sends it.
  program->Signal(SIGTERM);
  ASSERT_EQ(program->WaitExit(), 0);
  const size_t ended = emulator->LogLines().size();
  StartProgram();
  ASSERT_TRUE(WaitForConnection(1, ended));
  opened = ended;
  EXPECT_TRUE(SentSince({4, 20}));
}

// "Online" hands the address to the desktop's URL handler, here a stand-in
// for xdg-open that notes what it was given; with no website.txt beside the
// program it is the installed user guide.
TEST_F(PanelByHand, OnlineHandsTheGuideToTheDesktopsUrlHandler) {
  const std::string opened = temp.Path("opened.txt");
  std::filesystem::create_directories(temp.Path("bin"));
  const std::string handler = temp.Path("bin/xdg-open");
  std::ofstream(handler) << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
  std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
  // The program looks for the handler once, at its first use: start it anew
  // with the stand-in first on its PATH.
  program->Signal(SIGTERM);
  ASSERT_EQ(program->WaitExit(), 0);
  const char* path = std::getenv("PATH");
  const size_t ended = emulator->LogLines().size();
  program = std::make_unique<TProcess>(
      Program(),
      TProcessOptions{.OutputFile = temp.Path("program.out"),
                      .Environment = {{"PATH", temp.Path("bin") + ":" + (path != nullptr ? path : "")}}});
  ASSERT_TRUE(WaitForConnection(1, ended));
  OpenPanel();
  input->Click(At(9 + 40, 448 + 18));
  std::string line;
  ASSERT_TRUE(WaitUntil([&] {
    std::ifstream file(opened);
    return static_cast<bool>(std::getline(file, line));
  }));
  EXPECT_TRUE(line.starts_with("file:///")) << line;
  EXPECT_TRUE(line.ends_with("/guide/index.html")) << line;
}

}  // namespace
}  // namespace vd
