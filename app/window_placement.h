// Where a window stands on the screens: a stored position is kept where it is
// while the whole window lies in the work area of its monitor, and otherwise
// moved into that work area by the least distance, as the screens are now
// (a monitor may have been unplugged since the position was stored).
#pragma once

#include <vector>

/// A rectangle in screen pixels: left and top inside, right and bottom past it.
struct TScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

/// One monitor: its whole area and its work area (without the task bar).
struct TMonitorArea {
  TScreenRect area, work;
};

/// The monitor nearest to the window as the system chooses it: the one that
/// shares the most area with it, else the one at the least distance; -1
/// when there is none.
int NearestMonitor(const TScreenRect& window, const std::vector<TMonitorArea>& monitors);

/// The top-left corner where the window, placed at window's corner, is whole
/// within the work area of its nearest monitor: unchanged when it already is,
/// else moved by the least distance (to the work area's top-left corner along
/// an axis where the window is larger than the work area).
void KeepOnScreen(const TScreenRect& window, const std::vector<TMonitorArea>& monitors, int& left, int& top);
