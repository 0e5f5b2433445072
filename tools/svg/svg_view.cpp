/*
 * Finds the extent of the drawing and fits a view around it. DrawingBox walks the same entity
 * order as the painter and applies the same tests for finite values, so an entity that is not
 * drawn does not widen the picture. FitView then turns the box into a viewBox and the length of a
 * pixel; it needs a box that is not empty, because an empty one has infinite bounds.
 */
#include "svg_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace tools {

Box DrawingBox(const TGaibuData& g) {
  Box box;
  const auto add = [&g, &box](std::int32_t, const auto& e) {
    using T = std::decay_t<decltype(e)>;
    if constexpr (std::is_same_v<T, TExEntLine>) {
      if (!LineFinite(e)) return;
      box.Add(e.x1, e.y1);
      box.Add(e.x2, e.y2);
    } else if constexpr (std::is_same_v<T, TExEntCircle>) {
      if (!Finite({e.cx, e.cy, e.cr})) return;
      const double r = std::fabs(e.cr);
      box.Add(e.cx - r, e.cy - r);
      box.Add(e.cx + r, e.cy + r);
    } else if constexpr (std::is_same_v<T, TExEntArc> || std::is_same_v<T, TExEntSldC>) {
      // The lambda is called at once, so that arc can be const while the record type selects the
      // conversion.
      const EllipseArc arc = [&e] {
        if constexpr (std::is_same_v<T, TExEntArc>) {
          return ArcOf(e);
        } else {
          return SolidArcOf(e, e.cr);
        }
      }();
      if (!arc.Valid()) return;
      // A sector reaches its centre, which its arc may miss: radius 10 from 30 to 60 degrees
      // covers x from 5 to 8.66 only. Plain arcs include their centre too.
      box.Add(arc.cx, arc.cy);
      arc.AddTo(box);
    } else if constexpr (std::is_same_v<T, TExEntText>) {
      TextPlace p;
      if (PlaceText(g, e, p)) AddText(box, p);
    } else if constexpr (std::is_same_v<T, TExEntPnt> || std::is_same_v<T, TExEntBlk>) {
      // Only the point counts: the marker's size is in pixels, and the length of a pixel is
      // derived from this box. Add itself drops values that are not finite.
      box.Add(e.px, e.py);
    } else if constexpr (std::is_same_v<T, TExEntMark>) {
      if (Finite({e.bai, e.ang})) box.Add(e.px, e.py);
    } else if constexpr (std::is_same_v<T, TExEntDim>) {
      TextPlace p;
      if (!LineFinite(e.lin) || !PlaceText(g, e.txt, p)) return;
      box.Add(e.lin.x1, e.lin.y1);
      box.Add(e.lin.x2, e.lin.y2);
      AddText(box, p);
    } else if constexpr (std::is_same_v<T, TExEntSld2>) {
      if (!Finite({e.x1, e.y1, e.x2, e.y2})) return;
      box.Add(e.x1, e.y1);
      box.Add(e.x2, e.y2);
    } else if constexpr (std::is_same_v<T, TExEntSld3>) {
      if (!Finite({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3})) return;
      box.Add(e.x1, e.y1);
      box.Add(e.x2, e.y2);
      box.Add(e.x3, e.y3);
    } else if constexpr (std::is_same_v<T, TExEntSld4>) {
      if (!Finite({e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4})) return;
      box.Add(e.x1, e.y1);
      box.Add(e.x2, e.y2);
      box.Add(e.x3, e.y3);
      box.Add(e.x4, e.y4);
    } else if constexpr (std::is_same_v<T, TExEntSldD>) {
      const EllipseArc outer = SolidArcOf(e, e.cr);
      const EllipseArc inner = SolidArcOf(e, e.ri);
      if (!outer.Valid() || !inner.Valid()) return;
      box.Add(outer.cx, outer.cy);
      outer.AddTo(box);
      // The inner edge is added too, as nothing here requires ri to be smaller than cr.
      inner.AddTo(box);
    }
  };
  for (std::int32_t k = 0; k < g.EntN; ++k) g.VisitEntity(k, add);
  for (std::size_t k = 1; k < g.IPoints.size(); ++k) {
    if (g.IPoints[k].flg) box.Add(g.IPoints[k].x, g.IPoints[k].y);
  }
  return box;
}

View FitView(const Box& box, std::int32_t width) {
  // Spans are taken in extended precision so that far-apart coordinates do not overflow.
  const long double cx = (static_cast<long double>(box.x0) + box.x1) / 2;
  const long double cy = (static_cast<long double>(box.y0) + box.y1) / 2;
  long double w = static_cast<long double>(box.x1) - box.x0;
  long double h = static_cast<long double>(box.y1) - box.y0;
  long double extent = std::max(w, h);
  // A single point has no extent, so one is made from its coordinates: (2000, 500) gives 0.002,
  // the origin gives 1.
  if (extent <= 0) {
    const long double size =
        std::max({std::fabs(static_cast<long double>(box.x0)), std::fabs(static_cast<long double>(box.y0))});
    extent = size > 0 ? size * 1e-6L : 1.0L;
  }
  const long double margin = extent * 0.04L;
  // A 0 by 100 box has margin 4, so w = max(8, 50) = 50 and h = max(108, 7.5) = 108. The second
  // line relies on the widened w.
  w = std::max(w + 2 * margin, h * 0.5L);
  h = std::max(h + 2 * margin, w * 0.15L);
  // Limits values to the range of double, so that a span such as 3.4e308 does not become infinite.
  const auto toDouble = [](long double v) {
    const long double limit = std::numeric_limits<double>::max();
    return static_cast<double>(std::clamp(v, -limit, limit));
  };
  View view;
  view.x = toDouble(cx - w / 2);
  view.w = toDouble(w);
  // The top edge is the negated upper bound: y from 0 to 100 with h = 108 starts at -104.
  view.y = toDouble(-(cy + h / 2));  // y flipped
  view.h = toDouble(h);
  view.u = toDouble(w / width);
  // Height follows the same scale as width: 1000 pixels for 50 by 108 units give 2160. width must
  // be positive.
  view.height = static_cast<std::int32_t>(std::clamp<long double>(std::lround(width * h / w), 1, 4L * width));
  return view;
}

}  // namespace tools
