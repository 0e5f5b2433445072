// Fitting within a tolerance: for a table of curves and tolerances from 1e-3
// to 1e-6 of the curve's size, the number of equal divisions that hold the
// tolerance, the fewest lines, the tangent arcs, the arcs' share of the
// lines, and the time of each fit. Ends with the goals: fewer arcs than lines
// wherever the lines are 10 or more, at most half as many wherever they are
// 50 or more (aim: a third).
//
//   bench_fit [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "parabola.h"
#include "gaibu/platform/system.h"
#include "gaibu/version.h"
#include "gaibu/util/myfunc.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Curve {
  const char* name;
  TPointsMeaning meaning;
  TPointD p1, start, end;
};

// Shapes a drafter meets: arches shallow and steep, vertical curves of roads,
// lopsided curves by their tangents, curves by the vertex with both arms or one.
constexpr Curve kCurves[] = {
    {"arch 30 x 6", TPointsMeaning::kThrough, {0, 6}, {-15, 0}, {15, 0}},
    {"arch 10 x 15", TPointsMeaning::kThrough, {0, 15}, {-5, 0}, {5, 0}},
    {"arch through off-centre", TPointsMeaning::kThrough, {4, 9}, {-10, 0}, {14, 3}},
    {"crest +2 % / -3 %, 120", TPointsMeaning::kTangents, {60, 1.2}, {0, 0}, {120, -0.6}},
    {"sag -4 % / +1 %, 200", TPointsMeaning::kTangents, {100, -4}, {0, 0}, {200, -3}},
    {"lopsided tangents", TPointsMeaning::kTangents, {10, 40}, {0, 0}, {60, 10}},
    {"vertex, both arms", TPointsMeaning::kVertex, {0, 0}, {-30, 20}, {50, 45}},
    {"vertex, one arm", TPointsMeaning::kVertex, {10, 5}, {14, 9}, {40, 80}},
    {"vertex, narrow", TPointsMeaning::kVertex, {0, 0}, {-1, 40}, {2, 160}},
};

double Size(const Curve& c) {
  return std::max({PointDistance(c.p1.x, c.p1.y, c.start.x, c.start.y), PointDistance(c.p1.x, c.p1.y, c.end.x, c.end.y),
                   PointDistance(c.start.x, c.start.y, c.end.x, c.end.y)});
}

// The best of the runs' times of one construction, in milliseconds, and its result.
TParabola Timed(const TGaibuData& gd, const Curve& c, const TCurveMaking& making, int runs, double& best) {
  TParabola parabola;
  best = 1e300;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point t0 = Clock::now();
    parabola = ConstructParabola(gd, {c.meaning, making, false, 0, {}});
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return parabola;
}

int Run(const std::vector<std::u16string>& args) {
  const int runs = args.empty() ? 5 : std::max(1, static_cast<int>(TextToInt(args[0])));
  std::printf("%-26s %6s %9s %7s %6s %6s %9s %9s\n", "curve", "tol", "divisions", "lines", "arcs", "share", "lines ms",
              "arcs ms");
  double worstFrom10 = 0, worstFrom50 = 0, sumFrom50 = 0;
  int countFrom50 = 0, missed = 0;
  for (const Curve& c : kCurves) {
    TGaibuData gd;
    gd.IPoints[1] = TExIndPoint{true, c.p1.x, c.p1.y, 0};
    gd.IPoints[2] = TExIndPoint{true, c.start.x, c.start.y, 0};
    gd.IPoints[3] = TExIndPoint{true, c.end.x, c.end.y, 0};
    for (const double relative : {1e-3, 1e-4, 1e-5, 1e-6}) {
      const double tolerance = relative * Size(c);
      const std::int32_t divisions = DivisionsForTolerance(gd, MeaningOnly(c.meaning), tolerance);
      double linesMs = 0, arcsMs = 0;
      const TParabola lines = Timed(gd, c, TCurveMaking{TFitWay::kFewestLines, 7, tolerance}, runs, linesMs);
      const TParabola arcs = Timed(gd, c, TCurveMaking{TFitWay::kTangentArcs, 7, tolerance}, runs, arcsMs);
      const std::size_t lineCount = lines.curve.size(), arcCount = arcs.arcs.size();
      const double share = lineCount ? static_cast<double>(arcCount) / lineCount : 0;
      std::printf("%-26s %6.0e %9d %7zu %6zu %6.3f %9.3f %9.3f\n", c.name, relative, static_cast<int>(divisions),
                  lineCount, arcCount, share, linesMs, arcsMs);
      if (lineCount >= 10) {
        worstFrom10 = std::max(worstFrom10, share);
        if (arcCount >= lineCount) ++missed;
      }
      if (lineCount >= 50) {
        worstFrom50 = std::max(worstFrom50, share);
        sumFrom50 += share;
        ++countFrom50;
        if (2 * arcCount > lineCount) ++missed;
      }
    }
  }
  std::printf(
      "arcs' share of the fewest lines: largest %.3f where the lines are 10 or more (goal: below 1), "
      "largest %.3f and mean %.3f where they are 50 or more (goal: at most 0.5, aim 0.33); %d missed\n",
      worstFrom10, worstFrom50, countFrom50 ? sumFrom50 / countFrom50 : 0.0, missed);
  return missed == 0 ? 0 : 1;
}

}  // namespace

GAIBU_MAIN("bench_fit", GAIBU_VERSION, Run)
