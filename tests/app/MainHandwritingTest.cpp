/*
 * Builds the main window with a TFormSideBar passed in through TProgramWindows and checks how the
 * two cooperate. The registry switch enables the bar, and pen reports show it. Writing switches
 * the tablet's work mode and back, the bar follows the mapped monitor, and the tray timer and
 * panel decide when it is visible and enabled.
 */
#include <gtest/gtest.h>

#include "MainFixture.h"
#include "handwriting/FormSideBar.h"

namespace vd {
namespace {

// The main window with the side bar wired to it, as the program creates them.
class MainHandwriting : public MainFixture {
 protected:
  void CreateWithSideBar(uint32_t handwritingSwitch = 1) {
    // Reset first, so the old window's settings write cannot overwrite the switch set on the next
    // line.
    main.reset();  // its end writes the settings it has
    registry.SetValue(kRoot, kKey, "EnableHandWritingRecognizer", handwritingSwitch);
    sideBar = std::make_unique<TFormSideBar>(sim.platform);
    sideBar->FormCreate();
    main = std::make_unique<TVidedaDozavorMain>(sim.platform, TProgramWindows{.SideBar = sideBar.get()});
    main->FormCreate();
    sim.loop.RunPending();
    tablet.ClearFeatureLog();
  }

  std::unique_ptr<TFormSideBar> sideBar;
};

TEST_F(MainHandwriting, TheSwitchEnablesTheSideBarWhichPenReportsShow) {
  for (const uint32_t on : {0u, 1u}) {
    SCOPED_TRACE(on);
    CreateWithSideBar(on);
    EXPECT_EQ(sideBar->HandWritingEnabled, on == 1);
    Dispatch(0xC0, 2048, 2048, 0);
    sim.loop.RunPending();
    EXPECT_EQ(sideBar->Visible(), on == 1);
    sideBar->Hide();
  }
  // An older system's pen path leaves the side bar alone.
  sim.system.SetMajorVersion(5);
  CreateWithSideBar();
  Dispatch(0xC0, 2048, 2048, 0);
  sim.loop.RunPending();
  EXPECT_FALSE(sideBar->Visible());
}

TEST_F(MainHandwriting, WritingRunsTheTabletInModeOneAndPutsItsModeBack) {
  registry.SetValue(kRoot, kKey, "OnlyMouseMode", uint32_t{1});
  CreateWithSideBar();
  // OnlyMouseMode 1 keeps the tablet in mode 2; writing sends mode 1, then 2 again.
  ASSERT_EQ(main->UsbComm->WorkMode, 2);
  sideBar->SetWriting(true);
  EXPECT_TRUE(main->HandWritingActive);
  sideBar->SetWriting(false);
  EXPECT_FALSE(main->HandWritingActive);
  EXPECT_EQ(SentModes(), (std::vector<uint8_t>{1, 2}));
}

TEST_F(MainHandwriting, TheSideBarSitsOnTheMappedMonitor) {
  sim.desktop.SetMonitors({{{0, 0, 1920, 1080}, true}, {{1920, 0, 1280, 1024}, false}});
  CreateWithSideBar();
  // The bar sits at the mapped monitor's left edge; the two tops differ by 28, half of the height
  // difference 1080 minus 1024.
  EXPECT_EQ((TPoint{sideBar->Left(), sideBar->Top()}), (TPoint{0, 490}));
  main->Moniter->SetMapIndex(2);
  main->DispatchMonitorParam();
  EXPECT_EQ((TPoint{sideBar->Left(), sideBar->Top()}), (TPoint{1920, 462}));
}

// A tick shows the bar only while the panel is hidden. Hiding the panel re-enables the bar only
// with the switch checked.
TEST_F(MainHandwriting, TheTrayTickShowsItAndThePanelKeepsItHiddenAndInert) {
  CreateWithSideBar();
  main->tmrTrayIconTimer();
  EXPECT_TRUE(sideBar->Visible());
  main->Show();
  EXPECT_FALSE(sideBar->Visible());
  EXPECT_FALSE(sideBar->HandWritingEnabled);
  main->tmrTrayIconTimer();
  EXPECT_FALSE(sideBar->Visible());
  main->chkHandWritingRecognizer.SetChecked(false);
  main->Hide();
  EXPECT_FALSE(sideBar->HandWritingEnabled);
  main->chkHandWritingRecognizer.SetChecked(true);
  main->Show();
  main->Hide();
  EXPECT_TRUE(sideBar->HandWritingEnabled);
  // Without ink the strip stays away, and the panel hides the switch and turns it off.
  sideBar->HandWritingUnavailable = true;
  main->tmrTrayIconTimer();
  EXPECT_FALSE(sideBar->Visible());
  main->Show();
  EXPECT_FALSE(main->chkHandWritingRecognizer.Visible());
  EXPECT_FALSE(main->chkHandWritingRecognizer.Checked());
  main->Hide();
  EXPECT_FALSE(sideBar->HandWritingEnabled);
}

}  // namespace
}  // namespace vd
