/*
 * Checks how TMyMoniter maps a chosen monitor index to a rect on a 4096 scale across the desktop
 * and to a screen area in pixels. An index that names no monitor falls back to 0, the whole
 * desktop, and a display change does the same. The list of choice texts is rebuilt from the
 * current monitors, and the primary monitor's size is taken along the way.
 */
#include <gtest/gtest.h>

#include "pen/Monitor.h"
#include "support/SimPlatform.h"

namespace vd {
namespace {

struct TMapCase {
  const char* name;
  TLayout layout;
  int32_t index;
  TMapRect rect;  // Top, Left, Width, Height
  TScreenRect area;
};

TEST(Monitor, MapRectAndAreaFollowTheChosenMonitor) {
  // Rects are in 4096ths of the desktop: three monitors side by side each take 4096 / 3 = 1365.
  const TMapCase cases[] = {
      {"primary left, second", layouts::kPrimaryLeft, 2, {0, 2048, 2048, 4096}, {1920, 0, 1920, 1080}},
      {"primary right, primary", layouts::kPrimaryRight, 2, {0, 2048, 2048, 4096}, {0, 0, 1920, 1080}},
      {"primary right, left one", layouts::kPrimaryRight, 1, {0, 0, 2048, 4096}, {-1920, 0, 1920, 1080}},
      {"three, middle", layouts::kThree, 2, {0, 1365, 1365, 4096}, {1920, 0, 1920, 1080}},
      {"small left", layouts::kSmallLeft, 2, {0, 0, 1638, 3883}, {-1280, 0, 1280, 1024}},
      // The whole desktop reports the primary monitor's area, not the desktop's.
      {"three, whole desktop", layouts::kThree, 0, TMapRect::WholeDesktop(), {0, 0, 1920, 1080}},
  };
  for (const TMapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TSimPlatform sim;
    sim.desktop.SetMonitors(c.layout);
    TMyMoniter m(sim.desktop);
    m.SetMapIndex(c.index);
    EXPECT_EQ(m.MapIndex, c.index);
    EXPECT_EQ(m.GetMapRect(), c.rect);
    EXPECT_EQ(m.GetMapArea(), c.area);
  }
}

TEST(Monitor, AnIndexNamingNoMonitorMeansTheWholeDesktop) {
  TSimPlatform sim;
  sim.desktop.SetMonitors(layouts::kPrimaryLeft);
  TMyMoniter m(sim.desktop);
  // With two monitors, 1 and 2 each name one; 3, 5 and -1 fall back to 0.
  for (auto [n, expected] : {std::pair{5, 0}, {3, 0}, {2, 2}, {1, 1}, {-1, 0}, {0, 0}}) {
    m.SetMapIndex(n);
    EXPECT_EQ(m.MapIndex, expected) << n;
  }
}

TEST(Monitor, ListsTheChoicesAndTakesThePrimarySize) {
  TSimPlatform sim;
  // The primary is listed second, and its 2560 × 1440 is the size taken.
  sim.desktop.SetMonitors({{{-1280, 0, 1280, 1024}, false}, {{0, 0, 2560, 1440}, true}});
  TMyMoniter m(sim.desktop);
  EXPECT_EQ(m.PrimaryWidth, 0);  // not taken before the first refresh
  m.MonitorPrefix = "Bildschirm ";
  m.AllMonitorsText = "Alle";
  m.RefreshMonitorList();
  // The whole-desktop text comes first, then the prefix with 1-based monitor numbers.
  EXPECT_EQ(m.Items, (std::vector<std::string>{"Alle", "Bildschirm 1", "Bildschirm 2"}));
  EXPECT_EQ(m.PrimaryWidth, 2560);
  EXPECT_EQ(m.PrimaryHeight, 1440);
}

TEST(Monitor, ADisplayChangeFallsBackToTheWholeDesktop) {
  TSimPlatform sim;
  sim.desktop.SetMonitors(layouts::kThree);
  TMyMoniter m(sim.desktop);
  m.RefreshMonitorList();
  m.SetMapIndex(3);
  ASSERT_EQ(m.MapIndex, 3);
  // Index 3 of three no longer exists in the two-monitor layout.
  sim.desktop.SetMonitors(layouts::kPrimaryLeft);
  // Before the change is handled the chosen monitor is gone: no division by a stale layout.
  m.CalcMapRect();
  EXPECT_EQ(m.GetMapRect(), TMapRect::WholeDesktop());
  EXPECT_EQ(m.GetMapArea(), (TScreenRect{0, 0, 1920, 1080}));
  // Handling the change resets the index to 0 and rebuilds the list, here with the default texts.
  m.DisplayChanged();
  EXPECT_EQ(m.MapIndex, 0);
  EXPECT_EQ(m.Items, (std::vector<std::string>{"All Monitors", "Monitor 1", "Monitor 2"}));
}

TEST(Monitor, NoMonitorsAtAllLeaveOnlyTheWholeDesktop) {
  TSimPlatform sim;
  sim.desktop.SetMonitors({});
  TMyMoniter m(sim.desktop);
  m.RefreshMonitorList();
  m.SetMapIndex(1);
  EXPECT_EQ(m.MapIndex, 0);
  EXPECT_EQ(m.Items, (std::vector<std::string>{"All Monitors"}));
  EXPECT_EQ(m.GetMapRect(), TMapRect::WholeDesktop());
  // With no monitors the area is empty, while the rect is still the whole desktop.
  EXPECT_EQ(m.GetMapArea(), TScreenRect{});
}

}  // namespace
}  // namespace vd
