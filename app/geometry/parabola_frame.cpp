#include "parabola_frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "parabola_arc.h"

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
    const Real s = SinExtended(phi);
    const Real c = CosExtended(phi);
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

// Sum of the vertex and a point relative to it, as the lines are drawn.
TPointD Place(const TPointD& vertex, const TPointD& at) { return {Add(vertex.x, at.x), Add(vertex.y, at.y)}; }

}  // namespace

TPointD TParabolaFrame::ToDrawing(double u, double v) const { return Place(vertex, back.Apply(u, v)); }

TParabolaFrame FrameThrough(const TPointD& vertex, const TPointD& start, const TPointD& end) {
  TParabolaFrame frame;
  frame.vertex = vertex;
  frame.start = start;
  frame.end = end;
  const TPointD d1{Sub(start.x, vertex.x), Sub(start.y, vertex.y)};
  const TPointD d2{Sub(end.x, vertex.x), Sub(end.y, vertex.y)};
  frame.theta = MendAngle(d1, d2, SearchAngle(d1, d2));
  frame.back = TRotation(-frame.theta);
  frame.startInFrame = Rot(d1, frame.theta);
  const TPointD b = Rot(d2, frame.theta);
  frame.endU = b.x;
  frame.k = CurveCoefficient(frame.startInFrame, b);
  return frame;
}
