// A road's vertical curve by the VIP: its grades, ends, high or low point and
// middle ordinate against the curve's closed forms at several scales; the
// refusals; where it reaches past the grade lines' points; the road
// standard's verdicts at their edges; the texts of stations, grades and
// radii; the curve as drawn; and the profile's labels, their values and
// their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "parabola_construction.h"
#include "test_support.h"

namespace {

using test::U8;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A profile drawn at unitsPerMetre drawing units per metre of station, its
// heights exaggerated V times.
struct Scale {
  double unitsPerMetre, exaggeration;

  TPointD At(long double station, long double elevation) const {
    return {static_cast<double>(station * unitsPerMetre),
            static_cast<double>(elevation * exaggeration * unitsPerMetre)};
  }
  long double X(long double station) const { return station * unitsPerMetre; }
  long double Y(long double elevation) const { return elevation * exaggeration * unitsPerMetre; }
};

const Scale kRealSize{1000, 10};  // real size, heights ten times
const Scale kUnexaggerated{1000, 1};
const Scale kPaper{1000.0 / 500, 10};  // paper millimetres at 1:500

// The road in metres, independent of the code under test: grade lines
// through the VIP, and y = y_BVC + i1·x + (i2 − i1)·x²/(2L) between BVC and EVC.
struct Road {
  long double vipStation, vipElevation, i1, i2, length;

  long double BvcStation() const { return vipStation - length / 2; }
  long double EvcStation() const { return vipStation + length / 2; }
  long double BvcElevation() const { return vipElevation - i1 * length / 2; }
  long double EvcElevation() const { return vipElevation + i2 * length / 2; }
  long double Grades(long double station) const {
    return vipElevation + (station < vipStation ? i1 : i2) * (station - vipStation);
  }
  long double Profile(long double station) const {
    if (station <= BvcStation() || station >= EvcStation()) return Grades(station);
    const long double x = station - BvcStation();
    return BvcElevation() + i1 * x + (i2 - i1) * x * x / (2 * length);
  }
};

// The worked example: grades +2 % and −3 % meeting at station 160, elevation
// 51.2; a curve 120 long (R = 2400) from station 100 (50.000) to 220
// (49.400), its high point at 148 (50.480), M = 0.750.
const Road kCrest{160, 51.2L, 0.02L, -0.03L, 120};
// A sag: −4 % to +4 % at station 500, elevation 20; R = 700 makes L = 56,
// the low point in the middle, 0.56 above the VIP.
const Road kSag{500, 20, -0.04L, 0.04L, 56};

// A VIP and a point on each grade line, at stations before and after it.
struct Points {
  TPointD vip, incoming, outgoing;
};
Points PointsOf(const Road& road, const Scale& scale, long double before, long double after) {
  return {scale.At(road.vipStation, road.vipElevation), scale.At(before, road.Grades(before)),
          scale.At(after, road.Grades(after))};
}
Points CrestPoints(const Scale& scale) { return PointsOf(kCrest, scale, 40, 280); }
Points SagPoints(const Scale& scale) { return PointsOf(kSag, scale, 450, 560); }

TRoadRequest Request(TCurveSize by, double size, double exaggeration) {
  TRoadRequest road;
  road.sizeBy = by;
  road.size = size;
  road.exaggeration = exaggeration;
  return road;
}

TIndicatedPoints Indicated(const Points& points) {
  TIndicatedPoints indicated;
  indicated.given[0] = indicated.given[1] = indicated.given[2] = true;
  indicated.point1 = points.vip;
  indicated.start = points.incoming;
  indicated.end = points.outgoing;
  return indicated;
}

TParabolaRequest ByVip(const TRoadRequest& road, TFitWay way = TFitWay::kDivisions, std::int32_t divisions = 7) {
  TParabolaRequest request;
  request.meaning = TPointsMeaning::kVip;
  request.making.way = way;
  request.making.divisions = divisions;
  request.making.tolerance = 1e-4;
  request.road = road;
  return request;
}

TProfileDrawing Drawing(const Scale& scale, TTextSize text = {}) {
  TProfileDrawing drawing;
  drawing.unitsPerMetre = scale.unitsPerMetre;
  drawing.text = text;
  return drawing;
}

bool SameBits(const TPointD& a, const TPointD& b) { return a.x == b.x && a.y == b.y; }

long double Distance(const TPointD& a, const TPointD& b) {
  return std::hypot(static_cast<long double>(a.x) - b.x, static_cast<long double>(a.y) - b.y);
}

// The largest distance among the BVC, the VIP and the EVC: the curve's size.
long double SizeOf(const TVerticalCurve& curve) {
  return std::max({Distance(curve.bvc, curve.vip), Distance(curve.vip, curve.evc), Distance(curve.bvc, curve.evc)});
}

// The corners of the curve's lines from its start, or the ends of its arcs
// from left to right.
std::vector<TPointD> Corners(const TParabola& parabola) {
  std::vector<TPointD> corners;
  if (!parabola.curve.empty()) {
    corners.push_back(parabola.curve.front().from);
    for (const TParabolaLine& line : parabola.curve) corners.push_back(line.to);
    return corners;
  }
  for (const TChainArc& arc : parabola.arcs) {
    for (const long double degrees : {arc.startAngle, arc.endAngle}) {
      const long double angle = degrees * std::acos(-1.0L) / 180;
      corners.push_back({static_cast<double>(arc.centre.x + arc.radius * std::cos(angle)),
                         static_cast<double>(arc.centre.y + arc.radius * std::sin(angle))});
    }
  }
  std::sort(corners.begin(), corners.end(), [](const TPointD& a, const TPointD& b) { return a.x < b.x; });
  return corners;
}

}  // namespace

TEST(VerticalCurveWorkedExample, GradesEndsHighPointAndMiddleOrdinateAtEveryScale) {
  struct Case {
    const char* name;
    Scale scale;
    TCurveSize by;
    double size;
  };
  const Case cases[] = {
      {"real size, V = 10, by L", kRealSize, TCurveSize::kLength, 120},
      {"real size, V = 10, by R", kRealSize, TCurveSize::kRadius, 2400},
      {"real size, V = 1, by L", kUnexaggerated, TCurveSize::kLength, 120},
      {"real size, V = 1, by R", kUnexaggerated, TCurveSize::kRadius, 2400},
      {"paper at 1:500, V = 10, by L", kPaper, TCurveSize::kLength, 120},
      {"paper at 1:500, V = 10, by R", kPaper, TCurveSize::kRadius, 2400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scale& s = c.scale;
    const Points points = CrestPoints(s);
    TVerticalCurve curve;
    ASSERT_EQ(VerticalCurveOf(points.vip, points.incoming, points.outgoing, Request(c.by, c.size, s.exaggeration),
                              s.unitsPerMetre, curve),
              TRefusal::kNone);
    EXPECT_NEAR(curve.i1, 0.02, 1e-15);
    EXPECT_NEAR(curve.i2, -0.03, 1e-15);
    EXPECT_NEAR(curve.length, 120, 1e-11);
    EXPECT_NEAR(curve.radius, 2400, 1e-9);
    EXPECT_NEAR(curve.middleOrdinate, 0.75, 1e-13);
    EXPECT_TRUE(curve.crest);
    EXPECT_FALSE(curve.beyondGradePoints);
    // In metres from the VIP: BVC 60 before and 1.2 below, EVC 60 after and
    // 1.8 below, the high point 12 before and 0.72 below.
    EXPECT_NEAR(curve.BvcStation(), -60, 1e-11);
    EXPECT_NEAR(curve.EvcStation(), 60, 1e-11);
    EXPECT_NEAR(curve.BvcHeight(), -1.2, 1e-13);
    EXPECT_NEAR(curve.EvcHeight(), -1.8, 1e-13);
    ASSERT_TRUE(curve.hasTurningPoint);
    EXPECT_NEAR(curve.turningStation, -12, 1e-11);
    EXPECT_NEAR(curve.turningHeight, -0.72, 1e-13);
    // In the drawing, to 1e-9 of the curve's size: stations 100, 160, 220
    // and 148 at elevations 50.000, 51.2, 49.400 and 50.480.
    const double near = 1e-9 * 120 * s.unitsPerMetre;
    EXPECT_TRUE(SameBits(curve.vip, points.vip));
    EXPECT_NEAR(curve.bvc.x, s.X(100), near);
    EXPECT_NEAR(curve.bvc.y, s.Y(50), near);
    EXPECT_NEAR(curve.evc.x, s.X(220), near);
    EXPECT_NEAR(curve.evc.y, s.Y(49.4L), near);
    EXPECT_NEAR(curve.turning.x, s.X(148), near);
    EXPECT_NEAR(curve.turning.y, s.Y(50.48L), near);
    // The profile and the grade lines along the whole drawing.
    for (long double station = 0; station <= 320; station += 2.5L) {
      EXPECT_NEAR(curve.ProfileY(s.X(station)), s.Y(kCrest.Profile(station)), near) << static_cast<double>(station);
      EXPECT_NEAR(curve.GradeLinesY(s.X(station)), s.Y(kCrest.Grades(station)), near) << static_cast<double>(station);
    }
  }
}

TEST(VerticalCurveSag, LowPointInTheMiddleAboveTheVip) {
  for (const Scale& s : {kRealSize, kUnexaggerated, kPaper}) {
    SCOPED_TRACE(s.unitsPerMetre * s.exaggeration);
    const Points points = SagPoints(s);
    TVerticalCurve curve;
    ASSERT_EQ(VerticalCurveOf(points.vip, points.incoming, points.outgoing,
                              Request(TCurveSize::kRadius, 700, s.exaggeration), s.unitsPerMetre, curve),
              TRefusal::kNone);
    EXPECT_NEAR(curve.i1, -0.04, 1e-15);
    EXPECT_NEAR(curve.i2, 0.04, 1e-15);
    EXPECT_NEAR(curve.length, 56, 1e-11);
    EXPECT_EQ(curve.radius, 700);
    EXPECT_NEAR(curve.middleOrdinate, 0.56, 1e-13);
    EXPECT_FALSE(curve.crest);
    ASSERT_TRUE(curve.hasTurningPoint);
    EXPECT_NEAR(curve.turningStation, 0, 1e-11);
    EXPECT_NEAR(curve.turningHeight, 0.56, 1e-13);
    const double near = 1e-9 * 56 * s.unitsPerMetre;
    EXPECT_NEAR(curve.bvc.x, s.X(472), near);
    EXPECT_NEAR(curve.bvc.y, s.Y(21.12L), near);
    EXPECT_NEAR(curve.evc.x, s.X(528), near);
    EXPECT_NEAR(curve.evc.y, s.Y(21.12L), near);
    EXPECT_NEAR(curve.turning.x, s.X(500), near);
    EXPECT_NEAR(curve.turning.y, s.Y(20.56L), near);
  }
}

TEST(VerticalCurveTurningPoint, OnlyWhereTheCurveLevelsStrictlyBetweenItsEnds) {
  // x = i1·L/(i1 − i2) from the BVC; at an end or beyond it there is none,
  // and a level grade levels the curve exactly at that end.
  struct Case {
    const char* name;
    long double i1, i2, length;
    bool has;
    long double fromBvc;  // where it has one
  };
  const Case cases[] = {
      {"crest +2 % to -3 %", 0.02L, -0.03L, 100, true, 40},
      {"sag -4 % to +4 %", -0.04L, 0.04L, 100, true, 50},
      {"crest +1 % to -4 %", 0.01L, -0.04L, 100, true, 20},
      {"both rising", 0.03L, 0.01L, 100, false, 0},
      {"both falling", -0.03L, -0.01L, 100, false, 0},
      {"level before the VIP", 0, -0.02L, 100, false, 0},
      {"level after the VIP", 0.02L, 0, 100, false, 0},
      {"level before a sag", 0, 0.02L, 100, false, 0},
      {"level after a sag", -0.02L, 0, 100, false, 0},
      {"+0.5 % then level, 110 long", 0.005L, 0, 110, false, 0},
      {"+0.7 % then level, 100 long", 0.007L, 0, 100, false, 0},
      {"-1.4 % then level, 50 long", -0.014L, 0, 50, false, 0},
      {"+2 % then level, 110 long", 0.02L, 0, 110, false, 0},
      {"level then -1.3 %, 190 long", 0, -0.013L, 190, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Road road{160, 51.2L, c.i1, c.i2, c.length};
    const Points points = PointsOf(road, kRealSize, 40, 280);
    TVerticalCurve curve;
    ASSERT_EQ(VerticalCurveOf(points.vip, points.incoming, points.outgoing,
                              Request(TCurveSize::kLength, static_cast<double>(c.length), kRealSize.exaggeration),
                              kRealSize.unitsPerMetre, curve),
              TRefusal::kNone);
    EXPECT_EQ(curve.crest, c.i1 > c.i2);
    EXPECT_EQ(curve.hasTurningPoint, c.has) << static_cast<double>(curve.turningStation);
    if (!c.has || !curve.hasTurningPoint) continue;
    EXPECT_NEAR(curve.turningStation, c.fromBvc - c.length / 2, 1e-11);
    EXPECT_NEAR(curve.turningHeight, road.Profile(road.BvcStation() + c.fromBvc) - road.vipElevation, 1e-13);
  }
}

TEST(VerticalCurveRefusal, WhereTheInputsMakeNoCurveNothingIsDrawn) {
  struct Case {
    const char* name;
    Points points;
    TCurveSize by;
    double size, exaggeration, unitsPerMetre;
    TRefusal refusal;
  };
  const Points crest = CrestPoints(kRealSize);
  const TPointD vip = crest.vip, in = crest.incoming, out = crest.outgoing;
  const TCurveSize byL = TCurveSize::kLength, byR = TCurveSize::kRadius;
  // Grades of 0.5 and 0.5 + d at a drawing of one unit a metre, unexaggerated.
  const auto grades = [](double d) { return Points{{0, 0}, {-2, -1}, {1, 0.5 + d}}; };
  const Case cases[] = {
      {"length 0", crest, byL, 0, 10, 1000, TRefusal::kCurveSizeNotPositive},
      {"radius 0", crest, byR, 0, 10, 1000, TRefusal::kCurveSizeNotPositive},
      {"length -0", crest, byL, -0.0, 10, 1000, TRefusal::kCurveSizeNotPositive},
      {"negative length", crest, byL, -120, 10, 1000, TRefusal::kCurveSizeNotPositive},
      {"negative radius", crest, byR, -2400, 10, 1000, TRefusal::kCurveSizeNotPositive},
      {"length NaN", crest, byL, kNaN, 10, 1000, TRefusal::kCurveSizeNotPositive},
      {"radius NaN", crest, byR, kNaN, 10, 1000, TRefusal::kCurveSizeNotPositive},
      {"length infinite", crest, byL, kInf, 10, 1000, TRefusal::kCurveSizeNotPositive},
      {"radius infinite", crest, byR, kInf, 10, 1000, TRefusal::kCurveSizeNotPositive},
      {"length -infinite", crest, byL, -kInf, 10, 1000, TRefusal::kCurveSizeNotPositive},
      {"exaggeration 0", crest, byL, 120, 0, 1000, TRefusal::kExaggerationNotPositive},
      {"exaggeration negative", crest, byL, 120, -10, 1000, TRefusal::kExaggerationNotPositive},
      {"exaggeration NaN", crest, byL, 120, kNaN, 1000, TRefusal::kExaggerationNotPositive},
      {"exaggeration infinite", crest, byL, 120, kInf, 1000, TRefusal::kExaggerationNotPositive},
      {"no units per metre", crest, byL, 120, 10, 0, TRefusal::kOutOfRange},
      {"negative units per metre", crest, byL, 120, 10, -2, TRefusal::kOutOfRange},
      {"units per metre NaN", crest, byL, 120, 10, kNaN, TRefusal::kOutOfRange},
      {"point 2 on the VIP", {vip, vip, out}, byL, 120, 10, 1000, TRefusal::kCoinciding},
      {"point 3 on the VIP", {vip, in, vip}, byL, 120, 10, 1000, TRefusal::kCoinciding},
      {"incoming grade upright", {vip, {vip.x, in.y}, out}, byL, 120, 10, 1000, TRefusal::kGradeUpright},
      {"outgoing grade upright", {vip, in, {vip.x, out.y}}, byR, 2400, 10, 1000, TRefusal::kGradeUpright},
      {"both points before the VIP", {vip, in, {vip.x - 1000, vip.y}}, byL, 120, 10, 1000, TRefusal::kNotBothSides},
      {"both points after the VIP", {vip, {vip.x + 1000, vip.y}, out}, byL, 120, 10, 1000, TRefusal::kNotBothSides},
      {"points swapped", {vip, out, in}, byL, 120, 10, 1000, TRefusal::kNotBothSides},
      {"one grade line", grades(0), byL, 120, 1, 1, TRefusal::kGradesEqual},
      {"grades 5e-10 apart", grades(5e-10), byL, 120, 1, 1, TRefusal::kGradesEqual},
      {"grades 5e-10 apart, by R", grades(-5e-10), byR, 2400, 1, 1, TRefusal::kGradesEqual},
      {"grades 2e-9 apart", grades(2e-9), byL, 120, 1, 1, TRefusal::kNone},
      {"VIP NaN", {{kNaN, vip.y}, in, out}, byL, 120, 10, 1000, TRefusal::kOutOfRange},
      {"point 2 infinite", {vip, {in.x, kInf}, out}, byL, 120, 10, 1000, TRefusal::kOutOfRange},
      {"point 3 -infinite", {vip, in, {-kInf, out.y}}, byL, 120, 10, 1000, TRefusal::kOutOfRange},
      {"a curve beyond the doubles", crest, byR, 1e308, 10, 1000, TRefusal::kOutOfRange},
      // Drawn within the doubles, yet a grade of 1e310 or an ordinate of
      // 2.5e308 m could be neither written nor reported.
      {"a grade beyond the doubles", {{0, 0}, {-1e-300, -1e10}, {1, -1}}, byL, 1e-3, 1, 1, TRefusal::kOutOfRange},
      {"heights beyond the doubles", {{0, 0}, {-1, -1e10}, {1, 0}}, byL, 2e299, 1, 1e-10, TRefusal::kOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRoadRequest road = Request(c.by, c.size, c.exaggeration);
    road.labels = true;
    road.station = 160;
    road.elevation = 51.2;
    TVerticalCurve curve;
    EXPECT_EQ(VerticalCurveOf(c.points.vip, c.points.incoming, c.points.outgoing, road, c.unitsPerMetre, curve),
              c.refusal);
    TProfileDrawing drawing;
    drawing.unitsPerMetre = c.unitsPerMetre;
    const TParabola parabola = BuildParabola(Indicated(c.points), ByVip(road), drawing);
    EXPECT_EQ(parabola.refusal, c.refusal);
    EXPECT_EQ(parabola.meaning, TPointsMeaning::kVip);
    if (c.refusal == TRefusal::kNone) continue;
    EXPECT_TRUE(parabola.curve.empty());
    EXPECT_TRUE(parabola.auxiliary.empty());
    EXPECT_TRUE(parabola.labels.empty());
  }
  // Any point the host did not give.
  for (int missing = 0; missing < 3; ++missing) {
    SCOPED_TRACE(missing);
    TIndicatedPoints points = Indicated(crest);
    points.given[missing] = false;
    TRoadRequest road = Request(byL, 120, 10);
    road.labels = true;
    const TParabola parabola = BuildParabola(points, ByVip(road), Drawing(kRealSize));
    EXPECT_EQ(parabola.refusal, TRefusal::kPointsMissing);
    EXPECT_TRUE(parabola.curve.empty());
    EXPECT_TRUE(parabola.labels.empty());
  }
}

TEST(VerticalCurveBeyondGradePoints, OnlyWhenHalfTheLengthExceedsTheDistanceToAPoint) {
  struct Case {
    const char* name;
    long double before, after;  // the stations of points 2 and 3
    double length;
    bool beyond;
  };
  const Case cases[] = {
      {"well inside", 40, 280, 120, false},         {"both ends on the points", 40, 280, 240, false},
      {"past both points", 40, 280, 240.002, true}, {"EVC on point 3", 40, 200, 80, false},
      {"EVC past point 3", 40, 200, 80.002, true},  {"BVC on point 2", 130, 280, 60, false},
      {"BVC past point 2", 130, 280, 60.002, true},
  };
  for (const Scale& s : {kRealSize, kPaper}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(s.unitsPerMetre));
      const Points points = PointsOf(kCrest, s, c.before, c.after);
      const TRoadRequest road = Request(TCurveSize::kLength, c.length, s.exaggeration);
      TVerticalCurve curve;
      ASSERT_EQ(VerticalCurveOf(points.vip, points.incoming, points.outgoing, road, s.unitsPerMetre, curve),
                TRefusal::kNone);
      EXPECT_EQ(curve.beyondGradePoints, c.beyond);
      // Drawn all the same, to the EVC wherever it lies.
      const TParabola parabola = BuildParabola(Indicated(points), ByVip(road), Drawing(s));
      ASSERT_EQ(parabola.refusal, TRefusal::kNone);
      EXPECT_NEAR(Corners(parabola).back().x, s.X(kCrest.vipStation + c.length / 2), 1e-9 * s.unitsPerMetre);
    }
  }
}

TEST(VerticalCurveStandard, EachSpeedsSmallestRadiusAndLengthPassEqualAndFailBelow) {
  struct Row {
    std::int32_t speed;
    double crest, sag, length;
  };
  const Row rows[] = {{120, 11000, 4000, 100}, {100, 6500, 3000, 85}, {80, 3000, 2000, 70}, {60, 1400, 1000, 50},
                      {50, 800, 700, 40},      {40, 450, 450, 35},    {30, 250, 250, 25},   {20, 100, 100, 20}};
  // The radius and the length as their texts write them: 0.0004 below the
  // smallest still shows it and passes, 0.0006 below shows a thousandth less.
  struct Step {
    double below;
    bool met;
  };
  const Step steps[] = {{0, true}, {-5, true}, {0.0004, true}, {0.0006, false}, {0.001, false}, {1, false}};
  const Points crest = CrestPoints(kRealSize), sag = SagPoints(kRealSize);
  const auto curveOf = [](const Points& points, TCurveSize by, double size) {
    TVerticalCurve curve;
    EXPECT_EQ(VerticalCurveOf(points.vip, points.incoming, points.outgoing, Request(by, size, 10), 1000, curve),
              TRefusal::kNone);
    return curve;
  };
  for (const Row& row : rows) {
    for (const Step& step : steps) {
      SCOPED_TRACE(std::to_string(row.speed) + " km/h, " + std::to_string(step.below) + " below");
      struct Check {
        const char* what;
        TVerticalCurve curve;
        bool byRadius;
        bool crest;
      };
      const Check checks[] = {
          {"crest R", curveOf(crest, TCurveSize::kRadius, row.crest - step.below), true, true},
          {"sag R", curveOf(sag, TCurveSize::kRadius, row.sag - step.below), true, false},
          {"crest L", curveOf(crest, TCurveSize::kLength, row.length - step.below), false, true},
          {"sag L", curveOf(sag, TCurveSize::kLength, row.length - step.below), false, false},
      };
      for (const Check& check : checks) {
        SCOPED_TRACE(check.what);
        const TStandardVerdict verdict = CheckRoadStandard(check.curve, row.speed);
        EXPECT_TRUE(verdict.checked);
        EXPECT_EQ(verdict.smallestRadius, check.crest ? row.crest : row.sag);
        EXPECT_EQ(verdict.smallestLength, row.length);
        EXPECT_EQ(check.byRadius ? verdict.radiusMet : verdict.lengthMet, step.met);
      }
    }
    const TDesignSpeedMinimum* minimum = RoadStandardFor(row.speed);
    ASSERT_NE(minimum, nullptr);
    EXPECT_EQ(minimum->speed, row.speed);
    EXPECT_EQ(minimum->crestRadius, row.crest);
    EXPECT_EQ(minimum->sagRadius, row.sag);
    EXPECT_EQ(minimum->length, row.length);
  }
  // No speed, or one the table does not have: nothing is judged or written.
  const TVerticalCurve curve = curveOf(crest, TCurveSize::kRadius, 10);
  for (const std::int32_t speed : {0, 70, 25, 10, -50, 1000, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(speed);
    EXPECT_EQ(RoadStandardFor(speed), nullptr);
    const TStandardVerdict verdict = CheckRoadStandard(curve, speed);
    EXPECT_FALSE(verdict.checked);
    EXPECT_TRUE(verdict.radiusMet && verdict.lengthMet);
    EXPECT_TRUE(RadiusVerdictText(curve, speed).empty());
    EXPECT_TRUE(LengthVerdictText(curve, speed).empty());
  }
}

TEST(VerticalCurveStandard, VerdictTexts) {
  struct Case {
    const char* name;
    Points points;
    TCurveSize by;
    double size;
    std::int32_t speed;
    std::u16string radius, length;
  };
  const Points crest = CrestPoints(kRealSize), sag = SagPoints(kRealSize);
  const Case cases[] = {
      {"crest R 700 at 50", crest, TCurveSize::kRadius, 700, 50, u"R=700 < 800（凸形・50km/h）",
       u"L=35.000 < 40（50km/h）"},
      {"sag R 700 at 50", sag, TCurveSize::kRadius, 700, 50, u"R=700 ≧ 700（凹形・50km/h）",
       u"L=56.000 ≧ 40（50km/h）"},
      {"worked example at 60", crest, TCurveSize::kLength, 120, 60, u"R=2400 ≧ 1400（凸形・60km/h）",
       u"L=120.000 ≧ 50（60km/h）"},
      {"worked example at 120", crest, TCurveSize::kLength, 120, 120, u"R=2400 < 11000（凸形・120km/h）",
       u"L=120.000 ≧ 100（120km/h）"},
      {"short at 40", crest, TCurveSize::kLength, 30, 40, u"R=600 ≧ 450（凸形・40km/h）", u"L=30.000 < 35（40km/h）"},
      {"a radius with decimals", sag, TCurveSize::kRadius, 99.5, 20, u"R=99.500 < 100（凹形・20km/h）",
       u"L=7.960 < 20（20km/h）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVerticalCurve curve;
    ASSERT_EQ(
        VerticalCurveOf(c.points.vip, c.points.incoming, c.points.outgoing, Request(c.by, c.size, 10), 1000, curve),
        TRefusal::kNone);
    EXPECT_EQ(U8(RadiusVerdictText(curve, c.speed)), U8(c.radius));
    EXPECT_EQ(U8(LengthVerdictText(curve, c.speed)), U8(c.length));
  }
}

TEST(VerticalCurveTexts, StationsInMetresAndInPegs) {
  struct Case {
    long double station;
    bool pegs;
    const char* text;
  };
  const Case cases[] = {
      {148, false, "STA 148.000"},
      {0, false, "STA 0.000"},
      {-5, false, "STA -5.000"},
      {12.3456L, false, "STA 12.346"},
      {19.9996L, false, "STA 20.000"},
      {-0.0004L, false, "STA 0.000"},
      {1e20L, false, "STA 100000000000000000000.000"},
      {148, true, "No.7+8.000"},
      {240, true, "No.12+0.000"},
      {245, true, "No.12+5.000"},
      {0, true, "No.0+0.000"},
      {20, true, "No.1+0.000"},
      {19.999, true, "No.0+19.999"},
      {19.9996L, true, "No.1+0.000"},
      {-5, true, "No.-1+15.000"},
      {-20, true, "No.-1+0.000"},
      {-25, true, "No.-2+15.000"},
      {-0.0004L, true, "No.0+0.000"},
      {-0.001L, true, "No.-1+19.999"},
      {-20.0004L, true, "No.-1+0.000"},
      {123456.789L, true, "No.6172+16.789"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(StationText(c.station, c.pegs)), c.text) << static_cast<double>(c.station) << (c.pegs ? " pegs" : "");
  }
  // Whatever cannot be counted in thousandths is still written.
  for (const bool pegs : {false, true}) {
    EXPECT_EQ(U8(StationText(kNaN, pegs)), "STA nan");
    EXPECT_EQ(U8(StationText(kInf, pegs)), "STA inf");
    EXPECT_EQ(U8(StationText(-kInf, pegs)), "STA -inf");
  }
}

TEST(VerticalCurveTexts, GradesRadiiAndFixedNumbers) {
  struct Grade {
    long double grade;
    const char* text;
  };
  for (const Grade& c : {Grade{0.02L, "+2.000%"}, Grade{-0.03L, "-3.000%"}, Grade{0, "+0.000%"},
                         Grade{-1e-8L, "+0.000%"}, Grade{0.123456L, "+12.346%"}, Grade{-1.5L, "-150.000%"},
                         Grade{0.0000049L, "+0.000%"}, Grade{0.0000051L, "+0.001%"}}) {
    EXPECT_EQ(U8(GradeText(c.grade)), c.text) << static_cast<double>(c.grade);
  }
  struct Radius {
    long double radius;
    const char* text;
  };
  for (const Radius& c :
       {Radius{2400, "2400"}, Radius{700, "700"}, Radius{2400.0004L, "2400"}, Radius{2399.9996L, "2400"},
        Radius{2400.5L, "2400.500"}, Radius{2400.0006L, "2400.001"}, Radius{0.25L, "0.250"}, Radius{0, "0"}}) {
    EXPECT_EQ(U8(RadiusText(c.radius)), c.text) << static_cast<double>(c.radius);
  }
  struct Fixed {
    long double value;
    int decimals;
    const char* text;
  };
  for (const Fixed& c :
       {Fixed{120, 3, "120.000"}, Fixed{0.75L, 3, "0.750"}, Fixed{-1.5L, 3, "-1.500"}, Fixed{50.48L, 3, "50.480"},
        Fixed{-0.0004L, 3, "0.000"}, Fixed{-0.001L, 3, "-0.001"}, Fixed{3.14159L, 2, "3.14"}, Fixed{3.14159L, 0, "3"},
        Fixed{2.75L, 1, "2.8"}, Fixed{1e20L, 3, "100000000000000000000.000"}, Fixed{kNaN, 3, "nan"},
        Fixed{kInf, 3, "inf"}, Fixed{-kInf, 1, "-inf"}}) {
    EXPECT_EQ(U8(FixedText(c.value, c.decimals)), c.text) << static_cast<double>(c.value) << " to " << c.decimals;
  }
}

namespace {

// A numpunct that writes a decimal comma, as many locales do.
class CommaPoint : public std::numpunct<char> {
 protected:
  char do_decimal_point() const override { return ','; }
};

// While it lives, the program's C++ locale writes decimal commas, and so does
// its C locale where the system has such a locale.
class CommaLocale {
 public:
  CommaLocale() : saved_(std::locale::global(std::locale(std::locale::classic(), new CommaPoint))) {
    const char* current = std::setlocale(LC_ALL, nullptr);
    savedC_ = current ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "German_Germany.1252", "de-DE",
                             "French_France.1252", "fr-FR"}) {
      if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') return;
    }
    std::setlocale(LC_ALL, savedC_.c_str());
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, savedC_.c_str());
    std::locale::global(saved_);
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

 private:
  std::locale saved_;
  std::string savedC_;
};

}  // namespace

TEST(VerticalCurveTexts, NumbersWriteAFullStopInAnyLocale) {
  const CommaLocale comma;
  std::ostringstream stream;
  stream.imbue(std::locale());
  stream << 1.5;
  ASSERT_EQ(stream.str(), "1,5");  // the locale is in force
  EXPECT_EQ(U8(FixedText(50.48L, 3)), "50.480");
  EXPECT_EQ(U8(FixedText(3.14159L, 2)), "3.14");
  EXPECT_EQ(U8(FixedText(1e20L, 3)), "100000000000000000000.000");
  EXPECT_EQ(U8(StationText(148, false)), "STA 148.000");
  EXPECT_EQ(U8(StationText(148, true)), "No.7+8.000");
  EXPECT_EQ(U8(GradeText(-0.03L)), "-3.000%");
  EXPECT_EQ(U8(RadiusText(2400.5L)), "2400.500");
  const Points points = CrestPoints(kRealSize);
  TVerticalCurve curve;
  ASSERT_EQ(
      VerticalCurveOf(points.vip, points.incoming, points.outgoing, Request(TCurveSize::kLength, 120, 10), 1000, curve),
      TRefusal::kNone);
  EXPECT_EQ(U8(LengthVerdictText(curve, 60)), "L=120.000 ≧ 50（60km/h）");
  TRoadRequest road = Request(TCurveSize::kLength, 120, 10);
  road.station = 160;
  road.elevation = 51.2;
  for (const TLabel& label : ProfileLabels(curve, road, points.incoming, points.outgoing, {3000, 3000, 0})) {
    EXPECT_EQ(U8(label.text).find(','), std::string::npos) << U8(label.text);
  }
  for (const TReportLine& line : RoadReport(curve, road)) {
    EXPECT_EQ(U8(line.value).find(','), std::string::npos) << line.name << " " << U8(line.value);
  }
}

TEST(VerticalCurveDrawing, TheEndTangentsCurveFromBvcThroughVipToEvc) {
  struct Case {
    const char* name;
    Road road;
    Points points;
    Scale scale;
    TCurveSize by;
    double size;
  };
  const Case cases[] = {
      {"crest at real size", kCrest, CrestPoints(kRealSize), kRealSize, TCurveSize::kLength, 120},
      {"crest unexaggerated", kCrest, CrestPoints(kUnexaggerated), kUnexaggerated, TCurveSize::kRadius, 2400},
      {"crest on paper", kCrest, CrestPoints(kPaper), kPaper, TCurveSize::kLength, 120},
      {"sag at real size", kSag, SagPoints(kRealSize), kRealSize, TCurveSize::kRadius, 700},
      {"sag on paper", kSag, SagPoints(kPaper), kPaper, TCurveSize::kRadius, 700},
  };
  struct Making {
    TFitWay way;
    std::int32_t divisions;
  };
  const Making makings[] = {{TFitWay::kDivisions, 7},
                            {TFitWay::kDivisions, 10},
                            {TFitWay::kDivisions, 64},
                            {TFitWay::kFewestLines, 0},
                            {TFitWay::kTangentArcs, 0}};
  for (const Case& c : cases) {
    for (const Making& making : makings) {
      SCOPED_TRACE(std::string(c.name) + ", way " + std::to_string(static_cast<int>(making.way)) + ", " +
                   std::to_string(making.divisions));
      const Scale& s = c.scale;
      const TParabolaRequest request = ByVip(Request(c.by, c.size, s.exaggeration), making.way, making.divisions);
      const TParabola parabola = BuildParabola(Indicated(c.points), request, Drawing(s));
      ASSERT_EQ(parabola.refusal, TRefusal::kNone);
      ASSERT_FALSE(parabola.curve.empty() && parabola.arcs.empty());
      const TVerticalCurve& curve = parabola.road;
      // The same as by the end tangents from the BVC, the VIP and the EVC.
      TParabolaRequest asTangents = request;
      asTangents.meaning = TPointsMeaning::kTangents;
      const TParabola tangents = BuildParabola(Indicated({curve.vip, curve.bvc, curve.evc}), asTangents, Drawing(s));
      ASSERT_EQ(tangents.curve.size(), parabola.curve.size());
      for (std::size_t i = 0; i < parabola.curve.size(); ++i) {
        EXPECT_TRUE(SameBits(parabola.curve[i].from, tangents.curve[i].from)) << i;
        EXPECT_TRUE(SameBits(parabola.curve[i].to, tangents.curve[i].to)) << i;
      }
      ASSERT_EQ(tangents.arcs.size(), parabola.arcs.size());
      for (std::size_t i = 0; i < parabola.arcs.size(); ++i) {
        EXPECT_TRUE(SameBits(parabola.arcs[i].centre, tangents.arcs[i].centre)) << i;
        EXPECT_EQ(parabola.arcs[i].radius, tangents.arcs[i].radius) << i;
      }
      // Tangent to the grade lines at its ends: its end tangents meet at the VIP.
      const TParabolaArc arc = parabola.exact.Arc();
      EXPECT_EQ(arc.tx, c.points.vip.x);
      EXPECT_EQ(arc.ty, c.points.vip.y);
      // Arcs' joints stand within the fit's tolerance of the curve, which
      // upright is at most twice that at these grades.
      const long double allowed = 1e-9L * SizeOf(curve) + (parabola.arcs.empty() ? 0 : 2 * request.making.tolerance);
      // Every corner on y(x) of the road, from the BVC to the EVC.
      const std::vector<TPointD> corners = Corners(parabola);
      EXPECT_NEAR(corners.front().x, s.X(c.road.BvcStation()), allowed);
      EXPECT_NEAR(corners.front().y, s.Y(c.road.BvcElevation()), allowed);
      EXPECT_NEAR(corners.back().x, s.X(c.road.EvcStation()), allowed);
      EXPECT_NEAR(corners.back().y, s.Y(c.road.EvcElevation()), allowed);
      for (const TPointD& corner : corners) {
        const long double station = corner.x / s.unitsPerMetre;
        EXPECT_GE(station, c.road.BvcStation() - allowed / s.unitsPerMetre);
        EXPECT_LE(station, c.road.EvcStation() + allowed / s.unitsPerMetre);
        EXPECT_NEAR(corner.y, s.Y(c.road.Profile(station)), allowed) << corner.x;
      }
      // Beyond equal steps, the high or low point is a corner.
      if (making.way == TFitWay::kDivisions) {
        const long double x = c.road.i1 * c.road.length / (c.road.i1 - c.road.i2);
        const long double turning = s.X(c.road.BvcStation() + x);
        EXPECT_TRUE(std::any_of(corners.begin(), corners.end(),
                                [&](const TPointD& p) { return std::fabs(p.x - turning) <= allowed; }));
      }
    }
  }
}

namespace {

struct Box {
  long double left, bottom, right, top;
};
Box BoxOf(const TLabel& label) {
  return {label.at.x, label.at.y, static_cast<long double>(label.at.x) + label.width,
          static_cast<long double>(label.at.y) + label.height};
}

// The width of a text: a half-width character half the type's width, any
// other the whole, and the spacing between two.
long double WidthOf(const std::u16string& text, const TTextSize& size) {
  long double width = 0;
  for (const char16_t c : text) width += c < 0x80 ? size.width / 2.0L : size.width;
  return width + size.spacing * (text.size() > 1 ? text.size() - 1 : 0);
}

}  // namespace

TEST(VerticalCurveLabels, EveryValueOnceAndNoneOverlappingOrCrossingTheProfile) {
  struct Case {
    const char* name;
    Road road;
    Points points;
    Scale scale;
    TRoadRequest request;
    TTextSize text;
    std::vector<std::u16string> texts;
  };
  const auto request = [](TCurveSize by, double size, double exaggeration, std::optional<double> station,
                          std::optional<double> elevation, bool pegs) {
    TRoadRequest road = Request(by, size, exaggeration);
    road.labels = true;
    road.station = station;
    road.elevation = elevation;
    road.pegs = pegs;
    return road;
  };
  const std::vector<std::u16string> crestTexts{
      u"VIP",         u"STA 160.000", u"EL 51.200", u"VCL=120.000", u"VCR=2400",  u"M=0.750",
      u"i=+2.000%",   u"i=-3.000%",   u"BVC",       u"STA 100.000", u"EL 50.000", u"EVC",
      u"STA 220.000", u"EL 49.400",   u"最高点",    u"STA 148.000", u"EL 50.480"};
  const TCurveSize byL = TCurveSize::kLength, byR = TCurveSize::kRadius;
  const Road rising{160, 51.2L, 0.03L, 0.01L, 120};
  const Case cases[] = {
      {"worked example, 3 mm text at 1:1000",
       kCrest,
       CrestPoints(kRealSize),
       kRealSize,
       request(byL, 120, 10, 160, 51.2, false),
       {3000, 3000, 300},
       crestTexts},
      {"worked example, 12 mm text at 1:1000",
       kCrest,
       CrestPoints(kRealSize),
       kRealSize,
       request(byR, 2400, 10, 160, 51.2, false),
       {12000, 12000, 1200},
       crestTexts},
      {"worked example on paper at 1:500",
       kCrest,
       CrestPoints(kPaper),
       kPaper,
       request(byL, 120, 10, 160, 51.2, false),
       {3, 3, 0.3},
       crestTexts},
      {"worked example unexaggerated",
       kCrest,
       CrestPoints(kUnexaggerated),
       kUnexaggerated,
       request(byL, 120, 1, 160, 51.2, false),
       {2500, 2500, 0},
       crestTexts},
      {"sag in pegs",
       kSag,
       SagPoints(kRealSize),
       kRealSize,
       request(byR, 700, 10, 500, 20, true),
       {3000, 3000, 300},
       {u"VIP", u"No.25+0.000", u"EL 20.000", u"VCL=56.000", u"VCR=700", u"M=0.560", u"i=-4.000%", u"i=+4.000%", u"BVC",
        u"No.23+12.000", u"EL 21.120", u"EVC", u"No.26+8.000", u"EL 21.120", u"最低点", u"No.25+0.000", u"EL 20.560"}},
      {"sag with 10 mm text on paper",
       kSag,
       SagPoints(kPaper),
       kPaper,
       request(byR, 700, 10, 500, 20, false),
       {10, 10, 1},
       {u"VIP", u"STA 500.000", u"EL 20.000", u"VCL=56.000", u"VCR=700", u"M=0.560", u"i=-4.000%", u"i=+4.000%", u"BVC",
        u"STA 472.000", u"EL 21.120", u"EVC", u"STA 528.000", u"EL 21.120", u"最低点", u"STA 500.000", u"EL 20.560"}},
      {"neither station nor elevation",
       kCrest,
       CrestPoints(kRealSize),
       kRealSize,
       request(byL, 120, 10, std::nullopt, std::nullopt, false),
       {3000, 3000, 300},
       {u"VIP", u"VCL=120.000", u"VCR=2400", u"M=0.750", u"i=+2.000%", u"i=-3.000%", u"BVC", u"EVC"}},
      {"the elevation alone",
       kCrest,
       CrestPoints(kRealSize),
       kRealSize,
       request(byL, 120, 10, std::nullopt, 51.2, false),
       {3000, 3000, 300},
       {u"VIP", u"EL 51.200", u"VCL=120.000", u"VCR=2400", u"M=0.750", u"i=+2.000%", u"i=-3.000%", u"BVC", u"EL 50.000",
        u"EVC", u"EL 49.400", u"最高点", u"EL 50.480"}},
      {"the station alone, in pegs",
       kCrest,
       CrestPoints(kRealSize),
       kRealSize,
       request(byL, 120, 10, 160, std::nullopt, true),
       {3000, 3000, 300},
       {u"VIP", u"No.8+0.000", u"VCL=120.000", u"VCR=2400", u"M=0.750", u"i=+2.000%", u"i=-3.000%", u"BVC",
        u"No.5+0.000", u"EVC", u"No.11+0.000", u"最高点", u"No.7+8.000"}},
      {"a level grade after the VIP: the curve levels at the EVC",
       {160, 51.2L, 0.02L, 0, 110},
       PointsOf({160, 51.2L, 0.02L, 0, 110}, kRealSize, 40, 280),
       kRealSize,
       request(byL, 110, 10, 160, 51.2, false),
       {3000, 3000, 300},
       {u"VIP", u"STA 160.000", u"EL 51.200", u"VCL=110.000", u"VCR=5500", u"M=0.275", u"i=+2.000%", u"i=+0.000%",
        u"BVC", u"STA 105.000", u"EL 50.100", u"EVC", u"STA 215.000", u"EL 51.200"}},
      {"a crest without a high point",
       rising,
       PointsOf(rising, kRealSize, 40, 280),
       kRealSize,
       request(byL, 120, 10, 160, 51.2, false),
       {3000, 3000, 300},
       {u"VIP", u"STA 160.000", u"EL 51.200", u"VCL=120.000", u"VCR=6000", u"M=0.300", u"i=+3.000%", u"i=+1.000%",
        u"BVC", u"STA 100.000", u"EL 49.400", u"EVC", u"STA 220.000", u"EL 51.800"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Scale& s = c.scale;
    const TParabola parabola = BuildParabola(Indicated(c.points), ByVip(c.request), Drawing(s, c.text));
    ASSERT_EQ(parabola.refusal, TRefusal::kNone);
    // Each value once, and nothing else.
    std::vector<std::string> got, expected;
    for (const TLabel& label : parabola.labels) got.push_back(U8(label.text));
    for (const std::u16string& text : c.texts) expected.push_back(U8(text));
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    // The labels are those of the curve as built on its own.
    TVerticalCurve curve;
    ASSERT_EQ(VerticalCurveOf(c.points.vip, c.points.incoming, c.points.outgoing, c.request, s.unitsPerMetre, curve),
              TRefusal::kNone);
    const std::vector<TLabel> own = ProfileLabels(curve, c.request, c.points.incoming, c.points.outgoing, c.text);
    ASSERT_EQ(own.size(), parabola.labels.size());
    for (std::size_t i = 0; i < own.size(); ++i) {
      EXPECT_EQ(own[i].text, parabola.labels[i].text);
      EXPECT_TRUE(SameBits(own[i].at, parabola.labels[i].at)) << U8(own[i].text);
    }

    const long double resolution = 1e-9L * c.text.height;
    for (std::size_t i = 0; i < parabola.labels.size(); ++i) {
      const TLabel& label = parabola.labels[i];
      SCOPED_TRACE(U8(label.text));
      EXPECT_NEAR(label.width, WidthOf(label.text, c.text), 1e-12 * c.text.width);
      EXPECT_EQ(label.height, c.text.height);
      const Box box = BoxOf(label);
      // No two boxes overlap.
      for (std::size_t j = 0; j < i; ++j) {
        const Box other = BoxOf(parabola.labels[j]);
        const bool overlap = box.left < other.right - resolution && other.left < box.right - resolution &&
                             box.bottom < other.top - resolution && other.bottom < box.top - resolution;
        EXPECT_FALSE(overlap) << "with " << U8(parabola.labels[j].text);
      }
      // Wholly above or wholly below the profile and the grade lines across
      // its width.
      bool above = true, below = true;
      for (int k = 0; k <= 400; ++k) {
        const long double x = box.left + (box.right - box.left) * k / 400;
        const long double station = x / s.unitsPerMetre;
        for (const long double y : {s.Y(c.road.Profile(station)), s.Y(c.road.Grades(station))}) {
          above = above && box.bottom >= y - resolution;
          below = below && box.top <= y + resolution;
        }
      }
      EXPECT_TRUE(above || below);
    }
  }
}
