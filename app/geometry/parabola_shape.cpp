#include "parabola_shape.h"

#include <algorithm>
#include <cmath>

namespace {

using Real = long double;

// asinh(z) = ln(z + √(z² + 1)), odd; near 0 by its series, where the
// logarithm of a number close to 1 would lose the digits that matter.
Real Asinh(Real z) {
  const Real a = std::fabs(z);
  Real r;
  if (a < 1e-4L) {
    const Real a2 = a * a;
    r = a * (1 - a2 / 6 * (1 - a2 * 9 / 20));
  } else if (a > 1e300L) {
    r = LnExtended(a) + LnExtended(2);  // √(z² + 1) ≈ z, without overflow
  } else {
    r = LnExtended(a + std::sqrt(a * a + 1));
  }
  return z < 0 ? -r : r;
}

}  // namespace

long double TParabolaShape::Abscissa(const TParabolaArc& arc, long double t) const {
  // B(t) − B(t*) = (t − t*)·(2(T − S) + (t + t*)·w), and w lies along the
  // axis: only 2(t − t*)·(T − S) reaches across it. Worked out from the
  // differences, not from the points, whose size far from the origin would
  // swallow the digits of a small arc.
  const Real mx = arc.tx - arc.sx, my = arc.ty - arc.sy;
  return 2 * (t - vertexT) * (mx * axisY - my * axisX);
}

long double TParabolaShape::CurvatureRadius(long double x) const {
  const Real s = 1 + x * x / (4 * f * f);
  return 2 * f * s * std::sqrt(s);
}

long double TParabolaShape::LengthFromVertex(long double x) const {
  const Real z = x / (2 * f);
  return x / 2 * std::sqrt(1 + z * z) + f * Asinh(z);
}

bool ShapeOf(const TParabolaArc& arc, TParabolaShape& shape) {
  if (arc.straight) return false;
  const Real mx = arc.tx - arc.sx, my = arc.ty - arc.sy;  // T − S
  const Real nx = arc.ex - arc.tx, ny = arc.ey - arc.ty;  // E − T
  const Real wx = nx - mx, wy = ny - my;                  // S − 2T + E
  const Real w2 = wx * wx + wy * wy;
  const Real cross = mx * ny - my * nx;
  if (!(w2 > 0) || cross == 0 || !std::isfinite(w2) || !std::isfinite(cross)) return false;
  const Real w = std::sqrt(w2);
  TParabolaShape s;
  s.f = cross * cross / (w2 * w);
  if (!(s.f > 0) || !std::isfinite(s.f)) return false;
  s.vertexT = -(mx * wx + my * wy) / w2;
  ArcPoint(arc, s.vertexT, s.vertexX, s.vertexY);
  s.axisX = wx / w;
  s.axisY = wy / w;
  s.focusX = s.vertexX + s.f * s.axisX;
  s.focusY = s.vertexY + s.f * s.axisY;
  s.directrixX = s.vertexX - s.f * s.axisX;
  s.directrixY = s.vertexY - s.f * s.axisY;
  if (!std::isfinite(s.focusX) || !std::isfinite(s.focusY) || !std::isfinite(s.directrixX) ||
      !std::isfinite(s.directrixY)) {
    return false;
  }
  shape = s;
  return true;
}

long double ArcLength(const TParabolaArc& arc) {
  TParabolaShape shape;
  if (!ShapeOf(arc, shape))
    return std::sqrt((arc.ex - arc.sx) * (arc.ex - arc.sx) + (arc.ey - arc.sy) * (arc.ey - arc.sy));
  // The abscissa grows steadily along the arc, so the length is the
  // difference of the lengths from the vertex at its ends.
  return std::fabs(shape.LengthFromVertex(shape.Abscissa(arc, 1)) - shape.LengthFromVertex(shape.Abscissa(arc, 0)));
}

long double SmallestCurvatureRadius(const TParabolaArc& arc) {
  TParabolaShape shape;
  if (!ShapeOf(arc, shape)) return HUGE_VALL;
  if (shape.vertexT >= 0 && shape.vertexT <= 1) return 2 * shape.f;
  // At an end, |B′|³ / |B′ × B″| with B′(0) = 2(T − S), B′(1) = 2(E − T) and
  // B″ = 2(S − 2T + E): 2|T − S|³ / |(T − S) × (E − T)|, or the same with
  // E − T; the smaller is the end nearer the vertex.
  const Real mx = arc.tx - arc.sx, my = arc.ty - arc.sy;
  const Real nx = arc.ex - arc.tx, ny = arc.ey - arc.ty;
  const Real cross = std::fabs(mx * ny - my * nx);
  const Real nearer = std::min(std::sqrt(mx * mx + my * my), std::sqrt(nx * nx + ny * ny));
  return 2 * nearer * nearer * nearer / cross;
}
