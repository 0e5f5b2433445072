#include "parabola.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gaibu/platform/x87.h"
#include "gaibu/util/myfunc.h"

namespace {

using Real = long double;

// Divisors and the start point's distance from the axis of symmetry count as
// zero up to this tolerance.
constexpr Real kTiny = 1e-10L;
// A turned frame fits when both points lie on y = k x² to this fraction of
// their distance from the vertex.
constexpr Real kFitTolerance = 1e-9L;
// Radians per degree as the rotation helper takes it (pi to 15 digits), so
// that angles found here mean the same to it.
constexpr Real kRadPerDeg = 3.14159265358979L / 180.0L;
constexpr Real kHalfPi = 1.57079632679489661923132169163975144L;

// Sum and difference taken in extended precision and stored.
double Add(double a, double b) { return static_cast<double>(static_cast<Real>(a) + b); }
double Sub(double a, double b) { return static_cast<double>(static_cast<Real>(a) - b); }

TPointD Rot(double x, double y, double angle) { return RotatePoint(x, y, 0, 0, angle); }
TPointD Rot(const TPointD& v, double angle) { return Rot(v.x, v.y, angle); }

// How far the two points are from lying on one parabola y = k x² in the frame
// turned by theta; divisors close to zero are replaced by +1e-10.
double FitError(const TPointD& d1, const TPointD& d2, double theta) {
  TPointD a = Rot(d1, theta);
  TPointD b = Rot(d2, theta);
  if (std::fabs(a.x) <= kTiny) a.x = static_cast<double>(kTiny);
  if (std::fabs(b.x) <= kTiny) b.x = static_cast<double>(kTiny);
  const Real ka = (static_cast<Real>(a.y) / a.x) / a.x;
  const Real kb = (static_cast<Real>(b.y) / b.x) / b.x;
  return static_cast<double>(std::fabs(ka - kb));
}

// The curve coefficient in the turned frame: from the start point unless it
// lies on the axis of symmetry, else from the end point.
double CurveCoefficient(const TPointD& a, const TPointD& b) {
  if (std::fabs(a.x) > kTiny) return static_cast<double>((static_cast<Real>(a.y) / a.x) / a.x);
  if (std::fabs(b.x) > kTiny) return static_cast<double>((static_cast<Real>(b.y) / b.x) / b.x);
  return static_cast<double>((static_cast<Real>(b.y) / kTiny) / kTiny);
}

// Coarse search over whole degrees, then 15 passes that each narrow the step
// tenfold around the best angle so far.
double SearchAngle(const TPointD& d1, const TPointD& d2) {
  double best = 0;
  double bestError = FitError(d1, d2, 0);
  for (int i = 1; i <= 360; ++i) {
    const double error = FitError(d1, d2, i);
    if (error < bestError) {
      best = i;
      bestError = error;
    }
  }
  double s = 1;
  double c = best;
  for (int pass = 0; pass < 15; ++pass) {
    s = static_cast<double>(static_cast<Real>(s) / 10);
    double passBest = 0;
    double passError = 0;
    for (int j = -9; j <= 9; ++j) {
      const double theta = static_cast<double>(j * static_cast<Real>(s) + c);
      const double error = FitError(d1, d2, theta);
      if (j == -9 || error < passError) {
        passBest = theta;
        passError = error;
      }
    }
    c = passBest;
  }
  return c;
}

Real Length(const TPointD& v) { return std::sqrt(static_cast<Real>(v.x) * v.x + static_cast<Real>(v.y) * v.y); }

// Whether both points lie on the frame's parabola at theta; k receives its coefficient.
bool FitHolds(const TPointD& d1, const TPointD& d2, double theta, double& k) {
  const TPointD a = Rot(d1, theta);
  const TPointD b = Rot(d2, theta);
  k = CurveCoefficient(a, b);
  const Real offA = std::fabs(a.y - static_cast<Real>(k) * a.x * a.x);
  const Real offB = std::fabs(b.y - static_cast<Real>(k) * b.x * b.x);
  return offA <= kFitTolerance * Length(d1) && offB <= kFitTolerance * Length(d2);
}

// The exact fit condition a.y b.x² − b.y a.x² = 0 as a function of the turning
// angle phi in radians, with its derivative by phi.
struct FitEquation {
  Real px, py, qx, qy;

  Real Value(Real phi, Real* slope = nullptr) const {
    const Real s = platform::SinX87(phi);
    const Real c = platform::CosX87(phi);
    const Real ax = c * px - s * py, ay = s * px + c * py;
    const Real bx = c * qx - s * qy, by = s * qx + c * qy;
    if (slope) *slope = ax * bx * bx - 2 * ay * bx * by - bx * ax * ax + 2 * ax * ay * by;
    return ay * bx * bx - by * ax * ax;
  }
};

// Newton steps on the fit equation, taken while they bring its value closer to
// zero and stay within a quarter turn of where they began.
Real Polish(const FitEquation& eq, Real start) {
  Real phi = start;
  Real slope = 0;
  Real value = eq.Value(phi, &slope);
  for (int step = 0; step < 20 && value != 0 && slope != 0; ++step) {
    const Real next = phi - value / slope;
    if (!(std::fabs(next - start) <= kHalfPi)) break;
    Real nextSlope = 0;
    const Real nextValue = eq.Value(next, &nextSlope);
    if (!(std::fabs(nextValue) < std::fabs(value))) break;
    phi = next;
    value = nextValue;
    slope = nextSlope;
  }
  return phi;
}

// The angles in degrees at which both points lie exactly on one parabola
// through the vertex. With p = d1, q = d2 and t = tan(phi), the fit equation
// divided by cos³(phi) is the cubic c3 t³ + c2 t² + c1 t + c0 = 0 with
//   c3 = px qy² − qx py²,  c2 = py qy² − qy py² − 2 px qx qy + 2 qx px py,
//   c1 = px qx² − qx px² − 2 py qx qy + 2 qy px py,  c0 = py qx² − qy px².
// Its turning points split (−90°, 90°) into stretches where it is monotonic,
// each holding at most one root; bisection finds it on the angle form, which
// has the same sign there and loses no digits to the coefficients. The
// turning points and ±90° (the root at infinity when c3 vanishes) are kept as
// starting points too.
std::vector<Real> FitAngles(const TPointD& d1, const TPointD& d2) {
  const FitEquation eq{d1.x, d1.y, d2.x, d2.y};
  const Real px = eq.px, py = eq.py, qx = eq.qx, qy = eq.qy;
  const Real c3 = px * qy * qy - qx * py * py;
  const Real c2 = py * qy * qy - 2 * px * qx * qy - qy * py * py + 2 * qx * px * py;
  const Real c1 = px * qx * qx - 2 * py * qx * qy - qx * px * px + 2 * qy * px * py;

  // Turning points: roots of 3 c3 t² + 2 c2 t + c1.
  std::vector<Real> turns;
  if (c3 != 0) {
    const Real disc = c2 * c2 - 3 * c3 * c1;
    if (disc >= 0) {
      const Real q = -(c2 + (c2 < 0 ? -1 : 1) * std::sqrt(disc));
      if (q != 0) {
        turns.push_back(ArcTangent(q / (3 * c3)));
        turns.push_back(ArcTangent(c1 / q));
      } else {
        turns.push_back(0);
      }
    }
  } else if (c2 != 0) {
    turns.push_back(ArcTangent(-c1 / (2 * c2)));
  }

  std::vector<Real> bounds{-kHalfPi};
  for (Real turn : turns) {
    if (turn > -kHalfPi && turn < kHalfPi) bounds.push_back(turn);
  }
  bounds.push_back(kHalfPi);
  if (bounds.size() == 4 && bounds[1] > bounds[2]) std::swap(bounds[1], bounds[2]);

  std::vector<Real> starts(bounds.begin(), bounds.end());
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    Real lo = bounds[i], hi = bounds[i + 1];
    const Real atLo = eq.Value(lo), atHi = eq.Value(hi);
    if (!((atLo < 0 && atHi > 0) || (atLo > 0 && atHi < 0))) continue;
    const bool risingLo = atLo < 0;
    for (int step = 0; step < 200; ++step) {
      const Real mid = lo + (hi - lo) / 2;
      if (mid == lo || mid == hi) break;
      const Real atMid = eq.Value(mid);
      if (atMid == 0) {
        lo = hi = mid;
        break;
      }
      if ((atMid < 0) == risingLo) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    starts.push_back(lo + (hi - lo) / 2);
  }

  // Polished, each turned into [−90°, 90°) (the other half turn is its twin),
  // and of roots closer than 1e-9 radians only the one nearest to zero kept:
  // a start beside a root may stop short of it.
  struct Root {
    Real phi, off;
  };
  std::vector<Root> roots;
  for (Real start : starts) {
    Real phi = Polish(eq, start);
    if (phi >= kHalfPi) phi -= 2 * kHalfPi;
    if (phi < -kHalfPi) phi += 2 * kHalfPi;
    roots.push_back({phi, std::fabs(eq.Value(phi))});
  }
  std::sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.phi < b.phi; });
  std::vector<Root> kept;
  for (const Root& root : roots) {
    if (!kept.empty() && root.phi - kept.back().phi < 1e-9L) {
      if (root.off < kept.back().off) kept.back() = root;
    } else {
      kept.push_back(root);
    }
  }
  if (kept.size() > 1 && kept.front().phi + 2 * kHalfPi - kept.back().phi < 1e-9L) {
    if (kept.back().off < kept.front().off) kept.front() = kept.back();
    kept.pop_back();
  }
  std::vector<Real> degrees;
  for (const Root& root : kept) degrees.push_back(root.phi / kRadPerDeg);
  return degrees;
}

// An angle in degrees between −360 and 720 brought into [0, 360) and stored.
double NormalizedAngle(Real degrees) {
  if (degrees < 0) degrees += 360;
  if (degrees >= 360) degrees -= 360;
  double stored = static_cast<double>(degrees);
  if (stored >= 360) stored = 0;
  return stored;
}

bool Finite(const TPointD& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The search can settle in a local minimum of the fit error where no parabola
// passes through both points. Then the angle is replaced by an exact solution
// of the fit equation: the widest such parabola (smallest |k|; the twins θ and
// θ + 180° describe the same curve and count as equal), then the smallest angle.
// Coinciding points keep the searched angle.
double MendAngle(const TPointD& d1, const TPointD& d2, double theta) {
  if (!Finite(d1) || !Finite(d2)) return theta;
  const bool zero1 = d1.x == 0 && d1.y == 0, zero2 = d2.x == 0 && d2.y == 0;
  if (zero1 || zero2 || (d1.x == d2.x && d1.y == d2.y)) return theta;
  double k = 0;
  if (FitHolds(d1, d2, theta, k)) return theta;

  bool found = false;
  double bestTheta = theta;
  Real bestK = 0;
  for (Real root : FitAngles(d1, d2)) {
    for (Real turn : {Real(0), Real(180)}) {
      const double candidate = NormalizedAngle(root + turn);
      if (!FitHolds(d1, d2, candidate, k)) continue;
      const Real size = std::fabs(static_cast<Real>(k));
      const Real tie = bestK * 1e-9L;
      const bool better = !found || size < bestK - tie || (size <= bestK + tie && candidate < bestTheta);
      if (better) {
        found = true;
        bestTheta = candidate;
        bestK = size;
      }
    }
  }
  return bestTheta;
}

// What the walk along the curve needs of the construction's choice.
struct Walk {
  TPointD vertex;
  TPointD start;  // the start point in the parabola's frame
  double endU = 0;
  double k = 0;
  TRotation back;  // from the frame to the drawing's directions

  explicit Walk(double theta) : back(-theta) {}
};

// Sum of the vertex and a point relative to it, as the lines are drawn.
TPointD Place(const TPointD& vertex, const TPointD& at) { return {Add(vertex.x, at.x), Add(vertex.y, at.y)}; }

// The indicated points 1, 2 and 3 as the host gave them; (0, 0) where missing.
void TakePoints(const TGaibuData& gd, TParabola& parabola) {
  if (gd.IPoints.size() > 3) {
    parabola.point1 = {gd.IPoints[1].x, gd.IPoints[1].y};
    parabola.start = {gd.IPoints[2].x, gd.IPoints[2].y};
    parabola.end = {gd.IPoints[3].x, gd.IPoints[3].y};
    for (std::size_t i = 0; i < 3; ++i) parabola.pointsGiven[i] = gd.IPoints[i + 1].flg;
  }
}

// The indicated points, the searched (or mended) frame and the axis.
Walk Prepare(const TGaibuData& gd, bool xln, double xlL, TParabola& parabola) {
  TakePoints(gd, parabola);
  const TPointD v = parabola.point1, p = parabola.start, q = parabola.end;
  const TPointD d1{Sub(p.x, v.x), Sub(p.y, v.y)};
  const TPointD d2{Sub(q.x, v.x), Sub(q.y, v.y)};
  const double theta = MendAngle(d1, d2, SearchAngle(d1, d2));
  parabola.theta = theta;

  Walk walk(theta);
  walk.vertex = v;
  if (xln) {
    parabola.auxiliary.push_back(
        TSegment{Place(v, walk.back.Apply(static_cast<double>(-static_cast<Real>(xlL) / 2), 0)),
                 Place(v, walk.back.Apply(static_cast<double>(static_cast<Real>(xlL) / 2), 0))});
  }
  walk.start = Rot(d1, theta);
  const TPointD b = Rot(d2, theta);
  walk.endU = b.x;
  walk.k = CurveCoefficient(walk.start, b);
  parabola.k = walk.k;
  return walk;
}

// Calls visit with each line from the start point to the end point in sep
// steps of equal width along the frame's x axis, the vertex taken as an extra
// corner where a step passes over it; stops early when visit returns false.
template <typename Visit>
void WalkLines(const Walk& walk, std::int32_t sep, Visit&& visit) {
  // The dialog never offers fewer than 3 divisions; fewer than 1 would divide by zero.
  const std::int32_t steps = sep < 1 ? 1 : sep;
  const double h = static_cast<double>((static_cast<Real>(walk.endU) - walk.start.x) / steps);
  double x = walk.start.x;
  TPointD prev = walk.back.Apply(walk.start.x, walk.start.y);
  double prevU = x;
  for (std::int32_t i = 0; i < steps; ++i) {
    const Real next = static_cast<Real>(x) + h;
    if ((x < 0 && next > 0) || (x > 0 && next < 0)) {
      const TPointD o = walk.back.Apply(0, 0);
      if (!visit(TParabolaLine{Place(walk.vertex, prev), Place(walk.vertex, o), prevU, 0})) return;
      prev = o;
      prevU = 0;
    }
    x = static_cast<double>(next);
    const double y = static_cast<double>((static_cast<Real>(walk.k) * x) * x);
    const TPointD cur = walk.back.Apply(x, y);
    if (!visit(TParabolaLine{Place(walk.vertex, prev), Place(walk.vertex, cur), prevU, x})) return;
    prev = cur;
    prevU = x;
  }
}

// The distance between a line of y = k·u² from u1 to u2 and the arc between
// its ends. The arc stands farthest from the chord where its tangent is
// parallel to it, at u = (u1 + u2) / 2: there the vertical gap is
// |k|(u2 − u1)²/4, and the chord's slope k(u1 + u2) turns it into the distance.
Real LineDeviation(Real k, const TParabolaLine& line) {
  const Real width = static_cast<Real>(line.u2) - line.u1;
  const Real slope = k * (static_cast<Real>(line.u1) + line.u2);
  return std::fabs(k) * width * width / 4 / std::sqrt(1 + slope * slope);
}

// The arc of the indicated points read with the meaning of point 1.
TRefusal ArcOf(const TParabola& parabola, TPointsMeaning meaning, TParabolaArc& arc) {
  if (!parabola.AllPointsGiven()) return TRefusal::kPointsMissing;
  if (meaning == TPointsMeaning::kTangents) return ArcFromTangents(parabola.point1, parabola.start, parabola.end, arc);
  return ArcThrough(parabola.point1, parabola.start, parabola.end, arc);
}

// The indicated points taken into the parabola and read as the arc of the
// meaning, into its arc; why not, when they make none.
TRefusal TakeArc(const TGaibuData& gd, TPointsMeaning meaning, TParabola& parabola) {
  parabola.meaning = meaning;
  TakePoints(gd, parabola);
  return ArcOf(parabola, meaning, parabola.arc);
}

TPointD Rounded(Real x, Real y) { return {static_cast<double>(x), static_cast<double>(y)}; }

TPointD Corner(const TParabolaArc& arc, Real t) {
  Real x, y;
  ArcPoint(arc, t, x, y);
  return Rounded(x, y);
}

// Calls visit with each line of the arc from the start point to the end point
// in sep equal steps of t (equal steps across the axis, as that part of B(t)
// is linear in t), the vertex taken as an extra corner where it lies strictly
// inside a step; the first corner is the start and the last the end exactly.
// Stops early when visit returns false.
template <typename Visit>
void WalkArc(const TParabola& parabola, std::int32_t sep, Visit&& visit) {
  const std::int32_t steps = sep < 1 ? 1 : sep;
  Real vertexT = 0;
  const bool hasVertex = ArcVertexParameter(parabola.arc, vertexT);
  TPointD prev = parabola.start;
  Real prevT = 0;
  for (std::int32_t i = 0; i < steps; ++i) {
    const Real from = static_cast<Real>(i) / steps;
    const Real to = static_cast<Real>(i + 1) / steps;
    if (hasVertex && from < vertexT && vertexT < to) {
      const TPointD vertex = Corner(parabola.arc, vertexT);
      if (!visit(TParabolaLine{prev, vertex, static_cast<double>(prevT), static_cast<double>(vertexT)})) return;
      prev = vertex;
      prevT = vertexT;
    }
    const TPointD cur = i + 1 == steps ? parabola.end : Corner(parabola.arc, to);
    if (!visit(TParabolaLine{prev, cur, static_cast<double>(prevT), static_cast<double>(to)})) return;
    prev = cur;
    prevT = to;
  }
}

bool Finite(const TSegment& line) { return Finite(line.from) && Finite(line.to); }

// The auxiliary lines of an arc: the two tangents at its ends, or the
// horizontal tangent at the vertex of an upright one, centred on it (none for
// a straight arc, which has no vertex).
void AddArcAuxiliary(TPointsMeaning meaning, double xlL, TParabola& parabola) {
  if (meaning == TPointsMeaning::kTangents) {
    parabola.auxiliary.push_back(TSegment{parabola.start, parabola.point1});
    parabola.auxiliary.push_back(TSegment{parabola.point1, parabola.end});
    return;
  }
  Real t = 0;
  if (!ArcVertexParameter(parabola.arc, t)) return;
  Real x, y;
  ArcPoint(parabola.arc, t, x, y);
  const Real half = static_cast<Real>(xlL) / 2;
  const TSegment line{Rounded(x - half, y), Rounded(x + half, y)};
  // A vertex beyond the range of doubles has no line that can be written.
  if (Finite(line)) parabola.auxiliary.push_back(line);
}

// The construction for the meanings given by an arc.
TParabola ConstructArc(const TGaibuData& gd, TPointsMeaning meaning, std::int32_t sep, bool xln, double xlL) {
  TParabola parabola;
  parabola.refusal = TakeArc(gd, meaning, parabola);
  if (parabola.refusal != TRefusal::kNone) return parabola;
  parabola.curve.reserve(static_cast<std::size_t>(sep < 1 ? 1 : sep) + 1);
  bool finite = true;
  WalkArc(parabola, sep, [&parabola, &finite](const TParabolaLine& line) {
    finite = Finite(line.to);
    if (finite) parabola.curve.push_back(line);
    return finite;
  });
  if (!finite) {
    // A curve that bulges beyond the doubles cannot be drawn at all.
    parabola.curve.clear();
    parabola.refusal = TRefusal::kOutOfRange;
    return parabola;
  }
  if (xln) AddArcAuxiliary(meaning, xlL, parabola);
  return parabola;
}

// The distance between a line of the curve and the arc between its ends.
Real Deviation(const TParabola& parabola, const TParabolaLine& line) {
  if (parabola.meaning == TPointsMeaning::kVertex) return LineDeviation(parabola.k, line);
  return ChordDeviation(parabola.arc, line.u1, line.u2);
}

// The curve of the frame y = k·u² from the start to the end as B(t): its
// control point lies at ((u0 + u1) / 2, k·u0·u1) in the frame, turned back
// about the vertex; the ends are the indicated points as given.
TParabolaArc FrameArc(const Walk& walk, const TParabola& parabola) {
  const Real u0 = walk.start.x, u1 = walk.endU;
  const TPointD control = Place(walk.vertex, walk.back.Apply(static_cast<double>((u0 + u1) / 2),
                                                             static_cast<double>(static_cast<Real>(walk.k) * u0 * u1)));
  TParabolaArc arc;
  arc.sx = parabola.start.x;
  arc.sy = parabola.start.y;
  arc.tx = control.x;
  arc.ty = control.y;
  arc.ex = parabola.end.x;
  arc.ey = parabola.end.y;
  return arc;
}

// A double never below the extended value: the deviation is a bound.
double RoundedUp(Real value) {
  double rounded = static_cast<double>(value);
  if (rounded < value) rounded = std::nextafter(rounded, HUGE_VAL);
  return rounded;
}

// The construction within a tolerance, by the fewest lines or by tangent arcs.
TParabola ConstructFit(const TGaibuData& gd, TPointsMeaning meaning, const TCurveMaking& making, bool xln, double xlL) {
  TParabola parabola;
  parabola.meaning = meaning;
  parabola.way = making.way;
  TParabolaArc arc;
  if (meaning == TPointsMeaning::kVertex) {
    const Walk walk = Prepare(gd, xln, xlL, parabola);
    arc = FrameArc(walk, parabola);
  } else {
    parabola.refusal = TakeArc(gd, meaning, parabola);
    if (parabola.refusal != TRefusal::kNone) return parabola;
    arc = parabola.arc;
  }
  if (!(making.tolerance > 0) || !std::isfinite(making.tolerance)) {
    parabola.refusal = TRefusal::kToleranceNotPositive;
    return parabola;
  }
  parabola.arc = arc;
  TFitCurve fitCurve = FitCurveOf(arc, parabola.start, parabola.end);
  // By the vertex, the vertex corner is the indicated point itself, where the
  // frame found puts the curve's vertex there (it does but for points that
  // coincide or lie below the search's resolution; then the curve's own
  // vertex is taken, so that the lines stay on the curve they stand for).
  if (meaning == TPointsMeaning::kVertex && fitCurve.hasVertex) {
    const Real size =
        PointDistance(parabola.start.x, parabola.start.y, parabola.point1.x, parabola.point1.y) +
        static_cast<Real>(PointDistance(parabola.end.x, parabola.end.y, parabola.point1.x, parabola.point1.y));
    const double off = PointDistance(fitCurve.vertex.x, fitCurve.vertex.y, parabola.point1.x, parabola.point1.y);
    if (off <= 1e-9L * size) fitCurve.vertex = parabola.point1;
  }
  const TFit fit = making.way == TFitWay::kTangentArcs ? FitTangentArcs(fitCurve, making.tolerance)
                                                       : FitFewestLines(fitCurve, making.tolerance);
  if (!fit.held) {
    const bool finite = std::isfinite(arc.tx) && std::isfinite(arc.ty);
    parabola.refusal = finite ? TRefusal::kToleranceTooFine : TRefusal::kOutOfRange;
    parabola.auxiliary.clear();
    return parabola;
  }
  for (std::size_t i = 0; i + 1 < fit.corners.size(); ++i) {
    const TFitCorner& from = fit.corners[i];
    const TFitCorner& to = fit.corners[i + 1];
    parabola.curve.push_back(TParabolaLine{from.at, to.at, static_cast<double>(from.t), static_cast<double>(to.t)});
  }
  parabola.arcs = fit.arcs;
  parabola.fitDeviation = RoundedUp(fit.deviation);
  if (xln && meaning != TPointsMeaning::kVertex) AddArcAuxiliary(meaning, xlL, parabola);
  return parabola;
}

}  // namespace

TParabola ConstructParabola(const TGaibuData& gd, TPointsMeaning meaning, std::int32_t sep, bool xln, double xlL) {
  if (meaning != TPointsMeaning::kVertex) return ConstructArc(gd, meaning, sep, xln, xlL);
  TParabola parabola;
  const Walk walk = Prepare(gd, xln, xlL, parabola);
  parabola.curve.reserve(static_cast<std::size_t>(sep < 1 ? 1 : sep) + 1);
  WalkLines(walk, sep, [&parabola](const TParabolaLine& line) {
    parabola.curve.push_back(line);
    return true;
  });
  return parabola;
}

TParabola ConstructParabola(const TGaibuData& gd, TPointsMeaning meaning, const TCurveMaking& making, bool xln,
                            double xlL) {
  if (making.way == TFitWay::kDivisions) return ConstructParabola(gd, meaning, making.divisions, xln, xlL);
  return ConstructFit(gd, meaning, making, xln, xlL);
}

TParabola ConstructParabola(const TGaibuData& gd, std::int32_t sep, bool xln, double xlL) {
  return ConstructParabola(gd, TPointsMeaning::kVertex, sep, xln, xlL);
}

TRefusal RefusalFor(const TGaibuData& gd, TPointsMeaning meaning) {
  if (meaning == TPointsMeaning::kVertex) return TRefusal::kNone;
  TParabola parabola;
  return TakeArc(gd, meaning, parabola);
}

void AppendParabolaCommands(TGaibuData& gd, const TParabola& parabola) {
  if (parabola.refusal != TRefusal::kNone) return;
  if (gd.Zusun) gd.SendMem(u"bz");
  gd.S_LGrp(gd.CurLGrp);
  gd.S_Lay(gd.CurLay);
  gd.S_Ltp(gd.CurLtp, 0);
  gd.S_Wid(gd.CurWid);
  if (!parabola.auxiliary.empty()) {
    gd.S_Col(9, 0);
    for (const TSegment& line : parabola.auxiliary) gd.S_Line(line.from.x, line.from.y, line.to.x, line.to.y);
  }
  gd.S_Col(gd.CurCol, 0);
  for (const TParabolaLine& line : parabola.curve) gd.S_Line(line.from.x, line.from.y, line.to.x, line.to.y);
  for (const TChainArc& arc : parabola.arcs) {
    gd.S_Arc(arc.centre.x, arc.centre.y, arc.radius, arc.startAngle, arc.endAngle, 1, 0);
  }
}

void AppendParabolaCommands(TGaibuData& gd, std::int32_t sep, bool xln, double xlL) {
  AppendParabolaCommands(gd, ConstructParabola(gd, sep, xln, xlL));
}

void AppendParabolaCommands(TGaibuData& gd, TPointsMeaning meaning, std::int32_t sep, bool xln, double xlL) {
  AppendParabolaCommands(gd, ConstructParabola(gd, meaning, sep, xln, xlL));
}

void AppendParabolaCommands(TGaibuData& gd, TPointsMeaning meaning, const TCurveMaking& making, bool xln, double xlL) {
  AppendParabolaCommands(gd, ConstructParabola(gd, meaning, making, xln, xlL));
}

bool IsWrittenLine(const TParabolaLine& line) {
  return TGaibuData::WritesLine(line.from.x, line.from.y, line.to.x, line.to.y);
}

std::int32_t WrittenLineCount(const TParabola& parabola) {
  std::int32_t count = 0;
  for (const TParabolaLine& line : parabola.curve) count += IsWrittenLine(line);
  return count;
}

double LargestDeviation(const TParabola& parabola) {
  if (parabola.way != TFitWay::kDivisions) return parabola.fitDeviation;
  Real largest = 0;
  for (const TParabolaLine& line : parabola.curve) {
    if (IsWrittenLine(line)) largest = std::max(largest, Deviation(parabola, line));
  }
  return static_cast<double>(largest);
}

std::int32_t DivisionsForTolerance(const TGaibuData& gd, double tolerance) {
  return DivisionsForTolerance(gd, TPointsMeaning::kVertex, tolerance);
}

std::int32_t DivisionsForTolerance(const TGaibuData& gd, TPointsMeaning meaning, double tolerance) {
  if (meaning != TPointsMeaning::kVertex) {
    TParabola parabola;
    if (TakeArc(gd, meaning, parabola) != TRefusal::kNone) return kMostDivisions;
    for (std::int32_t divisions = kFewestDivisions; divisions < kMostDivisions; ++divisions) {
      bool within = true;
      WalkArc(parabola, divisions, [&within, &parabola, tolerance](const TParabolaLine& line) {
        within = !IsWrittenLine(line) || static_cast<double>(Deviation(parabola, line)) <= tolerance;
        return within;
      });
      if (within) return divisions;
    }
    return kMostDivisions;
  }
  TParabola frame;
  const Walk walk = Prepare(gd, false, 0, frame);
  for (std::int32_t divisions = kFewestDivisions; divisions < kMostDivisions; ++divisions) {
    bool within = true;
    WalkLines(walk, divisions, [&within, &walk, tolerance](const TParabolaLine& line) {
      // Judged on the double that LargestDeviation reports.
      within = !IsWrittenLine(line) || static_cast<double>(LineDeviation(walk.k, line)) <= tolerance;
      return within;
    });
    if (within) return divisions;
  }
  return kMostDivisions;
}
