// Fuzzes the curve's offsets: three points made from the input, read with a
// meaning of point 1, made by the fewest lines or tangent arcs (now and then
// in equal steps) at a tolerance of 1e-1 to 1e-7 of the curve's size, and
// offset by a distance that is a share of the size, the smallest radius of
// curvature give or take a hair (so that both sides of the inside refusal are
// reached, down to within 1e-9 of it) or no positive number, on one side or
// both, with the closing lines and the focus or not. Checked:
//  - a refused parabola draws nothing, and a distance given that is no
//    positive number is refused; an accepted parabola draws only finite
//    numbers (in equal steps, where its numbers stay well within the
//    doubles' range) and at most kMostFitEntities lines or arcs for the
//    curve and for each offset;
//  - an inside offset of a positive distance is refused as beyond the radius
//    exactly when the distance reaches the smallest radius of curvature on
//    the span as worked out here, in closed form (either way within 1e-9 of
//    it), and then with that radius; an outside one never is; a curve that
//    clearly bends is never refused as straight;
//  - a fitted offset of up to 300 lines or arcs and the exact one
//    B(t) + d·N(t) (N the unit normal away from the focus, written here on
//    its own) lie within the tolerance of each other both ways, and within
//    the offset's deviation but for the last digit of its arcs' angles and
//    its joints, measured by sampling and a golden-section search for the
//    nearest point; the deviation is within the tolerance;
//  - each offset starts and ends at the exact offset's ends (in equal steps
//    at the distance from the curve's first and last corners), and the
//    closing lines span the distance once or twice.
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
// Hairs off the smallest radius, around the refusal's 1e-9 band and well away.
constexpr double kHairs[] = {0,        1e-15, 1e-12, 1e-10, 5e-10, 9.9e-10, 1.01e-9, 2e-9,
                             1.000001, 1e-8,  1e-6,  1e-3,  0.1,   0.5,     0.999,   3};
constexpr double kDistances[] = {0, -0.0, -1, kNaN, kInf, -kInf, DBL_MIN, 4.9e-324, 1e300, DBL_MAX, 1e-300};
constexpr Real kGolden = 0.6180339887498948482L;
constexpr Real kPi = 3.14159265358979323846264338327950288L;
// Where the refusal may go either way, relative to the smallest radius.
constexpr Real kEdge = 1e-9L;

// The length of (x, y): squares stay far inside the extended range for any
// double coordinates, and this is many times quicker than std::hypot.
Real Length(Real x, Real y) { return std::sqrt(x * x + y * y); }

bool Finite(const TPointD& p) { return fuzz::Finite(p); }
bool Finite(const TSegment& s) { return Finite(s.from) && Finite(s.to); }
bool Finite(const TParabolaLine& l) { return Finite(l.from) && Finite(l.to); }
bool Finite(const TChainArc& a) {
  return Finite(a.centre) && std::isfinite(a.radius) && a.radius > 0 && std::isfinite(a.startAngle) &&
         std::isfinite(a.endAngle);
}

// The arc's curve on its own terms, and its offset by distance along the
// unit normal away from the focus. With m = T − S, n = E − T, w = n − m:
// B(t) = S + 2t·m + t²·w and B′(t)/2 = v = m + t·w, with v × w = m × n all
// along, so (−v_y, v_x) points towards the focus (where B″ points) when
// m × n > 0. The vertex is at t* = −(m·w)/|w|², where v* = (m × n / |w|²)·
// (w_y, −w_x). The curve is taken in u = t − t0 from t0, the vertex when it
// lies on the span, else the nearer end: B(t0 + u) = B(t0) + u(2·v0 + u·w),
// so that round a sharp vertex u tells apart what t cannot.
struct Exact {
  Real mx, my, nx, ny, wx, wy;
  Real t0 = 0, x0 = 0, y0 = 0, vx0 = 0, vy0 = 0;
  // The vertex's u, and how far from it in u the tangent turns by half a
  // right angle: |v*| / |w| = |m × n| / |w|².
  Real vertexU = 0, turn = 0;
  Real distance = 0;
  Real away = 1;
  Exact(const TParabolaArc& arc, Real by)
      : mx(arc.tx - arc.sx), my(arc.ty - arc.sy), nx(arc.ex - arc.tx), ny(arc.ey - arc.ty) {
    wx = nx - mx, wy = ny - my;
    distance = by;
    away = Cross() > 0 ? -1 : 1;
    const Real w2 = wx * wx + wy * wy, vertex = -(mx * wx + my * wy) / w2;
    if (w2 > 0 && std::isfinite(vertex)) {
      t0 = std::clamp<Real>(vertex, 0, 1);
      vertexU = vertex - t0;
      turn = std::fabs(Cross()) / w2;
    }
    // At a vertex on the span v* from m × n, unless m × n has lost more
    // digits to cancelling than m + t*·w loses (a nearly straight curve).
    const Real cancelled = std::fabs(mx * ny) + std::fabs(my * nx);
    if (t0 > 0 && t0 < 1 && cancelled < Length(mx, my) * std::sqrt(w2)) {
      vx0 = Cross() / w2 * wy, vy0 = -Cross() / w2 * wx;
    } else {
      vx0 = t0 == 1 ? nx : mx + t0 * wx, vy0 = t0 == 1 ? ny : my + t0 * wy;
    }
    x0 = t0 == 1 ? arc.ex : arc.sx + t0 * (2 * mx + t0 * wx);
    y0 = t0 == 1 ? arc.ey : arc.sy + t0 * (2 * my + t0 * wy);
  }
  Real Cross() const { return mx * ny - my * nx; }
  // The point at t = t0 + u.
  void At(Real u, Real& x, Real& y) const {
    x = x0 + u * (2 * vx0 + u * wx);
    y = y0 + u * (2 * vy0 + u * wy);
    if (distance == 0) return;
    const Real vx = vx0 + u * wx, vy = vy0 + u * wy;
    const Real speed = Length(vx, vy);
    x += distance * away * -vy / speed;
    y += distance * away * vx / speed;
  }
  // The smallest radius of curvature on t in [0, 1]: ρ(t) = |B′|³ / |B′ × B″|
  // = 2|v|³ / |m × n|, least where |v| is: at the vertex, where
  // |v*| = |m × n| / |w|, or else at the nearer end.
  Real SmallestRadius() const {
    const Real cross = std::fabs(Cross());
    const Real w2 = wx * wx + wy * wy;
    if (!(cross > 0) || !(w2 > 0)) return HUGE_VALL;
    const Real t = -(mx * wx + my * wy) / w2;
    if (t >= 0 && t <= 1) return 2 * cross * cross / (w2 * std::sqrt(w2));
    const Real v = t < 0 ? std::hypot(mx, my) : std::hypot(nx, ny);
    return 2 * v * v * v / cross;
  }
  // Values of u from lo to hi, sorted, into out (room for 2·steps + 1):
  // steps even in u and, where the span reaches near the vertex, steps even
  // in the tangent's direction (at atan((u − vertexU) / turn) from the
  // vertex's), which crowd where an offset turns within a sliver. Returns
  // how many.
  int Parameters(Real lo, Real hi, int steps, Real* out) const {
    for (int i = 0; i <= steps; ++i) out[i] = lo + (hi - lo) * i / steps;
    const bool nearVertex = lo < vertexU + 64 * turn && hi > vertexU - 64 * turn;
    if (!(turn > 0) || !std::isfinite(turn) || !nearVertex) return steps + 1;
    Real* const turned = out + steps + 1;
    int count = 0;
    const Real from = std::atan((lo - vertexU) / turn), to = std::atan((hi - vertexU) / turn);
    for (int i = 1; i < steps; ++i) {
      const Real u = vertexU + turn * std::tan(from + (to - from) * i / steps);
      if (u > lo && u < hi && (count == 0 || u > turned[count - 1])) turned[count++] = u;
    }
    std::inplace_merge(out, turned, turned + count);
    return steps + 1 + count;
  }
};

// The distance from (px, py) to the curve for u in [lo, hi], or any bound of
// it no more than enough: a coarse sampling, each of its local least refined
// by a golden-section search (the nearest sample may lie on the wrong arm of
// a sharp turn). Samples that differ by no more than rounding all count as
// least: round a needle's tip they crowd where the rounding decides.
Real DistanceToCurve(const Exact& curve, Real px, Real py, Real lo, Real hi, Real enough) {
  auto distance = [&](Real u) {
    Real x, y;
    curve.At(u, x, y);
    return Length(x - px, y - py);
  };
  constexpr int kSteps = 16;
  Real us[2 * kSteps + 1], sampled[2 * kSteps + 1];
  const int count = curve.Parameters(lo, hi, kSteps, us);
  for (int i = 0; i < count; ++i) sampled[i] = distance(us[i]);
  Real nearest = *std::min_element(sampled, sampled + count);
  if (nearest <= enough) return nearest;
  const int last = count - 1;
  const Real noise = 64 * LDBL_EPSILON * (std::fabs(px) + std::fabs(py));
  for (int i = 0; i <= last; ++i) {
    const Real below = sampled[i] * (1 - 1e-12L) - noise;
    if ((i > 0 && sampled[i - 1] < below) || (i < last && sampled[i + 1] < below)) continue;
    Real a = us[std::max(i - 1, 0)], b = us[std::min(i + 1, last)];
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
      if (std::min(f1, f2) <= enough) return std::min(f1, f2);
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
    const Real toEnds = std::min(Length(px - ax, py - ay), Length(px - bx, py - by));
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
    return std::fabs(Length(px - arc->centre.x, py - arc->centre.y) - arc->radius);
  }
};

// The farthest that the drawn offset and the exact one lie from each other,
// both ways: points of each entity to the exact offset over its span and its
// neighbours' (the t of a joint written in doubles may stray where the
// offset moves little with t), points of the exact offset (even in u and in
// the tangent's turn) to the entities around their t. Exact where above
// enough; a point found within enough is not searched further.
Real BothWays(const Exact& curve, std::vector<Entity>& entities, Real enough) {
  std::sort(entities.begin(), entities.end(), [](const Entity& a, const Entity& b) { return a.t1 < b.t1; });
  // How far a t written as a double may be off.
  constexpr Real kStray = 16 * DBL_EPSILON;
  Real farthest = 0;
  const std::size_t count = entities.size();
  const int perEntity = static_cast<int>(std::clamp<std::size_t>(1000 / count, 4, 16));
  for (std::size_t i = 0; i < count; ++i) {
    const Entity& e = entities[i];
    const Real lo = std::max<Real>(0, entities[i > 0 ? i - 1 : 0].t1 - kStray) - curve.t0;
    const Real hi = std::min<Real>(1, entities[std::min(i + 1, count - 1)].t2 + kStray) - curve.t0;
    for (int k = 0; k <= perEntity; ++k) {
      Real x, y;
      e.At(static_cast<Real>(k) / perEntity, x, y);
      farthest = std::max(farthest, DistanceToCurve(curve, x, y, lo, hi, enough));
    }
  }
  auto after = [&entities](Real t) {
    return std::upper_bound(entities.begin(), entities.end(), t,
                            [](Real value, const Entity& e) { return value < e.t1; }) -
           entities.begin();
  };
  const int steps = static_cast<int>(std::min<std::size_t>(1000, 16 * count + 32));
  std::vector<Real> us(2 * static_cast<std::size_t>(steps) + 1);
  us.resize(static_cast<std::size_t>(curve.Parameters(-curve.t0, 1 - curve.t0, steps, us.data())));
  for (const Real u : us) {
    Real x, y;
    curve.At(u, x, y);
    const Real t = curve.t0 + u;
    Real nearest = HUGE_VALL;
    const std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, after(t - kStray) - 3);
    const std::ptrdiff_t end = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(count), after(t + kStray) + 2);
    for (std::ptrdiff_t k = first; k < end; ++k) {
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

// The curve's size: the largest distance between two of nine of its points.
Real SizeOf(const Exact& curve) {
  Real x[9], y[9], size = 0;
  for (int i = 0; i < 9; ++i) curve.At(i / 8.0L - curve.t0, x[i], y[i]);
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
  scale.offset = fuzz::kFitOffset[in.Byte() % (sizeof fuzz::kFitOffset / sizeof fuzz::kFitOffset[0])];
  TIndicatedPoints points;
  TPointD* const slots[] = {&points.point1, &points.start, &points.end};
  for (TPointD* p : slots) {
    p->x = fuzz::Coordinate(in, scale, fuzz::kFitSpecial);
    p->y = fuzz::Coordinate(in, scale, fuzz::kFitSpecial);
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
  // A distance given that is no positive number draws nothing.
  if (distance != 0 && !positive) Check(refusal != TRefusal::kNone);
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
  // In equal steps by the vertex the frame may carry the curve's own
  // corners past the doubles (the writer leaves those lines out); what is
  // moved from them is then no more finite than they are.
  const bool cornersFinite =
      std::all_of(parabola.curve.begin(), parabola.curve.end(), [](const TParabolaLine& l) { return Finite(l); });
  const bool finiteDrawn = fits || (reach < 1e300L && cornersFinite);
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
      const TPointD& drawn = t == 0 ? offset.start : offset.end;
      if (!fits) {
        // In equal steps the offset's ends are the curve's first and last
        // corners moved by the distance, wherever the curve's own walk puts
        // them (by the vertex, its frame), where the numbers leave room.
        if (!finiteDrawn || !(endSlack < 1e300L)) continue;
        const TPointD& corner = t == 0 ? parabola.curve.front().from : parabola.curve.back().to;
        const Real apart = std::hypot(static_cast<Real>(drawn.x) - corner.x, static_cast<Real>(drawn.y) - corner.y);
        // Moved from a corner as far out as the frame may put it, the
        // rounding is that corner's.
        const Real cornerSlack = 4 * DBL_EPSILON * (std::fabs(static_cast<Real>(corner.x)) + std::fabs(corner.y));
        Check(std::fabs(apart - distance) <= endSlack + cornerSlack);
        continue;
      }
      Real x, y;
      exact.At(t - exact.t0, x, y);
      Check(std::hypot(drawn.x - x, drawn.y - y) <= endSlack);
    }
  }
  if (sides == 2) Check(parabola.offsets[0].distance > 0 && parabola.offsets[1].distance < 0);
  for (const TSegment& s : parabola.closing) {
    if (!finiteDrawn) break;
    const Real length = std::hypot(static_cast<Real>(s.to.x) - s.from.x, static_cast<Real>(s.to.y) - s.from.y);
    // Its ends are rounded where they stand, which the frame may put far out.
    const Real standing =
        8 * DBL_EPSILON *
        (std::fabs(static_cast<Real>(s.from.x)) + std::fabs(s.from.y) + std::fabs(s.to.x) + std::fabs(s.to.y));
    Check(std::fabs(length - static_cast<Real>(sides) * distance) <= 3 * endSlack + standing);
  }
  if (!fits) return 0;

  // Fitted: within the tolerance of the exact offset both ways, and within
  // its deviation, which leaves out how the angles' last digit may move an
  // arc's ends round its centre and how a joint written in doubles moves.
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
    const Real slack = 1e-12L * curveSize + own + 1e-17L * radii;
    const Real withinTolerance = tolerance * (1 + 1e-6L) + slack;
    const Real withinDeviation =
        offset.deviation * (1 + 1e-6L) + slack + 8 * kPi * DBL_EPSILON * radii + 4 * DBL_EPSILON * reach;
    const Real measured = BothWays(Exact(arc, offset.distance), entities, std::min(withinTolerance, withinDeviation));
    Check(measured <= withinTolerance);
    Check(measured <= withinDeviation);
  }
  return 0;
}
