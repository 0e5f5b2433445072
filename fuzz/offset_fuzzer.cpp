// Fuzzes the curve's offsets: three points made from the input, read with a
// meaning of point 1, made by the fewest lines or tangent arcs (now and then
// in equal steps) at a tolerance of 1e-1 to 1e-7 of the curve's size, and
// offset by a distance that is a share of the size, the smallest radius of
// curvature give or take a hair (so that both sides of the inside refusal are
// reached, down to within 1e-9 of it) or no positive number, on one side or
// both, with the closing lines and the focus or not. Checked:
//  - a refused parabola draws nothing; an accepted one draws only finite
//    numbers (in equal steps, where its numbers stay well within the
//    doubles' range) and at most kMostFitEntities lines or arcs for the
//    curve and for each offset;
//  - an inside offset of a positive distance is refused as beyond the radius
//    exactly when the distance reaches the smallest radius of curvature on
//    the span as worked out here, in closed form (either way within 1e-9 of
//    it), and then with that radius; an outside one never is; a curve that
//    clearly bends is never refused as straight;
//  - a fitted offset and the exact one B(t) + d·N(t) (N the unit normal away
//    from the focus, written here on its own) lie within the offset's
//    deviation of each other both ways, by sampling and a golden-section
//    search for the nearest point, and the deviation within the tolerance;
//  - each offset starts and ends at the exact offset's ends, and the closing
//    lines span the distance once or twice.
// The input's layout (missing bytes read as zero):
//   byte 0      the meaning of point 1, modulo 3
//   byte 1      bits 0 to 2: by the fewest lines (0 to 2), tangent arcs (3 to
//               6) or in equal steps (7); bits 3 and 4: the side (3 both);
//               bit 5: closing lines; 6: the focus; 7: the auxiliary lines
//   byte 2      the tolerance, 10^-(1 + (byte % 61) / 10) of the size; in
//               equal steps 1 + byte % 64 divisions
//   byte 3      the distance's kind, modulo 4: 0 and 1 the smallest radius
//               times 1 ± a hair, 2 a share of the size, 3 from a table
//   byte 4      the distance: bits 0 to 3 the hair (from a table), bit 4 its
//               sign, bits 5 to 7 stretch it by eighths; or 10^(byte % 72 /
//               8 - 6) of the size; or the table's entry
//   byte 5      the scale of well-scaled values, 10^(byte % 25 - 12)
//   byte 6      the offset of well-scaled values, from a table
//   then        the six coordinates (x1, y1, x2, y2, x3, y3), each a kind
//               byte and its payload (see fuzz::Coordinate)
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "parabola_construction.h"
#include "point_input.h"

namespace {

using Real = long double;

using fuzz::Check;
using fuzz::Input;
using fuzz::Scale;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kSpecial[] = {0.0,    -0.0,  1.0,    -1.0, kNaN, kInf, -kInf, DBL_MAX, DBL_MIN, 1e300,
                               -1e300, 1e154, 1e-300, 1e15, 0.5,  1e-9, 2.5,   1e9,     3e-308};
constexpr double kOffset[] = {0, 0, 0, 0, 100, -2500, 1e6, -3e7, 1e9, 1e12, 1e15, -1e15, 1e100, 1e-100};
// Hairs off the smallest radius, around the refusal's 1e-9 band and well away.
constexpr double kHairs[] = {0,        1e-15, 1e-12, 1e-10, 5e-10, 9.9e-10, 1.01e-9, 2e-9,
                             1.000001, 1e-8,  1e-6,  1e-3,  0.1,   0.5,     0.999,   3};
constexpr double kDistances[] = {0, -0.0, -1, kNaN, kInf, -kInf, DBL_MIN, 4.9e-324, 1e300, DBL_MAX, 1e-300};
constexpr Real kGolden = 0.6180339887498948482L;
constexpr Real kPi = 3.14159265358979323846264338327950288L;
// Where the refusal may go either way, relative to the smallest radius.
constexpr Real kEdge = 1e-9L;

bool Finite(const TPointD& p) { return fuzz::Finite(p); }
bool Finite(const TSegment& s) { return Finite(s.from) && Finite(s.to); }
bool Finite(const TParabolaLine& l) { return Finite(l.from) && Finite(l.to); }
bool Finite(const TChainArc& a) {
  return Finite(a.centre) && std::isfinite(a.radius) && a.radius > 0 && std::isfinite(a.startAngle) &&
         std::isfinite(a.endAngle);
}

// The arc's curve on its own terms: B(t) = S + 2t·m + t²·(n − m) with
// m = T − S and n = E − T, and its offset by distance along the unit normal
// away from the focus. B′(t)/2 = v = m + t(n − m), and v × (n − m) = m × n
// all along, so (−v_y, v_x) points towards the focus (where B″ points) when
// m × n > 0.
struct Exact {
  Real sx, sy, mx, my, nx, ny;
  Real distance = 0;
  Real away = 1;
  Exact(const TParabolaArc& arc, Real by)
      : sx(arc.sx), sy(arc.sy), mx(arc.tx - arc.sx), my(arc.ty - arc.sy), nx(arc.ex - arc.tx), ny(arc.ey - arc.ty) {
    distance = by;
    away = Cross() > 0 ? -1 : 1;
  }
  Real Cross() const { return mx * ny - my * nx; }
  void At(Real t, Real& x, Real& y) const {
    const Real wx = nx - mx, wy = ny - my;
    x = sx + t * (2 * mx + t * wx);
    y = sy + t * (2 * my + t * wy);
    if (distance == 0) return;
    const Real vx = mx + t * wx, vy = my + t * wy;
    const Real speed = std::hypot(vx, vy);
    x += distance * away * -vy / speed;
    y += distance * away * vx / speed;
  }
  // The smallest radius of curvature on t in [0, 1]: ρ(t) = |B′|³ / |B′ × B″|
  // = 2|v|³ / |m × n|, least where |v| is, at t* = m·(m − n) / |m − n|²
  // (the vertex), where |v| = |m × n| / |m − n|; else at the nearer end.
  Real SmallestRadius() const {
    const Real cross = std::fabs(Cross());
    const Real wx = nx - mx, wy = ny - my;
    const Real w2 = wx * wx + wy * wy;
    if (!(cross > 0) || !(w2 > 0)) return HUGE_VALL;
    const Real t = -(mx * wx + my * wy) / w2;
    if (t >= 0 && t <= 1) return 2 * cross * cross / (w2 * std::sqrt(w2));
    const Real v = t < 0 ? std::hypot(mx, my) : std::hypot(nx, ny);
    return 2 * v * v * v / cross;
  }
};

// The distance from (px, py) to the curve for t in [lo, hi]: a coarse
// sampling, each of its local least refined by a golden-section search (the
// nearest sample may lie on the wrong arm of a sharp turn).
Real DistanceToCurve(const Exact& curve, Real px, Real py, Real lo, Real hi) {
  auto distance = [&](Real t) {
    Real x, y;
    curve.At(t, x, y);
    return std::hypot(x - px, y - py);
  };
  constexpr int kCoarse = 16;
  Real sampled[kCoarse + 1];
  for (int i = 0; i <= kCoarse; ++i) sampled[i] = distance(lo + (hi - lo) * i / kCoarse);
  Real nearest = *std::min_element(sampled, sampled + kCoarse + 1);
  for (int i = 0; i <= kCoarse; ++i) {
    if ((i > 0 && sampled[i - 1] < sampled[i]) || (i < kCoarse && sampled[i + 1] < sampled[i])) continue;
    Real a = lo + (hi - lo) * std::max(0, i - 1) / kCoarse, b = lo + (hi - lo) * std::min(kCoarse, i + 1) / kCoarse;
    Real x1 = b - kGolden * (b - a), x2 = a + kGolden * (b - a);
    Real f1 = distance(x1), f2 = distance(x2);
    // Down to what the parameter can tell apart: the measure is held to the
    // deviation, which may be far finer than the curve's size.
    for (int step = 0; step < 120 && b - a > 2 * LDBL_EPSILON * (std::fabs(a) + std::fabs(b)); ++step) {
      if (f1 <= f2) {
        b = x2, x2 = x1, f2 = f1, x1 = b - kGolden * (b - a), f1 = distance(x1);
      } else {
        a = x1, x1 = x2, f1 = f2, x2 = a + kGolden * (b - a), f2 = distance(x2);
      }
    }
    nearest = std::min({nearest, f1, f2});
  }
  return nearest;
}

// One drawn line or arc of an offset, with the span of t it stands for.
struct Entity {
  const TParabolaLine* line = nullptr;
  const TChainArc* arc = nullptr;
  Real t1 = 0, t2 = 0;

  // Its point at a share of its way from the start side.
  void At(Real share, Real& x, Real& y) const {
    if (line) {
      x = line->from.x + share * (static_cast<Real>(line->to.x) - line->from.x);
      y = line->from.y + share * (static_cast<Real>(line->to.y) - line->from.y);
      return;
    }
    Real sweep = static_cast<Real>(arc->endAngle) - arc->startAngle;
    if (sweep <= 0) sweep += 360;
    const Real along = arc->clockwise ? 1 - share : share;
    const Real radians = (arc->startAngle + sweep * along) * kPi / 180;
    x = arc->centre.x + arc->radius * std::cos(radians);
    y = arc->centre.y + arc->radius * std::sin(radians);
  }
  Real Distance(Real px, Real py) const {
    Real ax, ay, bx, by;
    At(0, ax, ay);
    At(1, bx, by);
    const Real toEnds = std::min(std::hypot(px - ax, py - ay), std::hypot(px - bx, py - by));
    if (line) {
      const Real dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
      if (!(length2 > 0)) return toEnds;
      const Real share = ((px - ax) * dx + (py - ay) * dy) / length2;
      if (share <= 0 || share >= 1) return toEnds;
      return std::fabs((px - ax) * dy - (py - ay) * dx) / std::sqrt(length2);
    }
    // Within the arc's sweep the distance is off its circle, else to an end.
    Real into = std::atan2(py - arc->centre.y, px - arc->centre.x) * 180 / kPi - arc->startAngle;
    Real sweep = static_cast<Real>(arc->endAngle) - arc->startAngle;
    if (sweep <= 0) sweep += 360;
    into = std::fmod(into, 360.0L);
    if (into < 0) into += 360;
    if (into > sweep) return toEnds;
    return std::fabs(std::hypot(px - arc->centre.x, py - arc->centre.y) - arc->radius);
  }
};

// The farthest that the drawn offset and the exact one lie from each other,
// both ways: points of each entity to the piece of the exact offset it stands
// for (a hair wider, for its ends' t rounded to doubles), points of the exact
// offset to the entities around its t.
Real BothWays(const Exact& curve, std::vector<Entity>& entities) {
  std::sort(entities.begin(), entities.end(), [](const Entity& a, const Entity& b) { return a.t1 < b.t1; });
  Real farthest = 0;
  const int perEntity = static_cast<int>(std::clamp<std::size_t>(1000 / entities.size(), 4, 16));
  for (const Entity& e : entities) {
    const Real hair = 1e-3L * (e.t2 - e.t1) + 4 * DBL_EPSILON;
    const Real lo = std::max<Real>(0, e.t1 - hair), hi = std::min<Real>(1, e.t2 + hair);
    for (int k = 0; k <= perEntity; ++k) {
      Real x, y;
      e.At(static_cast<Real>(k) / perEntity, x, y);
      farthest = std::max(farthest, DistanceToCurve(curve, x, y, lo, hi));
    }
  }
  const int samples = static_cast<int>(std::min<std::size_t>(2000, 32 * entities.size() + 64));
  for (int i = 0; i <= samples; ++i) {
    const Real t = static_cast<Real>(i) / samples;
    Real x, y;
    curve.At(t, x, y);
    const auto at =
        std::upper_bound(entities.begin(), entities.end(), t, [](Real value, const Entity& e) { return value < e.t1; });
    const std::ptrdiff_t j = at - entities.begin();
    Real nearest = HUGE_VALL;
    for (std::ptrdiff_t k = std::max<std::ptrdiff_t>(0, j - 3);
         k < std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(entities.size()), j + 2); ++k) {
      nearest = std::min(nearest, entities[static_cast<std::size_t>(k)].Distance(x, y));
    }
    farthest = std::max(farthest, nearest);
  }
  return farthest;
}

// The largest coordinate of S, T and E; infinite where one is not a number.
Real Magnitude(const TParabolaArc& arc) {
  Real largest = 0;
  for (const Real v : {arc.sx, arc.sy, arc.tx, arc.ty, arc.ex, arc.ey}) {
    largest = std::isnan(v) ? HUGE_VALL : std::max(largest, std::fabs(v));
    if (std::isinf(largest)) break;
  }
  return largest;
}

// The curve's size: the widest two of nine of its points lie apart.
Real SizeOf(const Exact& curve) {
  Real x[9], y[9], size = 0;
  for (int i = 0; i < 9; ++i) curve.At(i / 8.0L, x[i], y[i]);
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < i; ++j) size = std::max(size, std::hypot(x[i] - x[j], y[i] - y[j]));
  }
  return size;
}

// Twice the area of S, T, E against the square of the longest side.
Real RelativeArea(const TParabolaArc& arc) {
  const Real mx = arc.tx - arc.sx, my = arc.ty - arc.sy, cx = arc.ex - arc.sx, cy = arc.ey - arc.sy;
  const Real nx = arc.ex - arc.tx, ny = arc.ey - arc.ty;
  const Real longest = std::max({mx * mx + my * my, nx * nx + ny * ny, cx * cx + cy * cy});
  return std::fabs(mx * cy - my * cx) / longest;
}

bool NothingDrawn(const TParabola& p) {
  return p.curve.empty() && p.arcs.empty() && p.offsets.empty() && p.closing.empty() && p.auxiliary.empty() &&
         p.labels.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const auto meaning = static_cast<TPointsMeaning>(in.Byte() % 3);
  const std::uint8_t flags = in.Byte();
  const std::uint8_t fineness = in.Byte();
  const std::uint8_t distanceKind = in.Byte() % 4;
  const std::uint8_t distanceByte = in.Byte();
  Scale scale;
  scale.unit = std::pow(10.0, in.Byte() % 25 - 12);
  scale.offset = kOffset[in.Byte() % (sizeof kOffset / sizeof kOffset[0])];
  TIndicatedPoints points;
  TPointD* const slots[] = {&points.point1, &points.start, &points.end};
  for (TPointD* p : slots) {
    p->x = fuzz::Coordinate(in, scale, kSpecial);
    p->y = fuzz::Coordinate(in, scale, kSpecial);
  }
  points.given[0] = points.given[1] = points.given[2] = true;

  TParabolaRequest request;
  request.meaning = meaning;
  const int way = flags & 7;
  request.making.way = way < 3 ? TFitWay::kFewestLines : way < 7 ? TFitWay::kTangentArcs : TFitWay::kDivisions;
  request.making.divisions = 1 + fineness % 64;
  const int side = (flags >> 3) & 3;
  request.offset.side = side == 3 ? TOffsetSide::kBoth : static_cast<TOffsetSide>(side);
  request.offset.closing = flags & 32;
  request.focus = flags & 64;
  request.auxiliary = flags & 128;

  // The curve alone first: its size and smallest radius set the tolerance
  // and the distance.
  TParabolaCurve alone;
  const TRefusal curveRefusal = CurveOf(points, request, {}, alone);
  if (curveRefusal != TRefusal::kNone) {
    const TParabola parabola = BuildParabola(points, request);
    Check(parabola.refusal == curveRefusal && NothingDrawn(parabola));
    return 0;
  }
  const TParabolaArc arc = alone.Arc();
  const Exact base(arc, 0);
  const Real curveSize = SizeOf(base);
  const Real smallest = base.SmallestRadius();
  const bool fits = request.making.way != TFitWay::kDivisions;
  request.making.tolerance = static_cast<double>(curveSize * std::pow(10.0L, -1 - (fineness % 61) / 10.0L));
  double distance = kDistances[distanceByte % (sizeof kDistances / sizeof kDistances[0])];
  if (distanceKind < 2 && std::isfinite(smallest)) {
    const Real hair = kHairs[distanceByte & 15] * (1 + (distanceByte >> 5) / 8.0L);
    distance = static_cast<double>(smallest * (distanceByte & 16 ? 1 - hair : 1 + hair));
  } else if (distanceKind < 3) {
    distance = static_cast<double>(curveSize * std::pow(10.0L, (distanceByte % 72) / 8.0L - 6));
  }
  request.offset.distance = distance;

  const TParabola parabola = BuildParabola(points, request);
  const TRefusal refusal = parabola.refusal;
  if (refusal != TRefusal::kNone) Check(NothingDrawn(parabola));

  // The inside refusal where the smallest radius says so, and no other
  // refusal of a curve that clearly bends as straight.
  const bool positive = distance > 0 && std::isfinite(distance);
  const bool inside = request.offset.side != TOffsetSide::kOutside;
  const Real magnitude = Magnitude(arc);
  if (refusal == TRefusal::kOffsetOfStraight) {
    Check(!(RelativeArea(arc) > 1e-9L && magnitude < 1e150L));
  }
  if (refusal == TRefusal::kOffsetBeyondRadius) {
    Check(inside && positive && distance >= smallest * (1 - kEdge));
    Check(std::fabs(parabola.smallestRadius - smallest) <= kEdge * smallest);
  }
  if (inside && positive && distance >= smallest * (1 + kEdge) && refusal != TRefusal::kOffsetBeyondRadius) {
    // Only a refusal of the curve itself comes before the offset's.
    Check(refusal == TRefusal::kToleranceNotPositive || refusal == TRefusal::kToleranceTooFine ||
          refusal == TRefusal::kOutOfRange || refusal == TRefusal::kOffsetOfStraight);
    if (refusal != TRefusal::kOffsetOfStraight) {
      TParabolaRequest curveOnly = request;
      curveOnly.offset.distance = 0;
      Check(BuildParabola(points, curveOnly).refusal == refusal);
    }
  }
  if (refusal != TRefusal::kNone) return 0;

  // Drawn: every number finite (in equal steps, where the numbers leave room
  // to spare: by the vertex any points make a curve, and a line the doubles
  // cannot hold is left to the writer), and no more lines or arcs than the
  // most.
  const Real reach = magnitude + curveSize + (positive ? distance : 0);
  const bool finiteDrawn = fits || reach < 1e300L;
  const std::size_t most = static_cast<std::size_t>(kMostFitEntities);
  Check(parabola.curve.size() + parabola.arcs.size() <= most);
  for (const TSegment& s : parabola.auxiliary) Check(!finiteDrawn || Finite(s));
  for (const TSegment& s : parabola.closing) Check(!finiteDrawn || Finite(s));
  for (const TChainArc& a : parabola.arcs) Check(Finite(a));
  for (const TParabolaLine& l : parabola.curve) Check(!finiteDrawn || Finite(l));
  const std::size_t sides = !(distance > 0) ? 0 : request.offset.side == TOffsetSide::kBoth ? 2 : 1;
  Check(parabola.offsets.size() == sides);
  Check(parabola.closing.size() == (request.offset.closing ? 2 * (sides > 0) : 0));
  if (sides == 0) return 0;
  for (const TOffsetCurve& offset : parabola.offsets) {
    Check(offset.lines.size() + offset.arcs.size() <= most);
    for (const TChainArc& a : offset.arcs) Check(Finite(a));
    for (const TParabolaLine& l : offset.lines) Check(!finiteDrawn || Finite(l));
    Check(!finiteDrawn || (Finite(offset.start) && Finite(offset.end)));
  }
  if (!(reach < 1e300L) || !(curveSize > 0)) return 0;

  // What this target's own extended arithmetic may be off by.
  const Real own = 1e-17L * reach;
  // The offsets' ends and the closing lines across them.
  const Real endSlack = 1e-9L * (curveSize + distance) + own + 4 * DBL_EPSILON * reach;
  for (const TOffsetCurve& offset : parabola.offsets) {
    const Real sign = offset.distance > 0 ? 1 : -1;
    Check(offset.distance == sign * distance);
    Check(sign > 0 ? request.offset.side != TOffsetSide::kInside : inside);
    const Exact exact(arc, offset.distance);
    for (const Real t : {0.0L, 1.0L}) {
      Real x, y;
      exact.At(t, x, y);
      const TPointD& drawn = t == 0 ? offset.start : offset.end;
      Check(std::hypot(drawn.x - x, drawn.y - y) <= endSlack);
    }
  }
  if (sides == 2) Check(parabola.offsets[0].distance > 0 && parabola.offsets[1].distance < 0);
  for (const TSegment& s : parabola.closing) {
    const Real length = std::hypot(static_cast<Real>(s.to.x) - s.from.x, static_cast<Real>(s.to.y) - s.from.y);
    Check(std::fabs(length - static_cast<Real>(sides) * distance) <= 3 * endSlack);
  }
  if (!fits) return 0;

  // Fitted: within the tolerance of the exact offset both ways, and within
  // its deviation, which leaves out only how the angles' last digit may move
  // an arc's ends round its centre.
  const Real tolerance = request.making.tolerance;
  for (const TOffsetCurve& offset : parabola.offsets) {
    Check(std::isfinite(offset.deviation) && offset.deviation >= 0 && offset.deviation <= tolerance);
    std::vector<Entity> entities;
    Real radii = 0;
    for (const TParabolaLine& l : offset.lines) entities.push_back({&l, nullptr, l.u1, l.u2});
    for (const TChainArc& a : offset.arcs) {
      entities.push_back({nullptr, &a, a.t1, a.t2});
      radii = std::max<Real>(radii, a.radius);
    }
    Check(!entities.empty());
    if (entities.size() > 300) continue;
    const Real measured = BothWays(Exact(arc, offset.distance), entities);
    const Real slack = 1e-12L * curveSize + own + 1e-17L * radii;
    Check(measured <= tolerance * (1 + 1e-6L) + slack);
    Check(measured <= offset.deviation * (1 + 1e-6L) + slack + 8 * kPi * DBL_EPSILON * radii);
  }
  return 0;
}
