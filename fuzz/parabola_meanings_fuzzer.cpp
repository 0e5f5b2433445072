// Fuzzes the construction of a parabola by the end tangents' meeting point and
// through a point, on three points made from the input: raw doubles (NaN,
// infinities, the largest and the smallest), values from a table of such, and
// well-scaled values around an offset, so that the accepted paths are reached
// as often as the refused ones. Each input is constructed with both meanings,
// with and without auxiliary lines, in 1 to 200 divisions, and checked:
//  - a refused construction has no lines, and is refused for the reason its
//    points call for (missing, not finite, coinciding, sharing an x, not
//    between);
//  - an accepted one has sep or sep + 1 lines whose numbers are all finite,
//    running without a gap from exactly the start point to exactly the end
//    point, their parameters rising from 0 to 1; every corner lies on the exact
//    curve to 1e-9 of the curve's size (found by a search over the curve's
//    parameter of its own, not by the construction's evaluation); through
//    a point, the curve passes that point between its ends too;
//  - its auxiliary lines are finite: none without xln, the two tangents by
//    the meeting point, at most one horizontal line through a point;
//  - the largest deviation is finite and not negative.
// The input's layout (missing bytes read as zero):
//   byte 0      divisions - 1, modulo 200
//   byte 1      bit 0: xln of the first construction; bits 1 to 3: which
//               points are missing, used when bits 5 to 7 are all set
//   byte 2      the scale of well-scaled values, 10^(byte % 25 - 12)
//   byte 3      the offset of well-scaled values, from a table
//   then        the six coordinates (x1, y1, x2, y2, x3, y3), each a kind
//               byte and its payload (see fuzz::Coordinate), then the axis length
//               the same way
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "parabola.h"
#include "point_input.h"

namespace {

using Real = long double;
using fuzz::RelativeArea;

using fuzz::Input;
using fuzz::Scale;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values where arithmetic on coordinates tends to go wrong.
constexpr double kSpecial[] = {0.0,      -0.0,     1.0,   -1.0,   kNaN,  kInf,   -kInf,  DBL_MAX, -DBL_MAX, DBL_MIN,
                               -DBL_MIN, 4.9e-324, 1e308, -1e308, 1e300, -1e300, 1e154,  -1e154,  1e-300,   1e-154,
                               1e15,     -1e15,    0.5,   1e-9,   2.5,   1e9,    3e-308, 1.7e308};

// Offsets of well-scaled values: a small curve far from the origin as well as near it.
constexpr double kOffset[] = {0, 0, 0, 0, 100, -2500, 1e6, -3e7, 1e9, 1e12, 1e15, -1e15, 1e100, 1e-100, 1e300, -1e300};

using fuzz::Check;
using fuzz::Finite;
using fuzz::Same;

// The exact curve (1−t)²S + 2t(1−t)T + t²E, evaluated here on its own terms.
struct Curve {
  Real sx, sy, tx, ty, ex, ey;

  void At(Real t, Real& x, Real& y) const {
    const Real s = 1 - t;
    x = s * s * sx + 2 * s * t * tx + t * t * ex;
    y = s * s * sy + 2 * s * t * ty + t * t * ey;
  }
  // The largest distance among its three defining points.
  Real Size() const {
    auto d = [](Real ax, Real ay, Real bx, Real by) { return std::hypot(bx - ax, by - ay); };
    return std::fmax(d(sx, sy, tx, ty), std::fmax(d(tx, ty, ex, ey), d(sx, sy, ex, ey)));
  }
  // The largest of its coordinates in size, which bounds the rounding of B(t).
  Real Magnitude() const {
    return std::fmax(std::fmax(std::fabs(sx), std::fabs(sy)),
                     std::fmax(std::fmax(std::fabs(tx), std::fabs(ty)), std::fmax(std::fabs(ex), std::fabs(ey))));
  }
};

// Whether (px, py) lies within allowed of the curve somewhere for t from
// first to last, by a search of that range alone: a stretch [m − h, m + h] of
// the curve stands within |a|h² of the segment B(m) ± B'(m)h (a = S − 2T + E),
// so a stretch whose segment is farther than allowed + |a|h² is passed over,
// and any other is halved until its middle is near enough or it is passed
// over. Nothing is assumed of how many nearby stretches there are: a sharp
// curve can pass close to the point twice.
bool NearCurve(const Curve& curve, Real px, Real py, Real allowed, Real first, Real last) {
  const Real ax = curve.sx - 2 * curve.tx + curve.ex, ay = curve.sy - 2 * curve.ty + curve.ey;
  const Real bend = std::hypot(ax, ay);
  struct Stretch {
    Real middle, half;
  };
  std::vector<Stretch> open{{(first + last) / 2, (last - first) / 2}};
  for (long visits = 0; !open.empty() && visits < 1000000; ++visits) {
    const Stretch here = open.back();
    open.pop_back();
    Real x, y;
    curve.At(here.middle, x, y);
    const Real dx = px - x, dy = py - y;
    if (std::hypot(dx, dy) <= allowed) return true;
    // The segment B(m) + s·B'(m)h for s in [−1, 1], and the point's distance from it.
    const Real s = 1 - here.middle;
    const Real vx = 2 * (s * (curve.tx - curve.sx) + here.middle * (curve.ex - curve.tx)) * here.half;
    const Real vy = 2 * (s * (curve.ty - curve.sy) + here.middle * (curve.ey - curve.ty)) * here.half;
    const Real vv = vx * vx + vy * vy;
    const Real along = vv > 0 ? std::fmax(-1.0L, std::fmin(1.0L, (dx * vx + dy * vy) / vv)) : 0;
    const Real fromSegment = std::hypot(dx - along * vx, dy - along * vy);
    if (fromSegment > allowed + bend * here.half * here.half) continue;
    const Real half = here.half / 2;
    if (here.middle - half == here.middle || here.middle + half == here.middle) continue;
    open.push_back({here.middle - half, half});
    open.push_back({here.middle + half, half});
  }
  return false;
}

// How far a corner may stand from the exact curve: 1e-9 of the curve's size,
// plus what storing the corner as doubles and evaluating the curve in extended
// precision cannot avoid (half a unit in the last place of each coordinate,
// a few units of extended precision of the largest defining coordinate).
Real Allowed(const Curve& curve, Real px, Real py) {
  const Real stored = (std::fabs(px) + std::fabs(py)) * DBL_EPSILON + 4 * std::numeric_limits<double>::denorm_min();
  return 1e-9L * curve.Size() + stored + curve.Magnitude() * std::ldexp(1.0L, -58);
}

// Whether p lies on the curve for t from first to last: the corners anywhere
// near the arc (from −0.5 to 1.5), the passing point between the ends.
void CheckOnCurve(const Curve& curve, const TPointD& p, Real first = -0.5L, Real last = 1.5L) {
  Check(NearCurve(curve, p.x, p.y, Allowed(curve, p.x, p.y), first, last));
}

// The reason the points call for, where the checks here can tell it, or
// kNone where the construction may accept or refuse them as out of range or
// collinear.
TRefusal ExpectedRefusal(TPointsMeaning meaning, const bool given[3], const TPointD& p1, const TPointD& s,
                         const TPointD& e) {
  if (!given[0] || !given[1] || !given[2]) return TRefusal::kPointsMissing;
  if (!Finite(p1) || !Finite(s) || !Finite(e)) return TRefusal::kOutOfRange;
  if (meaning == TPointsMeaning::kTangents) {
    if (Same(p1, s) || Same(p1, e) || Same(s, e)) return TRefusal::kCoinciding;
    return TRefusal::kNone;
  }
  if (s.x == e.x || p1.x == s.x || p1.x == e.x) return TRefusal::kSameX;
  if (!(std::fmin(s.x, e.x) < p1.x && p1.x < std::fmax(s.x, e.x))) return TRefusal::kNotBetween;
  return TRefusal::kNone;
}

bool SameLines(const std::vector<TParabolaLine>& a, const std::vector<TParabolaLine>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Same(a[i].from, b[i].from) || !Same(a[i].to, b[i].to)) return false;
  }
  return true;
}

// Checks one construction; onCurve holds lines already found on this curve,
// whose corners need no second search, and receives this one's.
void CheckConstruction(const TGaibuData& gd, TPointsMeaning meaning, std::int32_t sep, bool xln, double xlL,
                       const bool given[3], std::vector<TParabolaLine>& onCurve) {
  const TParabola parabola = ConstructParabola(gd, {meaning, {TFitWay::kDivisions, sep}, xln, xlL, {}, {}, false});
  const double deviation = LargestDeviation(parabola);
  Check(std::isfinite(deviation) && deviation >= 0);
  Check(parabola.meaning == meaning);

  const TPointD p1 = parabola.points.point1, s = parabola.points.start, e = parabola.points.end;
  const TRefusal expected = ExpectedRefusal(meaning, given, p1, s, e);
  if (expected != TRefusal::kNone) {
    Check(parabola.refusal == expected);
  } else if (meaning == TPointsMeaning::kTangents) {
    const TRefusal r = parabola.refusal;
    Check(r == TRefusal::kNone || r == TRefusal::kCollinear || r == TRefusal::kOutOfRange);
    // The triangle's area is held against 1e-12 of its longest side squared;
    // far on either side of that the answer is clear.
    const Real area = RelativeArea(p1, s, e);
    if (area > 1e-11L) Check(r != TRefusal::kCollinear);
    if (area < 1e-13L) Check(r == TRefusal::kCollinear);
  } else {
    Check(parabola.refusal == TRefusal::kNone || parabola.refusal == TRefusal::kOutOfRange);
  }

  if (parabola.refusal != TRefusal::kNone) {
    Check(parabola.curve.empty() && parabola.auxiliary.empty());
    return;
  }

  // The curve as the points define it: for the tangents the points
  // themselves, through a point the arc the construction found, whose ends
  // must still be the given ones.
  const TParabolaArc arc = parabola.exact.Arc();
  Check(arc.sx == s.x && arc.sy == s.y && arc.ex == e.x && arc.ey == e.y);
  if (meaning == TPointsMeaning::kTangents) Check(arc.tx == p1.x && arc.ty == p1.y);
  const Curve curve{arc.sx, arc.sy, arc.tx, arc.ty, arc.ex, arc.ey};
  if (meaning == TPointsMeaning::kThrough) CheckOnCurve(curve, p1, 0, 1);

  const std::vector<TParabolaLine>& lines = parabola.curve;
  const bool searched = SameLines(lines, onCurve);
  Check(lines.size() == static_cast<std::size_t>(sep) || lines.size() == static_cast<std::size_t>(sep) + 1);
  Check(Same(lines.front().from, s) && Same(lines.back().to, e));
  Check(lines.front().u1 == 0 && lines.back().u2 == 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TParabolaLine& line = lines[i];
    Check(Finite(line.from) && Finite(line.to) && std::isfinite(line.u1) && std::isfinite(line.u2));
    Check(line.u1 <= line.u2);
    if (i > 0) Check(Same(line.from, lines[i - 1].to) && line.u1 == lines[i - 1].u2);
    if (!searched) CheckOnCurve(curve, line.to);
  }
  onCurve = lines;

  if (!xln) {
    Check(parabola.auxiliary.empty());
  } else if (meaning == TPointsMeaning::kTangents) {
    Check(parabola.auxiliary.size() == 2);
    Check(Same(parabola.auxiliary[0].from, s) && Same(parabola.auxiliary[0].to, p1));
    Check(Same(parabola.auxiliary[1].from, p1) && Same(parabola.auxiliary[1].to, e));
  } else {
    Check(parabola.auxiliary.size() <= 1);
    for (const TSegment& line : parabola.auxiliary) {
      Check(Finite(line.from) && Finite(line.to) && line.from.y == line.to.y);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const std::int32_t sep = 1 + in.Byte() % 200;
  const std::uint8_t flags = in.Byte();
  Scale scale;
  scale.unit = std::pow(10.0, in.Byte() % 25 - 12);
  scale.offset = kOffset[in.Byte() % (sizeof kOffset / sizeof kOffset[0])];

  static TGaibuData gd;
  bool given[3];
  for (int k = 0; k < 3; ++k) {
    given[k] = (flags & 0xE0) != 0xE0 || (flags & (2 << k)) == 0;
    TExIndPoint& point = gd.IPoints[static_cast<std::size_t>(k) + 1];
    point.flg = given[k];
    point.x = fuzz::Coordinate(in, scale, kSpecial);
    point.y = fuzz::Coordinate(in, scale, kSpecial);
  }
  const double xlL = fuzz::Coordinate(in, scale, kSpecial);
  const bool xln = (flags & 1) != 0;

  for (TPointsMeaning meaning : {TPointsMeaning::kTangents, TPointsMeaning::kThrough}) {
    std::vector<TParabolaLine> onCurve;
    CheckConstruction(gd, meaning, sep, xln, xlL, given, onCurve);
    CheckConstruction(gd, meaning, sep, !xln, xlL, given, onCurve);
  }
  return 0;
}
