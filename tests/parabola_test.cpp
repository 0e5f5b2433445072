// The parabola construction: pen commands and their order, the axis, the walk
// from the start point through the vertex to the end point, coinciding and
// non-finite points, and a digest of many replies for the cross-build check.
#include "parabola.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "gaibu/platform/file_system.h"
#include "parabola_sampling.h"
#include "test_support.h"
#include "gaibu/util/myfunc.h"

using test::GaibuProbe;
using test::U8;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x = 0;
  double y = 0;
};

struct Segment {
  Point from, to;
};

// What the host hands over and what the dialog sets.
struct Input {
  Point v, p, q;
  std::int32_t sep = 7;
  bool xln = true;
  double xlL = 100;
  bool zusun = false;
  std::int32_t lgrp = 0, lay = 0, ltp = 1, wid = 0, col = 1;
  bool points = true;  // false: the host supplied no points at all
};

// The lines of one construction, with the coordinate lines parsed back.
struct Reply {
  std::vector<std::string> lines;
  std::vector<std::string> pen;    // every line that is not a segment
  std::vector<std::string> kinds;  // every line, with segments as "<axis>" or "<curve>"
  bool hasAxis = false;
  Segment axis;
  std::vector<Segment> curve;

  Point First() const { return curve.front().from; }
  Point Last() const { return curve.back().to; }
};

void Fill(TGaibuData& g, const Input& in) {
  if (in.points) {
    g.IPoints[1].x = in.v.x, g.IPoints[1].y = in.v.y;
    g.IPoints[2].x = in.p.x, g.IPoints[2].y = in.p.y;
    g.IPoints[3].x = in.q.x, g.IPoints[3].y = in.q.y;
  }
  g.Zusun = in.zusun;
  g.CurLGrp = in.lgrp, g.CurLay = in.lay, g.CurLtp = in.ltp, g.CurWid = in.wid, g.CurCol = in.col;
  g.WidF = true;
  g.S_Init();
  AppendParabolaCommands(
      g, ConstructParabola(g, {TPointsMeaning::kVertex, {TFitWay::kDivisions, in.sep}, in.xln, in.xlL, {}, {}, false}));
}

// A line of four numbers without key is a segment.
bool ParseSegment(const std::u16string& line, Segment& s) {
  if (line.empty() || !(line[0] == u'-' || (line[0] >= u'0' && line[0] <= u'9'))) return false;
  double values[4];
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = line.find(u' ', start);
    if ((end == std::u16string::npos) != (i == 3)) return false;
    values[i] = TextToFloat(std::u16string_view(line).substr(start, end - start));
    start = end + 1;
  }
  s = {{values[0], values[1]}, {values[2], values[3]}};
  return true;
}

Reply Construct(const Input& in) {
  GaibuProbe g;
  Fill(g, in);
  Reply r;
  std::u16string previous;
  for (const std::u16string& line : g.Lines()) {
    r.lines.push_back(U8(line));
    Segment s;
    if (!ParseSegment(line, s)) {
      r.pen.push_back(U8(line));
      r.kinds.push_back(U8(line));
    } else if (in.xln && previous == u"lc9" && !r.hasAxis) {
      // The axis is written right after its colour, before the curve.
      r.hasAxis = true;
      r.axis = s;
      r.kinds.push_back("<axis>");
    } else {
      r.curve.push_back(s);
      r.kinds.push_back("<curve>");
    }
    previous = line;
  }
  return r;
}

std::string Text(Point a) { return "(" + U8(FloatToText(a.x)) + ", " + U8(FloatToText(a.y)) + ")"; }

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Each segment begins where the one before ended, up to a segment short
// enough for the writer to drop (near the vertex).
void ExpectContiguous(const Reply& r) {
  for (std::size_t i = 1; i < r.curve.size(); ++i) {
    EXPECT_NEAR(r.curve[i].from.x, r.curve[i - 1].to.x, 1e-10) << "segment " << i;
    EXPECT_NEAR(r.curve[i].from.y, r.curve[i - 1].to.y, 1e-10) << "segment " << i;
  }
}

// Direction of the axis from its first to its second end, in degrees (−180, 180].
double AxisDegrees(const Reply& r) {
  return std::atan2(r.axis.to.y - r.axis.from.y, r.axis.to.x - r.axis.from.x) * 180 / kPi;
}

// Every corner of the polyline lies on one parabola y = k x² in the frame whose
// origin is the vertex and whose x axis runs along the drawn axis; k is taken
// from the corner farthest from the axis of symmetry.
void ExpectOnOneParabola(const Reply& r, Point v, double tolerance) {
  ASSERT_TRUE(r.hasAxis);
  const double len = Distance(r.axis.from, r.axis.to);
  const Point u{(r.axis.to.x - r.axis.from.x) / len, (r.axis.to.y - r.axis.from.y) / len};
  std::vector<Point> frame;
  for (const Segment& s : r.curve) {
    for (Point c : {s.from, s.to}) {
      const double dx = c.x - v.x, dy = c.y - v.y;
      frame.push_back({dx * u.x + dy * u.y, dy * u.x - dx * u.y});
    }
  }
  Point far;
  for (Point f : frame) {
    if (std::fabs(f.x) > std::fabs(far.x)) far = f;
  }
  ASSERT_NE(far.x, 0);
  const double k = far.y / far.x / far.x;
  for (Point f : frame) EXPECT_NEAR(f.y, k * f.x * f.x, tolerance) << "at x " << f.x;
}

// A deterministic stream of dyadic values, the same in every build.
class Numbers {
 public:
  std::uint64_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return state_ >> 11;
  }
  // A multiple of 2^-20 in (−1, 1).
  double Unit() { return static_cast<double>(static_cast<std::int64_t>(Next() % 2000001) - 1000000) / 1048576.0; }
  // A power of two from 2^lo to 2^hi.
  double Scale(int lo, int hi) {
    const int e = lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
    double s = 1;
    for (int i = 0; i < e; ++i) s *= 2;
    for (int i = 0; i > e; --i) s /= 2;
    return s;
  }

 private:
  std::uint64_t state_ = 20240611;
};

// A vertex and two points around it, at distances from 2^-11 to 2^8 from the
// vertex, the vertex at most 2^10 times that far from the origin, so that the
// 15 digits of the written values still resolve the points.
Input RandomTriple(Numbers& n) {
  Input in;
  const double near = n.Scale(-8, 5);
  const double far = near * n.Scale(0, 10);
  const double other = n.Next() % 2 ? near : near * n.Scale(-3, 3);
  in.v = {n.Unit() * far, n.Unit() * far};
  in.p = {in.v.x + n.Unit() * near, in.v.y + n.Unit() * near};
  in.q = {in.v.x + n.Unit() * other, in.v.y + n.Unit() * other};
  return in;
}

// Points too close together for the written digits; the generator skips them.
bool TooClose(const Input& in) {
  const double d1 = Distance(in.p, in.v), d2 = Distance(in.q, in.v), d3 = Distance(in.p, in.q);
  const double largest = std::fmax(std::fmax(std::fabs(in.v.x), std::fabs(in.v.y)), std::fmax(d1, d2));
  return std::fmin(d1, std::fmin(d2, d3)) < 1e-3 * largest;
}

}  // namespace

TEST(Parabola, SymmetricPointsWalkThroughTheVertex) {
  Input in;
  in.p = {-10, 10};
  in.q = {10, 10};
  const Reply r = Construct(in);
  std::vector<std::string> kinds{"lg0", "ly0", "lt1", "lw0", "lc9", "<axis>", "lc1"};
  kinds.resize(kinds.size() + 8, "<curve>");
  EXPECT_EQ(r.kinds, kinds);
  ASSERT_TRUE(r.hasAxis);
  EXPECT_NEAR(r.axis.from.x, -50, 1e-9);
  EXPECT_NEAR(r.axis.from.y, 0, 1e-9);
  EXPECT_NEAR(r.axis.to.x, 50, 1e-9);
  EXPECT_NEAR(r.axis.to.y, 0, 1e-9);

  // The step from −10 + 3h to −10 + 4h passes x = 0: the vertex becomes an extra corner.
  ASSERT_EQ(r.curve.size(), 8u);
  EXPECT_EQ(r.curve[3].to.x, 0);
  EXPECT_EQ(r.curve[3].to.y, 0);
  ExpectContiguous(r);
  const double h = 20.0 / 7;
  const double xs[] = {-10, -10 + h, -10 + 2 * h, -10 + 3 * h, 0, -10 + 4 * h, -10 + 5 * h, -10 + 6 * h, 10};
  for (std::size_t i = 0; i < std::size(xs); ++i) {
    const Point c = i == 0 ? r.curve[0].from : r.curve[i - 1].to;
    EXPECT_NEAR(c.x, xs[i], 1e-9) << "corner " << i;
    EXPECT_NEAR(c.y, 0.1 * xs[i] * xs[i], 1e-9) << "corner " << i;
  }
}

TEST(Parabola, OnlyAStepThatPassesTheVertexAddsASegment) {
  // Here the search keeps exactly 0: the walk runs −10, then steps of 30 / sep.
  struct Case {
    std::int32_t sep;
    std::size_t segments;
  };
  for (const Case c : {Case{3, 3}, Case{6, 6}, Case{4, 5}, Case{5, 6}}) {
    Input in;
    in.p = {-10, 10};
    in.q = {20, 40};
    in.sep = c.sep;
    const Reply r = Construct(in);
    EXPECT_EQ(r.curve.size(), c.segments) << c.sep << " divisions";
    if (r.curve.empty()) continue;
    EXPECT_EQ(r.First().x, -10);
    EXPECT_EQ(r.Last().x, 20);
    EXPECT_EQ(r.Last().y, 40);
  }
}

TEST(Parabola, QuarterTurnDrawsTheCurveThroughBothPoints) {
  Input in;
  in.p = {10, 0};
  in.q = {0, 10};
  const Reply r = Construct(in);
  ASSERT_TRUE(r.hasAxis);
  // The tangent at the vertex is at right angles to the bisector of both points.
  EXPECT_NEAR(std::fmod(AxisDegrees(r) + 360, 180), 135, 1e-9);
  // Both points lie on either side of the axis of symmetry: the vertex is an extra corner.
  ASSERT_EQ(r.curve.size(), 8u);
  EXPECT_NEAR(Distance(r.First(), in.p), 0, 1e-12);
  EXPECT_NEAR(Distance(r.Last(), in.q), 0, 1e-9);
  // In the drawing's frame the parabola is x + y = (x − y)² / 10.
  for (const Segment& s : r.curve) {
    EXPECT_NEAR(s.to.x + s.to.y, (s.to.x - s.to.y) * (s.to.x - s.to.y) / 10, 1e-9);
  }
}

TEST(Parabola, CoincidingPointsDrawOnlyTheAxis) {
  // Every fit error is 0, so no curve is drawn; the axis stands through the
  // vertex at its length, turned the same way whichever points coincide.
  struct Case {
    const char* name;
    Input in;
  };
  Input none;
  none.points = false;
  Input all;
  all.v = all.p = all.q = {3.5, -4};
  Input same;
  same.v = {1, 2};
  same.p = same.q = {6, -3};
  const double noPointsDegrees = AxisDegrees(Construct(none));
  for (const Case& c : {Case{"no points", none}, Case{"all equal", all}, Case{"start equal to end", same}}) {
    const Reply r = Construct(c.in);
    EXPECT_TRUE(r.curve.empty()) << c.name;
    ASSERT_TRUE(r.hasAxis) << c.name;
    EXPECT_NEAR(AxisDegrees(r), noPointsDegrees, 1e-9) << c.name;
    EXPECT_NEAR((r.axis.from.x + r.axis.to.x) / 2, c.in.v.x, 1e-12) << c.name;
    EXPECT_NEAR((r.axis.from.y + r.axis.to.y) / 2, c.in.v.y, 1e-12) << c.name;
    EXPECT_NEAR(Distance(r.axis.from, r.axis.to), 100, 1e-12) << c.name;
  }
}

TEST(Parabola, StartAtTheVertexGivesAStraightLineToTheEnd) {
  Input in;
  in.v = in.p = {5, 5};
  in.q = {-25, 45};
  const Reply r = Construct(in);
  ASSERT_EQ(r.curve.size(), 7u);
  ExpectContiguous(r);
  EXPECT_EQ(r.First().x, 5);
  EXPECT_EQ(r.First().y, 5);
  EXPECT_NEAR(Distance(r.Last(), in.q), 0, 1e-9);
  // Distance of each corner from the line through the vertex and the end point.
  const double len = Distance(in.q, in.v);
  for (const Segment& s : r.curve) {
    const double cross = (s.to.x - in.v.x) * (in.q.y - in.v.y) - (s.to.y - in.v.y) * (in.q.x - in.v.x);
    EXPECT_NEAR(cross / len, 0, 1e-9);
  }
}

TEST(Parabola, WritesThePenStateFirstAndTheAxisOnlyWhenAsked) {
  struct Case {
    bool zusun, xln;
    std::int32_t col;
    std::vector<std::string> head;  // the lines before the curve
  };
  const Case cases[] = {
      {false, true, 5, {"lg2", "lyB", "lt4", "lw3", "lc9", "<axis>", "lc5"}},
      {true, true, 5, {"bz", "lg2", "lyB", "lt4", "lw3", "lc9", "<axis>", "lc5"}},
      {false, false, 5, {"lg2", "lyB", "lt4", "lw3", "lc5"}},
      {true, false, 9, {"bz", "lg2", "lyB", "lt4", "lw3", "lc9"}},
      // The current colour equals the axis colour: no second colour line.
      {false, true, 9, {"lg2", "lyB", "lt4", "lw3", "lc9", "<axis>"}},
  };
  for (const Case& c : cases) {
    Input in;
    in.v = {1, 1};
    in.p = {-9, 11};
    in.q = {11, 11};
    in.zusun = c.zusun;
    in.xln = c.xln;
    in.lgrp = 2, in.lay = 11, in.ltp = 4, in.wid = 3, in.col = c.col;
    std::vector<std::string> expected = c.head;
    expected.resize(c.head.size() + 8, "<curve>");
    EXPECT_EQ(Construct(in).kinds, expected)
        << (c.zusun ? "bz" : "no bz") << (c.xln ? ", axis" : ", no axis") << ", colour " << c.col;
  }
}

TEST(Parabola, TenThousandDivisions) {
  Input in;
  in.p = {-10, 10};
  in.q = {10, 10};
  in.sep = 10000;
  const Reply r = Construct(in);
  EXPECT_TRUE(r.curve.size() == 10000u || r.curve.size() == 10001u) << r.curve.size();
  ExpectContiguous(r);
  EXPECT_NEAR(Distance(r.First(), in.p), 0, 1e-12);
  EXPECT_NEAR(Distance(r.Last(), in.q), 0, 1e-9);
}

TEST(Parabola, FindsTheFitWhereTheSearchSettlesBesideIt) {
  // The fit error has a local minimum near 42.9 degrees that the search cannot
  // leave; the parabolas through both points have their axes at about 138.6
  // and 318.6 degrees, and the smaller angle is taken.
  Input in;
  in.v = {46.322306455042735, 169.47305291988937};
  in.p = {-104.32513173413872, 510.6649024934659};
  in.q = {-208.23923972406024, 309.01216897872405};
  in.sep = 20;
  const Reply r = Construct(in);
  ASSERT_TRUE(r.hasAxis);
  EXPECT_NEAR(AxisDegrees(r), -138.6, 0.05);
  EXPECT_TRUE(r.curve.size() == 20u || r.curve.size() == 21u) << r.curve.size();
  ExpectContiguous(r);
  EXPECT_NEAR(Distance(r.First(), in.p), 0, 1e-9 * Distance(in.p, in.v));
  EXPECT_NEAR(Distance(r.Last(), in.q), 0, 1e-9 * Distance(in.q, in.v));
  ExpectOnOneParabola(r, in.v, 1e-9 * Distance(in.q, in.v));
}

TEST(Parabola, NonFinitePointsWriteNoCurve) {
  struct Case {
    const char* name;
    Point v, p, q;
    bool axis;
  };
  const Case cases[] = {
      {"vertex NaN", {kNaN, 0}, {-10, 10}, {10, 10}, false},
      {"start infinite", {0, 0}, {-10, kInf}, {10, 10}, true},
      {"end minus infinite", {0, 0}, {-10, 10}, {-kInf, 10}, true},
      {"all NaN", {kNaN, kNaN}, {kNaN, kNaN}, {kNaN, kNaN}, false},
      {"difference beyond the double range", {-1e308, 0}, {1e308, 0}, {1e308, 1}, true},
  };
  for (const Case& c : cases) {
    Input in;
    in.v = c.v, in.p = c.p, in.q = c.q;
    const Reply r = Construct(in);
    EXPECT_EQ(r.pen, (std::vector<std::string>{"lg0", "ly0", "lt1", "lw0", "lc9", "lc1"})) << c.name;
    EXPECT_EQ(r.hasAxis, c.axis) << c.name;
    EXPECT_TRUE(r.curve.empty()) << c.name;
  }
}

TEST(Parabola, PolylineRunsFromTheStartToTheEndPoint) {
  Numbers n;
  int tried = 0;
  while (tried < 3000) {
    Input in = RandomTriple(n);
    in.sep = 3 + static_cast<std::int32_t>(n.Next() % 40);
    in.xlL = Distance(in.p, in.v) + Distance(in.q, in.v);
    if (TooClose(in)) continue;
    ++tried;
    const Reply r = Construct(in);
    const std::string label = "V " + Text(in.v) + " P " + Text(in.p) + " Q " + Text(in.q);
    ASSERT_GE(r.curve.size(), static_cast<std::size_t>(in.sep)) << label;
    ASSERT_LE(r.curve.size(), static_cast<std::size_t>(in.sep) + 1) << label;
    const double d1 = Distance(in.p, in.v), d2 = Distance(in.q, in.v);
    ASSERT_LE(Distance(r.First(), in.p), 1e-9 * d1) << label;
    ASSERT_LE(Distance(r.Last(), in.q), 1e-9 * d2) << label;
    ExpectOnOneParabola(r, in.v, 1e-8 * std::fmax(d1, d2));
    if (HasFailure()) FAIL() << label;
  }
}

TEST(Parabola, EndsAtTheEndPointAboveTheStatedLimit) {
  // Down to an end point 1/3,000 of the start point's distance from the vertex
  // away from the start point, the polyline ends within a millionth of that
  // distance from the end point (docs/guarantees.md, "The curve's end"). The hard chords
  // turn more than 19.47 degrees from the ray from the vertex through the start
  // point: only a needle-thin parabola whose axis passes between both points
  // goes through them, and its end moves by about 8 / ratio² chord lengths per
  // radian of the turning angle, which is held as a double. Just past 19.47
  // degrees (turns 20, 160, 340) lie the worst cases: 7.3e-7 at 1/3,000, and
  // 2e-6 at 1/5,000.
  const double ratios[] = {1e-1, 1e-2, 1e-3, 1.0 / 3000};
  const double turns[] = {0, 15, 20, 90, 160, 180, 340};  // chord against the ray, in degrees
  const double rays[] = {138, 294};
  const Point vertices[] = {{0, 0}, {7316.5, -4521.25}};
  const double radius = 40;
  for (const double ratio : ratios) {
    for (const double turn : turns) {
      for (const double ray : rays) {
        for (const Point v : vertices) {
          for (const std::int32_t sep : {3, 1000}) {
            Input in;
            const double a = ray * kPi / 180, b = (ray + turn) * kPi / 180;
            in.v = v;
            in.p = {v.x + radius * std::cos(a), v.y + radius * std::sin(a)};
            in.q = {in.p.x + ratio * radius * std::cos(b), in.p.y + ratio * radius * std::sin(b)};
            in.sep = sep;
            const Reply r = Construct(in);
            const std::string label = "ratio " + std::to_string(ratio) + ", turn " + std::to_string(turn) + ", V " +
                                      Text(in.v) + " P " + Text(in.p) + " Q " + Text(in.q) + ", " +
                                      std::to_string(sep) + " divisions";
            ASSERT_FALSE(r.curve.empty()) << label;
            const double chord = Distance(in.p, in.q);
            EXPECT_LE(Distance(r.First(), in.p), 1e-6 * chord) << label;
            EXPECT_LE(Distance(r.Last(), in.q), 1e-6 * chord) << label;
          }
        }
      }
    }
  }
}

namespace {

// The exchange object with the three indicated points given by the host.
void GivePoints(TGaibuData& g, const Input& in) {
  const Point points[] = {in.v, in.p, in.q};
  for (int i = 0; i < 3; ++i) {
    g.IPoints[static_cast<std::size_t>(i) + 1] = TExIndPoint{true, points[i].x, points[i].y, 0};
  }
}

// The largest distance between a written line and the exact parabola between
// its ends, found by sampling the arc densely in the drawing and measuring
// each sample's distance from the line.
long double SampledDeviation(const TParabola& parabola) {
  const TParabolaFrame& frame = parabola.exact.Frame();
  const TRotation back(-frame.theta);
  return test::SampledDistanceFromLines(parabola.curve, [&](long double u, long double& x, long double& y) {
    const TPointD at = back.Apply(static_cast<double>(u), static_cast<double>(frame.k * u * u));
    x = static_cast<long double>(parabola.points.point1.x) + at.x;
    y = static_cast<long double>(parabola.points.point1.y) + at.y;
  });
}

}  // namespace

TEST(ParabolaDeviation, EqualsTheDistanceOfTheArcFromItsLines) {
  struct Case {
    const char* name;
    Input in;
  };
  Input left, right, crossing, mended, tiny, huge;
  left.v = {0, 0}, left.p = {-10, 10}, left.q = {-2, 0.4};
  right.v = {5, 5}, right.p = {7, 9}, right.q = {15, 105};
  crossing.v = {1, 2}, crossing.p = {-9, 12}, crossing.q = {11, 12};
  mended.v = {46.322306455042735, 169.47305291988937};
  mended.p = {-104.32513173413872, 510.6649024934659};
  mended.q = {-208.23923972406024, 309.01216897872405};
  tiny.v = {1e-6, -2e-6}, tiny.p = {-3e-6, 1e-6}, tiny.q = {4e-6, 5e-6};
  huge.v = {3e7, 1e7}, huge.p = {-2e8, 5e8}, huge.q = {4e8, 2e8};
  for (const Case& c : {Case{"the start left of the vertex", left}, Case{"the start right of it", right},
                        Case{"crossing the vertex", crossing}, Case{"the mended case", mended}, Case{"tiny", tiny},
                        Case{"huge", huge}}) {
    for (const std::int32_t sep : {3, 8, 57}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(sep) + " divisions");
      TGaibuData g;
      GivePoints(g, c.in);
      const TParabola parabola =
          ConstructParabola(g, {TPointsMeaning::kVertex, {TFitWay::kDivisions, sep}, true, 100, {}, {}, false});
      const double deviation = LargestDeviation(parabola);
      const long double sampled = SampledDeviation(parabola);
      const double scale = Distance(c.in.p, c.in.v) + Distance(c.in.q, c.in.v);
      ASSERT_GT(deviation, 0);
      EXPECT_NEAR(deviation, sampled, 1e-6 * sampled + 1e-13 * scale);
    }
  }
}

TEST(ParabolaDeviation, CountsOnlyTheLinesTheWriterWrites) {
  Input in;
  in.v = {0, 0}, in.p = {-10, 10}, in.q = {10, 10};
  for (const std::int32_t sep : {7, 8, 10000}) {
    GaibuProbe g;
    GivePoints(g, in);
    g.S_Init();
    const TParabola parabola =
        ConstructParabola(g, {TPointsMeaning::kVertex, {TFitWay::kDivisions, sep}, false, 100, {}, {}, false});
    AppendParabolaCommands(g, parabola);
    const Reply r = Construct([&] {
      Input copy = in;
      copy.sep = sep;
      copy.xln = false;
      return copy;
    }());
    EXPECT_EQ(WrittenLineCount(parabola), static_cast<std::int32_t>(r.curve.size())) << sep;
  }
  // Coinciding points: no line is written and nothing deviates.
  TGaibuData g;
  Input same;
  same.v = same.p = same.q = {3, 4};
  GivePoints(g, same);
  const TParabola none =
      ConstructParabola(g, {TPointsMeaning::kVertex, {TFitWay::kDivisions, 7}, true, 100, {}, {}, false});
  EXPECT_EQ(WrittenLineCount(none), 0);
  EXPECT_EQ(LargestDeviation(none), 0);
}

TEST(ParabolaDeviation, TheFewestDivisionsWithinATolerance) {
  Input in;
  in.v = {0, 0}, in.p = {-10, 10}, in.q = {4, 1.6};
  TGaibuData g;
  GivePoints(g, in);
  auto deviation = [&g](std::int32_t sep) {
    return LargestDeviation(
        ConstructParabola(g, {TPointsMeaning::kVertex, {TFitWay::kDivisions, sep}, false, 1, {}, {}, false}));
  };
  // Deviations need not fall with every division: a step that the vertex
  // splits in two draws closer to the curve than the next count may.
  for (const std::int32_t d : {3, 4, 5, 17, 250, 9999}) {
    SCOPED_TRACE(d);
    const double e = deviation(d);
    const std::int32_t found = DivisionsForTolerance(g, MeaningOnly(TPointsMeaning::kVertex), e);
    EXPECT_LE(found, d);
    EXPECT_LE(deviation(found), e);
    // Every count below is farther off (near the top, a window of them).
    for (std::int32_t fewer = std::max(3, found - 300); fewer < found; ++fewer) {
      ASSERT_GT(deviation(fewer), e) << fewer;
    }
  }
  EXPECT_EQ(DivisionsForTolerance(g, MeaningOnly(TPointsMeaning::kVertex), deviation(3) * 2), 3);
  EXPECT_EQ(DivisionsForTolerance(g, MeaningOnly(TPointsMeaning::kVertex), deviation(3)), 3);
  EXPECT_EQ(DivisionsForTolerance(g, MeaningOnly(TPointsMeaning::kVertex), deviation(10000) / 2), 10000);
  EXPECT_EQ(DivisionsForTolerance(g, MeaningOnly(TPointsMeaning::kVertex), 1e-300), 10000);
}

// Writes the replies of many constructions into one file, and two replies as
// the host reads them, so that the native and the Windows build can be
// compared byte for byte. The folder comes from GAIBU_DIGEST_DIR.
TEST(CrossBuild, ParabolaReplies) {
  const test::DigestFolder digests;
  const std::u16string folder = digests.Path(u"");

  std::vector<Input> inputs;
  Numbers n;
  for (int i = 0; i < 300; ++i) {
    Input in = RandomTriple(n);
    in.sep = 3 + static_cast<std::int32_t>(n.Next() % 60);
    in.xln = n.Next() % 3 != 0;
    in.xlL = n.Next() % 2 ? static_cast<double>(1 + n.Next() % 4000) / 8 : (1 + n.Next() % 1000) / 7.0;
    in.zusun = n.Next() % 2;
    in.lgrp = static_cast<std::int32_t>(n.Next() % 16);
    in.lay = static_cast<std::int32_t>(n.Next() % 16);
    in.ltp = static_cast<std::int32_t>(1 + n.Next() % 9);
    in.wid = static_cast<std::int32_t>(n.Next() % 5);
    in.col = static_cast<std::int32_t>(1 + n.Next() % 9);
    inputs.push_back(in);
  }
  // Coinciding, missing, collinear and non-finite points, and the most divisions.
  Input special;
  special.v = special.p = special.q = {3, 4};
  inputs.push_back(special);
  special.points = false;
  inputs.push_back(special);
  special = Input{};
  special.v = {1, 1}, special.p = {4, 5}, special.q = {4, 5};
  inputs.push_back(special);
  special.p = special.v;
  special.q = {-7, 3};
  inputs.push_back(special);
  special.p = {2, 2}, special.q = {-5, -5};
  inputs.push_back(special);
  special.p = {2, 2}, special.q = {7, 7};
  inputs.push_back(special);
  special.p = {kNaN, 0};
  inputs.push_back(special);
  special.p = {-10, 10}, special.q = {10, 10}, special.v = {0, 0}, special.sep = 10000;
  inputs.push_back(special);

  std::vector<std::u16string> lines;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    GaibuProbe g;
    Fill(g, inputs[i]);
    lines.push_back(u"# " + IntToText(static_cast<std::int32_t>(i)));
    for (const std::u16string& line : g.Lines()) lines.push_back(line);
  }
  EXPECT_TRUE(platform::RealFileSystem().SaveTextLines(folder + u"parabola.txt", lines, true));

  // The first example as the host reads it back, once in each encoding.
  for (const bool utf8 : {true, false}) {
    TGaibuData g;
    g.MojiCode = utf8;
    Fill(g, inputs[0]);
    EXPECT_TRUE(g.SaveTempFile(folder + (utf8 ? u"parabola_reply_utf8.txt" : u"parabola_reply_ansi.txt")));
  }
}
