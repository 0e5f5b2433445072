// The geometry of the picture in drawing units, y up: finite values, boxes,
// arcs of ellipses and where a text lies.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "gaibu/exchange/gaibu_data.h"

namespace tools {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

/// True when every value is finite; entities with a value that is not are left out.
inline bool Finite(std::initializer_list<double> values) {
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

inline bool LineFinite(const TExEntLine& l) { return Finite({l.x1, l.y1, l.x2, l.y2}); }

/// Axis-aligned box of the drawing, y up.
struct Box {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
  double x1 = -x0, y1 = -x0;
  bool Empty() const { return !(x0 <= x1); }
  void Add(double x, double y) {
    if (!Finite({x, y})) return;
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
};

/// An arc of an ellipse: radius a along the tilt direction, b across it;
/// parameter angles from t0 over span degrees, counter-clockwise when positive.
struct EllipseArc {
  double cx, cy, a, b, tilt, t0, span;
  double c = std::cos(tilt * kDegree), s = std::sin(tilt * kDegree);  // of the tilt
  bool Full() const { return std::fabs(span) >= 360.0; }
  void At(double t, double& x, double& y) const {
    const double u = a * std::cos(t * kDegree), v = b * std::sin(t * kDegree);
    x = cx + u * c - v * s;
    y = cy + u * s + v * c;
  }
  bool Valid() const {
    if (!Finite({cx, cy, a, b, tilt, t0, span})) return false;
    double x, y;
    At(t0, x, y);
    return Finite({x, y});
  }
  bool Covers(double t) const {
    if (Full()) return true;
    const double from = span >= 0 ? t0 : t0 + span;
    double d = std::fmod(t - from, 360.0);
    if (d < 0) d += 360.0;
    return d <= std::fabs(span);
  }
  // Both ends and the extremes in x and y that lie on the arc.
  void AddTo(Box& box) const {
    double x, y;
    At(t0, x, y);
    box.Add(x, y);
    At(t0 + span, x, y);
    box.Add(x, y);
    const double ex = std::atan2(-b * s, a * c) / kDegree;
    const double ey = std::atan2(b * c, a * s) / kDegree;
    for (const double t : {ex, ex + 180.0, ey, ey + 180.0}) {
      if (Covers(t)) {
        At(t, x, y);
        box.Add(x, y);
      }
    }
  }
};

/// Arc of an "ci" record: from sa to ea counter-clockwise; equal angles make a full ellipse.
EllipseArc ArcOf(const TExEntArc& r);

/// Circular solids: start angle and signed span; a span of 0 or a full turn covers the whole ellipse.
template <typename T>
EllipseArc SolidArcOf(const T& r, double radius) {
  const double span = (r.da == 0 || std::fabs(r.da) >= 360.0) ? 360.0 : r.da;
  return {r.cx, r.cy, radius, radius * r.he, r.ka, r.sa, span};
}

/// Placement of a text: reference point, unit direction, height in drawing units.
struct TextPlace {
  double x, y, dx, dy, h, w;  // w: estimated length along the direction
};

/// Where the text lies, its size scaled by its layer group's scale; false
/// when a value is not finite.
bool PlaceText(const TGaibuData& g, const TExEntText& t, TextPlace& p);

/// Adds the four corners of the placed text to the box.
void AddText(Box& box, const TextPlace& p);

}  // namespace tools
