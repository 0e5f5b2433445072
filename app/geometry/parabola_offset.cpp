#include "parabola_offset.h"

#include <cmath>

#include "parabola_shape.h"

bool InsideNormal(const TParabolaArc& arc, long double t, long double& nx, long double& ny) {
  if (arc.straight) return false;
  // B′(t) = b + 2t·a and B″ = 2a, with b = 2(T − S) and a = S − 2T + E; the
  // curve turns the way of b × a, the same all along it.
  const long double bx = 2 * (arc.tx - arc.sx), by = 2 * (arc.ty - arc.sy);
  const long double ax = arc.sx - 2 * arc.tx + arc.ex, ay = arc.sy - 2 * arc.ty + arc.ey;
  const long double turn = bx * ay - by * ax;
  const long double dx = bx + 2 * t * ax, dy = by + 2 * t * ay;
  const long double speed = std::hypot(dx, dy);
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
