/*
 * Checks TSimMouse. ToAbsolute turns a report's position into absolute input coordinates in which
 * 65535 spans the primary monitor. ButtonEventFlags turns changes in the three low status bits
 * into button flags. ProcessPenData combines both into one input event per report, skips a report
 * with a zero coordinate or nothing to map onto, and still records that report's status.
 */
#include <gtest/gtest.h>

#include "pen/SimMouse.h"
#include "support/SimPlatform.h"

namespace vd {
namespace {

constexpr uint32_t kMove = InputFlags::Absolute | InputFlags::Move;

struct TAbsCase {
  const char* name;
  TLayout layout;
  int32_t mapIndex;
  int32_t x, y, absX, absY;
};

TEST(SimMouse, ToAbsoluteScalesToThePrimaryMonitor) {
  // With one monitor the result is x × 65535 / 4096, truncated, as in 4095 × 65535 / 4096 = 65519.
  // With several monitors the position goes through a pixel first: the far right of the 3840-wide
  // desktop is pixel 3839, and 3839 × 65535 / 1920 = 131035.
  const TAbsCase cases[] = {
      {"one monitor", layouts::kOne, 0, 2048, 4095, 32767, 65519},
      // The index and primary size play no part with one monitor.
      {"one monitor, stale index", layouts::kOne, 2, 4096, 0, 65535, 0},
      // A report may carry any 16-bit position: the product needs 64 bits.
      {"one monitor, the largest position a report holds", layouts::kOne, 0, 65535, 65535, 1048544, 1048544},
      {"second monitor's left edge", layouts::kPrimaryLeft, 2, 0, 2048, 65535, 32767},
      {"whole desktop, middle", layouts::kPrimaryLeft, 0, 2048, 2048, 65535, 32767},
      {"whole desktop, far right", layouts::kPrimaryLeft, 0, 4095, 1, 131035, 0},
      // Pixel -960, 512 on a monitor left of the primary: negative X, truncated toward zero.
      {"monitor left of the primary", layouts::kSmallLeft, 2, 1024, 2048, -32767, 31068},
      {"whole desktop, primary right", layouts::kPrimaryRight, 0, 1024, 2048, -32767, 32767},
  };
  for (const TAbsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSimPlatform sim;
    sim.desktop.SetMonitors(c.layout);
    TSimMouse mouse(sim.desktop, sim.input);
    mouse.MapIndex = c.mapIndex;
    mouse.PrimaryWidth = 1920;
    mouse.PrimaryHeight = 1080;
    int32_t x = c.x, y = c.y;
    ASSERT_TRUE(mouse.ToAbsolute(x, y));
    EXPECT_EQ(x, c.absX);
    EXPECT_EQ(y, c.absY);
  }
}

TEST(SimMouse, ButtonEdgesBecomeMouseFlags) {
  struct TCase {
    uint8_t now, before;
    uint32_t flags;
  };
  // Bit 0 gives 0x0002 on press and 0x0004 on release, bit 1 gives 0x0008 and 0x0010, and bit 2
  // gives 0x0020 and 0x0040. Several edges combine, so going from 0x07 to 0xC0 releases all three
  // for 0x0054.
  const TCase cases[] = {
      {0xC1, 0xC0, 0x0002}, {0xC0, 0xC1, 0x0004}, {0xC2, 0xC0, 0x0008}, {0xC0, 0xC2, 0x0010},
      {0xC4, 0xC0, 0x0020}, {0xC0, 0xC4, 0x0040}, {0xC1, 0xC2, 0x0012}, {0xC7, 0xC7, 0},
      {0xC0, 0x07, 0x0054}, {0xF1, 0xC0, 0x0002},  // bits 4..7 are not buttons
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TSimMouse::ButtonEventFlags(c.now, c.before), c.flags)
        << std::hex << int{c.now} << " " << int{c.before};
  }
}

class SimMouseReports : public ::testing::Test {
 protected:
  // Two monitors with the primary on the left, and the primary size that ToAbsolute scales by.
  void SetUp() override {
    sim.desktop.SetMonitors(layouts::kPrimaryLeft);
    mouse.PrimaryWidth = 1920;
    mouse.PrimaryHeight = 1080;
  }
  void Send(uint8_t status, uint16_t x, uint16_t y) {
    const TReport r = PenReport(status, x, y);
    mouse.ProcessPenData(r.data());
  }
  std::vector<uint32_t> Flags() {
    std::vector<uint32_t> flags;
    for (const TInputEvent& e : sim.input.Events()) flags.push_back(e.flags);
    return flags;
  }
  TSimPlatform sim;
  TSimMouse mouse{sim.desktop, sim.input};
};

TEST_F(SimMouseReports, OneEventCarriesTheMoveAndEveryEdge) {
  Send(0xC2, 1024, 1024);
  Send(0xC1, 2048, 2048);  // tip down and first barrel button up together
  // The first report presses bit 1 from the starting state; the second event, 0x8013, adds to the
  // move flags the 0x0012 of pressing bit 0 and releasing bit 1.
  EXPECT_EQ(Flags(), (std::vector<uint32_t>{kMove | 0x0008, 0x8013}));
  const TInputEvent last = sim.input.Events().back();
  // Index 0 maps 2048 of the two-monitor desktop onto the primary's right edge, 65535, and 2048
  // onto the vertical middle, 32767; X and Y keep these last values.
  EXPECT_EQ(last.dx, 65535);
  EXPECT_EQ(last.dy, 32767);
  EXPECT_EQ(mouse.X, 65535);
  EXPECT_EQ(mouse.Y, 32767);
}

TEST_F(SimMouseReports, AReportWithoutPositionLosesItsButtonEdge) {
  Send(0xC0, 1000, 1000);
  const int32_t x = mouse.X, y = mouse.Y;
  // A zero coordinate means no position: these reports send nothing but still record 0xC1 as the
  // last status, so the final report finds no press edge and sends only its move.
  Send(0xC1, 0, 1000);
  Send(0xC1, 1000, 0);
  EXPECT_EQ(mouse.X, x);
  EXPECT_EQ(mouse.Y, y);
  Send(0xC1, 1000, 1000);
  EXPECT_EQ(Flags(), (std::vector<uint32_t>{kMove, kMove}));
}

TEST_F(SimMouseReports, SwitchedOffItOnlyComputes) {
  mouse.SimEnabled = false;
  Send(0xC1, 2048, 2048);
  // Switched off, the mouse still computes X and Y but sends no input.
  EXPECT_EQ(mouse.X, 65535);
  EXPECT_EQ(mouse.Y, 32767);
  EXPECT_TRUE(sim.input.Events().empty());
}

TEST_F(SimMouseReports, NothingToMapOntoSkipsTheReport) {
  // Before the first mapping is distributed the primary size is 0.
  mouse.PrimaryWidth = 0;
  Send(0xC1, 2048, 2048);
  mouse.PrimaryWidth = 1920;
  mouse.MapIndex = 3;  // a monitor that is gone
  // Index 3 names neither of the two monitors; like a zero primary width, it skips the report
  // while still recording its status.
  Send(0xC0, 2048, 2048);
  EXPECT_EQ(mouse.X, 0);
  EXPECT_EQ(mouse.Y, 0);
  EXPECT_TRUE(sim.input.Events().empty());
  EXPECT_EQ(mouse.LastStatus, 0xC0);
}

}  // namespace
}  // namespace vd
