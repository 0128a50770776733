/*
 * Feeds pen reports through TVidedaDozavorMain::DispatchPenData and checks each stage they pass.
 * The stages are pressure smoothing, limiting and the jittered shown value; the exchange block and
 * the simulated mouse; foreground retargeting with its work-mode commands; and the monitor mapping
 * shared by the link, exchange, mouse and registry. Most tests build the window with Create.
 * Others skip FormCreate or leave ports out, to check that absent workers are passed over. Status
 * 0xC1 is a tip-down report and 0xC0 a hovering one, since 0xF0 with bits 4 and 5 masked is 0xC0.
 */
#include "app/MainFixture.h"

namespace vd {
namespace {

using namespace pen;

using MainPressure = MainFixture;

TEST_F(MainPressure, IsSmoothedLimitedAndShownWithJitter) {
  // One report: the raw pressure sent, the pressure later stages read back, LastPressure
  // afterwards, and the range PressureValue must fall in.
  struct TStep {
    uint16_t raw;
    uint16_t written;
    int32_t last;
    uint32_t shownMin, shownMax;
  };
  struct TCase {
    const char* name;
    std::vector<TStep> steps;
  };
  // Shown values are the written pressure times four plus a jitter of 0 to 2, so 300 shows as 1200
  // to 1202. At 2041 or above the written value is 2048, shown as exactly 8192. Within a stroke
  // LastPressure moves a third of the way to each raw value: 300 then 600 gives 400, 2046 then
  // 2031 gives 2041, and 65535 then 3 gives 43691, kept unclamped. A zero ends the stroke, so the
  // next value is taken unsmoothed.
  const TCase cases[] = {
      {"smoothing", {{300, 300, 300, 1200, 1202}, {600, 400, 400, 1600, 1602}}},
      {"zero restarts the stroke",
       {{900, 900, 900, 3600, 3602}, {0, 0, 0, 0, 0}, {600, 600, 600, 2400, 2402}}},
      {"2040 stays", {{2040, 2040, 2040, 8160, 8162}, {2040, 2040, 2040, 8160, 8162}}},
      {"2041 is full", {{2041, 2048, 2041, 8192, 8192}}},
      {"smoothed past the limit", {{2046, 2048, 2046, 8192, 8192}, {2031, 2048, 2041, 8192, 8192}}},
      {"raw 65535", {{65535, 2048, 65535, 8192, 8192}, {3, 2048, 43691, 8192, 8192}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window per case, so each case starts a new stroke with LastPressure at 0.
    Create();
    for (const TStep& s : c.steps) {
      SCOPED_TRACE(s.raw);
      EXPECT_EQ(DispatchPressure(s.raw), s.written);
      EXPECT_EQ(main->LastPressure, s.last);
      EXPECT_GE(main->PressureValue.load(), s.shownMin);
      EXPECT_LE(main->PressureValue.load(), s.shownMax);
    }
  }
}

TEST_F(MainPressure, TheJitterTakesEachOfItsValues) {
  Create();
  std::set<uint32_t> seen;
  // The 0 before each 300 restarts the stroke, so only the jitter varies; 200 rounds are expected
  // to reach all three values and no others.
  for (int i = 0; i < 200; ++i) {
    DispatchPressure(0);
    DispatchPressure(300);
    seen.insert(main->PressureValue);
  }
  EXPECT_EQ(seen, (std::set<uint32_t>{1200, 1201, 1202}));
}

using MainDispatch = MainFixture;

TEST_F(MainDispatch, TheExchangeGetsTheSmoothedPacketAndTheMouseThePosition) {
  Create();
  Dispatch(0xC1, 2048, 2048, 300);
  Dispatch(0xC1, 2048, 2048, 600);
  // Packet 1 is the second report, carrying the smoothed 400 rather than the raw 600, while X
  // passes through unchanged.
  const TPenPacket p = ReadPacket(sim.Block(), 1);
  EXPECT_EQ(p.Pressure, 400);
  EXPECT_EQ(p.X, 2048);
  EXPECT_EQ(main->SimMouse->X, 65535);  // the middle of a two-monitor desktop
  EXPECT_EQ(main->SimMouse->Y, 32767);
  EXPECT_TRUE(sim.input.Events().empty());  // the simulator only computes
}

TEST_F(MainDispatch, HandwritingKeepsPacketsFromTheExchange) {
  Create();
  main->HandWritingActive = true;
  Dispatch(0xC1, 2048, 2048, 300);
  // A write index of 0 means no packet reached the exchange block, yet the mouse still took the
  // position.
  EXPECT_EQ(sim.BlockU32(kWriteIndexOffset), 0u);
  EXPECT_EQ(main->SimMouse->X, 65535);
}

TEST_F(MainDispatch, OlderSystemsFeedOnlyTheExchange) {
  sim.system.SetMajorVersion(5);
  Create();
  Dispatch(0xC1, 2048, 2048, 300);
  // On major version 5 the packet is written, so the index is 1, but the mouse is not fed and its
  // X stays 0.
  EXPECT_EQ(sim.BlockU32(kWriteIndexOffset), 1u);
  EXPECT_EQ(main->SimMouse->X, 0);
}

TEST_F(MainDispatch, ShortAndKeyReportsAreIgnored) {
  Create();
  // Three reports are dropped before any stage: 6 bytes long, a null buffer of 7, and status 0x80.
  TReport r = PenReport(0xC1, 5, 5, 300);
  main->DispatchPenData(7, r.data(), 6);
  main->DispatchPenData(7, nullptr, 7);
  r[0] = 0x80;
  main->DispatchPenData(7, r.data(), 7);
  EXPECT_EQ(sim.BlockU32(kWriteIndexOffset), 0u);
  EXPECT_EQ(main->LastPressure, 0);
}

TEST_F(MainDispatch, WithoutWorkersOnlyThePressureIsProcessed) {
  // Without FormCreate no worker exists, yet the pressure is still smoothed, and the monitor and
  // display-change handlers are called to show they cope.
  main = std::make_unique<TVidedaDozavorMain>(sim.platform);
  main->ForegroundChanged = true;
  EXPECT_EQ(DispatchPressure(300), 300);
  EXPECT_EQ(DispatchPressure(600), 400);
  Dispatch(0xC0, 5, 5, 0);
  EXPECT_TRUE(main->ForegroundChanged);  // waits for an exchange
  main->DispatchMonitorParam();
  main->WMDisplayChange();
}

TEST_F(MainDispatch, MissingPortsLeaveTheirWorkersOut) {
  // A window always has its loop; any other port may be missing.
  TPlatform desktopOnly{.loop = &sim.loop, .desktop = &sim.desktop};
  // With a loop and a desktop, the monitor list and hook are built but not the mouse or the
  // exchange. With a loop alone, not even the monitor list. Each new window starts a new stroke,
  // which is why 600 comes back unsmoothed.
  main = std::make_unique<TVidedaDozavorMain>(desktopOnly);
  main->FormCreate();
  EXPECT_NE(main->Moniter, nullptr);
  EXPECT_NE(main->Hook, nullptr);
  EXPECT_EQ(main->SimMouse, nullptr);
  EXPECT_EQ(main->MapFile, nullptr);
  EXPECT_EQ(DispatchPressure(300), 300);
  main = std::make_unique<TVidedaDozavorMain>(TPlatform{.loop = &sim.loop});
  main->FormCreate();
  EXPECT_EQ(main->Moniter, nullptr);
  EXPECT_EQ(DispatchPressure(600), 600);
}

class MainForeground : public MainFixture {
 protected:
  // Registers client as a pen client via the exchange's data message, then makes other the
  // foreground quietly so the target starts cleared and the flag unset.
  void SetUp() override {
    MainFixture::SetUp();
    Create();
    main->MapFile->HandleClientMessage(main->MapFile->DataMessage(), client, 100);
    sim.desktop.SetForegroundQuietly(other);
    main->MapFile->UpdateForegroundTarget();
    tablet.ClearFeatureLog();
  }
  // Member initialisers, so both windows exist before SetUp runs.
  WindowHandle client = sim.desktop.CreateWindow(100, {0, 0, 500, 500});
  WindowHandle other = sim.desktop.CreateWindow(200, {500, 0, 500, 500});
};

TEST_F(MainForeground, TheFirstHoveringReportRetargetsAndSetsTheWorkMode) {
  sim.desktop.SetForeground(client);
  ASSERT_TRUE(main->ForegroundChanged);
  Dispatch(0xC1, 100, 100, 300);  // tip down: later
  Dispatch(0xF2, 100, 100, 0);    // a button, with the ignored bits 4 and 5
  EXPECT_TRUE(main->ForegroundChanged);
  EXPECT_TRUE(SentModes().empty());
  Dispatch(0xF0, 100, 100, 0);  // hovering once the ignored bits are masked
  EXPECT_FALSE(main->ForegroundChanged);
  EXPECT_EQ(main->MapFile->TargetWindow(), client);
  sim.desktop.SetForeground(other);
  Dispatch(0xC0, 100, 100, 0);
  EXPECT_EQ(main->MapFile->TargetWindow(), 0u);
  // Retargeting to the client sent mode 2; the switch to other, which is not a client, sent mode
  // 1.
  EXPECT_EQ(SentModes(), (std::vector<uint8_t>{2, 1}));
}

TEST_F(MainForeground, NormalMouseModeSendsNoWorkMode) {
  // OnlyMouseMode 1 still retargets but sends no work-mode command.
  main->MyRegistry->OnlyMouseMode = 1;
  sim.desktop.SetForeground(client);
  Dispatch(0xC0, 100, 100, 0);
  EXPECT_EQ(main->MapFile->TargetWindow(), client);
  EXPECT_TRUE(SentModes().empty());
}

TEST_F(MainForeground, HandwritingOnlyClearsTheFlag) {
  main->HandWritingActive = true;
  sim.desktop.SetForeground(client);
  Dispatch(0xC0, 100, 100, 0);
  EXPECT_FALSE(main->ForegroundChanged);
  EXPECT_EQ(main->MapFile->TargetWindow(), 0u);
  EXPECT_TRUE(SentModes().empty());
}

TEST_F(MainForeground, OnOlderSystemsEveryApplicationIsAPenClient) {
  // On version 5 even the unregistered other is treated as a client and gets mode 2.
  main.reset();
  sim.system.SetMajorVersion(5);
  Create();
  sim.desktop.SetForeground(other);
  Dispatch(0xC0, 100, 100, 0);
  EXPECT_EQ(SentModes(), (std::vector<uint8_t>{2}));
}

using MainMapping = MainFixture;

TEST_F(MainMapping, TheMappingReachesEveryUser) {
  main = std::make_unique<TVidedaDozavorMain>(sim.platform);
  main->FormCreate();
  // With no stored index the link maps the whole desktop and index 0 is stored.
  EXPECT_EQ(main->UsbComm->MapRect(), TMapRect::WholeDesktop());
  EXPECT_EQ(Stored("ScreenMapIndex"), 0u);
  tablet.ClearFeatureLog();
  // Index 2 is the second monitor. DispatchMonitorParam hands it to the link, which re-sends its
  // work mode, and to the exchange, the mouse and the registry.
  main->Moniter->SetMapIndex(2);
  main->DispatchMonitorParam();
  const TMapRect second{0, 2048, 2048, 4096};
  EXPECT_EQ(main->UsbComm->MapRect(), second);
  EXPECT_EQ(SentModes(), (std::vector<uint8_t>{main->UsbComm->WorkMode}));  // re-sent with the rectangle
  EXPECT_EQ(main->MapFile->MapRect(), second);
  EXPECT_EQ(main->MapFile->MapIndex, 2);
  EXPECT_EQ(main->SimMouse->MapIndex, 2);
  EXPECT_EQ(main->SimMouse->PrimaryWidth, 1920);
  EXPECT_EQ(main->SimMouse->PrimaryHeight, 1080);
  EXPECT_EQ(Stored("ScreenMapIndex"), 2u);
  // Packets now land on the second monitor's part of the desktop.
  Dispatch(0xC0, 0, 4095, 0);
  EXPECT_EQ(ReadPacket(sim.Block(), 0).X, 2048);
}

TEST_F(MainMapping, TheStoredIndexIsTakenAtCreation) {
  registry.SetValue(kRoot, kKey, "ScreenMapIndex", 2u);
  Create();
  EXPECT_EQ(main->Moniter->MapIndex, 2);
  EXPECT_EQ(main->MapFile->MapIndex, 2);
  EXPECT_EQ(main->UsbComm->MapRect(), (TMapRect{0, 2048, 2048, 4096}));
}

TEST_F(MainMapping, ADisplayChangeMapsTheWholeDesktopAgain) {
  // Index 3 exists in the three-monitor layout. Once the layout has two monitors, the display
  // change falls back to index 0, the whole desktop, everywhere. The list then holds three
  // entries: the whole desktop and each monitor.
  sim.desktop.SetMonitors(layouts::kThree);
  registry.SetValue(kRoot, kKey, "ScreenMapIndex", 3u);
  Create();
  ASSERT_EQ(main->Moniter->MapIndex, 3);
  sim.desktop.SetMonitors(layouts::kPrimaryLeft);
  main->WMDisplayChange();
  EXPECT_EQ(main->Moniter->MapIndex, 0);
  EXPECT_EQ(Stored("ScreenMapIndex"), 0u);
  EXPECT_EQ(main->SimMouse->MapIndex, 0);
  EXPECT_EQ(main->UsbComm->MapRect(), TMapRect::WholeDesktop());
  EXPECT_EQ(main->Moniter->Items.size(), 3u);
}

}  // namespace
}  // namespace vd
