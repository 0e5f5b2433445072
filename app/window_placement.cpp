#include "window_placement.h"

#include <algorithm>
#include <cstdint>

namespace {

std::int64_t Overlap(int a0, int a1, int b0, int b1) {
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::min(a1, b1)) - std::max(a0, b0));
}

// The gap between two ranges along one axis, 0 when they touch or overlap.
std::int64_t Gap(int a0, int a1, int b0, int b1) {
  if (a1 <= b0) return static_cast<std::int64_t>(b0) - a1;
  if (b1 <= a0) return static_cast<std::int64_t>(a0) - b1;
  return 0;
}

// Moves the range [start, start + size) into [low, high) by the least distance.
int Within(int start, int size, int low, int high) {
  if (static_cast<std::int64_t>(start) + size > high) start = high - size;
  if (start < low) start = low;
  return start;
}

}  // namespace

int NearestMonitor(const TScreenRect& window, const std::vector<TMonitorArea>& monitors) {
  int best = -1;
  std::int64_t bestShared = 0, bestDistance = 0;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const TScreenRect& m = monitors[i].area;
    const std::int64_t shared =
        Overlap(window.left, window.right, m.left, m.right) * Overlap(window.top, window.bottom, m.top, m.bottom);
    const std::int64_t dx = Gap(window.left, window.right, m.left, m.right);
    const std::int64_t dy = Gap(window.top, window.bottom, m.top, m.bottom);
    const std::int64_t distance = dx * dx + dy * dy;
    const bool better =
        best < 0 || (shared > bestShared) || (shared == 0 && bestShared == 0 && distance < bestDistance);
    if (better) {
      best = static_cast<int>(i);
      bestShared = shared;
      bestDistance = distance;
    }
  }
  return best;
}

void KeepOnScreen(const TScreenRect& window, const std::vector<TMonitorArea>& monitors, int& left, int& top) {
  left = window.left;
  top = window.top;
  const int nearest = NearestMonitor(window, monitors);
  if (nearest < 0) return;
  const TScreenRect& work = monitors[static_cast<std::size_t>(nearest)].work;
  left = Within(window.left, window.right - window.left, work.left, work.right);
  top = Within(window.top, window.bottom - window.top, work.top, work.bottom);
}
