/*
 * Turns arc and text records into plain shapes: PlaceText settles a text's origin, direction and
 * scaled size, and AddText widens a box by the four corners of that placement.
 */
#include "svg_geometry.h"

namespace tools {

namespace {

double TextScale(const TGaibuData& g, const TExEntAttr& att) {
  if (g.Zusun || att.LGrp < 0 || att.LGrp >= 16) return 1.0;
  const double s = g.LGrpScale[static_cast<std::size_t>(att.LGrp)];
  return std::isfinite(s) && s > 0 ? s : 1.0;
}

}  // namespace

EllipseArc ArcOf(const TExEntArc& r) {
  // The span ends up above 0 and at most 360: from 350 to 10 degrees gives -340, then 20, and
  // equal angles give a full turn.
  double span = std::fmod(r.ea - r.sa, 360.0);
  if (span <= 0) span += 360.0;
  return {r.cx, r.cy, r.cr, r.cr * r.he, r.ka, r.sa, span};
}

bool PlaceText(const TGaibuData& g, const TExEntText& t, TextPlace& p) {
  if (!Finite({t.x1, t.y1, t.x2, t.y2, t.mh, t.mw})) return false;
  const double scale = TextScale(g, t.att);
  const double len = std::hypot(t.x2, t.y2);
  p.x = t.x1;
  p.y = t.y1;
  // (x2, y2) is a direction, so 3, 4 becomes 0.6, 0.8; a zero or overflowing length falls back to
  // horizontal.
  p.dx = len > 0 && std::isfinite(len) ? t.x2 / len : 1.0;
  p.dy = len > 0 && std::isfinite(len) ? t.y2 / len : 0.0;
  // Sizes are paper lengths; 3 is the host's usual size when a text carries none.
  p.h = (t.mh > 0 ? t.mh : 3.0) * scale;
  const double cw = (t.mw > 0 ? t.mw : t.mh > 0 ? t.mh : 3.0) * scale;
  double chars = 0;
  for (const char16_t c : t.st) {
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // second half of a pair
    chars += (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 0.5 : 1.0;
  }
  p.w = chars * cw;
  return Finite({p.h, p.w});
}

void AddText(Box& box, const TextPlace& p) {
  // The height runs along the direction turned a quarter to the left, so slanted text is covered
  // too.
  const double nx = -p.dy * p.h, ny = p.dx * p.h;
  const double ex = p.dx * p.w, ey = p.dy * p.w;
  box.Add(p.x, p.y);
  box.Add(p.x + ex, p.y + ey);
  box.Add(p.x + nx, p.y + ny);
  box.Add(p.x + ex + nx, p.y + ey + ny);
}

}  // namespace tools
