// The rule that keeps the dialog on a screen.
#include "window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The second rectangle is the work area, the first less taskBar at the bottom: Monitor(0, 0, 1920,
// 1080) has a work area that ends at 1040. A taskBar of 0 makes both rectangles equal.
TMonitorArea Monitor(int left, int top, int right, int bottom, int taskBar = 40) {
  return TMonitorArea{{left, top, right, bottom}, {left, top, right, bottom - taskBar}};
}

}  // namespace

TEST(WindowPlacement, KeepsAWholeWindowAndMovesTheRestIntoTheNearestWorkArea) {
  // A 1920 × 1080 monitor with a task bar below, a 1280 × 1024 one on its
  // left (negative coordinates) standing 200 pixels lower.
  const std::vector<TMonitorArea> monitors{Monitor(0, 0, 1920, 1080), Monitor(-1280, 200, 0, 1224, 0)};
  struct Case {
    const char* name;
    int left, top;
    int expectedLeft, expectedTop;
  };
  // For a window of 700 × 230 the largest left and top on the first monitor are 1920 - 700 = 1220
  // and 1040 - 230 = 810; on the second, 0 - 700 = -700 and 1224 - 230 = 994. At left -600 the
  // window has 600 columns on the second and 100 on the first, so it moves wholly to the second.
  const Case cases[] = {
      {"wholly visible on the first", 50, 50, 50, 50},
      {"wholly visible on the second", -1000, 300, -1000, 300},
      {"at the first's work area's corner", 1920 - 700, 1040 - 230, 1220, 810},
      {"partly off to the right", 1500, 100, 1220, 100},
      {"partly under the task bar", 100, 900, 100, 810},
      {"partly off the top", 100, -50, 100, 0},
      {"partly off the second's left", -1400, 500, -1280, 500},
      {"across both, mostly on the second", -600, 400, -700, 400},
      {"across both, mostly on the first", -100, 400, 0, 400},
      {"wholly off to the right", 5000, 5000, 1220, 810},
      {"wholly off to the left, level with the second", -5000, 600, -1280, 600},
      {"wholly off above", 300, -3000, 300, 0},
      {"wholly off below the second", -700, 3000, -700, 994},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int left = 0, top = 0;
    KeepOnScreen(TScreenRect{c.left, c.top, c.left + 700, c.top + 230}, monitors, left, top);
    EXPECT_EQ(left, c.expectedLeft);
    EXPECT_EQ(top, c.expectedTop);
  }
}

TEST(WindowPlacement, AWindowLargerThanTheWorkAreaStartsAtItsCorner) {
  const std::vector<TMonitorArea> monitors{Monitor(0, 0, 800, 600)};
  int left = 0, top = 0;
  // The window is 1000 × 800, the work area 800 × 560. Aligning the far edges would give -200 and
  // -240; the expected zeros show that the left and top edges win.
  KeepOnScreen(TScreenRect{300, 200, 1300, 1000}, monitors, left, top);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(top, 0);
  // No monitor at all: the position stays as it is.
  KeepOnScreen(TScreenRect{5000, 5000, 5100, 5100}, {}, left, top);
  // Both variables held 0 after the call before, so 5000 shows that the position is written even
  // without a monitor.
  EXPECT_EQ(left, 5000);
  EXPECT_EQ(top, 5000);
}

TEST(WindowPlacement, TheNearestMonitorSharesTheMostAreaOrLiesClosest) {
  const std::vector<TMonitorArea> monitors{Monitor(0, 0, 100, 100), Monitor(100, 0, 200, 100),
                                           Monitor(0, 100, 100, 200)};
  // 10 × 10 units lie on monitor 0 and 50 × 10 on monitor 1.
  EXPECT_EQ(NearestMonitor({90, 10, 150, 20}, monitors), 1);
  EXPECT_EQ(NearestMonitor({10, 10, 50, 50}, monitors), 0);
  EXPECT_EQ(NearestMonitor({10, 90, 20, 150}, monitors), 2);
  // Nothing overlaps here, so distance decides: monitor 1 ends 100 units to the left, monitor 0
  // 200.
  EXPECT_EQ(NearestMonitor({300, 40, 320, 60}, monitors), 1);
  EXPECT_EQ(NearestMonitor({-50, 500, -40, 520}, monitors), 2);
  EXPECT_EQ(NearestMonitor({0, 0, 1, 1}, {}), -1);
}
