#include "parabola_fit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "gaibu/util/number_text.h"
#include "parabola_offset.h"
#include "parabola_shape.h"

namespace {

using Real = long double;

constexpr Real kPi = 3.14159265358979323846264338327950288L;
constexpr Real kInvalid = std::numeric_limits<Real>::infinity();
// Below this doubles lose digits: they run into the subnormal range.
constexpr Real kSmallestHeld = static_cast<Real>(DBL_MIN) / DBL_EPSILON;

struct Vec {
  Real x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, Real k) { return {a.x * k, a.y * k}; }
Real Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
Real Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
Real Norm(Vec a) { return std::sqrt(Dot(a, a)); }
// Turned a quarter counter-clockwise.
Vec Perp(Vec a) { return {-a.y, a.x}; }
Vec Unit(Vec a) { return a * (1 / Norm(a)); }
Vec Of(const TPointD& p) { return {p.x, p.y}; }
bool Finite(Vec a) { return std::isfinite(a.x) && std::isfinite(a.y); }

// B(t) = S + t·b + t²·a, the form in which distances are worked out, or its
// offset O(t) = B(t) + offset·N(t). O′(t) is B′(t) times 1 + offset/ρ(t),
// positive for every offset fitted, so the offset's tangent and normal at t
// are the curve's.
struct Curve {
  Vec s, b, a;
  Real offset = 0;
  // How closely the extremes of a piece's distance are found, as a share of
  // its span: an error δ in the parameter moves the distance at an extreme
  // by the order of δ² only, so the march over an offset looks coarser and
  // the arcs it keeps are checked again at the finest.
  Real extremePrecision = 1e-12L;
  Vec Tangent(Real t) const { return b + a * (2 * t); }
  // The unit normal away from the side the curve bends to.
  Vec Outward(Real t) const {
    const Vec d = Tangent(t);
    return Perp(d) * ((Cross(b, a) > 0 ? -1 : 1) / Norm(d));
  }
};

Curve CurveOf(const TParabolaArc& arc) {
  Curve c;
  c.s = {arc.sx, arc.sy};
  c.b = {2 * (arc.tx - arc.sx), 2 * (arc.ty - arc.sy)};
  c.a = {arc.sx - 2 * arc.tx + arc.ex, arc.sy - 2 * arc.ty + arc.ey};
  return c;
}

Vec PointAt(const TParabolaArc& arc, Real t) {
  Vec p;
  ArcPoint(arc, t, p.x, p.y);
  return p;
}

// The point at t of the curve to fit: B(t), or its offset.
Vec FitPoint(const TParabolaArc& arc, Real offset, Real t) {
  const Vec p = PointAt(arc, t);
  return offset == 0 ? p : p + CurveOf(arc).Outward(t) * offset;
}

// The largest distance between the chord from t1 to t2 and the curve to fit.
Real Deviation(const TFitCurve& curve, Real t1, Real t2) {
  return curve.offset == 0 ? ChordDeviation(curve.arc, t1, t2) : OffsetChordDeviation(curve.arc, curve.offset, t1, t2);
}

TPointD Rounded(Vec p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// A number as the host reads it back from the exchange file: written with 15
// significant digits.
double AsWritten(double value) { return TextToFloat(FloatToText(value)); }

// ---------------------------------------------------------------- lines

// The farthest parameter up to `to` whose chord from `from` stays within the
// tolerance. The chord's deviation grows with its far end as long as both
// ends lie on one side of the vertex, so bisection finds the last one that
// holds, to the precision of the parameter.
Real FarthestChord(const TFitCurve& curve, Real from, Real to, Real tolerance) {
  if (Deviation(curve, from, to) <= tolerance) return to;
  Real lo = from, hi = to;
  for (int step = 0; step < 200; ++step) {
    const Real mid = lo + (hi - lo) / 2;
    if (mid == lo || mid == hi) break;
    if (Deviation(curve, from, mid) <= tolerance) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The largest coordinate, in size, of the curve from t = 0 to 1: at an end,
// or where x or y turns back (x(t) and y(t) are quadratics).
Real LargestCoordinate(const TParabolaArc& arc) {
  Real largest = 0;
  auto take = [&](Real t) {
    if (!(t >= 0 && t <= 1)) return;
    const Vec p = PointAt(arc, t);
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
  };
  take(0);
  take(1);
  take((arc.sx - arc.tx) / (arc.sx - 2 * arc.tx + arc.ex));
  take((arc.sy - arc.ty) / (arc.sy - 2 * arc.ty + arc.ey));
  return largest;
}

// The joints' parameters: the start, the vertex when inside, the end.
std::vector<Real> Stops(const TFitCurve& curve) {
  std::vector<Real> stops{0};
  if (curve.hasVertex) stops.push_back(curve.vertexT);
  stops.push_back(1);
  return stops;
}

TPointD StopPoint(const TFitCurve& curve, std::size_t index, std::size_t count) {
  if (index == 0) return curve.start;
  if (index + 1 == count) return curve.end;
  return curve.vertex;
}

bool Straight(const TFitCurve& curve) {
  const Curve c = CurveOf(curve.arc);
  return curve.arc.straight || Cross(c.b, c.a) == 0;
}

// Whether the parameter resolves where an offset turns: round the vertex the
// tangent turns through most of its angle while t moves by about
// |(T − S) × (E − T)| / |S − 2T + E|² (its tip's radius over its size is
// twice the square of that). Below a millionth of a millionth the offset's
// corners and extremes could be found only as far as t can step, which
// there is not far enough: such a needle's offsets are not held.
bool OffsetTurnResolved(const TFitCurve& curve) {
  const TParabolaArc& arc = curve.arc;
  const Real mx = arc.tx - arc.sx, my = arc.ty - arc.sy, nx = arc.ex - arc.tx, ny = arc.ey - arc.ty;
  const Real wx = nx - mx, wy = ny - my;
  return std::fabs(mx * ny - my * nx) >= 1e-12L * (wx * wx + wy * wy);
}

bool FiniteCurve(const TFitCurve& curve) {
  const Curve c = CurveOf(curve.arc);
  return Finite(c.s) && Finite(c.b) && Finite(c.a);
}

// A curve without a bend: one line, or two where it runs out and back to a
// turning point (its vertex) between its ends.
TFit StraightLines(const TFitCurve& curve) {
  TFit fit;
  fit.held = true;
  fit.corners.push_back({curve.start, 0});
  if (curve.hasVertex) fit.corners.push_back({curve.vertex, curve.vertexT});
  fit.corners.push_back({curve.end, 1});
  return fit;
}

// ---------------------------------------------------------------- arcs

// A point of the chain with the chain's unit tangent there, and the parameter
// of the curve's point on the chain's normal through it (the point itself
// when it lies on the curve).
struct Joint {
  Real t = 0;
  Vec at, along;
};

// One arc of the chain as written (centre and radius rounded to doubles), the
// piece of the curve it stands for, and the joint it ends in.
struct Piece {
  Vec centre;
  Real radius = 0;
  Real turn = 1;  // +1 counter-clockwise, −1 clockwise
  Vec from, to;
  Real t1 = 0, t2 = 0;
  Real error = kInvalid;
  Real slip = 0;  // how far its ends may move as written: EndSlip
  Joint next;
  // Whether the piece, as written, keeps to the tolerance.
  bool Within(Real tolerance) const { return error + slip <= tolerance; }
};

// Narrows [lo, hi], over which f changes sign from atLo to atHi, to the
// precision: regula falsi, the end that stays put halved each time (Illinois).
template <typename F>
void NarrowRoot(const F& f, Real& lo, Real& hi, Real atLo, Real atHi, Real precision) {
  int kept = 0;
  for (int step = 0; step < 200 && hi - lo > precision; ++step) {
    Real mid = (lo * atHi - hi * atLo) / (atHi - atLo);
    if (!(mid > lo && mid < hi)) mid = lo + (hi - lo) / 2;
    const Real atMid = f(mid);
    if (atMid == 0) {
      lo = hi = mid;
      return;
    }
    if ((atMid < 0) == (atLo < 0)) {
      lo = mid;
      atLo = atMid;
      if (kept == -1) atHi /= 2;
      kept = -1;
    } else {
      hi = mid;
      atHi = atMid;
      if (kept == 1) atLo /= 2;
      kept = 1;
    }
  }
}

// Whether q(t) + e·|B′(t)| > 0 all over [t1, t2], q the sweep's quadratic
// (q0, q1, q2) and e the offset's share of it: on each stretch the least of
// q plus e times the least (or, for e < 0, the most) of |B′| bounds it from
// below, and a stretch whose bound does not hold is halved, a few times.
bool OffsetSweeps(const Curve& c, Real turn, Real q0, Real q1, Real q2, Real t1, Real t2) {
  // cross(N, B′) for N = ±Perp(B′)/|B′|, the outward normal: ∓|B′|.
  const Real e = -turn * (Cross(c.b, c.a) > 0 ? -1 : 1) * c.offset;
  auto q = [&](Real t) { return q0 + t * (q1 + t * q2); };
  auto speed = [&](Real t) { return Norm(c.Tangent(t)); };
  if (!(q(t1) + e * speed(t1) > 0) || !(q(t2) + e * speed(t2) > 0)) return false;
  const Real aa = Dot(c.a, c.a);
  struct Stretch {
    Real lo, hi;
    int depth;
  };
  Stretch stack[16];
  int count = 0;
  stack[count++] = {t1, t2, 0};
  while (count > 0) {
    const Stretch at = stack[--count];
    Real leastQ = std::min(q(at.lo), q(at.hi));
    if (q2 > 0) {
      const Real lowest = -q1 / (2 * q2);
      if (lowest > at.lo && lowest < at.hi) leastQ = std::min(leastQ, q(lowest));
    }
    // |B′(t)|² is a quadratic with its least at −(a·b)/(2 a·a); |B′| is
    // convex, so its most is at an end.
    Real speedBound;
    if (e > 0) {
      Real slowest = aa > 0 ? -Dot(c.a, c.b) / (2 * aa) : at.lo;
      slowest = std::min(std::max(slowest, at.lo), at.hi);
      speedBound = speed(slowest);
    } else {
      speedBound = std::max(speed(at.lo), speed(at.hi));
    }
    const Real bound = leastQ + e * speedBound;
    // Kept clear of the rounding of the terms.
    const Real scale = std::fabs(leastQ) + std::fabs(e * speedBound);
    if (bound > 1e-12L * scale) continue;
    if (at.depth == 8 || count + 2 > 16) return false;
    const Real mid = at.lo + (at.hi - at.lo) / 2;
    stack[count++] = {at.lo, mid, at.depth + 1};
    stack[count++] = {mid, at.hi, at.depth + 1};
  }
  return true;
}

// The largest of |‖B(t) − C‖ − R| over the piece [t1, t2]: each point's
// distance from the circle along the ray from the centre. When the piece
// sweeps round the centre in the arc's direction, steadily, from the ray
// through the arc's first end to the ray through its last, every point of the
// arc lies on the ray of some point of the piece and the other way round, so
// this bounds the distance both ways. Infinite when the piece does not.
//
// For an offset O = B + d·N the same holds with O for B: O′ is parallel to
// B′, so the distance from the centre is extreme at the same parameters, and
// the sweep cross(O − C, B′) = cross(B − C, B′) + d·cross(N, B′) is the
// quadratic below plus d times ±|B′|, bounded from below piece by piece.
//
// A march asks only whether a piece holds: with giveUpAbove it stops at the
// first distance beyond that (its middle's first), which is no greater than
// the error and so says "does not hold" as the whole would.
Real PieceError(const Curve& c, const Piece& piece, Real giveUpAbove = kInvalid) {
  const Vec w = c.s - piece.centre;
  const Real t1 = piece.t1, t2 = piece.t2;
  auto offset = [&](Real t) {
    const Vec v = w + c.b * t + c.a * (t * t);
    return c.offset == 0 ? v : v + c.Outward(t) * c.offset;
  };
  auto distance = [&](Real t) { return std::fabs(Norm(offset(t)) - piece.radius); };
  if (giveUpAbove != kInvalid) {
    const Real middle = distance(t1 + (t2 - t1) / 2);
    if (middle > giveUpAbove) return middle;
  }
  // The sweep: cross(B − C, B′) = cross(w, b) + 2t·cross(w, a) + t²·cross(b, a).
  const Real q0 = Cross(w, c.b) * piece.turn, q1 = 2 * Cross(w, c.a) * piece.turn, q2 = Cross(c.b, c.a) * piece.turn;
  auto sweep = [&](Real t) { return q0 + t * (q1 + t * q2); };
  if (c.offset == 0) {
    if (!(sweep(t1) > 0) || !(sweep(t2) > 0)) return kInvalid;
    if (q2 > 0) {
      const Real lowest = -q1 / (2 * q2);
      if (lowest > t1 && lowest < t2 && !(sweep(lowest) > 0)) return kInvalid;
    }
  } else if (!OffsetSweeps(c, piece.turn, q0, q1, q2, t1, t2)) {
    return kInvalid;
  }
  // The ends of the piece on the rays through the arc's ends.
  if (!(Dot(offset(t1), piece.from - piece.centre) > 0) || !(Dot(offset(t2), piece.to - piece.centre) > 0)) {
    return kInvalid;
  }
  Real worst = std::max(distance(t1), distance(t2));

  // The distance from the centre is extreme where (B − C)·B′ vanishes:
  // p(t) = w·b + t(2w·a + b·b) + 3t²·a·b + 2t³·a·a. Its roots in the piece
  // lie one in each stretch between the roots of p′.
  const Real p0 = Dot(w, c.b), p1 = 2 * Dot(w, c.a) + Dot(c.b, c.b), p2 = 3 * Dot(c.a, c.b), p3 = 2 * Dot(c.a, c.a);
  auto p = [&](Real t) { return p0 + t * (p1 + t * (p2 + t * p3)); };
  Real cuts[4];
  int count = 0;
  cuts[count++] = t1;
  // p′(t) = p1 + 2 p2 t + 3 p3 t²; p3 > 0 for a curve that bends.
  const Real qa = 3 * p3, qb = 2 * p2, qc = p1;
  const Real disc = qb * qb - 4 * qa * qc;
  if (qa != 0 && disc > 0) {
    const Real root = std::sqrt(disc);
    const Real q = -(qb + (qb < 0 ? -root : root)) / 2;
    Real r1 = q / qa, r2 = q != 0 ? qc / q : r1;
    if (r1 > r2) std::swap(r1, r2);
    if (r1 > t1 && r1 < t2) cuts[count++] = r1;
    if (r2 > t1 && r2 < t2 && r2 != r1) cuts[count++] = r2;
  }
  cuts[count++] = t2;
  const Real precision = (t2 - t1) * c.extremePrecision;
  for (int i = 0; i + 1 < count; ++i) {
    Real lo = cuts[i], hi = cuts[i + 1];
    Real atLo = p(lo), atHi = p(hi);
    if ((atLo < 0) == (atHi < 0) || atLo == 0 || atHi == 0) continue;
    NarrowRoot(p, lo, hi, atLo, atHi, precision);
    worst = std::max({worst, distance(lo), distance(hi)});
    if (worst > giveUpAbove) return worst;
  }
  return worst;
}

// Half a unit in the 15th significant digit of an angle below 360 degrees,
// in radians: how far the host's reading of an arc's angles may turn its
// ends round its centre.
constexpr Real kAngleRounding = 5e-15L * 360 * kPi / 180;

// How far the host's reading of an arc's radius and angles, with 15
// significant digits, may move its ends from the joints (the centre's
// rounding moves the whole arc, and is counted in its distances from the
// curve). A chain this far apart at a joint leaves the curve up to this much
// farther from it: an arc holds only when its error and this together stay
// within the tolerance. For an arc of a radius like the drawing's size this
// is below 1e-13 of it; for the nearly straight arcs that a biarc may offer,
// with radii of 1e12, it is more than any tolerance.
Real EndSlip(Real radius) { return radius * (kAngleRounding + 5e-15L); }

// The arc that leaves the joint along its tangent and passes `to`, the point
// of the curve at (or, off the curve, on the normal through) parameter toT;
// points in coordinates from origin, a point of the drawing. With
// giveUpAbove, an error beyond it is only known to be beyond it.
bool ArcTo(const Curve& c, const Vec& origin, const Joint& from, Vec to, Real toT, Piece& piece,
           Real giveUpAbove = kInvalid) {
  const Vec chord = to - from.at;
  const Vec normal = Perp(from.along);
  const Real across = Dot(chord, normal);
  // Half a turn or more, or no bend at all, is no arc of this chain.
  if (!(Dot(chord, from.along) > 0) || across == 0) return false;
  // Every arc bends the way the parabola does, as the best chain does: an
  // arc bent the other way only snakes along within a wide tolerance.
  if ((across > 0) != (Cross(c.b, c.a) > 0)) return false;
  const Real rho = Dot(chord, chord) / (2 * across);
  const Vec centre = from.at + normal * rho;
  // Worked out with the numbers as written, so that the error is the drawing's.
  const TPointD written = Rounded(origin + centre);
  const double radius = static_cast<double>(std::fabs(rho));
  if (!std::isfinite(written.x) || !std::isfinite(written.y) || !std::isfinite(radius) || radius == 0) return false;
  // An arc too short for the rounding of its angles and of its centre (which
  // turns the directions from the centre to its ends) could be read as
  // sweeping nothing (a whole circle to the host) or the long way round.
  const Real centreRounding = 5e-15L * (std::fabs(written.x) + std::fabs(written.y));
  if (!(Norm(chord) > 4 * (EndSlip(radius) + centreRounding))) return false;
  piece.centre = Of(written) - origin;
  piece.radius = radius;
  piece.turn = rho > 0 ? 1 : -1;
  piece.from = from.at;
  piece.to = to;
  piece.t1 = from.t;
  piece.t2 = toT;
  const Vec along = Perp(to - centre) * (1 / rho);
  piece.next = Joint{toT, to, Unit(along)};
  if (!Finite(piece.next.along)) return false;
  piece.error = PieceError(c, piece, giveUpAbove);
  piece.slip = EndSlip(radius);
  return true;
}

// Where the chain's normal through the joint point meets an offset between
// lo and hi: (O(t) − J)·U = 0, U the chain's direction there. O runs along U
// over the piece the joint splits, so the root is found between the ends'
// signs; the pieces' sweeps are checked afterwards all the same.
bool OffsetNormalCrossing(const Curve& c, Vec at, Vec along, Real lo, Real hi, Real& t) {
  auto g = [&](Real u) { return Dot(c.s + c.b * u + c.a * (u * u) + c.Outward(u) * c.offset - at, along); };
  Real atLo = g(lo), atHi = g(hi);
  if (!(atLo < 0) || !(atHi > 0)) return false;
  NarrowRoot(g, lo, hi, atLo, atHi, (hi - lo) * 1e-15L);
  t = std::fabs(g(lo)) <= std::fabs(g(hi)) ? lo : hi;
  return true;
}

// Where the chain's normal through the joint point meets the curve between
// lo and hi: cross(B(t) − J, N) = 0, the root nearest to J.
bool NormalCrossing(const Curve& c, Vec at, Vec along, Real lo, Real hi, Real& t) {
  if (c.offset != 0) return OffsetNormalCrossing(c, at, along, lo, hi, t);
  const Vec n = Perp(along);
  const Real k0 = Cross(c.s - at, n), k1 = Cross(c.b, n), k2 = Cross(c.a, n);
  Real roots[2];
  int count = 0;
  if (k2 == 0) {
    if (k1 != 0) roots[count++] = -k0 / k1;
  } else {
    const Real disc = k1 * k1 - 4 * k2 * k0;
    if (disc < 0) return false;
    const Real root = std::sqrt(disc);
    const Real q = -(k1 + (k1 < 0 ? -root : root)) / 2;
    if (q != 0) {
      roots[count++] = q / k2;
      roots[count++] = k0 / q;
    } else {
      roots[count++] = 0;
    }
  }
  bool found = false;
  Real nearest = 0;
  for (int i = 0; i < count; ++i) {
    const Real r = roots[i];
    if (!(r > lo && r < hi)) continue;
    const Vec off = c.s + c.b * r + c.a * (r * r) - at;
    const Real d = Dot(off, off);
    if (!found || d < nearest) {
      found = true;
      nearest = d;
      t = r;
    }
  }
  return found;
}

// Two arcs from the joint to the end joint, meeting each other without a kink
// (a biarc): the first runs d1 along the start tangent to A, the second d2
// back from the end to B, and they meet on the line AB at d1 from A. Over the
// family, the first arc's error grows with d1 and the second's shrinks.
bool Close(const Curve& c, const Vec& origin, const Joint& from, const Joint& end, Real tolerance, Piece (&out)[2]) {
  const Vec v = end.at - from.at;
  const Real vu0 = Dot(v, from.along), vu1 = Dot(v, end.along), vv = Dot(v, v);
  if (!(vu0 > 0) || !(vu1 > 0)) return false;
  const Real bend = 1 - Dot(from.along, end.along);
  // d1 from 0 to vv / (2 v·U0) gives d2 from vv / (2 v·U1) down to 0. Both
  // arcs bend the parabola's way only while A and B stay short of where the
  // two tangents meet, at L0 along the first and L1 back along the second:
  // the search keeps to those d1 when there are any.
  Real lowest = 0, highest = vv / (2 * vu0);
  const Real turn = Cross(from.along, end.along);
  if (turn != 0) {
    const Real l0 = Cross(v, end.along) / turn, l1 = Cross(from.along, v) / turn;
    if (l0 > 0 && l1 > 0) {
      const Real low = std::max<Real>(0, (vv - 2 * l1 * vu1) / (2 * vu0 + 2 * l1 * bend));
      const Real high = std::min(l0, highest);
      if (low < high) {
        lowest = low;
        highest = high;
      }
    }
  }
  // False when there is no such pair.
  auto make = [&](Real share, Piece(&pieces)[2]) -> bool {
    const Real d1 = lowest + share * (highest - lowest);
    const Real d2 = (vv - 2 * d1 * vu0) / (2 * (vu1 + d1 * bend));
    if (!(d1 > 0) || !(d2 > 0)) return false;
    const Vec a = from.at + from.along * d1;
    const Vec b = end.at - end.along * d2;
    const Real length = Norm(b - a);
    if (!(length > 0)) return false;
    const Vec direction = (b - a) * (1 / length);
    const Vec joint = a + direction * d1;
    Real t = 0;
    if (!NormalCrossing(c, joint, direction, from.t, end.t, t)) return false;
    if (!ArcTo(c, origin, from, joint, t, pieces[0])) return false;
    if (!ArcTo(c, origin, Joint{t, joint, direction}, end.at, end.t, pieces[1])) return false;
    return true;
  };
  // Not every share makes a pair that bends the parabola's way, so the family
  // is sampled first and the balance sought around the best sample, where
  // the larger of the two errors has its one minimum.
  Real best = kInvalid, bestShare = 0;
  auto consider = [&](Real share) {
    Piece pieces[2];
    if (!make(share, pieces)) return kInvalid;
    const Real worst = std::max(pieces[0].error + pieces[0].slip, pieces[1].error + pieces[1].slip);
    if (worst < best) {
      best = worst;
      bestShare = share;
      out[0] = pieces[0];
      out[1] = pieces[1];
    }
    return worst;
  };
  constexpr int kSamples = 24;
  for (int i = 1; i < kSamples; ++i) consider(static_cast<Real>(i) / kSamples);
  if (best == kInvalid) return false;
  Real lo = bestShare - 1.0L / kSamples, hi = bestShare + 1.0L / kSamples;
  // Golden-section search for the least of the larger error.
  constexpr Real kGolden = 0.6180339887498948482L;
  Real x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
  Real f1 = consider(x1), f2 = consider(x2);
  for (int step = 0; step < 40 && best > tolerance; ++step) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kGolden * (hi - lo);
      f1 = consider(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kGolden * (hi - lo);
      f2 = consider(x2);
    }
  }
  return best <= tolerance;
}

struct ArmMarch {
  TParabolaArc arc;  // in coordinates from origin
  Curve c;
  Vec origin;  // in the drawing's coordinates, where the centres are written
  Real tolerance;
  // How finely the look ahead from each candidate arc is found: it only
  // ranks a few candidates.
  int lookaheadHalvings = 14;

  bool Holds(const Joint& from, Real t, Piece& piece) const {
    return ArcTo(c, origin, from, FitPoint(arc, c.offset, t), t, piece, tolerance) && piece.Within(tolerance);
  }

  // The farthest parameter up to end that one arc from the joint reaches
  // within the tolerance; the joint's own parameter when none holds. Spans
  // are tried by doubling and halving from a guess: where the chain's tangent
  // has turned past the curve's, short arcs would have to bend the wrong way
  // and only longer ones hold.
  Real Reach(const Joint& from, Real end, Real guess, int halvings = 14) const {
    Piece piece;
    if (Holds(from, end, piece)) return end;
    const Real room = end - from.t;
    auto holds = [&](Real span) { return Holds(from, from.t + span, piece); };
    Real span = std::min(guess, room);
    Real found = 0;
    if (holds(span)) {
      found = span;
    } else {
      for (Real longer = span * 2; longer < room && found == 0; longer *= 2) {
        if (holds(longer)) found = longer;
      }
      for (Real shorter = span / 2; found == 0 && from.t + shorter > from.t; shorter /= 2) {
        if (holds(shorter)) found = shorter;
      }
    }
    if (found == 0) return from.t;
    Real lo = found, hi = room;
    for (Real longer = found * 2; longer < room; longer *= 2) {
      if (!holds(longer)) {
        hi = longer;
        break;
      }
      lo = longer;
    }
    for (int step = 0; step < halvings; ++step) {
      const Real mid = lo + (hi - lo) / 2;
      if (holds(mid)) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    return from.t + lo;
  }

  // Arcs from `from` to `end`, appended to out. Each arc ends on the curve;
  // of a few lengths up to the farthest that holds, the one is taken from
  // whose end the next arc reaches farthest (the farthest alone falls into
  // alternating long and short arcs). When the rest is within about two
  // arcs, a biarc closes on the end's point and tangent.
  bool Run(Joint from, const Joint& end, std::size_t most, std::vector<Piece>& out) const {
    Real guess = (end.t - from.t) / 4;
    for (;;) {
      if (out.size() + 2 > most) return false;
      const Real farthest = Reach(from, end.t, guess);
      if (!(farthest > from.t)) return false;
      const Real span = farthest - from.t;
      if (end.t - from.t <= 2.5L * span) {
        Piece pair[2];
        if (Close(c, origin, from, end, tolerance, pair)) {
          out.push_back(pair[0]);
          out.push_back(pair[1]);
          return true;
        }
      }
      Real chosen = farthest;
      if (farthest >= end.t) {
        chosen = from.t + (end.t - from.t) / 2;
      } else {
        // An arc after which no arc holds is no choice; shorter shares are
        // tried only when none of the longer ones leaves a way on (a sharp
        // vertex within a wide tolerance: an arc that takes it whole turns
        // past the curve's tangent, and only a short one does not).
        Real bestNext = from.t;
        Real share = 1;
        for (int trial = 0; trial < 24; ++trial) {
          if (trial >= 5 && bestNext > from.t) break;
          share = trial < 5 ? 1 - trial * 0.1L : share / 3;
          const Real t = from.t + share * span;
          if (!(t > from.t)) break;
          Piece piece;
          if (!Holds(from, t, piece)) continue;
          const Real next = Reach(piece.next, end.t, span, lookaheadHalvings);
          // A next arc of a hundredth of this one's length or less is a
          // crawl, not a way on.
          if (next - t > (t - from.t) / 100 && next > bestNext) {
            bestNext = next;
            chosen = t;
          }
        }
        if (!(bestNext > from.t)) return false;
      }
      Piece piece;
      if (!Holds(from, chosen, piece)) return false;
      out.push_back(piece);
      guess = chosen - from.t;
      from = piece.next;
    }
  }
};

// The arc as written: its centre in the drawing's coordinates.
TChainArc Written(const Piece& piece, const TPointD& centre) {
  TChainArc arc;
  arc.centre = centre;
  arc.radius = static_cast<double>(piece.radius);
  const Vec first = piece.from - piece.centre, last = piece.to - piece.centre;
  const Real firstAngle = DirectionDegrees(first.x, first.y), lastAngle = DirectionDegrees(last.x, last.y);
  arc.clockwise = piece.turn < 0;
  arc.startAngle = static_cast<double>(arc.clockwise ? lastAngle : firstAngle);
  arc.endAngle = static_cast<double>(arc.clockwise ? firstAngle : lastAngle);
  // Rounding up to 360 would name the same direction as 0.
  if (arc.startAngle >= 360) arc.startAngle = 0;
  if (arc.endAngle >= 360) arc.endAngle = 0;
  arc.t1 = piece.t1;
  arc.t2 = piece.t2;
  return arc;
}

}  // namespace

TFitCurve FitCurveOf(const TParabolaArc& arc, const TPointD& start, const TPointD& end) {
  TFitCurve curve;
  curve.arc = arc;
  curve.start = start;
  curve.end = end;
  Real t = 0;
  if (ArcVertexParameter(arc, t) && t > 0 && t < 1) {
    curve.hasVertex = true;
    curve.vertexT = t;
    curve.vertex = Rounded(PointAt(arc, t));
  }
  return curve;
}

bool OffsetFitCurve(const TFitCurve& curve, long double distance, TFitCurve& offset) {
  if (!FiniteCurve(curve) || Straight(curve) || !std::isfinite(distance)) return false;
  if (distance < 0 && InsideOffsetLoops(curve.arc, -distance)) return false;
  // Every point of the offset lies within the distance of the curve: both
  // within the doubles, with room for the corners' rounding.
  if (!(LargestCoordinate(curve.arc) + std::fabs(distance) < static_cast<Real>(DBL_MAX) / 2)) return false;
  offset = curve;
  offset.offset = distance;
  offset.start = Rounded(FitPoint(curve.arc, distance, 0));
  offset.end = Rounded(FitPoint(curve.arc, distance, 1));
  if (curve.hasVertex) offset.vertex = Rounded(FitPoint(curve.arc, distance, curve.vertexT));
  // Rounded to doubles, so that a value beyond their range shows.
  for (const TPointD& p : {offset.start, offset.end, offset.vertex}) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  return true;
}

TFit FitFewestLines(const TFitCurve& curve, long double tolerance) {
  if (!(tolerance > 0) || !FiniteCurve(curve)) return TFit{};
  if (curve.offset != 0 && (Straight(curve) || !OffsetTurnResolved(curve))) return TFit{};
  if (Straight(curve)) return StraightLines(curve);
  // Corners rounded to doubles that have run into the subnormal range move
  // by more than such a tolerance.
  if (tolerance < kSmallestHeld) return TFit{};
  TFit fit;
  // A vertex corner given off the curve (the indicated vertex where the frame
  // found puts the curve's vertex a hair away) moves the lines that meet it
  // by at most that much: the lines are made that much shorter of the
  // tolerance, and it is counted into the deviation.
  Real offCurve = 0;
  if (curve.hasVertex) {
    const Vec exact = FitPoint(curve.arc, curve.offset, curve.vertexT);
    offCurve = Norm(Of(curve.vertex) - exact);
  }
  // Corners are written with 15 significant digits: each may move by half a
  // unit in the last of them, and every line with it. An offset's corners
  // are rounded to doubles first, and lie up to the offset farther out.
  if (curve.offset == 0) {
    offCurve += 5e-15L * LargestCoordinate(curve.arc);
  } else {
    offCurve += 6e-15L * (LargestCoordinate(curve.arc) + std::fabs(curve.offset));
  }
  if (!(offCurve < tolerance)) return TFit{};
  const Real within = tolerance - offCurve;
  const std::vector<Real> stops = Stops(curve);
  fit.corners.push_back({curve.start, 0});
  for (std::size_t arm = 0; arm + 1 < stops.size(); ++arm) {
    Real t = stops[arm];
    const Real end = stops[arm + 1];
    while (t < end) {
      const Real next = FarthestChord(curve, t, end, within);
      // Finer than the parameter can step: not held.
      if (!(next > t)) return TFit{};
      if (fit.corners.size() > static_cast<std::size_t>(kMostFitEntities)) return TFit{};
      fit.deviation = std::max(fit.deviation, Deviation(curve, t, next));
      const TPointD at =
          next == end ? StopPoint(curve, arm + 1, stops.size()) : Rounded(FitPoint(curve.arc, curve.offset, next));
      fit.corners.push_back({at, next});
      t = next;
    }
  }
  if (fit.corners.size() - 1 > static_cast<std::size_t>(kMostFitEntities)) return TFit{};
  fit.deviation += offCurve;
  fit.held = true;
  return fit;
}

TFit FitTangentArcs(const TFitCurve& curve, long double tolerance) {
  if (!(tolerance > 0) || !FiniteCurve(curve)) return TFit{};
  if (curve.offset != 0 && (Straight(curve) || !OffsetTurnResolved(curve))) return TFit{};
  if (Straight(curve)) return StraightLines(curve);
  // Arcs written with doubles in the subnormal range no longer meet without a kink.
  const Curve c = CurveOf(curve.arc);
  if (tolerance < kSmallestHeld || Norm(c.b) + Norm(c.a) < kSmallestHeld) return TFit{};
  // Marched a hair inside the tolerance, so that the deviation reported with
  // its margin (below) stays within it.
  const Real within = tolerance * (1 - 1e-9L);
  Real vertexT = 0;
  const bool hasVertex = ArcVertexParameter(curve.arc, vertexT);
  // The chain is worked out in coordinates from the point of the curve
  // nearest its vertex, its sharpest bend: there the arcs are shortest, and
  // a chord of 1e-9 between points 2500 from the drawing's origin would keep
  // only a third of its digits, and with them the direction of the tangent
  // at its end, which the next arc (or the vertex's own) must meet.
  const Vec origin = Of(curve.hasVertex ? curve.vertex : hasVertex && vertexT >= 1 ? curve.end : curve.start);
  TParabolaArc local = curve.arc;
  local.sx -= origin.x;
  local.tx -= origin.x;
  local.ex -= origin.x;
  local.sy -= origin.y;
  local.ty -= origin.y;
  local.ey -= origin.y;
  Curve forwardCurve = CurveOf(local);
  forwardCurve.offset = curve.offset;
  if (curve.offset != 0) forwardCurve.extremePrecision = 1e-6L;
  const ArmMarch forward{local, forwardCurve, origin, within, curve.offset != 0 ? 8 : 14};
  // The same curve from the end back to the start: B(1 − t).
  TParabolaArc back = local;
  std::swap(back.sx, back.ex);
  std::swap(back.sy, back.ey);
  Curve backwardCurve = CurveOf(back);
  backwardCurve.offset = curve.offset;
  backwardCurve.extremePrecision = forwardCurve.extremePrecision;
  const ArmMarch backward{back, backwardCurve, origin, within, forward.lookaheadHalvings};
  const std::vector<Real> stops = Stops(curve);
  const std::size_t most = static_cast<std::size_t>(kMostFitEntities);
  std::vector<Piece> pieces;
  for (std::size_t arm = 0; arm + 1 < stops.size(); ++arm) {
    const Real t1 = stops[arm], t2 = stops[arm + 1];
    const Vec p1 = Of(StopPoint(curve, arm, stops.size())) - origin,
              p2 = Of(StopPoint(curve, arm + 1, stops.size())) - origin;
    // Each arm is marched towards the vertex, the sharpest point, so that
    // the biarc that closes the march takes the sharp bend: marching away
    // from a vertex much sharper than the tolerance, the first arcs take the
    // bend whole and turn past the curve.
    if (!hasVertex || vertexT >= t2) {
      const Joint from{t1, p1, Unit(forward.c.Tangent(t1))}, to{t2, p2, Unit(forward.c.Tangent(t2))};
      if (!Finite(from.along) || !Finite(to.along)) return TFit{};
      if (!forward.Run(from, to, most, pieces)) return TFit{};
      continue;
    }
    const Joint from{1 - t2, p2, Unit(backward.c.Tangent(1 - t2))}, to{1 - t1, p1, Unit(backward.c.Tangent(1 - t1))};
    if (!Finite(from.along) || !Finite(to.along)) return TFit{};
    std::vector<Piece> reversed;
    if (!backward.Run(from, to, most - std::min(most, pieces.size()), reversed)) return TFit{};
    for (auto piece = reversed.rbegin(); piece != reversed.rend(); ++piece) {
      Piece turned = *piece;
      std::swap(turned.from, turned.to);
      // 1 − (1 − t) need not give t back: the arm's ends are its stops exactly.
      turned.t1 = piece->t2 == to.t ? t1 : 1 - piece->t2;
      turned.t2 = piece->t1 == from.t ? t2 : 1 - piece->t1;
      turned.turn = -piece->turn;
      pieces.push_back(turned);
    }
  }
  // The host reads the centre and the radius as written, to 15 significant
  // digits: each arc's error is worked out again with those numbers, on the
  // curve from the start (the arm after the vertex was marched from the end).
  TFit fit;
  Real worst = 0;
  Curve verified = forward.c;
  verified.extremePrecision = 1e-12L;
  for (Piece piece : pieces) {
    const Vec centre = origin + piece.centre;
    const TPointD written{AsWritten(static_cast<double>(centre.x)), AsWritten(static_cast<double>(centre.y))};
    piece.centre = Of(written) - origin;
    piece.radius = AsWritten(static_cast<double>(piece.radius));
    piece.error = PieceError(verified, piece);
    if (!piece.Within(tolerance * (1 - 1e-12L))) return TFit{};
    fit.arcs.push_back(Written(piece, written));
    worst = std::max(worst, piece.error);
  }
  // The extremes are found to within 1e-12 of each piece's span, which moves
  // the distance by far less than this margin.
  fit.deviation = worst * (1 + 1e-12L);
  fit.held = true;
  return fit;
}
