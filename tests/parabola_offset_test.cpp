// The offset of a parabola's arc against its definition: every offset point
// at the distance asked from the curve (its nearest point found here by a
// dense sampling and a golden-section search), on the side asked (farther
// from the focus outside, nearer inside), and the inside offset refused just
// where the distance reaches the smallest radius of curvature on the span,
// which is found here by sampling |B′|³ / |B′ × B″|.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "parabola_offset.h"
#include "parabola_shape.h"

namespace {

using Real = long double;

struct Case {
  const char* name;
  TParabolaArc arc;
};
const Case kCases[] = {
    {"y = x² from −1 to 1, the vertex inside", {-1, 1, 0, -1, 1, 1}},
    {"a crest, the vertex inside", {0, 0, 60, 1.2L, 120, -2.4L}},
    {"the vertex before the start", {0, 0, 5, 5, 10, 20}},
    {"turning sharply", {3, -7, 4, 9, -2, 11}},
    {"an arch, far from the origin", {1e5L, 2e5L, 1e5L + 15, 2e5L + 12, 1e5L + 30, 2e5L}},
};

Real SquaredDistance(const TParabolaArc& arc, Real t, Real x, Real y) {
  Real px, py;
  ArcPoint(arc, t, px, py);
  return (px - x) * (px - x) + (py - y) * (py - y);
}

// The distance from (x, y) to the whole parabola: the best of a dense
// sampling of t over a wide range, refined by a golden-section search.
Real DistanceToParabola(const TParabolaArc& arc, Real x, Real y) {
  const int samples = 20000;
  const Real from = -3, to = 4, step = (to - from) / samples;
  Real best = from;
  for (int i = 1; i <= samples; ++i) {
    const Real t = from + i * step;
    if (SquaredDistance(arc, t, x, y) < SquaredDistance(arc, best, x, y)) best = t;
  }
  Real lo = best - step, hi = best + step;
  const Real g = (std::sqrt(5.0L) - 1) / 2;
  for (int i = 0; i < 200; ++i) {
    const Real m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
    if (SquaredDistance(arc, m1, x, y) < SquaredDistance(arc, m2, x, y)) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  return std::sqrt(SquaredDistance(arc, (lo + hi) / 2, x, y));
}

// The radius of curvature at t from the derivatives.
Real RadiusAt(const TParabolaArc& arc, Real t) {
  const Real bx = 2 * (arc.tx - arc.sx), by = 2 * (arc.ty - arc.sy);
  const Real ax = arc.sx - 2 * arc.tx + arc.ex, ay = arc.sy - 2 * arc.ty + arc.ey;
  const Real dx = bx + 2 * t * ax, dy = by + 2 * t * ay;
  const Real speed = std::hypot(dx, dy);
  return speed * speed * speed / std::fabs(2 * (dx * ay - dy * ax));
}

// The smallest radius on the span: the best of a sampling, refined by a
// golden-section search (the radius has one minimum, at the vertex).
Real SmallestRadiusOnSpan(const TParabolaArc& arc) {
  Real lo = 0, hi = 1;
  const Real g = (std::sqrt(5.0L) - 1) / 2;
  for (int i = 0; i < 200; ++i) {
    const Real m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
    if (RadiusAt(arc, m1) < RadiusAt(arc, m2)) {
      hi = m2;
    } else {
      lo = m1;
    }
  }
  return std::min({RadiusAt(arc, 0), RadiusAt(arc, 1), RadiusAt(arc, (lo + hi) / 2)});
}

}  // namespace

TEST(ParabolaOffset, EveryPointAtTheDistanceAskedOnTheSideAsked) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TParabolaShape shape;
    ASSERT_TRUE(ShapeOf(c.arc, shape));
    const Real smallest = SmallestRadiusOnSpan(c.arc);
    // Outside any distance; inside below half the smallest radius, where the
    // point's own foot is its nearest point of the curve.
    for (const Real distance :
         {smallest * 0.01L, smallest * 0.3L, smallest * 3, -smallest * 0.01L, -smallest * 0.45L}) {
      for (int i = 0; i <= 10; ++i) {
        const Real t = i / 10.0L;
        Real x, y, px, py;
        ASSERT_TRUE(OffsetPoint(c.arc, t, distance, x, y));
        ArcPoint(c.arc, t, px, py);
        const Real away = std::fabs(distance);
        EXPECT_NEAR(static_cast<double>(DistanceToParabola(c.arc, x, y)), static_cast<double>(away),
                    static_cast<double>(1e-9L * away));
        const Real fromFocus = std::hypot(x - shape.focusX, y - shape.focusY);
        const Real footFromFocus = std::hypot(px - shape.focusX, py - shape.focusY);
        EXPECT_EQ(fromFocus > footFromFocus, distance > 0) << static_cast<double>(distance);
      }
    }
  }
  // The check case at its vertex: outside straight down, inside straight up.
  Real x, y;
  ASSERT_TRUE(OffsetPoint(kCases[0].arc, 0.5L, 0.1L, x, y));
  EXPECT_NEAR(static_cast<double>(x), 0, 1e-18);
  EXPECT_NEAR(static_cast<double>(y), -0.1, 1e-18);
  ASSERT_TRUE(OffsetPoint(kCases[0].arc, 0.5L, -0.1L, x, y));
  EXPECT_NEAR(static_cast<double>(y), 0.1, 1e-18);
}

// Just below the smallest radius on the span the inside offset is drawn, at
// it and just above it is refused, for spans with and without the vertex.
TEST(ParabolaOffset, InsideRefusedWhereTheDistanceReachesTheSmallestRadius) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Real smallest = SmallestRadiusOnSpan(c.arc);
    EXPECT_FALSE(InsideOffsetLoops(c.arc, smallest * (1 - 1e-9L)));
    EXPECT_TRUE(InsideOffsetLoops(c.arc, smallest * (1 + 1e-9L)));
    EXPECT_FALSE(InsideOffsetLoops(c.arc, 0));
  }
  // y = x² from 0.5 to 1 has no vertex: its smallest radius is at x = 0.5,
  // (1 + 4x²)^(3/2) / 2 = √2.
  const TParabolaArc right{0.5L, 0.25L, 0.75L, 0.5L, 1, 1};
  EXPECT_NEAR(static_cast<double>(SmallestCurvatureRadius(right)), std::sqrt(2.0), 1e-15);
  EXPECT_FALSE(InsideOffsetLoops(right, std::sqrt(2.0L) * (1 - 1e-12L)));
  EXPECT_TRUE(InsideOffsetLoops(right, std::sqrt(2.0L) * (1 + 1e-12L)));
  // Small and sharp, a million from the origin, the vertex off the span: its
  // smallest radius, at an end, once lost its digits to the points' size.
  const TParabolaArc far{1e6L, 1e6L, 1e6L + 2e-3L, 1e6L + 1e-9L, 1e6L + 2.001e-3L, 1e6L + 1e-3L};
  const Real smallest = SmallestRadiusOnSpan(far);
  EXPECT_FALSE(InsideOffsetLoops(far, smallest * (1 - 1e-9L)));
  EXPECT_TRUE(InsideOffsetLoops(far, smallest * (1 + 1e-9L)));
}

TEST(ParabolaOffset, NoNormalWithoutABend) {
  Real x, y;
  EXPECT_FALSE(OffsetPoint(TParabolaArc{0, 0, 1, 1, 2, 2, true}, 0.5L, 1, x, y));
  EXPECT_FALSE(OffsetPoint(TParabolaArc{0, 0, 1, 1, 2, 2}, 0.5L, 1, x, y));
  EXPECT_FALSE(InsideOffsetLoops(TParabolaArc{0, 0, 1, 1, 2, 2, true}, 1e300L));
}
