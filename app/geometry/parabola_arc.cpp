#include "parabola_arc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

using Real = long double;

// Three points whose triangle is at most this fraction of the square of its
// longest side count as lying on one line.
constexpr Real kCollinear = 1e-12L;
constexpr Real kHalfPi = 1.57079632679489661923132169163975144L;
constexpr Real kPi = 3.14159265358979323846264338327950288L;

bool Finite(const TPointD& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool Same(const TPointD& a, const TPointD& b) { return a.x == b.x && a.y == b.y; }

Real SquaredDistance(const TPointD& a, const TPointD& b) {
  const Real dx = static_cast<Real>(b.x) - a.x, dy = static_cast<Real>(b.y) - a.y;
  return dx * dx + dy * dy;
}

// b = 2(T − S) and a = S − 2T + E, so that B(t) = S + t·b + t²·a.
void Coefficients(const TParabolaArc& arc, Real& bx, Real& by, Real& ax, Real& ay) {
  bx = 2 * (arc.tx - arc.sx);
  by = 2 * (arc.ty - arc.sy);
  ax = arc.sx - 2 * arc.tx + arc.ex;
  ay = arc.sy - 2 * arc.ty + arc.ey;
}

// Whether the three points lie on one line: the area of their triangle at
// most kCollinear of the square of its longest side.
bool Collinear(const TPointD& a, const TPointD& b, const TPointD& c) {
  const Real cross = (static_cast<Real>(a.x) - b.x) * (static_cast<Real>(c.y) - b.y) -
                     (static_cast<Real>(a.y) - b.y) * (static_cast<Real>(c.x) - b.x);
  const Real longest = std::max({SquaredDistance(b, a), SquaredDistance(a, c), SquaredDistance(b, c)});
  return std::fabs(cross) <= kCollinear * longest;
}

}  // namespace

TRefusal ArcFromTangents(const TPointD& meeting, const TPointD& start, const TPointD& end, TParabolaArc& arc) {
  if (!Finite(meeting) || !Finite(start) || !Finite(end)) return TRefusal::kOutOfRange;
  if (Same(meeting, start) || Same(meeting, end) || Same(start, end)) return TRefusal::kCoinciding;
  if (Collinear(meeting, start, end)) return TRefusal::kCollinear;
  arc = TParabolaArc{start.x, start.y, meeting.x, meeting.y, end.x, end.y};
  return TRefusal::kNone;
}

TRefusal ArcThrough(const TPointD& passing, const TPointD& start, const TPointD& end, TParabolaArc& arc) {
  if (!Finite(passing) || !Finite(start) || !Finite(end)) return TRefusal::kOutOfRange;
  if (start.x == end.x || passing.x == start.x || passing.x == end.x) return TRefusal::kSameX;
  if (!(std::min(start.x, end.x) < passing.x && passing.x < std::max(start.x, end.x))) return TRefusal::kNotBetween;
  // x(t) = x0 + t(x2 − x0) when T lies above the middle of the span, so the
  // passing point is at t1 = (x1 − x0) / (x2 − x0), strictly inside (0, 1);
  // its y fixes T's.
  const Real x0 = start.x, x2 = end.x;
  const Real t1 = (passing.x - x0) / (x2 - x0);
  const Real s1 = 1 - t1;
  // On the chord: the passing point at most kCollinear of the chord's length
  // above or below it (the curve's departures from its chord are upright).
  const Real chordY = static_cast<Real>(end.y) - start.y;
  const Real gap = std::fabs(passing.y - (start.y + t1 * chordY));
  if (gap <= kCollinear * std::sqrt((x2 - x0) * (x2 - x0) + chordY * chordY)) {
    // Rounding would leave a trace of a bend, and with it a vertex far away.
    arc = TParabolaArc{start.x, start.y, (x0 + x2) / 2, (static_cast<Real>(start.y) + end.y) / 2, end.x, end.y, true};
    return TRefusal::kNone;
  }
  const Real ty = (passing.y - s1 * s1 * start.y - t1 * t1 * end.y) / (2 * t1 * s1);
  // The curve reaches half of T's height from its chord: beyond the doubles it cannot be drawn.
  if (!(std::fabs(ty) <= static_cast<Real>(DBL_MAX))) return TRefusal::kOutOfRange;
  arc = TParabolaArc{start.x, start.y, (x0 + x2) / 2, ty, end.x, end.y};
  return TRefusal::kNone;
}

void ArcPoint(const TParabolaArc& arc, long double t, long double& x, long double& y) {
  const Real s = 1 - t;
  const Real w0 = s * s, w1 = 2 * t * s, w2 = t * t;
  x = w0 * arc.sx + w1 * arc.tx + w2 * arc.ex;
  y = w0 * arc.sy + w1 * arc.ty + w2 * arc.ey;
}

bool ArcVertexParameter(const TParabolaArc& arc, long double& t) {
  if (arc.straight) return false;
  Real bx, by, ax, ay;
  Coefficients(arc, bx, by, ax, ay);
  const Real aa = ax * ax + ay * ay;
  if (aa == 0) return false;
  t = -(ax * bx + ay * by) / (2 * aa);
  return std::isfinite(t);
}

long double ArcTangent(long double t) {
  if (t != t) return t;
  if (std::fabs(t) > 1) return (t > 0 ? kHalfPi : -kHalfPi) - ArcTangent(1 / t);
  Real u = t;
  for (int halving = 0; halving < 3; ++halving) u = u / (1 + std::sqrt(1 + u * u));
  const Real u2 = u * u;
  Real sum = 0;
  for (int n = 29; n >= 1; n -= 2) sum = 1.0L / n - u2 * sum;
  return 8 * u * sum;
}

long double DirectionDegrees(long double x, long double y) {
  if (x == 0 && y == 0) return 0;
  Real radians;
  if (std::fabs(x) >= std::fabs(y)) {
    radians = ArcTangent(y / x);
    if (x < 0) radians += y < 0 ? -kPi : kPi;
  } else {
    radians = kPi / 2 - ArcTangent(x / y);
    if (y < 0) radians -= kPi;
  }
  Real degrees = radians / kPi * 180;
  if (degrees < 0) degrees += 360;
  return degrees >= 360 ? degrees - 360 : degrees;
}

long double ChordDeviation(const TParabolaArc& arc, long double t1, long double t2) {
  if (arc.straight) return 0;
  Real bx, by, ax, ay;
  Coefficients(arc, bx, by, ax, ay);
  const Real h = t2 - t1;
  const Real cross = std::fabs(bx * ay - by * ax);
  if (cross == 0 || h == 0) return 0;  // a straight arc lies on its chords
  // The tangent at the middle parameter is parallel to the chord.
  const Real dx = bx + (t1 + t2) * ax, dy = by + (t1 + t2) * ay;
  return h * h / 4 * cross / std::sqrt(dx * dx + dy * dy);
}
