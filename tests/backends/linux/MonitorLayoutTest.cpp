/*
 * Tests ToDesktopLayout, which turns X11 monitor rectangles in root-window coordinates into a
 * layout with the primary monitor at 0,0. It also tests AbsoluteToRoot, which turns a position on
 * the absolute scale back into a root-window pixel.
 */
#include <gtest/gtest.h>

#include "backends/linux/MonitorLayout.h"

namespace vd {
namespace {

TEST(MonitorLayout, PutsThePrimaryAtTheOriginAndTheOthersAroundIt) {
  // A worked example from the third case: the primary's root position 1280,0 becomes the origin,
  // so the other monitor moves to -1280,200. The virtual desktop then spans x from -1280 to 1920
  // and y from 0 to 1224, giving 3200 by 1224.
  const struct {
    const char* name;
    std::vector<TX11Monitor> x11;
    std::vector<TMonitorInfo> monitors;
    int32_t originX, originY;
    TScreenRect virtualDesktop;
  } cases[] = {
      {"one monitor", {{0, 0, 1920, 1080, true}}, {{{0, 0, 1920, 1080}, true}}, 0, 0, {0, 0, 1920, 1080}},
      {"second monitor right of the primary",
       {{0, 0, 1920, 1080, true}, {1920, 0, 1280, 1024, false}},
       {{{0, 0, 1920, 1080}, true}, {{1920, 0, 1280, 1024}, false}},
       0,
       0,
       {0, 0, 3200, 1080}},
      {"primary right of a monitor that holds the root origin",
       {{0, 200, 1280, 1024, false}, {1280, 0, 1920, 1080, true}},
       {{{-1280, 200, 1280, 1024}, false}, {{0, 0, 1920, 1080}, true}},
       1280,
       0,
       {-1280, 0, 3200, 1224}},
      {"monitor above the primary, none marked: the first is the primary",
       {{0, 1080, 1920, 1080, false}, {320, 0, 1280, 1080, false}},
       {{{0, 0, 1920, 1080}, true}, {{320, -1080, 1280, 1080}, false}},
       0,
       1080,
       {0, -1080, 1920, 2160}},
      {"two marked primary: the first counts",
       {{0, 0, 800, 600, false}, {800, 0, 800, 600, true}, {1600, 0, 800, 600, true}},
       {{{-800, 0, 800, 600}, false}, {{0, 0, 800, 600}, true}, {{800, 0, 800, 600}, false}},
       800,
       0,
       {-800, 0, 2400, 600}},
  };
  for (const auto& c : cases) {
    const TDesktopLayout layout = ToDesktopLayout(c.x11);
    EXPECT_EQ(layout.Monitors, c.monitors) << c.name;
    EXPECT_EQ(layout.OriginX, c.originX) << c.name;
    EXPECT_EQ(layout.OriginY, c.originY) << c.name;
    EXPECT_EQ(layout.Virtual, c.virtualDesktop) << c.name;
    // PrimaryWidth and PrimaryHeight must match the monitor marked primary. This holds even when
    // that monitor was chosen because none or two were marked.
    for (const TMonitorInfo& m : layout.Monitors) {
      if (!m.Primary) continue;
      EXPECT_EQ(layout.PrimaryWidth, m.Bounds.Width) << c.name;
      EXPECT_EQ(layout.PrimaryHeight, m.Bounds.Height) << c.name;
    }
  }
}

// With no monitors the layout equals a default-constructed one.
TEST(MonitorLayout, NoMonitorIsAnEmptyDesktop) { EXPECT_EQ(ToDesktopLayout({}), TDesktopLayout{}); }

TEST(MonitorLayout, AbsolutePositionsHitThePixelTheyWereComputedFrom) {
  const struct {
    int32_t primarySize, origin;
    std::vector<int32_t> pixels;  // desktop pixels, relative to the primary
  } cases[] = {
      {1920, 0, {0, 1, 1000, 1918, 1919, 1920, 3199}},
      {1080, 0, {0, 539, 1079, -1, -200, -1080}},
      {1280, 1920, {0, 640, 1279, -1920, -1, 1280}},
      {7, 3, {0, 1, 6, -7, 13}},
  };
  for (const auto& c : cases) {
    for (int32_t pixel : c.pixels) {
      // The program's conversion of a pixel into the absolute range.
      const int32_t absolute = pixel * 65535 / c.primarySize;
      // Integer division truncates toward zero. So pixel 1919 of 1920 becomes 65500, and pixel -1
      // of 1080 becomes -60. AbsoluteToRoot must still give back 1919 and -1, each plus the
      // origin.
      EXPECT_EQ(AbsoluteToRoot(absolute, c.primarySize, c.origin), c.origin + pixel)
          << "size " << c.primarySize << " pixel " << pixel;
    }
  }
  EXPECT_EQ(AbsoluteToRoot(0, 1920, 100), 100);
  EXPECT_EQ(AbsoluteToRoot(65535, 1920, 0), 1920);  // the right edge, first pixel beyond
}

}  // namespace
}  // namespace vd
