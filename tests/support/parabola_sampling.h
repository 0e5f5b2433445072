// The tests' own measure of a curve's lines: the largest distance of the
// exact curve from each written line, by sampling the curve densely between
// the line's ends. It never calls the construction's own evaluation, so the
// closed form of the deviation is held against an independent count.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "parabola.h"

namespace test {

/// The largest distance from a written line of `lines` to 2001 points of the
/// curve between its ends' parameters; `at(u, x, y)` gives the curve's point
/// of parameter u in the drawing.
template <typename PointAt>
long double SampledDistanceFromLines(const std::vector<TParabolaLine>& lines, PointAt at) {
  long double largest = 0;
  for (const TParabolaLine& line : lines) {
    if (!IsWrittenLine(line)) continue;
    const long double dx = static_cast<long double>(line.to.x) - line.from.x;
    const long double dy = static_cast<long double>(line.to.y) - line.from.y;
    const long double length = std::sqrt(dx * dx + dy * dy);
    for (int i = 0; i <= 2000; ++i) {
      long double x, y;
      at(line.u1 + (static_cast<long double>(line.u2) - line.u1) * i / 2000, x, y);
      largest = std::max(largest, std::fabs(dx * (y - line.from.y) - dy * (x - line.from.x)) / length);
    }
  }
  return largest;
}

}  // namespace test
