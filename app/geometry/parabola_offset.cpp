#include "parabola_offset.h"

#include <cmath>
#include <limits>

#include "parabola_shape.h"

bool InsideNormal(const TParabolaArc& arc, long double t, long double& nx, long double& ny) {
  if (arc.straight) return false;
  // B′(t) = b + 2t·a and B″ = 2a, with b = 2(T − S) and a = S − 2T + E; the
  // curve turns the way of b × a, the same all along it.
  const long double bx = 2 * (arc.tx - arc.sx), by = 2 * (arc.ty - arc.sy);
  const long double ax = arc.sx - 2 * arc.tx + arc.ex, ay = arc.sy - 2 * arc.ty + arc.ey;
  const long double turn = bx * ay - by * ax;
  const long double dx = bx + 2 * t * ax, dy = by + 2 * t * ay;
  // A square root, exact on every build, where the C libraries' hypot
  // differ in the last bit.
  const long double speed = std::sqrt(dx * dx + dy * dy);
  if (turn == 0 || !(speed > 0) || !std::isfinite(speed) || !std::isfinite(turn)) return false;
  // A quarter turn of the tangent towards the side the curve bends to.
  const long double side = turn > 0 ? 1 : -1;
  nx = -dy / speed * side;
  ny = dx / speed * side;
  return true;
}

bool OffsetPoint(const TParabolaArc& arc, long double t, long double distance, long double& x, long double& y) {
  long double nx, ny;
  if (!InsideNormal(arc, t, nx, ny)) return false;
  long double px, py;
  ArcPoint(arc, t, px, py);
  x = px - distance * nx;
  y = py - distance * ny;
  return std::isfinite(x) && std::isfinite(y);
}

bool InsideOffsetLoops(const TParabolaArc& arc, long double distance) {
  return distance >= SmallestCurvatureRadius(arc);
}

long double OffsetChordDeviation(const TParabolaArc& arc, long double distance, long double t1, long double t2) {
  constexpr long double kNone = std::numeric_limits<long double>::infinity();
  long double x1, y1, x2, y2;
  if (!OffsetPoint(arc, t1, distance, x1, y1) || !OffsetPoint(arc, t2, distance, x2, y2)) return kNone;
  const long double cx = x2 - x1, cy = y2 - y1;
  const long double chord = std::sqrt(cx * cx + cy * cy);
  if (!(chord > 0)) return kNone;
  const long double bx = 2 * (arc.tx - arc.sx), by = 2 * (arc.ty - arc.sy);
  const long double ax = arc.sx - 2 * arc.tx + arc.ex, ay = arc.sy - 2 * arc.ty + arc.ey;
  auto along = [&](long double t) { return (bx + 2 * t * ax) * cx + (by + 2 * t * ay) * cy; };
  if (!(along(t1) > 0) || !(along(t2) > 0)) return kNone;
  // B′(t) × chord = (b × chord) + 2t (a × chord) vanishes once.
  const long double across = ax * cy - ay * cx;
  if (across == 0) return 0;
  const long double t = -(bx * cy - by * cx) / (2 * across);
  if (!(t > t1 && t < t2)) return 0;
  // There the normal is the chord's own, ±(−cy, cx)/|chord|: the offset's
  // height is the curve's plus the distance exactly. Taking the normal at the
  // t found instead would put the distance's share off by as much as the
  // rounding of t turns the normal, which round a needle-sharp vertex is a
  // great deal.
  long double nx, ny, px, py;
  if (!InsideNormal(arc, t, nx, ny)) return kNone;
  ArcPoint(arc, t, px, py);
  const long double height = (px - x1) * cy - (py - y1) * cx;
  // The outward normal, −(nx, ny), against the chord's left normal.
  const long double side = -nx * -cy + -ny * cx > 0 ? 1 : -1;
  return std::fabs(height / chord - side * distance);
}

long double ArcTurn(const TParabolaArc& arc) {
  // The angle between B′(0) = 2(T − S) and B′(1) = 2(E − T).
  const long double bx = arc.tx - arc.sx, by = arc.ty - arc.sy;
  const long double ex = arc.ex - arc.tx, ey = arc.ey - arc.ty;
  const long double degrees = DirectionDegrees(bx * ex + by * ey, bx * ey - by * ex);
  return (degrees > 180 ? 360 - degrees : degrees) * (3.14159265358979323846264338327950288L / 180);
}
