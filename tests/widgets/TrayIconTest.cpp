/*
 * Checks which image file the tray icon picks and how a shell refusal during the Enabled notice
 * turns the icon off again. It also checks that mouse events reach their handlers only while the
 * icon is enabled, and how menu items notify and click.
 */
#include <gtest/gtest.h>

#include <vector>

#include "widgets/TrayIcon.h"

namespace vd {
namespace {

using TKind = TTrayIcon::TChangeKind;

TEST(TrayIcon, ShellRefusalDisablesTheIconAgain) {
  TTrayIcon tray;
  tray.Images = {"present.png", "absent.png"};
  tray.SetImageIndex(1);
  EXPECT_EQ(tray.ImageFile(), "absent.png");
  tray.SetImageIndex(5);
  EXPECT_EQ(tray.ImageFile(), "");

  bool hostRuns = false;
  std::vector<TKind> seen;
  tray.SetObserver([&](TKind k) {
    seen.push_back(k);
    // Acts as the shell: it refuses the first enabling, and the second Enabled notice, with the
    // icon off again, ends the loop.
    if (k == TKind::Enabled && tray.Enabled() && !hostRuns) tray.ShellRefused();
  });
  tray.SetEnabled(true);
  EXPECT_FALSE(tray.Enabled());
  EXPECT_EQ(seen, (std::vector<TKind>{TKind::Enabled, TKind::Enabled}));
  hostRuns = true;
  tray.SetEnabled(true);
  EXPECT_TRUE(tray.Enabled());
}

TEST(TrayIcon, MouseAndMenu) {
  TTrayIcon tray;
  TPopupMenu menu;
  int menuChanges = 0;
  menu.SetObserver([&] { ++menuChanges; });
  TMenuItem show(menu, "MenuShow", "&Show");
  TMenuItem stop(menu, "MenuStopservice", "&Stop service");
  show.SetDefault(true);
  // Adding each item and setting the default each notify once, giving three changes.
  EXPECT_EQ(menuChanges, 3);
  EXPECT_EQ(menu.Items(), (std::vector<TMenuItem*>{&show, &stop}));

  int shows = 0, presses = 0, stops = 0;
  show.OnClick = [&] { ++shows; };
  stop.OnClick = [&] { ++stops; };
  tray.OnDblClick = [&] { show.Click(); };
  tray.OnLeftPress = [&] { ++presses; };
  std::vector<TKind> seen;
  tray.SetObserver([&](TKind k) { seen.push_back(k); });

  tray.LeftPress();
  tray.DoubleClick();
  tray.Activate();  // no icon: nothing happens
  EXPECT_EQ(presses + shows, 0);

  tray.SetEnabled(true);
  tray.LeftPress();
  tray.DoubleClick();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(shows, 1);
  // A tray without double clicks: its one activation also shows.
  tray.Activate();
  // Activate ran both OnLeftPress and OnDblClick.
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(seen, (std::vector<TKind>{TKind::Enabled}));

  stop.SetEnabled(false);
  // Click on a disabled item does not run its OnClick.
  stop.Click();
  EXPECT_EQ(stops, 0);
}

}  // namespace
}  // namespace vd
