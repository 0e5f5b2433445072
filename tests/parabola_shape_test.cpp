// A parabola's focus, directrix, radius of curvature and length against their
// definitions: every point of the curve as far from the focus as from the
// directrix, the radius against |B′|³ / |B′ × B″|, the length against a
// numeric integral of |B′| worked out here, and the check case y = x².
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "parabola_shape.h"

namespace {

using Real = long double;

// Arcs of every kind: the check case, vertex inside and outside, steep and
// flat, far from the origin, small and large.
const TParabolaArc kArcs[] = {
    {-1, 1, 0, -1, 1, 1},          // y = x² from −1 to 1
    {0, 0, 60, 1.2L, 120, -2.4L},  // a crest, vertex inside
    {0, 0, 5, 5, 10, 20},          // vertex before the start
    {3, -7, 4, 9, -2, 11},         // turning sharply
    {1e6L, 2e6L, 1e6L + 3, 2e6L + 1, 1e6L + 5, 2e6L - 4},
    {-1e-3L, 0, 0, 2e-3L, 1e-3L, 0},
    {0, 0, 1e4L, 1, 2e4L, 0},  // very flat
    {0, 0, 1, 1000, 2, 0},     // very steep
};

Real Size(const TParabolaArc& a) {
  return std::max({std::hypot(a.tx - a.sx, a.ty - a.sy), std::hypot(a.ex - a.tx, a.ey - a.ty),
                   std::hypot(a.ex - a.sx, a.ey - a.sy)});
}

// B′(t) = 2(1 − t)(T − S) + 2t(E − T).
void Derivative(const TParabolaArc& a, Real t, Real& dx, Real& dy) {
  dx = 2 * (1 - t) * (a.tx - a.sx) + 2 * t * (a.ex - a.tx);
  dy = 2 * (1 - t) * (a.ty - a.sy) + 2 * t * (a.ey - a.ty);
}

// ∫₀¹ |B′(t)| dt by Simpson's rule on many steps.
Real IntegratedLength(const TParabolaArc& a) {
  const int steps = 200000;
  const Real h = 1.0L / steps;
  Real sum = 0;
  for (int i = 0; i <= steps; ++i) {
    Real dx, dy;
    Derivative(a, i * h, dx, dy);
    const Real weight = i == 0 || i == steps ? 1 : i % 2 ? 4 : 2;
    sum += weight * std::hypot(dx, dy);
  }
  return sum * h / 3;
}

}  // namespace

TEST(ParabolaShape, TheCheckCaseYIsXSquared) {
  TParabolaShape shape;
  ASSERT_TRUE(ShapeOf(kArcs[0], shape));
  EXPECT_NEAR(static_cast<double>(shape.f), 0.25, 1e-18);
  EXPECT_NEAR(static_cast<double>(shape.vertexT), 0.5, 1e-18);
  EXPECT_NEAR(static_cast<double>(shape.focusX), 0, 1e-18);
  EXPECT_NEAR(static_cast<double>(shape.focusY), 0.25, 1e-18);
  EXPECT_NEAR(static_cast<double>(shape.directrixY), -0.25, 1e-18);
  EXPECT_NEAR(static_cast<double>(shape.CurvatureRadius(0)), 0.5, 1e-18);
  // ∫ √(1 + 4x²) from −1 to 1 = √5 + asinh(2)/2.
  EXPECT_NEAR(static_cast<double>(ArcLength(kArcs[0])), std::sqrt(5.0) + std::asinh(2.0) / 2, 1e-15);
  EXPECT_NEAR(static_cast<double>(SmallestCurvatureRadius(kArcs[0])), 0.5, 1e-18);
}

// Every sampled point of the parabola, on the arc and well beyond it, is as
// far from the focus as from the directrix.
TEST(ParabolaShape, EveryPointIsAsFarFromTheFocusAsFromTheDirectrix) {
  for (const TParabolaArc& arc : kArcs) {
    SCOPED_TRACE(static_cast<double>(arc.tx));
    TParabolaShape shape;
    ASSERT_TRUE(ShapeOf(arc, shape));
    const Real size = Size(arc);
    for (int i = -20; i <= 40; ++i) {
      const Real t = i / 20.0L;
      Real x, y;
      ArcPoint(arc, t, x, y);
      const Real toFocus = std::hypot(x - shape.focusX, y - shape.focusY);
      const Real toDirectrix = (x - shape.directrixX) * shape.axisX + (y - shape.directrixY) * shape.axisY;
      const Real scale = size * (1 + std::fabs(t)) * (1 + std::fabs(t));
      EXPECT_NEAR(static_cast<double>(toFocus), static_cast<double>(toDirectrix), static_cast<double>(1e-12L * scale))
          << "t " << static_cast<double>(t);
    }
  }
}

// The radius of curvature |B′|³ / |B′ × B″| at sampled points against the
// closed form at their abscissae, and the smallest on the arc against the
// smallest of a dense sampling.
TEST(ParabolaShape, RadiusOfCurvature) {
  for (const TParabolaArc& arc : kArcs) {
    SCOPED_TRACE(static_cast<double>(arc.tx));
    TParabolaShape shape;
    ASSERT_TRUE(ShapeOf(arc, shape));
    const Real ax = 2 * (arc.sx - 2 * arc.tx + arc.ex), ay = 2 * (arc.sy - 2 * arc.ty + arc.ey);  // B″
    Real smallest = HUGE_VALL;
    for (int i = 0; i <= 4000; ++i) {
      const Real t = i / 4000.0L;
      Real dx, dy;
      Derivative(arc, t, dx, dy);
      const Real speed = std::hypot(dx, dy);
      const Real radius = speed * speed * speed / std::fabs(dx * ay - dy * ax);
      smallest = std::min(smallest, radius);
      if (i % 400 == 0) {
        EXPECT_NEAR(static_cast<double>(shape.CurvatureRadius(shape.Abscissa(arc, t))), static_cast<double>(radius),
                    static_cast<double>(1e-12L * radius));
      }
    }
    const Real found = SmallestCurvatureRadius(arc);
    EXPECT_LE(found, smallest * (1 + 1e-15L));
    EXPECT_GE(found, smallest * (1 - 1e-6L));  // the sampling's own step
  }
}

TEST(ParabolaShape, LengthAgainstANumericIntegral) {
  for (const TParabolaArc& arc : kArcs) {
    SCOPED_TRACE(static_cast<double>(arc.tx));
    const Real integral = IntegratedLength(arc);
    EXPECT_NEAR(static_cast<double>(ArcLength(arc)), static_cast<double>(integral),
                static_cast<double>(1e-12L * integral));
  }
}

TEST(ParabolaShape, AStraightArcHasNoFocus) {
  const TParabolaArc straight{0, 0, 1, 1, 2, 2, true};
  TParabolaShape shape;
  EXPECT_FALSE(ShapeOf(straight, shape));
  EXPECT_EQ(ArcLength(straight), std::hypot(2.0L, 2.0L));
  EXPECT_EQ(SmallestCurvatureRadius(straight), HUGE_VALL);
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  EXPECT_FALSE(ShapeOf(TParabolaArc{nan, 0, 1, 1, 2, 0}, shape));
  EXPECT_FALSE(ShapeOf(TParabolaArc{0, 0, 1e4000L, 1, 2, 0}, shape));
}

// The logarithm both builds share, against the library's, and at its edges.
TEST(ParabolaShape, TheSharedLogarithm) {
  for (const Real x : {1e-4000L, 1e-300L, 0.5L, 1.0L, 1.0000001L, 2.0L, 10.0L, 1e300L, 1e4000L}) {
    EXPECT_NEAR(static_cast<double>(LnExtended(x)), static_cast<double>(std::log(x)),
                static_cast<double>(1e-18L * std::fabs(std::log(x)) + 1e-300L));
  }
  EXPECT_EQ(LnExtended(1), 0);
  EXPECT_EQ(LnExtended(0), -HUGE_VALL);
  EXPECT_EQ(LnExtended(HUGE_VALL), HUGE_VALL);
  EXPECT_TRUE(std::isnan(LnExtended(-1)));
  EXPECT_TRUE(std::isnan(LnExtended(std::numeric_limits<Real>::quiet_NaN())));
}
