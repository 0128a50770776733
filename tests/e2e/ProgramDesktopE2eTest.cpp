#include "ProgramFixture.h"

namespace vd {
namespace {

// The program found the tablet and the client registered with it.
class ProgramWithClient : public ProgramE2e {
 protected:
  void SetUp() override {
    ProgramE2e::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    StartTablet();
    StartProgram();
    ASSERT_TRUE(WaitForConnection(1));
    StartClient();
    ASSERT_TRUE(WaitUntil([this] { return ClientWindow() != 0; }));
  }
};

TEST_F(ProgramWithClient, PenStrokesReachTheClientSmoothedAndInOrder) {
  // A press makes the window under the pointer the target.
  TX11Windows x11;
  x11.PointAt(ClientWindow());
  emulator->Send("stroke 1000 1000 300 1200 1100 600 1400 1200 900");
  std::vector<pen::TPenPacket> packets;
  ASSERT_TRUE(WaitUntil([&] {
    packets = ClientPackets();
    return packets.size() >= 4;  // three with the tip down, then the lift
  }));
  std::vector<uint16_t> pressures;
  for (const pen::TPenPacket& p : packets) {
    if ((p.PenStatus & pen::kStatusTip) != 0) pressures.push_back(p.Pressure);
  }
  // 300, then (2 * 300 + 600) / 3, then (2 * 400 + 900) / 3.
  EXPECT_EQ(pressures, (std::vector<uint16_t>{300, 400, 566}));
  EXPECT_EQ(packets[0].X, 1000);
  EXPECT_EQ(packets[0].Y, 1000);
  for (size_t i = 1; i < packets.size(); ++i) {
    EXPECT_GT(packets[i].Sequence, packets[i - 1].Sequence);
    EXPECT_GE(packets[i].Time, packets[i - 1].Time);
  }
}

TEST_F(ProgramWithClient, TheClientsActiveWindowTakesWorkMode2AtTheNextHoveringReport) {
  const size_t before = Commands().size();
  TX11Windows x11;
  x11.SetActive(ClientWindow());
  // The change reaches the program on its own path: hover until it is seen.
  EXPECT_TRUE(WaitUntil([&] {
    emulator->Send("pen 2048 2048 0");
    const std::vector<int> codes = Commands();
    return std::find(codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end(), 2) != codes.end();
  }));
}

TEST_F(ProgramE2e, ASecondStartOpensThePanelAndEnds) {
  StartTablet();
  StartProgram();
  ASSERT_TRUE(WaitForConnection(1));
  TX11Windows x11;
  unsigned long panel = 0;
  ASSERT_TRUE(WaitUntil([&] { return (panel = x11.Find(kPanelClass, kPanelTitle)) != 0; }));
  EXPECT_FALSE(x11.Viewable(panel));
  TProcess second(Program(), {.OutputFile = temp.Path("second.out")});
  EXPECT_EQ(second.WaitExit(), 0);
  EXPECT_TRUE(WaitUntil([&] { return x11.Viewable(panel); }));
  EXPECT_TRUE(program->Running());
}

TEST_F(ProgramE2e, Message1126StoresThePowerOnRotationInTheTablet) {
  StartTablet();
  StartProgram();
  ASSERT_TRUE(WaitForConnection(1));
  TX11Windows x11;
  const unsigned long main = x11.Find(pen::kMainWindowClass, pen::kMainWindowText);
  ASSERT_NE(main, 0u);
  for (const auto& [wParam, stored] : {std::pair{2u, 2}, std::pair{7u, 0}}) {
    SCOPED_TRACE(wParam);
    x11.SendNumbered(main, 1126, wParam, 0);
    EXPECT_TRUE(WaitUntil([&] { return StoredRotation() == stored; }));
  }
}

// One instance per session: the same user's program on a second display is
// an instance of its own, and a second start there hands over to it. Qt's
// own options on the command line change nothing: the program reads none.
TEST_F(ProgramE2e, EachDisplayRunsItsOwnInstanceWhateverTheCommandLine) {
  StartProgram();
  TX11Windows x11;
  ASSERT_TRUE(WaitUntil([&] { return x11.Find(pen::kMainWindowClass, pen::kMainWindowText) != 0; }));
  TXServer otherServer;
  ASSERT_TRUE(otherServer.Started());
  const std::vector<std::string> qtOptions = {"-platform", "none", "-display", ":999"};
  TProcess onOther(Program(), {.Args = qtOptions,
                               .OutputFile = temp.Path("other.out"),
                               .Environment = {{"DISPLAY", otherServer.Name()}}});
  {
    TEnvironment other("DISPLAY", otherServer.Name());
    TX11Windows x11Other;
    EXPECT_TRUE(WaitUntil([&] { return x11Other.Find(pen::kMainWindowClass, pen::kMainWindowText) != 0; }));
    EXPECT_TRUE(WaitUntil([&] { return x11Other.Find(kPanelClass, kPanelTitle) != 0; }));
  }
  EXPECT_TRUE(onOther.Running());
  TProcess second(Program(),
                  {.OutputFile = temp.Path("second.out"), .Environment = {{"DISPLAY", otherServer.Name()}}});
  EXPECT_EQ(second.WaitExit(), 0);
  EXPECT_TRUE(onOther.Running());
  EXPECT_TRUE(program->Running());
  onOther.Kill(SIGTERM);
}

}  // namespace
}  // namespace vd
