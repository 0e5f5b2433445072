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
// defining points, in extended precision, or its offset by a distance along
// the normal away from the side B″ points to.
struct Exact {
  long double sx, sy, tx, ty, ex, ey;
  long double offset = 0;
  explicit Exact(const TParabolaArc& arc, long double by = 0)
      : sx(arc.sx), sy(arc.sy), tx(arc.tx), ty(arc.ty), ex(arc.ex), ey(arc.ey), offset(by) {}
  void At(long double t, long double& x, long double& y) const {
    const long double s = 1 - t;
    x = s * s * sx + 2 * s * t * tx + t * t * ex;
    y = s * s * sy + 2 * s * t * ty + t * t * ey;
    if (offset == 0) return;
    const long double dx = (1 - t) * (tx - sx) + t * (ex - tx), dy = (1 - t) * (ty - sy) + t * (ey - ty);
    const long double ax = sx - 2 * tx + ex, ay = sy - 2 * ty + ey;
    long double nx = -dy, ny = dx;
    if (nx * ax + ny * ay > 0) nx = -nx, ny = -ny;
    const long double length = std::sqrt(nx * nx + ny * ny);
    x += offset * nx / length;
    y += offset * ny / length;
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

namespace {

TParabola FitWithOffset(const Case& c, TFitWay way, double tolerance, double distance, TOffsetSide side,
                        bool closing = false) {
  TGaibuData g;
  Give(g, c.points);
  TParabolaRequest request = MeaningOnly(c.meaning);
  request.making = {way, 7, tolerance};
  request.offset = {distance, side, closing};
  return ConstructParabola(g, request);
}

// The radius of curvature at t from the derivatives, and its least over the
// span by sampling and a golden-section search around the best sample.
long double RadiusAt(const Exact& c, long double t) {
  const long double dx = 2 * ((1 - t) * (c.tx - c.sx) + t * (c.ex - c.tx)),
                    dy = 2 * ((1 - t) * (c.ty - c.sy) + t * (c.ey - c.ty));
  const long double ax = 2 * (c.sx - 2 * c.tx + c.ex), ay = 2 * (c.sy - 2 * c.ty + c.ey);
  const long double speed = std::sqrt(dx * dx + dy * dy);
  return speed * speed * speed / std::fabs(dx * ay - dy * ax);
}

long double SmallestRadius(const Exact& c) {
  constexpr int kSamples = 1000;
  int best = 0;
  for (int i = 1; i <= kSamples; ++i)
    if (RadiusAt(c, static_cast<long double>(i) / kSamples) < RadiusAt(c, static_cast<long double>(best) / kSamples))
      best = i;
  long double lo = std::max(0, best - 1) / static_cast<long double>(kSamples);
  long double hi = std::min(kSamples, best + 1) / static_cast<long double>(kSamples);
  const long double golden = 0.6180339887498948482L;
  for (int step = 0; step < 120; ++step) {
    const long double x1 = hi - golden * (hi - lo), x2 = lo + golden * (hi - lo);
    if (RadiusAt(c, x1) <= RadiusAt(c, x2)) {
      hi = x2;
    } else {
      lo = x1;
    }
  }
  return std::min({RadiusAt(c, 0), RadiusAt(c, 1), RadiusAt(c, (lo + hi) / 2)});
}

// The largest distance from the exact offset to what is drawn of it, and
// from what is drawn to the offset, by dense sampling both ways.
struct BothWays {
  double drawnToCurve = 0, curveToDrawn = 0;
};

BothWays MeasureBothWays(const Exact& curve, const TOffsetCurve& offset) {
  BothWays measured;
  auto nearestDrawn = [&offset](double x, double y) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const TChainArc& arc : offset.arcs) nearest = std::min(nearest, DistanceToArc(arc, x, y));
    for (const TParabolaLine& line : offset.lines) {
      const double dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
      double share = ((x - line.from.x) * dx + (y - line.from.y) * dy) / (dx * dx + dy * dy);
      share = std::min(1.0, std::max(0.0, share));
      nearest = std::min(nearest, std::hypot(line.from.x + share * dx - x, line.from.y + share * dy - y));
    }
    return nearest;
  };
  for (const TChainArc& arc : offset.arcs) {
    for (int i = 0; i <= 64; ++i) {
      const TPointD p = ArcPointAt(arc, i / 64.0);
      measured.drawnToCurve = std::max(measured.drawnToCurve, DistanceToCurve(curve, p.x, p.y, arc.t1, arc.t2));
    }
  }
  for (const TParabolaLine& line : offset.lines) {
    for (int i = 0; i <= 64; ++i) {
      const double share = i / 64.0;
      const double x = line.from.x + share * (line.to.x - line.from.x),
                   y = line.from.y + share * (line.to.y - line.from.y);
      measured.drawnToCurve = std::max(measured.drawnToCurve, DistanceToCurve(curve, x, y, line.u1, line.u2));
    }
  }
  constexpr int kCurveSamples = 20000;
  for (int i = 0; i <= kCurveSamples; ++i) {
    long double x, y;
    curve.At(static_cast<long double>(i) / kCurveSamples, x, y);
    measured.curveToDrawn =
        std::max(measured.curveToDrawn, nearestDrawn(static_cast<double>(x), static_cast<double>(y)));
  }
  return measured;
}

}  // namespace

// Both offsets of every curve, by the fewest lines and by tangent arcs: each
// within the tolerance of the exact offset both ways, the arcs joined without
// a kink, both ends on the curve's end normals at the distance asked, the
// vertex a corner or joint, the closing lines across the ends.
TEST(OffsetFits, WithinTheToleranceBothWaysAndEndingOnTheEndNormals) {
  for (const Case& c : kCases) {
    for (const TFitWay way : {TFitWay::kFewestLines, TFitWay::kTangentArcs}) {
      for (const double relative : {1e-2, 1e-4, 1e-6}) {
        const Exact base(Fit(c, way, 1).exact.Arc());
        const double size = base.Size();
        const double tolerance = relative * size;
        // Inside up to nine tenths of the smallest radius: near the cusp the
        // offset bends hardest.
        const double distance = std::min(0.05 * size, static_cast<double>(0.99L * SmallestRadius(base)));
        SCOPED_TRACE(std::string(c.name) + (way == TFitWay::kTangentArcs ? " by arcs" : " by lines") + " at " +
                     std::to_string(relative) + ", offset " + std::to_string(distance));
        const TParabola parabola = FitWithOffset(c, way, tolerance, distance, TOffsetSide::kBoth, true);
        ASSERT_EQ(parabola.refusal, TRefusal::kNone);
        ASSERT_EQ(parabola.offsets.size(), 2u);
        for (const TOffsetCurve& offset : parabola.offsets) {
          SCOPED_TRACE(offset.distance > 0 ? "outside" : "inside");
          const Exact curve(parabola.exact.Arc(), offset.distance);
          EXPECT_EQ(offset.distance, (&offset == &parabola.offsets.front() ? 1 : -1) * distance);
          EXPECT_EQ(way == TFitWay::kTangentArcs, offset.lines.empty());
          const BothWays measured = MeasureBothWays(curve, offset);
          EXPECT_LE(measured.drawnToCurve, tolerance * (1 + 1e-9));
          EXPECT_LE(measured.curveToDrawn, tolerance * (1 + 1e-9));
          EXPECT_LE(offset.deviation, tolerance);
          EXPECT_GE(offset.deviation, std::max(measured.drawnToCurve, measured.curveToDrawn) * (1 - 1e-6));

          // The ends: on the normals at the curve's ends, at the distance.
          for (const long double t : {0.0L, 1.0L}) {
            long double ox, oy, bx, by;
            curve.At(t, ox, oy);
            base.At(t, bx, by);
            const TPointD drawn = t == 0 ? offset.start : offset.end;
            EXPECT_LE(std::hypot(drawn.x - static_cast<double>(ox), drawn.y - static_cast<double>(oy)), 1e-12 * size);
            EXPECT_NEAR(std::hypot(drawn.x - static_cast<double>(bx), drawn.y - static_cast<double>(by)), distance,
                        1e-12 * size);
            const double heading = base.Heading(t);
            EXPECT_NEAR((drawn.x - static_cast<double>(bx)) * std::cos(heading) +
                            (drawn.y - static_cast<double>(by)) * std::sin(heading),
                        0, 1e-12 * size);
          }
          long double vertexT = 0;
          const bool vertexInside = VertexInside(base, vertexT);
          long double vx, vy;
          curve.At(vertexT, vx, vy);
          if (way == TFitWay::kFewestLines) {
            const TParabolaLine& first = offset.lines.front();
            const TParabolaLine& last = offset.lines.back();
            EXPECT_TRUE(first.from.x == offset.start.x && first.from.y == offset.start.y);
            EXPECT_TRUE(last.to.x == offset.end.x && last.to.y == offset.end.y);
            bool corner = false;
            for (std::size_t i = 0; i < offset.lines.size(); ++i) {
              if (i > 0) {
                EXPECT_TRUE(offset.lines[i].from.x == offset.lines[i - 1].to.x &&
                            offset.lines[i].from.y == offset.lines[i - 1].to.y);
              }
              corner = corner || std::hypot(offset.lines[i].to.x - static_cast<double>(vx),
                                            offset.lines[i].to.y - static_cast<double>(vy)) <= 1e-12 * size;
            }
            if (vertexInside) {
              EXPECT_TRUE(corner) << "the vertex's offset is no corner";
            }
            continue;
          }
          const std::vector<TChainArc>& arcs = offset.arcs;
          const TPointD first = ArcPointAt(arcs.front(), 0), last = ArcPointAt(arcs.back(), 1);
          EXPECT_LE(std::hypot(first.x - offset.start.x, first.y - offset.start.y), 1e-9 * size);
          EXPECT_LE(std::hypot(last.x - offset.end.x, last.y - offset.end.y), 1e-9 * size);
          EXPECT_LE(AngleBetween(ArcHeading(arcs.front(), 0), base.Heading(0)), 1e-9);
          EXPECT_LE(AngleBetween(ArcHeading(arcs.back(), 1), base.Heading(1)), 1e-9);
          bool joint = false;
          for (std::size_t i = 1; i < arcs.size(); ++i) {
            const TPointD a = ArcPointAt(arcs[i - 1], 1), b = ArcPointAt(arcs[i], 0);
            EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), 1e-9 * size) << "joint " << i;
            EXPECT_LE(AngleBetween(ArcHeading(arcs[i - 1], 1), ArcHeading(arcs[i], 0)), 1e-9) << "joint " << i;
            joint = joint || (std::hypot(b.x - static_cast<double>(vx), b.y - static_cast<double>(vy)) <= 1e-9 * size &&
                              AngleBetween(ArcHeading(arcs[i], 0), base.Heading(vertexT)) <= 1e-9);
          }
          if (vertexInside) {
            EXPECT_TRUE(joint) << "the vertex's offset is no joint along the curve's tangent";
          }
        }
        // Across each end from the inside offset to the outside one.
        ASSERT_EQ(parabola.closing.size(), 2u);
        EXPECT_TRUE(parabola.closing[0].from.x == parabola.offsets[1].start.x &&
                    parabola.closing[0].to.x == parabola.offsets[0].start.x);
        EXPECT_TRUE(parabola.closing[1].from.y == parabola.offsets[1].end.y &&
                    parabola.closing[1].to.y == parabola.offsets[0].end.y);
      }
    }
  }
}

// In equal steps each corner of an offset is the curve's corner moved by the
// distance along the curve's normal at its parameter, for every meaning
// (by the vertex the parameter is the abscissa in the vertex's frame).
TEST(OffsetFits, InEqualStepsTheCornersMovedAlongTheNormals) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const TParabola parabola = FitWithOffset(c, TFitWay::kDivisions, 1, 0.5, TOffsetSide::kOutside);
    ASSERT_EQ(parabola.refusal, TRefusal::kNone);
    ASSERT_EQ(parabola.offsets.size(), 1u);
    const TOffsetCurve& offset = parabola.offsets[0];
    ASSERT_EQ(offset.lines.size(), parabola.curve.size());
    const Exact base(parabola.exact.Arc());
    const double size = base.Size();
    // The frame's abscissas map to B(t) linearly; its ends are the first and last corner's.
    const double first = parabola.curve.front().u1, last = parabola.curve.back().u2;
    for (std::size_t i = 0; i < offset.lines.size(); ++i) {
      const TParabolaLine& line = parabola.curve[i];
      const long double t = (static_cast<long double>(line.u1) - first) / (static_cast<long double>(last) - first);
      const double heading = base.Heading(t);
      long double ax, ay;
      Exact(parabola.exact.Arc(), 1).At(t, ax, ay);
      long double bx, by;
      base.At(t, bx, by);
      // The unit normal outwards, from the independent offset.
      const double nx = static_cast<double>(ax - bx), ny = static_cast<double>(ay - by);
      EXPECT_NEAR(nx * std::cos(heading) + ny * std::sin(heading), 0, 1e-12);
      EXPECT_NEAR(offset.lines[i].from.x, line.from.x + 0.5 * nx, 1e-12 * size);
      EXPECT_NEAR(offset.lines[i].from.y, line.from.y + 0.5 * ny, 1e-12 * size);
      if (i > 0) {
        EXPECT_TRUE(offset.lines[i].from.x == offset.lines[i - 1].to.x);
      }
    }
  }
}

// An inside offset is drawn just below the smallest radius of curvature on
// the span and refused from it on, with that radius, for spans with the
// vertex and without; the outside offset of any distance is drawn. A
// distance that is no positive number and an offset of a straight curve are
// refused; a distance of 0 is no offset.
TEST(OffsetFits, InsideRefusedFromTheSmallestRadiusOnTheSpan) {
  const Case spans[] = {
      kCases[4],  // the arch, vertex inside
      {"y = x² from 0.5 to 1", TPointsMeaning::kThrough, {{0.75, 0.5625}, {0.5, 0.25}, {1, 1}}},  // no vertex
  };
  for (const Case& c : spans) {
    for (const TFitWay way : {TFitWay::kDivisions, TFitWay::kFewestLines, TFitWay::kTangentArcs}) {
      SCOPED_TRACE(c.name);
      const Exact base(Fit(c, way, 1).exact.Arc());
      const long double smallest = SmallestRadius(base);
      const double tolerance = 1e-4 * base.Size();
      const TParabola below =
          FitWithOffset(c, way, tolerance, static_cast<double>(smallest * (1 - 1e-9L)), TOffsetSide::kInside);
      EXPECT_EQ(below.refusal, TRefusal::kNone);
      for (const long double share : {1.0L + 1e-9L, 2.0L}) {
        const TParabola refused =
            FitWithOffset(c, way, tolerance, static_cast<double>(smallest * share), TOffsetSide::kBoth);
        EXPECT_EQ(refused.refusal, TRefusal::kOffsetBeyondRadius);
        EXPECT_NEAR(static_cast<double>(refused.smallestRadius), static_cast<double>(smallest),
                    static_cast<double>(smallest) * 1e-12);
        EXPECT_TRUE(refused.curve.empty() && refused.arcs.empty() && refused.offsets.empty());
      }
      EXPECT_EQ(FitWithOffset(c, way, tolerance, static_cast<double>(smallest * 3), TOffsetSide::kOutside).refusal,
                TRefusal::kNone);
    }
  }
  // y = x² from 0.5 to 1: the smallest radius at x = 0.5 is (1 + 4x²)^(3/2) / 2 = √2.
  EXPECT_NEAR(static_cast<double>(SmallestRadius(Exact(Fit(spans[1], TFitWay::kDivisions, 1).exact.Arc()))),
              std::sqrt(2.0), 1e-12);
  const Case& arch = kCases[4];
  for (const double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL}) {
    EXPECT_EQ(FitWithOffset(arch, TFitWay::kFewestLines, 0.01, bad, TOffsetSide::kOutside).refusal,
              TRefusal::kOffsetNotPositive);
  }
  const TParabola none = FitWithOffset(arch, TFitWay::kFewestLines, 0.01, 0, TOffsetSide::kBoth, true);
  EXPECT_EQ(none.refusal, TRefusal::kNone);
  EXPECT_TRUE(none.offsets.empty() && none.closing.empty());
  const Case straight{"straight", TPointsMeaning::kThrough, {{1, 1}, {0, 0}, {2, 2}}};
  EXPECT_EQ(FitWithOffset(straight, TFitWay::kDivisions, 0.01, 1, TOffsetSide::kOutside).refusal,
            TRefusal::kOffsetOfStraight);
  // A needle: the tangent turns round its tip while t moves by
  // |(T − S) × (E − T)| / |S − 2T + E|² = 3 / 4e12, finer than the offsets'
  // corners and extremes can be found in t. The curve's lines are drawn, its offsets
  // within a tolerance are not held; in equal steps they are drawn.
  const Case needle{"a needle", TPointsMeaning::kTangents, {{1.5e-6, 1e6}, {0, 0}, {3e-6, 0}}};
  EXPECT_EQ(FitWithOffset(needle, TFitWay::kFewestLines, 1, 0, TOffsetSide::kOutside).refusal, TRefusal::kNone);
  for (const TFitWay way : {TFitWay::kFewestLines, TFitWay::kTangentArcs}) {
    EXPECT_EQ(FitWithOffset(needle, way, 1, 1e-3, TOffsetSide::kOutside).refusal, TRefusal::kToleranceTooFine);
  }
  EXPECT_EQ(FitWithOffset(needle, TFitWay::kDivisions, 1, 1e-3, TOffsetSide::kOutside).refusal, TRefusal::kNone);
}

// The focus, the directrix and the axis as drawn, against the definition:
// every sampled point of the curve as far from the cross's middle as from
// the directrix's line; the lengths of the curve and of its offsets against
// the length of a fine polyline of the exact curves.
TEST(OffsetFits, FocusDirectrixAxisAndLengthsAsDrawn) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TGaibuData g;
    Give(g, c.points);
    TParabolaRequest request = MeaningOnly(c.meaning);
    request.auxiliary = false;
    request.auxiliaryLength = 3;
    request.focus = true;
    const double distance =
        static_cast<double>(std::min(0.25L, SmallestRadius(Exact(ConstructParabola(g, request).exact.Arc())) / 2));
    request.offset = {distance, TOffsetSide::kBoth, false};
    const TParabola parabola = ConstructParabola(g, request);
    ASSERT_EQ(parabola.refusal, TRefusal::kNone);
    ASSERT_EQ(parabola.auxiliary.size(), 4u);
    const Exact curve(parabola.exact.Arc());
    const double size = curve.Size();
    const TSegment &axis = parabola.auxiliary[0], &arm1 = parabola.auxiliary[1], &arm2 = parabola.auxiliary[2],
                   &directrix = parabola.auxiliary[3];
    auto length = [](const TSegment& s) { return std::hypot(s.to.x - s.from.x, s.to.y - s.from.y); };
    auto middle = [](const TSegment& s) { return TPointD{(s.from.x + s.to.x) / 2, (s.from.y + s.to.y) / 2}; };
    const TPointD focus = middle(arm1);
    EXPECT_NEAR(length(arm1), 3, 1e-12 * size);
    EXPECT_NEAR(length(arm2), 3, 1e-12 * size);
    EXPECT_NEAR(length(directrix), 3, 1e-12 * size);
    EXPECT_LE(std::hypot(middle(arm2).x - focus.x, middle(arm2).y - focus.y), 1e-12 * size);
    // Each arm half a right angle from the axis, the directrix at right angles to it.
    const double axisHeading = std::atan2(axis.to.y - axis.from.y, axis.to.x - axis.from.x);
    auto heading = [](const TSegment& s) { return std::atan2(s.to.y - s.from.y, s.to.x - s.from.x); };
    EXPECT_NEAR(std::fabs(std::cos(heading(arm1) - axisHeading)), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(std::fabs(std::cos(heading(arm2) - axisHeading)), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(std::cos(heading(directrix) - axisHeading), 0, 1e-9);
    // The axis from the vertex through the focus to half the length beyond.
    long double vertexT = 0;
    VertexInside(curve, vertexT);
    long double vx, vy;
    curve.At(vertexT, vx, vy);
    EXPECT_LE(std::hypot(axis.from.x - static_cast<double>(vx), axis.from.y - static_cast<double>(vy)), 1e-12 * size);
    EXPECT_NEAR(std::hypot(axis.to.x - focus.x, axis.to.y - focus.y), 1.5, 1e-12 * size);
    EXPECT_NEAR(std::sin(std::atan2(focus.y - axis.from.y, focus.x - axis.from.x) - axisHeading), 0, 1e-9);
    // Every point as far from the focus as from the directrix.
    const double dx = directrix.to.x - directrix.from.x, dy = directrix.to.y - directrix.from.y;
    for (int i = 0; i <= 200; ++i) {
      long double x, y;
      curve.At(i / 200.0L, x, y);
      const double px = static_cast<double>(x), py = static_cast<double>(y);
      const double toFocus = std::hypot(px - focus.x, py - focus.y);
      const double toDirectrix =
          std::fabs((px - directrix.from.x) * dy - (py - directrix.from.y) * dx) / length(directrix);
      EXPECT_NEAR(toFocus, toDirectrix, 1e-12 * size) << i;
    }
    // The lengths: the curve's and each offset's against fine polylines.
    auto polyline = [](const Exact& exact) {
      constexpr int kPieces = 200000;
      long double total = 0, px, py;
      exact.At(0, px, py);
      for (int i = 1; i <= kPieces; ++i) {
        long double x, y;
        exact.At(static_cast<long double>(i) / kPieces, x, y);
        total += std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
        px = x, py = y;
      }
      return total;
    };
    EXPECT_NEAR(static_cast<double>(parabola.length), static_cast<double>(polyline(curve)), 1e-9 * size);
    ASSERT_EQ(parabola.offsets.size(), 2u);
    for (const TOffsetCurve& offset : parabola.offsets) {
      EXPECT_NEAR(static_cast<double>(offset.length),
                  static_cast<double>(polyline(Exact(parabola.exact.Arc(), offset.distance))), 1e-9 * size);
    }
  }
}

TEST(CrossBuild, ParabolaOffsetReplies) {
  const test::DigestFolder digests;
  std::vector<std::u16string> lines;
  test::DigestNumbers numbers(20261219);
  auto next = [&numbers] { return numbers.Next(); };
  auto value = [&numbers](int scale) { return numbers.Value(scale); };
  for (int i = 0; i < 150; ++i) {
    const int scale = static_cast<int>(next() % 20) - 6;
    const Triple in{{value(scale), value(scale)}, {value(scale), value(scale)}, {value(scale), value(scale)}};
    TParabolaRequest request = MeaningOnly(static_cast<TPointsMeaning>(i % 3));
    static const double kTenths[] = {1e-1, 1e-2, 1e-3, 1e-4, 1e-5};
    request.making = {static_cast<TFitWay>((i / 3) % 3), static_cast<std::int32_t>(3 + next() % 20),
                      std::ldexp(1.0, scale) * kTenths[next() % 5]};
    request.auxiliary = next() % 2 != 0;
    request.auxiliaryLength = std::ldexp(1.0, scale);
    request.focus = next() % 2 != 0;
    // From far below the curve's size to beyond its sharpest bend.
    request.offset = {std::ldexp(1.0, scale + static_cast<int>(next() % 8) - 10), static_cast<TOffsetSide>(next() % 3),
                      next() % 2 != 0};
    GaibuProbe g;
    Give(g, in);
    g.S_Init();
    const TParabola parabola = ConstructParabola(g, request);
    AppendParabolaCommands(g, parabola);
    std::u16string heading = u"# " + IntToText(i) + u" refusal " +
                             IntToText(static_cast<std::int32_t>(parabola.refusal)) + u" length " +
                             FloatToText(static_cast<double>(parabola.length));
    for (const TOffsetCurve& offset : parabola.offsets) {
      heading += u" offset " + FloatToText(static_cast<double>(offset.distance)) + u" " +
                 FloatToText(static_cast<double>(offset.length)) + u" " + FloatToText(offset.deviation);
    }
    lines.push_back(heading);
    for (const std::u16string& line : g.Lines()) lines.push_back(line);
  }
  EXPECT_TRUE(platform::RealFileSystem().SaveTextLines(digests.Path(u"parabola_offsets.txt"), lines, true));
}

// The shape's labels: every value once, in its order, with three decimals;
// no box overlapping another; no point of the curve or of its offsets inside
// any box, for every meaning but the VIP, the vertex inside the span or not.
TEST(OffsetFits, TheShapesLabelsStandClearOfTheCurveAndItsOffsets) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TGaibuData g;
    Give(g, c.points);
    TParabolaRequest request = MeaningOnly(c.meaning);
    request.road.labels = true;
    const Exact base(ConstructParabola(g, request).exact.Arc());
    const double distance = static_cast<double>(std::min(0.1L * base.Size(), SmallestRadius(base) / 2));
    request.offset = {distance, TOffsetSide::kBoth, true};
    TProfileDrawing drawing;
    drawing.text = {0.02 * base.Size(), 0.02 * base.Size(), 0.002 * base.Size()};
    const TParabola parabola = BuildParabola(IndicatedPoints(g), request, drawing);
    ASSERT_EQ(parabola.refusal, TRefusal::kNone);
    std::vector<std::string> texts;
    for (const TLabel& label : parabola.labels) texts.push_back(test::U8(label.text));
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0].rfind("f=", 0), 0u);
    EXPECT_EQ(texts[1].rfind("頂点 (", 0), 0u);
    EXPECT_EQ(texts[2].rfind("焦点 (", 0), 0u);
    EXPECT_NE(texts[3].find("（頂点）"), std::string::npos);
    EXPECT_NE(texts[4].find("（曲線）"), std::string::npos);
    EXPECT_NE(texts[5].find("（外側）"), std::string::npos);
    EXPECT_NE(texts[6].find("（内側）"), std::string::npos);
    for (std::size_t i = 0; i < parabola.labels.size(); ++i) {
      const TLabel& a = parabola.labels[i];
      EXPECT_GT(a.width, 0);
      for (std::size_t j = i + 1; j < parabola.labels.size(); ++j) {
        const TLabel& b = parabola.labels[j];
        EXPECT_FALSE(a.at.x < b.at.x + b.width && b.at.x < a.at.x + a.width && a.at.y < b.at.y + b.height &&
                     b.at.y < a.at.y + a.height)
            << texts[i] << " and " << texts[j] << " overlap";
      }
    }
    for (const long double by : {0.0L, static_cast<long double>(distance), -static_cast<long double>(distance)}) {
      const Exact curve(parabola.exact.Arc(), by);
      for (int k = 0; k <= 2000; ++k) {
        long double x, y;
        curve.At(k / 2000.0L, x, y);
        for (const TLabel& label : parabola.labels) {
          EXPECT_FALSE(x > label.at.x && x < label.at.x + label.width && y > label.at.y &&
                       y < label.at.y + label.height)
              << "the curve offset by " << static_cast<double>(by) << " runs through " << texts[0];
        }
      }
    }
  }
}
