// Point 1 read as where the end tangents meet or as a point the curve
// passes: the corners against the curves' closed forms, equal steps, the
// vertex rule, the exact ends, the auxiliary lines, every refusal, the
// deviation against a dense sampling, and a digest for the cross-build check.
#include "parabola.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "gaibu/platform/file_system.h"
#include "parabola_sampling.h"
#include "test_support.h"

namespace {

using test::GaibuProbe;
using test::U8;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Triple {
  TPointD p1, start, end;
  bool given = true;
};

void Give(TGaibuData& g, const Triple& in) {
  if (!in.given) return;
  const TPointD points[] = {in.p1, in.start, in.end};
  for (int i = 0; i < 3; ++i) {
    g.IPoints[static_cast<std::size_t>(i) + 1] = TExIndPoint{true, points[i].x, points[i].y, 0};
  }
}

TParabola Build(const Triple& in, TPointsMeaning meaning, std::int32_t sep, bool xln = true, double xlL = 100) {
  TGaibuData g;
  Give(g, in);
  return ConstructParabola(g, {meaning, {TFitWay::kDivisions, sep}, xln, xlL, {}, {}, false});
}

// The corners of the curve's lines, the start first.
std::vector<TPointD> Corners(const TParabola& parabola) {
  std::vector<TPointD> corners;
  if (parabola.curve.empty()) return corners;
  corners.push_back(parabola.curve.front().from);
  for (const TParabolaLine& line : parabola.curve) corners.push_back(line.to);
  return corners;
}

bool SameBits(const TPointD& a, const TPointD& b) { return a.x == b.x && a.y == b.y; }

// The road example: grades +2 % and −3 %, a curve 120 long, the start at the
// origin: y = 0.02 x − 0.05 x² / 240, the high point at x = 48, y = 0.48.
const Triple kRoad{{60, 1.2}, {0, 0}, {120, -0.6}};
double RoadY(double x) { return 0.02 * x - 0.05 * x * x / 240; }

}  // namespace

TEST(ParabolaTangents, CornersLieOnTheVerticalCurveInEqualSteps) {
  struct Case {
    std::int32_t sep;
    std::size_t lines;  // one more where the high point lies inside a step
  };
  // The high point is at t = 0.4: a step of 5 lands on it, 7 and 3 pass over it.
  for (const Case c : {Case{5, 5}, Case{7, 8}, Case{3, 4}, Case{10, 10}, Case{1000, 1000}}) {
    SCOPED_TRACE(c.sep);
    const TParabola parabola = Build(kRoad, TPointsMeaning::kTangents, c.sep);
    ASSERT_EQ(parabola.refusal, TRefusal::kNone);
    ASSERT_EQ(parabola.curve.size(), c.lines);
    const std::vector<TPointD> corners = Corners(parabola);
    EXPECT_TRUE(SameBits(corners.front(), kRoad.start));
    EXPECT_TRUE(SameBits(corners.back(), kRoad.end));
    std::size_t step = 0;
    for (const TPointD& corner : corners) {
      EXPECT_NEAR(corner.y, RoadY(corner.x), 1e-12) << corner.x;
      if (std::fabs(corner.x - 48) < 1e-12) {
        EXPECT_NEAR(corner.y, 0.48, 1e-13);
      }
      if (c.lines > static_cast<std::size_t>(c.sep) && std::fabs(corner.x - 48) < 1e-12) continue;  // between steps
      EXPECT_NEAR(corner.x, 120.0 * static_cast<double>(step) / c.sep, 1e-12) << "step " << step;
      ++step;
    }
    EXPECT_EQ(step, static_cast<std::size_t>(c.sep) + 1);
    for (std::size_t i = 1; i < parabola.curve.size(); ++i) {
      EXPECT_TRUE(SameBits(parabola.curve[i].from, parabola.curve[i - 1].to));
    }
  }
}

TEST(ParabolaTangents, LeavesAndReachesAlongTheTangentsInAnyOrientation) {
  // The same curve turned and moved: the corners are B(t) turned likewise,
  // and the first and last lines run ever closer along the tangents.
  const double angle = 0.7, c = std::cos(angle), s = std::sin(angle);
  auto place = [&](const TPointD& p) { return TPointD{1000 + c * p.x - s * p.y, -300 + s * p.x + c * p.y}; };
  const Triple turned{place(kRoad.p1), place(kRoad.start), place(kRoad.end)};
  const TParabola parabola = Build(turned, TPointsMeaning::kTangents, 10000, false);
  ASSERT_EQ(parabola.refusal, TRefusal::kNone);
  const std::vector<TPointD> corners = Corners(parabola);
  for (std::size_t i = 0; i < corners.size(); i += 97) {
    // Back into the road's frame, the corner lies on the road's curve.
    const double dx = corners[i].x - 1000, dy = corners[i].y + 300;
    const double x = c * dx + s * dy, y = -s * dx + c * dy;
    EXPECT_NEAR(y, RoadY(x), 1e-10) << i;
  }
  auto direction = [](const TPointD& a, const TPointD& b) { return std::atan2(b.y - a.y, b.x - a.x); };
  const TParabolaLine& first = parabola.curve.front();
  const TParabolaLine& last = parabola.curve.back();
  EXPECT_NEAR(direction(first.from, first.to), direction(turned.start, turned.p1), 1e-5);
  EXPECT_NEAR(direction(last.from, last.to), direction(turned.p1, turned.end), 1e-5);
}

TEST(ParabolaThrough, CornersLieOnTheUprightParabolaInEqualStepsOfX) {
  // y = 0.1 x² through (−10, 10), (5, 2.5) and (20, 40); the vertex at x = 0.
  const Triple in{{5, 2.5}, {-10, 10}, {20, 40}};
  struct Case {
    std::int32_t sep;
    std::size_t lines;
  };
  for (const Case c : {Case{3, 3}, Case{6, 6}, Case{4, 5}, Case{7, 8}, Case{10000, 10001}}) {
    SCOPED_TRACE(c.sep);
    const TParabola parabola = Build(in, TPointsMeaning::kThrough, c.sep);
    ASSERT_EQ(parabola.refusal, TRefusal::kNone);
    ASSERT_EQ(parabola.curve.size(), c.lines);
    const std::vector<TPointD> corners = Corners(parabola);
    EXPECT_TRUE(SameBits(corners.front(), in.start));
    EXPECT_TRUE(SameBits(corners.back(), in.end));
    std::size_t step = 0;
    for (const TPointD& corner : corners) {
      EXPECT_NEAR(corner.y, 0.1 * corner.x * corner.x, 1e-12) << corner.x;
      if (c.lines > static_cast<std::size_t>(c.sep) && std::fabs(corner.x) < 1e-13) continue;  // the vertex
      EXPECT_NEAR(corner.x, -10 + 30.0 * static_cast<double>(step) / c.sep, 1e-12) << "step " << step;
      ++step;
    }
    EXPECT_EQ(step, static_cast<std::size_t>(c.sep) + 1);
  }
  // A steep chord: the passing point lies near the line through the ends, yet
  // far above the chord; the curve still passes it.
  const TParabola steep = Build(Triple{{5e-10, 1400}, {0, 0}, {1e-9, 1000}}, TPointsMeaning::kThrough, 2);
  ASSERT_EQ(steep.refusal, TRefusal::kNone);
  ASSERT_GE(steep.curve.size(), 2u);
  EXPECT_NEAR(steep.curve[0].to.x, 5e-10, 1e-24);
  EXPECT_NEAR(steep.curve[0].to.y, 1400, 1e-9);
  // Start and end given the other way round: drawn from the start, leftwards.
  const TParabola reversed = Build(Triple{{5, 2.5}, {20, 40}, {-10, 10}}, TPointsMeaning::kThrough, 3);
  ASSERT_EQ(reversed.curve.size(), 3u);
  EXPECT_TRUE(SameBits(reversed.curve.front().from, TPointD{20, 40}));
  EXPECT_NEAR(reversed.curve[0].to.x, 10, 1e-12);
  EXPECT_NEAR(reversed.curve[0].to.y, 10, 1e-12);
}

TEST(ParabolaAuxiliary, TangentsOrTheLevelLineAtTheVertex) {
  // The tangents: start to meeting point to end, as given; the length is not used.
  for (const double length : {100.0, 3.0}) {
    const TParabola road = Build(kRoad, TPointsMeaning::kTangents, 7, true, length);
    ASSERT_EQ(road.auxiliary.size(), 2u);
    EXPECT_TRUE(SameBits(road.auxiliary[0].from, kRoad.start));
    EXPECT_TRUE(SameBits(road.auxiliary[0].to, kRoad.p1));
    EXPECT_TRUE(SameBits(road.auxiliary[1].from, kRoad.p1));
    EXPECT_TRUE(SameBits(road.auxiliary[1].to, kRoad.end));
  }
  // Through a point: level, centred on the vertex (inside the curve or not), of the length.
  struct Case {
    Triple in;
    TPointD vertex;
  };
  const Case cases[] = {
      {{{5, 2.5}, {-10, 10}, {20, 40}}, {0, 0}},    // y = 0.1 x²
      {{{2, -1}, {1, -2}, {4, 4}}, {0.5, -2.125}},  // y = 0.5 (x − 0.5)² − 2.125, outside
  };
  for (const Case& c : cases) {
    const TParabola parabola = Build(c.in, TPointsMeaning::kThrough, 5, true, 30);
    ASSERT_EQ(parabola.auxiliary.size(), 1u);
    EXPECT_NEAR(parabola.auxiliary[0].from.x, c.vertex.x - 15, 1e-12);
    EXPECT_NEAR(parabola.auxiliary[0].to.x, c.vertex.x + 15, 1e-12);
    EXPECT_NEAR(parabola.auxiliary[0].from.y, c.vertex.y, 1e-12);
    EXPECT_EQ(parabola.auxiliary[0].from.y, parabola.auxiliary[0].to.y);
    EXPECT_TRUE(Build(c.in, TPointsMeaning::kThrough, 5, false, 30).auxiliary.empty());
  }
  // Three points on one line (to 1e-12): a straight curve, which has no
  // vertex and no level line; just off it, a flat parabola that has both.
  for (const double off : {0.0, 1e-13, 1e-9}) {
    SCOPED_TRACE(off);
    const TParabola straight = Build(Triple{{1, 1 + off}, {0, 0}, {3, 3}}, TPointsMeaning::kThrough, 4, true, 30);
    EXPECT_EQ(straight.refusal, TRefusal::kNone);
    EXPECT_EQ(straight.curve.size(), 4u);  // the flat one's vertex lies far outside
    EXPECT_EQ(straight.auxiliary.empty(), off < 1e-12);
    for (const TParabolaLine& line : straight.curve) EXPECT_NEAR(line.to.y, line.to.x, 2e-9);
  }
}

TEST(ParabolaRefusal, WhereNoSuchParabolaExistsNothingIsWritten) {
  struct Case {
    const char* name;
    TPointsMeaning meaning;
    Triple in;
    TRefusal refusal;
  };
  const TPointsMeaning tangents = TPointsMeaning::kTangents, through = TPointsMeaning::kThrough;
  Triple missing;
  missing.given = false;
  const Case cases[] = {
      {"meeting point on the start", tangents, {{0, 0}, {0, 0}, {120, -2.4}}, TRefusal::kCoinciding},
      {"meeting point on the end", tangents, {{120, -2.4}, {0, 0}, {120, -2.4}}, TRefusal::kCoinciding},
      {"start on the end", tangents, {{60, 1.2}, {5, 5}, {5, 5}}, TRefusal::kCoinciding},
      {"on one line", tangents, {{5, 5}, {0, 0}, {10, 10}}, TRefusal::kCollinear},
      {"meeting point beyond the end", tangents, {{20, 20}, {0, 0}, {10, 10}}, TRefusal::kCollinear},
      {"off the line by 1e-13", tangents, {{50, 50 + 1e-11}, {0, 0}, {100, 100}}, TRefusal::kCollinear},
      {"off the line by 1e-11", tangents, {{50, 50 + 1e-9}, {0, 0}, {100, 100}}, TRefusal::kNone},
      {"not given", tangents, missing, TRefusal::kPointsMissing},
      {"not finite", tangents, {{kNaN, 1}, {0, 0}, {120, -2.4}}, TRefusal::kOutOfRange},
      {"start and end share an x", through, {{1, 1}, {0, 0}, {0, 5}}, TRefusal::kSameX},
      {"point 1 shares the start's x", through, {{0, 1}, {0, 0}, {5, 5}}, TRefusal::kSameX},
      {"point 1 shares the end's x", through, {{5, 1}, {0, 0}, {5, 5}}, TRefusal::kSameX},
      {"point 1 left of both", through, {{-1, 1}, {0, 0}, {5, 5}}, TRefusal::kNotBetween},
      {"point 1 right of both", through, {{6, 1}, {5, 5}, {0, 0}}, TRefusal::kNotBetween},
      {"not given", through, missing, TRefusal::kPointsMissing},
      {"infinite", through, {{1, kInf}, {0, 0}, {5, 5}}, TRefusal::kOutOfRange},
      {"a curve beyond the doubles", through, {{1e-300, 1e300}, {0, 0}, {1, 0}}, TRefusal::kOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGaibuData g;
    Give(g, c.in);
    EXPECT_EQ(RefusalFor(g, MeaningOnly(c.meaning)), c.refusal);
    const TParabola parabola = ConstructParabola(g, {c.meaning, {TFitWay::kDivisions, 7}, true, 100, {}, {}, false});
    EXPECT_EQ(parabola.refusal, c.refusal);
    if (c.refusal == TRefusal::kNone) continue;
    EXPECT_TRUE(parabola.curve.empty());
    EXPECT_TRUE(parabola.auxiliary.empty());
    GaibuProbe probe;
    Give(probe, c.in);
    AppendParabolaCommands(probe,
                           ConstructParabola(probe, {c.meaning, {TFitWay::kDivisions, 7}, true, 100, {}, {}, false}));
    EXPECT_TRUE(probe.Lines().empty());
    EXPECT_EQ(DivisionsForTolerance(probe, MeaningOnly(c.meaning), 1), kMostDivisions);
  }
  // By the vertex any points are taken, as before.
  TGaibuData g;
  Give(g, Triple{{5, 5}, {0, 0}, {10, 10}});
  EXPECT_EQ(RefusalFor(g, MeaningOnly(TPointsMeaning::kVertex)), TRefusal::kNone);
}

namespace {

// The largest distance of the arc from each written line, by sampling B(t)
// densely between its ends; B(t) taken from the indicated points themselves
// (for a curve through a point, from y = ax² + bx + c by Lagrange's form).
long double SampledDeviation(const TParabola& parabola, const Triple& in) {
  auto at = [&](long double t, long double& x, long double& y) {
    if (parabola.meaning == TPointsMeaning::kTangents) {
      const long double s = 1 - t;
      x = s * s * in.start.x + 2 * t * s * in.p1.x + t * t * in.end.x;
      y = s * s * in.start.y + 2 * t * s * in.p1.y + t * t * in.end.y;
      return;
    }
    const long double x0 = in.start.x, x1 = in.p1.x, x2 = in.end.x;
    x = x0 + t * (x2 - x0);
    y = in.start.y * (x - x1) * (x - x2) / ((x0 - x1) * (x0 - x2)) +
        in.p1.y * (x - x0) * (x - x2) / ((x1 - x0) * (x1 - x2)) +
        in.end.y * (x - x0) * (x - x1) / ((x2 - x0) * (x2 - x1));
  };
  return test::SampledDistanceFromLines(parabola.curve, at);
}

}  // namespace

TEST(ParabolaArcDeviation, EqualsTheSampledDistanceAndFindsTheFewestDivisions) {
  struct Case {
    const char* name;
    TPointsMeaning meaning;
    Triple in;
  };
  const Case cases[] = {
      {"road", TPointsMeaning::kTangents, kRoad},
      {"a sharp bend", TPointsMeaning::kTangents, {{100, 0}, {0, 0}, {100, 1}}},
      {"huge", TPointsMeaning::kTangents, {{3e8, 5e8}, {-2e8, 1e7}, {4e8, -2e8}}},
      {"arch", TPointsMeaning::kThrough, {{15, 6}, {0, 0}, {30, 0}}},
      {"vertex outside", TPointsMeaning::kThrough, {{2, -1}, {1, -2}, {4, 4}}},
      {"tiny", TPointsMeaning::kThrough, {{2e-6, 1e-6}, {-3e-6, 0}, {4e-6, 5e-6}}},
  };
  for (const Case& c : cases) {
    for (const std::int32_t sep : {3, 8, 57}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(sep) + " divisions");
      const TParabola parabola = Build(c.in, c.meaning, sep);
      const double deviation = LargestDeviation(parabola);
      const long double sampled = SampledDeviation(parabola, c.in);
      ASSERT_GT(deviation, 0);
      EXPECT_NEAR(deviation, sampled, 1e-6 * sampled);
    }
    // The fewest divisions within a tolerance, against every count below it.
    SCOPED_TRACE(c.name);
    TGaibuData g;
    Give(g, c.in);
    const double tolerance = LargestDeviation(Build(c.in, c.meaning, 40)) * 1.01;
    const std::int32_t found = DivisionsForTolerance(g, MeaningOnly(c.meaning), tolerance);
    EXPECT_LE(LargestDeviation(Build(c.in, c.meaning, found)), tolerance);
    for (std::int32_t fewer = kFewestDivisions; fewer < found; ++fewer) {
      EXPECT_GT(LargestDeviation(Build(c.in, c.meaning, fewer)), tolerance) << fewer;
    }
  }
}

TEST(ParabolaArcCommands, TheAuxiliaryLinesComeBeforeTheCurveInColourNine) {
  GaibuProbe g;
  Give(g, kRoad);
  g.CurLGrp = 2, g.CurLay = 11, g.CurLtp = 4, g.CurWid = 3, g.CurCol = 5;
  g.WidF = true;
  g.S_Init();
  AppendParabolaCommands(
      g, ConstructParabola(g, {TPointsMeaning::kTangents, {TFitWay::kDivisions, 5}, true, 100, {}, {}, false}));
  std::vector<std::string> lines;
  for (const std::u16string& line : g.Lines()) lines.push_back(U8(line));
  ASSERT_EQ(lines.size(), 13u);
  const std::vector<std::string> head{"lg2", "lyB", "lt4", "lw3", "lc9", "0 0 60 1.2", "60 1.2 120 -0.6", "lc5"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), head);
  EXPECT_EQ(lines[8].substr(0, 4), "0 0 ");
  EXPECT_EQ(lines[12].substr(lines[12].size() - 8), "120 -0.6");
}

// The replies of many constructions of both meanings in one file, so that the
// native and the Windows build can be compared byte for byte.
TEST(CrossBuild, ParabolaMeaningReplies) {
  const test::DigestFolder digests;
  std::vector<std::u16string> lines;
  test::DigestNumbers numbers(20261217);
  auto next = [&numbers] { return numbers.Next(); };
  auto value = [&numbers](int scale) { return numbers.Value(scale); };
  for (int i = 0; i < 400; ++i) {
    const int scale = static_cast<int>(next() % 20) - 6;
    Triple in{{value(scale), value(scale)}, {value(scale), value(scale)}, {value(scale), value(scale)}};
    const TPointsMeaning meaning = i % 2 ? TPointsMeaning::kTangents : TPointsMeaning::kThrough;
    GaibuProbe g;
    Give(g, in);
    g.Zusun = next() % 2;
    g.S_Init();
    const std::int32_t sep = 3 + static_cast<std::int32_t>(next() % 60);
    // The length is drawn before the check box, as the digest has always had them.
    const double length = (1 + next() % 1000) / 7.0;
    const bool auxiliary = next() % 3 != 0;
    const TParabola parabola =
        ConstructParabola(g, {meaning, {TFitWay::kDivisions, sep}, auxiliary, length, {}, {}, false});
    AppendParabolaCommands(g, parabola);
    lines.push_back(u"# " + IntToText(i) + u" refusal " + IntToText(static_cast<std::int32_t>(parabola.refusal)) +
                    u" deviation " + FloatToText(LargestDeviation(parabola)) + u" divisions " +
                    IntToText(DivisionsForTolerance(g, MeaningOnly(meaning), LargestDeviation(parabola) * 2)));
    for (const std::u16string& line : g.Lines()) lines.push_back(line);
  }
  EXPECT_TRUE(platform::RealFileSystem().SaveTextLines(digests.Path(u"parabola_meanings.txt"), lines, true));
}

// Road curves by the VIP with their labels and report in one file: random
// VIPs, grades, lengths or radii, exaggerations, scales real and paper, text
// types, stations as metres and pegs, design speeds and every way of making
// the curve, so that both builds write the same bytes.
TEST(CrossBuild, RoadCurveReplies) {
  const test::DigestFolder digests;
  std::vector<std::u16string> lines;
  test::DigestNumbers numbers(20261218);
  auto next = [&numbers] { return numbers.Next(); };
  auto value = [&numbers](int scale) { return numbers.Value(scale); };
  const std::int32_t speeds[] = {0, 120, 100, 80, 60, 50, 40, 30, 20};
  for (int i = 0; i < 200; ++i) {
    GaibuProbe g;
    const TPointD vip{value(20), value(16)};
    const double run1 = 1000 + static_cast<double>(next() % 200000);
    const double run2 = 1000 + static_cast<double>(next() % 200000);
    Give(g, Triple{vip, {vip.x - run1, vip.y + value(14)}, {vip.x + run2, vip.y + value(14)}});
    g.Zusun = next() % 2;
    g.LGrpScale[0] = 1 + static_cast<double>(next() % 2000);
    g.CurMjs = static_cast<std::int32_t>(next() % 11);
    g.S_Init();
    TParabolaRequest request = MeaningOnly(TPointsMeaning::kVip);
    request.making.way = static_cast<TFitWay>(next() % 3);
    request.making.divisions = 3 + static_cast<std::int32_t>(next() % 30);
    request.making.tolerance = 1 + static_cast<double>(next() % 100);
    request.auxiliary = next() % 2;
    request.road.sizeBy = next() % 2 ? TCurveSize::kRadius : TCurveSize::kLength;
    request.road.size = request.road.sizeBy == TCurveSize::kRadius ? 100 + next() % 20000 : 10 + next() % 300;
    request.road.exaggeration = 1 + static_cast<double>(next() % 20);
    request.road.labels = next() % 4 != 0;
    if (next() % 3 != 0) request.road.station = value(3);
    if (next() % 3 != 0) request.road.elevation = value(2);
    request.road.pegs = next() % 2;
    request.road.designSpeed = speeds[next() % 9];
    const TParabola parabola = ConstructParabola(g, request);
    AppendParabolaCommands(g, parabola);
    lines.push_back(u"# " + IntToText(i) + u" refusal " + IntToText(static_cast<std::int32_t>(parabola.refusal)) +
                    u" deviation " + FloatToText(LargestDeviation(parabola)));
    if (parabola.refusal == TRefusal::kNone) {
      for (const TReportLine& line : RoadReport(parabola.road, request.road)) {
        lines.push_back(std::u16string(line.name.begin(), line.name.end()) + u" " + line.value);
      }
    }
    for (const std::u16string& line : g.Lines()) lines.push_back(line);
  }
  EXPECT_TRUE(platform::RealFileSystem().SaveTextLines(digests.Path(u"road_curves.txt"), lines, true));
}
