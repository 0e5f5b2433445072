#include "parabola_curve.h"

#include <cmath>

#include "parabola_offset.h"

namespace {

using Real = long double;

TPointD Rounded(Real x, Real y) { return {static_cast<double>(x), static_cast<double>(y)}; }

}  // namespace

TParabolaCurve::TParabolaCurve(const TParabolaArc& arc, const TPointD& start, const TPointD& end)
    : arc_(arc), start_(start), end_(end) {}

TParabolaCurve::TParabolaCurve(const TParabolaFrame& frame)
    : byFrame_(true), start_(frame.start), end_(frame.end), frame_(frame) {}

TParabolaArc TParabolaCurve::Arc() const {
  if (!byFrame_) return arc_;
  // The frame's tangents at u0 and u1 meet at ((u0 + u1) / 2, k·u0·u1).
  const Real u0 = frame_.startInFrame.x, u1 = frame_.endU;
  const TPointD control =
      frame_.ToDrawing(static_cast<double>((u0 + u1) / 2), static_cast<double>(static_cast<Real>(frame_.k) * u0 * u1));
  TParabolaArc arc;
  arc.sx = start_.x;
  arc.sy = start_.y;
  arc.tx = control.x;
  arc.ty = control.y;
  arc.ex = end_.x;
  arc.ey = end_.y;
  return arc;
}

long double TParabolaCurve::StartParameter() const { return byFrame_ ? frame_.startInFrame.x : 0; }

TPointD TParabolaCurve::StartCorner() const {
  return byFrame_ ? frame_.ToDrawing(frame_.startInFrame.x, frame_.startInFrame.y) : start_;
}

TPointD TParabolaCurve::Corner(long double parameter) const {
  if (byFrame_) {
    const double u = static_cast<double>(parameter);
    return frame_.ToDrawing(u, static_cast<double>((static_cast<Real>(frame_.k) * u) * u));
  }
  if (parameter == 0) return start_;
  if (parameter == 1) return end_;
  Real x, y;
  ArcPoint(arc_, parameter, x, y);
  return Rounded(x, y);
}

long double TParabolaCurve::StepEnd(std::int32_t step, std::int32_t steps, long double from) const {
  if (!byFrame_) return static_cast<Real>(step) / steps;
  const double width = static_cast<double>((static_cast<Real>(frame_.endU) - frame_.startInFrame.x) / steps);
  return static_cast<double>(static_cast<Real>(static_cast<double>(from)) + width);
}

bool TParabolaCurve::VertexParameter(long double& parameter) const {
  if (byFrame_) {
    parameter = 0;
    return true;
  }
  return ArcVertexParameter(arc_, parameter);
}

long double TParabolaCurve::ArcParameter(long double parameter) const {
  if (!byFrame_) return parameter;
  // B(t) of the frame's arc moves across the axis linearly in t.
  const Real u0 = frame_.startInFrame.x, u1 = frame_.endU;
  return (parameter - u0) / (u1 - u0);
}

bool TParabolaCurve::InsideNormal(long double parameter, long double& nx, long double& ny) const {
  if (!byFrame_) return ::InsideNormal(arc_, parameter, nx, ny);
  // y = k·u² bends towards +v where k > 0: the normal (−2ku, 1) turned
  // back into the drawing, whatever the abscissas of the ends.
  const Real k = frame_.k;
  const Real u = parameter;
  const Real length = std::sqrt(1 + 4 * k * k * u * u);
  if (k == 0 || !std::isfinite(length)) return false;
  const Real side = k > 0 ? 1 : -1;
  const TPointD normal =
      frame_.back.Apply(static_cast<double>(-2 * k * u / length * side), static_cast<double>(side / length));
  nx = normal.x;
  ny = normal.y;
  return std::isfinite(nx) && std::isfinite(ny);
}

long double TParabolaCurve::ChordDeviation(long double p1, long double p2) const {
  if (!byFrame_) return ::ChordDeviation(arc_, p1, p2);
  // The arc of y = k·u² stands farthest from its chord where its tangent is
  // parallel to it, at u = (u1 + u2) / 2: there the vertical gap is
  // |k|(u2 − u1)²/4, and the chord's slope k(u1 + u2) turns it into the distance.
  const Real k = frame_.k;
  const Real width = p2 - p1;
  const Real slope = k * (p1 + p2);
  return std::fabs(k) * width * width / 4 / std::sqrt(1 + slope * slope);
}
