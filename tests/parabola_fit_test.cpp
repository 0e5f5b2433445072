// Fitting within a tolerance: the fewest lines against an independent slow
// search, every line and every arc within the tolerance by dense sampling of
// the exact curve, tangent joints, exact ends, the vertex as a corner or
// joint, the counts' goal, bad and extreme tolerances, and a digest of the
// replies for the cross-build check.
#include "parabola.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "gaibu/platform/file_system.h"
#include "gaibu/util/number_text.h"
#include "test_support.h"

namespace {

using test::GaibuProbe;

constexpr double kPi = 3.14159265358979323846;

struct Triple {
  TPointD p1, start, end;
};

struct Case {
  const char* name;
  TPointsMeaning meaning;
  Triple points;
};

// One or two curves of each meaning: symmetric and lopsided, vertex inside
// and outside, gentle and sharp.
const Case kCases[] = {
    {"vertex, both arms", TPointsMeaning::kVertex, {{0, 0}, {-30, 20}, {50, 45}}},
    {"vertex, one arm, turned", TPointsMeaning::kVertex, {{10, 5}, {14, 9}, {40, 80}}},
    {"road", TPointsMeaning::kTangents, {{100, 5}, {0, 0}, {200, -3}}},
    {"tangents, lopsided", TPointsMeaning::kTangents, {{10, 40}, {0, 0}, {60, 10}}},
    {"arch", TPointsMeaning::kThrough, {{0, 6}, {-15, 0}, {15, 0}}},
    {"through, sharp", TPointsMeaning::kThrough, {{0.2, 0.1}, {-1, 30}, {3, 250}}},
};

void Give(TGaibuData& g, const Triple& in) {
  const TPointD points[] = {in.p1, in.start, in.end};
  for (int i = 0; i < 3; ++i) {
    g.IPoints[static_cast<std::size_t>(i) + 1] = TExIndPoint{true, points[i].x, points[i].y, 0};
  }
}

TParabola Fit(const Case& c, TFitWay way, double tolerance, bool xln = false) {
  TGaibuData g;
  Give(g, c.points);
  return ConstructParabola(g, {c.meaning, {way, 7, tolerance}, xln, 100, {}, {}, false});
}

// The exact curve, worked out here on its own: the arc's B(t) from its three
// defining points, in extended precision.
struct Exact {
  long double sx, sy, tx, ty, ex, ey;
  explicit Exact(const TParabolaArc& arc) : sx(arc.sx), sy(arc.sy), tx(arc.tx), ty(arc.ty), ex(arc.ex), ey(arc.ey) {}
  void At(long double t, long double& x, long double& y) const {
    const long double s = 1 - t;
    x = s * s * sx + 2 * s * t * tx + t * t * ex;
    y = s * s * sy + 2 * s * t * ty + t * t * ey;
  }
  // The direction of the tangent in radians.
  double Heading(long double t) const {
    const long double dx = (1 - t) * (tx - sx) + t * (ex - tx), dy = (1 - t) * (ty - sy) + t * (ey - ty);
    return std::atan2(static_cast<double>(dy), static_cast<double>(dx));
  }
  double Size() const {
    return std::hypot(static_cast<double>(ex - sx), static_cast<double>(ey - sy)) +
           std::hypot(static_cast<double>(tx - sx), static_cast<double>(ty - sy));
  }
};

// The largest distance of the curve between t1 and t2 from the segment's
// line: a golden-section search for the peak of the distance, which rises
// and falls once over a convex arc.
double ChordGap(const Exact& curve, long double t1, long double t2, const TPointD& a, const TPointD& b) {
  const long double dx = static_cast<long double>(b.x) - a.x, dy = static_cast<long double>(b.y) - a.y;
  const long double length = std::sqrt(dx * dx + dy * dy);
  auto gap = [&](long double t) {
    long double x, y;
    curve.At(t, x, y);
    return std::fabs((x - a.x) * dy - (y - a.y) * dx) / length;
  };
  const long double golden = 0.6180339887498948482L;
  long double lo = t1, hi = t2;
  long double x1 = hi - golden * (hi - lo), x2 = lo + golden * (hi - lo);
  long double f1 = gap(x1), f2 = gap(x2);
  for (int step = 0; step < 80; ++step) {
    if (f1 >= f2) {
      hi = x2, x2 = x1, f2 = f1, x1 = hi - golden * (hi - lo), f1 = gap(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2, x2 = lo + golden * (hi - lo), f2 = gap(x2);
    }
  }
  return static_cast<double>(std::max({f1, f2, gap(t1), gap(t2)}));
}

// The fewest lines with corners among the given parameters (start and end
// included), each within the tolerance: a dynamic program over every pair.
int FewestOnGrid(const Exact& curve, const std::vector<long double>& grid, double tolerance) {
  std::vector<int> fewest(grid.size(), std::numeric_limits<int>::max());
  fewest[0] = 0;
  for (std::size_t j = 1; j < grid.size(); ++j) {
    long double xj, yj;
    curve.At(grid[j], xj, yj);
    for (std::size_t i = 0; i < j; ++i) {
      if (fewest[i] == std::numeric_limits<int>::max() || fewest[i] + 1 >= fewest[j]) continue;
      long double xi, yi;
      curve.At(grid[i], xi, yi);
      const TPointD a{static_cast<double>(xi), static_cast<double>(yi)};
      const TPointD b{static_cast<double>(xj), static_cast<double>(yj)};
      if (ChordGap(curve, grid[i], grid[j], a, b) <= tolerance) fewest[j] = fewest[i] + 1;
    }
  }
  return fewest.back();
}

// The vertex parameter when strictly inside, worked out from the tangent:
// where it is at right angles to the axis S − 2T + E.
bool VertexInside(const Exact& c, long double& t) {
  const long double ax = c.sx - 2 * c.tx + c.ex, ay = c.sy - 2 * c.ty + c.ey;
  const long double bx = 2 * (c.tx - c.sx), by = 2 * (c.ty - c.sy);
  t = -(ax * bx + ay * by) / (2 * (ax * ax + ay * ay));
  return t > 0 && t < 1;
}

// A point of a written arc at a share of its way from the curve's start side.
TPointD ArcPointAt(const TChainArc& arc, double share) {
  double sweep = arc.endAngle - arc.startAngle;
  if (sweep <= 0) sweep += 360;
  const double along = arc.clockwise ? 1 - share : share;
  const double radians = (arc.startAngle + sweep * along) * kPi / 180;
  return {arc.centre.x + arc.radius * std::cos(radians), arc.centre.y + arc.radius * std::sin(radians)};
}

// The chain's heading in radians at the start (share 0) or end (share 1) of an arc.
double ArcHeading(const TChainArc& arc, double share) {
  const TPointD p = ArcPointAt(arc, share);
  const double radial = std::atan2(p.y - arc.centre.y, p.x - arc.centre.x);
  return radial + (arc.clockwise ? -kPi / 2 : kPi / 2);
}

double AngleBetween(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 2 * kPi);
  return std::min(d, 2 * kPi - d);
}

// The distance from a point to a written arc.
double DistanceToArc(const TChainArc& arc, double x, double y) {
  const double angle = std::atan2(y - arc.centre.y, x - arc.centre.x) * 180 / kPi;
  double sweep = arc.endAngle - arc.startAngle, into = angle - arc.startAngle;
  if (sweep <= 0) sweep += 360;
  while (into < 0) into += 360;
  while (into >= 360) into -= 360;
  if (into <= sweep) return std::fabs(std::hypot(x - arc.centre.x, y - arc.centre.y) - arc.radius);
  const TPointD a = ArcPointAt(arc, 0), b = ArcPointAt(arc, 1);
  return std::min(std::hypot(x - a.x, y - a.y), std::hypot(x - b.x, y - b.y));
}

// The distance from a point to the curve near the parameters t1..t2: the
// nearest of a dense sampling around them, refined by a golden-section search.
double DistanceToCurve(const Exact& curve, double x, double y, long double t1, long double t2) {
  const long double width = t2 - t1;
  const long double lo = std::max<long double>(0, t1 - width), hi = std::min<long double>(1, t2 + width);
  auto distance = [&](long double t) {
    long double cx, cy;
    curve.At(t, cx, cy);
    return std::hypot(static_cast<double>(cx - x), static_cast<double>(cy - y));
  };
  constexpr int kSamples = 200;
  long double best = lo;
  double bestDistance = distance(lo);
  for (int i = 1; i <= kSamples; ++i) {
    const long double t = lo + (hi - lo) * i / kSamples;
    const double d = distance(t);
    if (d < bestDistance) bestDistance = d, best = t;
  }
  const long double golden = 0.6180339887498948482L;
  long double a = std::max(lo, best - (hi - lo) / kSamples), b = std::min(hi, best + (hi - lo) / kSamples);
  long double x1 = b - golden * (b - a), x2 = a + golden * (b - a);
  double f1 = distance(x1), f2 = distance(x2);
  for (int step = 0; step < 60; ++step) {
    if (f1 <= f2) {
      b = x2, x2 = x1, f2 = f1, x1 = b - golden * (b - a), f1 = distance(x1);
    } else {
      a = x1, x1 = x2, f1 = f2, x2 = a + golden * (b - a), f2 = distance(x2);
    }
  }
  return std::min({bestDistance, f1, f2});
}

}  // namespace

TEST(FewestLines, NoneFewerOnAFineGridOfCornersAndEachWithinTheTolerance) {
  for (const Case& c : kCases) {
    for (const double relative : {3e-2, 3e-3, 1e-3}) {
      const Exact probe(Fit(c, TFitWay::kFewestLines, 1).exact.Arc());
      const double tolerance = relative * probe.Size();
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(relative));
      const TParabola parabola = Fit(c, TFitWay::kFewestLines, tolerance);
      ASSERT_EQ(parabola.refusal, TRefusal::kNone);
      const Exact curve(parabola.exact.Arc());
      const std::vector<TParabolaLine>& lines = parabola.curve;
      ASSERT_FALSE(lines.empty());
      // The ends exactly as indicated; corners joined; every line within.
      EXPECT_EQ(lines.front().from.x, c.points.start.x);
      EXPECT_EQ(lines.front().from.y, c.points.start.y);
      EXPECT_EQ(lines.back().to.x, c.points.end.x);
      EXPECT_EQ(lines.back().to.y, c.points.end.y);
      double largest = 0;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
          EXPECT_TRUE(lines[i].from.x == lines[i - 1].to.x && lines[i].from.y == lines[i - 1].to.y);
        }
        largest = std::max(largest, ChordGap(curve, lines[i].u1, lines[i].u2, lines[i].from, lines[i].to));
      }
      EXPECT_LE(largest, tolerance * (1 + 1e-9));
      EXPECT_NEAR(LargestDeviation(parabola), largest, tolerance * 1e-6);

      // The vertex a corner where inside; the grid search runs arm by arm,
      // over a fine grid of corners and the fit's own.
      long double vertexT = 0;
      std::vector<long double> stops{0};
      if (VertexInside(curve, vertexT)) stops.push_back(vertexT);
      stops.push_back(1);
      if (stops.size() == 3) {
        bool found = false;
        for (const TParabolaLine& line : lines)
          found = found || std::fabs(line.u2 - static_cast<double>(vertexT)) < 1e-15;
        EXPECT_TRUE(found) << "the vertex is no corner";
        if (c.meaning == TPointsMeaning::kVertex) {
          bool exact = false;
          for (const TParabolaLine& line : lines)
            exact = exact || (line.to.x == c.points.p1.x && line.to.y == c.points.p1.y);
          EXPECT_TRUE(exact) << "the vertex corner is the indicated point";
        }
      }
      // Each line but the last of an arm reaches as far as the tolerance
      // allows: a millionth of its span farther, the curve strays beyond.
      for (const TParabolaLine& line : lines) {
        const bool armEnds = std::any_of(stops.begin(), stops.end(), [&line](long double stop) {
          return std::fabs(static_cast<double>(stop) - line.u2) < 1e-15;
        });
        if (armEnds) continue;
        const long double farther = line.u2 + (static_cast<long double>(line.u2) - line.u1) * 1e-6L;
        long double x, y;
        curve.At(farther, x, y);
        EXPECT_GT(ChordGap(curve, line.u1, farther, line.from, {static_cast<double>(x), static_cast<double>(y)}),
                  tolerance * (1 + 1e-9))
            << "the line ending at " << line.u2 << " could reach farther";
      }
      int onGrid = 0;
      for (std::size_t arm = 0; arm + 1 < stops.size(); ++arm) {
        std::vector<long double> grid;
        constexpr int kSteps = 160;
        for (int i = 0; i <= kSteps; ++i) grid.push_back(stops[arm] + (stops[arm + 1] - stops[arm]) * i / kSteps);
        for (const TParabolaLine& line : lines) {
          if (line.u2 > stops[arm] && line.u2 < stops[arm + 1]) grid.push_back(line.u2);
        }
        std::sort(grid.begin(), grid.end());
        grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
        onGrid += FewestOnGrid(curve, grid, tolerance * (1 + 1e-9));
      }
      EXPECT_EQ(static_cast<int>(lines.size()), onGrid);
    }
  }
}

TEST(TangentArcs, WithinTheToleranceBothWaysTangentAtEveryJointAndAtTheEnds) {
  for (const Case& c : kCases) {
    for (const double relative : {1e-2, 1e-3, 1e-4, 1e-6}) {
      const Exact probe(Fit(c, TFitWay::kTangentArcs, 1).exact.Arc());
      const double size = probe.Size();
      const double tolerance = relative * size;
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(relative));
      const TParabola parabola = Fit(c, TFitWay::kTangentArcs, tolerance);
      ASSERT_EQ(parabola.refusal, TRefusal::kNone);
      ASSERT_TRUE(parabola.curve.empty());
      const std::vector<TChainArc>& arcs = parabola.arcs;
      ASSERT_GE(arcs.size(), 2u);
      const Exact curve(parabola.exact.Arc());

      // Joined, and without a kink, from the start's tangent to the end's.
      const TPointD first = ArcPointAt(arcs.front(), 0), last = ArcPointAt(arcs.back(), 1);
      EXPECT_LE(std::hypot(first.x - c.points.start.x, first.y - c.points.start.y), 1e-9 * size);
      EXPECT_LE(std::hypot(last.x - c.points.end.x, last.y - c.points.end.y), 1e-9 * size);
      EXPECT_LE(AngleBetween(ArcHeading(arcs.front(), 0), curve.Heading(0)), 1e-9);
      EXPECT_LE(AngleBetween(ArcHeading(arcs.back(), 1), curve.Heading(1)), 1e-9);
      for (std::size_t i = 1; i < arcs.size(); ++i) {
        const TPointD a = ArcPointAt(arcs[i - 1], 1), b = ArcPointAt(arcs[i], 0);
        EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), 1e-9 * size) << "joint " << i;
        EXPECT_LE(AngleBetween(ArcHeading(arcs[i - 1], 1), ArcHeading(arcs[i], 0)), 1e-9) << "joint " << i;
        EXPECT_EQ(arcs[i].t1, arcs[i - 1].t2);
      }
      long double vertexT = 0;
      if (VertexInside(curve, vertexT)) {
        long double vx, vy;
        curve.At(vertexT, vx, vy);
        bool joint = false;
        for (std::size_t i = 1; i < arcs.size(); ++i) {
          const TPointD at = ArcPointAt(arcs[i], 0);
          joint = joint || (std::hypot(at.x - static_cast<double>(vx), at.y - static_cast<double>(vy)) <= 1e-9 * size &&
                            AngleBetween(ArcHeading(arcs[i], 0), curve.Heading(vertexT)) <= 1e-9);
        }
        EXPECT_TRUE(joint) << "the vertex is no joint along the curve's tangent";
      }

      // Every point of the chain near the curve, and every point of the curve near the chain.
      double chainToCurve = 0, curveToChain = 0;
      for (const TChainArc& arc : arcs) {
        for (int i = 0; i <= 64; ++i) {
          const TPointD p = ArcPointAt(arc, i / 64.0);
          chainToCurve = std::max(chainToCurve, DistanceToCurve(curve, p.x, p.y, arc.t1, arc.t2));
        }
      }
      constexpr int kCurveSamples = 20000;
      for (int i = 0; i <= kCurveSamples; ++i) {
        long double x, y;
        curve.At(static_cast<long double>(i) / kCurveSamples, x, y);
        double nearest = std::numeric_limits<double>::infinity();
        for (const TChainArc& arc : arcs) {
          nearest = std::min(nearest, DistanceToArc(arc, static_cast<double>(x), static_cast<double>(y)));
        }
        curveToChain = std::max(curveToChain, nearest);
      }
      EXPECT_LE(chainToCurve, tolerance * (1 + 1e-9));
      EXPECT_LE(curveToChain, tolerance * (1 + 1e-9));
      // The readout's deviation bounds both from above, and closely.
      const double deviation = LargestDeviation(parabola);
      EXPECT_LE(deviation, tolerance);
      EXPECT_GE(deviation, std::max(chainToCurve, curveToChain));
      EXPECT_LE(std::max(chainToCurve, curveToChain), deviation * 1.001 + 1e-12 * size);
    }
  }
}

// The vertex 1e-9 from the start, 2500 from the drawing's origin, in a
// tolerance a million times wider: the arm before the vertex is shorter than
// the digits its points keep there. Its arcs once turned by what rounding
// left of their chords (a kink of 1.8e-8 at the vertex), and one of them,
// nearly straight with a radius of 1e12, swept less than its angles'
// fifteenth digit: the host reads equal angles as a whole circle.
TEST(TangentArcs, AnArmShorterThanItsPointsDigitsKeepsItsTangentsAndEveryArcItsSweep) {
  const Case tiny{"vertex beside the start",
                  TPointsMeaning::kVertex,
                  {{-2499.99999999999, -2500.000000000522},
                   {-2499.9999999999991, -2499.9999999989695},
                   {2.2250738585072014e-308, -2499.9999999999968}}};
  const TParabola parabola = Fit(tiny, TFitWay::kTangentArcs, 0.0025);
  ASSERT_EQ(parabola.refusal, TRefusal::kNone);
  const std::vector<TChainArc>& arcs = parabola.arcs;
  ASSERT_GE(arcs.size(), 4u);
  const Exact curve(parabola.exact.Arc());
  EXPECT_LE(AngleBetween(ArcHeading(arcs.front(), 0), curve.Heading(0)), 1e-9);
  EXPECT_LE(AngleBetween(ArcHeading(arcs.back(), 1), curve.Heading(1)), 1e-9);
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    // The angles as the host reads them.
    const double from = TextToFloat(FloatToText(arcs[i].startAngle)), to = TextToFloat(FloatToText(arcs[i].endAngle));
    double sweep = to - from;
    if (sweep <= 0) sweep += 360;
    EXPECT_LT(sweep, 180) << "arc " << i;
    // The curve's own radii stay below 2e6 here.
    EXPECT_LT(arcs[i].radius, 1e8) << "arc " << i;
    if (i == 0) continue;
    EXPECT_LE(AngleBetween(ArcHeading(arcs[i - 1], 1), ArcHeading(arcs[i], 0)), 1e-9) << "joint " << i;
  }
  EXPECT_LE(LargestDeviation(parabola), 0.0025);
}

TEST(TangentArcs, FewerThanTheFewestLinesAndHalfAsManyWhereTheLinesAreMany) {
  for (const Case& c : kCases) {
    for (const double relative : {1e-3, 1e-4, 1e-5, 1e-6}) {
      const double tolerance = relative * Exact(Fit(c, TFitWay::kFewestLines, 1).exact.Arc()).Size();
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(relative));
      const std::size_t lines = Fit(c, TFitWay::kFewestLines, tolerance).curve.size();
      const std::size_t arcs = Fit(c, TFitWay::kTangentArcs, tolerance).arcs.size();
      if (lines >= 10) {
        EXPECT_LT(arcs, lines);
      }
      if (lines >= 50) {
        EXPECT_LE(2 * arcs, lines);
      }
    }
  }
}

TEST(FitWithinATolerance, WrittenAsLinesOrUntiltedArcsAfterTheAuxiliaryLines) {
  const Case& arch = kCases[4];
  for (const TFitWay way : {TFitWay::kFewestLines, TFitWay::kTangentArcs}) {
    GaibuProbe g;
    Give(g, arch.points);
    g.S_Init();
    const TParabola parabola = ConstructParabola(g, {arch.meaning, {way, 7, 0.01}, true, 10, {}, {}, false});
    AppendParabolaCommands(g, parabola);
    std::vector<std::string> lines;
    for (const std::u16string& line : g.Lines()) lines.push_back(test::U8(line));
    // The level line at the vertex in colour 9, then the curve.
    const std::size_t auxiliary = std::find(lines.begin(), lines.end(), "lc9") - lines.begin();
    ASSERT_LT(auxiliary, lines.size());
    EXPECT_EQ(lines[auxiliary + 1], "-5 6 5 6");
    std::size_t drawn = 0;
    for (std::size_t i = auxiliary + 3; i < lines.size(); ++i) {
      if (way == TFitWay::kTangentArcs) {
        ASSERT_EQ(lines[i].substr(0, 3), "ci ") << lines[i];
        EXPECT_EQ(lines[i].substr(lines[i].size() - 4), " 1 0") << lines[i];
      } else {
        // A line is its four numbers alone.
        ASSERT_TRUE(lines[i][0] == '-' || (lines[i][0] >= '0' && lines[i][0] <= '9')) << lines[i];
      }
      ++drawn;
    }
    EXPECT_EQ(drawn, way == TFitWay::kTangentArcs ? parabola.arcs.size() : parabola.curve.size());
  }
}

TEST(FitWithinATolerance, BadAndExtremeTolerancesAndCurves) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInf = std::numeric_limits<double>::infinity();
  for (const TFitWay way : {TFitWay::kFewestLines, TFitWay::kTangentArcs}) {
    SCOPED_TRACE(static_cast<int>(way));
    for (const double bad : {0.0, -1.0, kNaN, kInf}) {
      EXPECT_EQ(Fit(kCases[2], way, bad).refusal, TRefusal::kToleranceNotPositive);
    }
    // Far below the numbers' precision: refused at once, not after 10000 tries.
    for (const Case& c : kCases) {
      const auto began = std::chrono::steady_clock::now();
      const TParabola fine = Fit(c, way, 1e-300);
      EXPECT_EQ(fine.refusal, TRefusal::kToleranceTooFine) << c.name;
      EXPECT_TRUE(fine.curve.empty() && fine.arcs.empty() && fine.auxiliary.empty());
      EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
    }
    // Wider than the curve: the fewest there can be.
    for (const Case& c : kCases) {
      const TParabola wide = Fit(c, way, 1e6);
      ASSERT_EQ(wide.refusal, TRefusal::kNone) << c.name;
      long double t;
      const bool inside = VertexInside(Exact(wide.exact.Arc()), t);
      if (way == TFitWay::kFewestLines) {
        EXPECT_EQ(wide.curve.size(), inside ? 2u : 1u) << c.name;
      }
      if (way == TFitWay::kTangentArcs) {
        EXPECT_EQ(wide.arcs.size(), inside ? 4u : 2u) << c.name;
      }
    }
    // Curves of 1e8 and of 1e-6 units, at a millionth of their size.
    for (const double scale : {1e8, 1e-6}) {
      const Case& arch = kCases[4];
      const Case scaled{"scaled arch",
                        arch.meaning,
                        {{arch.points.p1.x * scale, arch.points.p1.y * scale},
                         {arch.points.start.x * scale, arch.points.start.y * scale},
                         {arch.points.end.x * scale, arch.points.end.y * scale}}};
      const TParabola unit = Fit(arch, way, 30e-6);
      const TParabola big = Fit(scaled, way, 30e-6 * scale);
      ASSERT_EQ(big.refusal, TRefusal::kNone) << scale;
      EXPECT_EQ(big.curve.size(), unit.curve.size()) << scale;
      EXPECT_NEAR(static_cast<double>(big.arcs.size()), static_cast<double>(unit.arcs.size()), 1) << scale;
      EXPECT_LE(LargestDeviation(big), 30e-6 * scale) << scale;
      for (const TChainArc& arc : big.arcs) {
        EXPECT_TRUE(std::isfinite(arc.centre.x) && std::isfinite(arc.centre.y) && std::isfinite(arc.radius));
      }
    }
  }
  // A curve through three points on one line is one line either way.
  const Case straight{"straight", TPointsMeaning::kThrough, {{1, 1}, {0, 0}, {3, 3}}};
  for (const TFitWay way : {TFitWay::kFewestLines, TFitWay::kTangentArcs}) {
    const TParabola line = Fit(straight, way, 0.001);
    EXPECT_EQ(line.curve.size(), 1u);
    EXPECT_TRUE(line.arcs.empty());
  }
}

// Fits of both ways over random curves and tolerances in one file, so that
// the native and the Windows build can be compared byte for byte.
TEST(CrossBuild, ParabolaFitReplies) {
  const test::DigestFolder digests;
  std::vector<std::u16string> lines;
  test::DigestNumbers numbers(20261218);
  auto next = [&numbers] { return numbers.Next(); };
  auto value = [&numbers](int scale) { return numbers.Value(scale); };
  for (int i = 0; i < 120; ++i) {
    const int scale = static_cast<int>(next() % 20) - 6;
    const Triple in{{value(scale), value(scale)}, {value(scale), value(scale)}, {value(scale), value(scale)}};
    const TPointsMeaning meaning = static_cast<TPointsMeaning>(i % 3);
    const TFitWay way = i % 2 ? TFitWay::kTangentArcs : TFitWay::kFewestLines;
    // Powers of ten as literals: the C libraries' pow differ in the last bit.
    static const double kTenths[] = {1e-1, 1e-2, 1e-3, 1e-4, 1e-5};
    const double tolerance = std::ldexp(1.0, scale) * kTenths[next() % 5];
    GaibuProbe g;
    Give(g, in);
    g.S_Init();
    const TParabola parabola = ConstructParabola(g, {meaning, {way, 7, tolerance}, next() % 2 != 0, 5, {}, {}, false});
    AppendParabolaCommands(g, parabola);
    lines.push_back(u"# " + IntToText(i) + u" refusal " + IntToText(static_cast<std::int32_t>(parabola.refusal)) +
                    u" deviation " + FloatToText(LargestDeviation(parabola)));
    for (const std::u16string& line : g.Lines()) lines.push_back(line);
  }
  EXPECT_TRUE(platform::RealFileSystem().SaveTextLines(digests.Path(u"parabola_fits.txt"), lines, true));
}
