/*
 * Turns the entities read from an exchange file into a standalone SVG picture, and holds the
 * command-line tool around it. Rendering takes two passes: one walks the entity lists to find the
 * bounding box, from which the view and the length of a pixel in drawing units follow; the other
 * walks the entity order and appends one element per entity or polyline group. Both passes share
 * the same geometry helpers and skip a record on the same tests, so the view fits what gets drawn.
 * Drawing coordinates stay y up and unscaled in the output, and a nested viewBox plus a flipping
 * group map them to pixels. The text grows in one string, which either collects the whole picture
 * or is handed piece by piece to a file sink.
 */
#include "tools/exchange_svg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "gaibu/platform/platform.h"
#include "tools/output_guard.h"

namespace exsvg {
namespace {

// Records hold angles in degrees; this factor turns them into radians for the cos and sin calls,
// and dividing by it turns atan2 results back.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr std::int32_t kHeaderPx = 28;   // band above the drawing: the title line
constexpr std::int32_t kFooterPx = 36;   // band below it: the scale bar
constexpr std::int32_t kMinWidth = 16;
constexpr std::int32_t kMaxWidth = 100000;
const char kNoColour[] = "#404040";      // for colour codes without a display colour
constexpr double kStrokePx = 1.5;       // lines and outlines
const char kPointColour[] = "#e0007a";   // indicated points, apart from any pen colour

// Dash patterns by line type, in pixels; index 0 for the types without one of their own.
const char* const kDashes[10] = {"6 3",   nullptr,    "6 3",          "2 2",         "10 4",
                                 "12 3 2 3", "18 4 3 4", "12 3 2 3 2 3", "18 4 3 4 3 4", "1 3"};

// The gate that record values pass before they reach the output: to_chars would write "inf" or
// "nan", which are not numbers in SVG and would spoil the whole attribute.
bool Finite(std::initializer_list<double> values) {
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Writes the shortest form that reads back to the same double, so coordinates lose nothing on the
// way into the picture. Large or tiny values may come out with an exponent, which SVG attributes
// accept. 32 characters are enough for that form.
void Num(std::string& out, double v) {
  if (v == 0) v = 0;  // writes negative zero as "0"
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, result.ptr);
}

void Int(std::string& out, long long v) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, result.ptr);
}

// A length for labels: plain decimals, no exponent, in the usual range.
void Length(std::string& out, double v) {
  // The shortest form may pick an exponent for round numbers, for instance 1e+05 for 100000, which
  // reads badly under a scale bar; the fixed format gives 100000. The buffer has room for the 309
  // digits of the largest double, and Num steps in should the conversion report an error.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  if (result.ec == std::errc()) {
    out.append(buffer, result.ptr);
  } else {
    Num(out, v);
  }
}

void Point(std::string& out, double x, double y) {
  Num(out, x);
  out += ' ';
  Num(out, y);
}

// The colour value keeps its first SVG component, red, in the lowest byte, so the bytes are
// written from the low end up. 0x00FF8000 gives bytes 00, 80, ff and becomes "#0080ff". Bits above
// the lowest 24 are ignored.
void AppendColour(std::string& out, std::int32_t rgb) {
  static const char kHex[] = "0123456789abcdef";
  const std::uint32_t v = static_cast<std::uint32_t>(rgb);
  out += '#';
  for (const int shift : {0, 8, 16}) {
    const std::uint32_t byte = (v >> shift) & 0xFFu;
    out += kHex[byte >> 4];
    out += kHex[byte & 0xFu];
  }
}

// The pen colour of a colour code. The table holds codes 1 to 9 and 101 to
// 116; its value 0 for other codes would be black, so those get a grey.
void PenColour(const TGaibuData& g, std::int32_t col, std::string& out) {
  if ((col >= 1 && col <= 9) || (col >= 101 && col <= 116)) {
    AppendColour(out, g.GetColorDisp(col));
  } else {
    out += kNoColour;
  }
}

// Solids under the colour code 10 carry a colour value of their own.
void SolidColour(const TGaibuData& g, const TExEntAttr& att, std::int32_t color, std::string& out) {
  if (att.Col == 10) {
    AppendColour(out, color & 0xFFFFFF);
  } else {
    PenColour(g, att.Col, out);
  }
}

// Axis-aligned box of the drawing, y up.
struct Box {
  // The box starts inside out, with infinite minima and negated maxima, so the first point added
  // sets all four sides without a special case. The later initialisers read x0, so it has to stay
  // the first member declared.
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
  double x1 = -x0, y1 = -x0;
  // Testing x alone is enough because Add changes both axes together or neither.
  bool Empty() const { return !(x0 <= x1); }
  void Add(double x, double y) {
    // A point with one bad coordinate is dropped whole. Taking the good half would break the rule
    // that both axes are filled together, on which Empty relies.
    if (!Finite({x, y})) return;
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
};

// An arc of an ellipse: radius a along the tilt direction, b across it;
// parameter angles from t0 over span degrees, counter-clockwise when positive.
struct EllipseArc {
  // Built by aggregate initialisation from these seven values; the cosine and sine below are then
  // computed once from tilt. A later change to t0 or span is fine, but a change to tilt, a or b
  // has to consider that c and s do not follow tilt.
  double cx, cy, a, b, tilt, t0, span;
  double c = std::cos(tilt * kDegree), s = std::sin(tilt * kDegree);  // of the tilt
  bool Full() const { return std::fabs(span) >= 360.0; }
  void At(double t, double& x, double& y) const {
    // The point is found in the ellipse's own axes first and then turned by the tilt. With a = 2,
    // b = 1, tilt = 90 and t = 0 this gives u = 2 and v = 0, so the point lies at (cx, cy + 2). t
    // is the parameter angle, which differs from the direction seen from the centre when a and b
    // differ.
    const double u = a * std::cos(t * kDegree), v = b * std::sin(t * kDegree);
    x = cx + u * c - v * s;
    y = cy + u * s + v * c;
  }
  bool Valid() const {
    // Finite fields can still overflow once centre and radius are added, so the start point is
    // computed and tested as well.
    if (!Finite({cx, cy, a, b, tilt, t0, span})) return false;
    double x, y;
    At(t0, x, y);
    return Finite({x, y});
  }
  bool Covers(double t) const {
    if (Full()) return true;
    // A negative span is turned round to start from its lower end, and the distance from there is
    // brought into 0 to 360. With t0 = 350 and span = 20, the angle 5 gives fmod(-345, 360) =
    // -345, then 15, which is within 20 and so on the arc. With t0 = 10 and span = -20, counting
    // starts at -10.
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
    // The extremes lie where the derivative of At is zero: tan t = -b s / (a c) for x and b c / (a
    // s) for y. Each equation has a second solution half a turn on, hence the four candidates. An
    // untilted circle gives 0, 180, 90 and 270, and Covers then drops those outside the arc.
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

// The arc's path data, begun with "M" (move) or "L" (connected to what went before).
void ArcPath(std::string& out, const EllipseArc& e, char begin) {
  // The start point is written with the given letter, so a caller can open a new figure with 'M'
  // or join the arc to the current one with 'L'. The caller has to have tested the arc with Valid,
  // since no check is made here.
  double x, y;
  e.At(e.t0, x, y);
  out += begin;
  Point(out, x, y);
  const double rx = std::fabs(e.a), ry = std::fabs(e.b);
  if (!(rx > 0 && ry > 0)) {
    // A flat ellipse: the renderer's arc would become a straight chord.
    const double span = e.Full() ? 360.0 : e.span;
    // One straight piece for every 5 degrees and at least two, so a quarter turn takes 18 pieces
    // and a full one 72. Following the curve matters because a flat arc can run out to the far end
    // and back, which the chord between its two ends would not show.
    const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(span) / 5.0)));
    for (int k = 1; k <= steps; ++k) {
      e.At(e.t0 + span * k / steps, x, y);
      out += 'L';
      Point(out, x, y);
    }
    return;
  }
  // The sweep turns with the ellipse's own orientation: a negative radius
  // product mirrors it.
  const bool ccw = (e.span >= 0) == (e.a * e.b > 0);
  auto arcTo = [&](double t, bool large) {
    double px, py;
    e.At(t, px, py);
    out += 'A';
    Point(out, rx, ry);
    out += ' ';
    Num(out, e.tilt);
    out += large ? " 1 " : " 0 ";
    out += ccw ? "1 " : "0 ";
    Point(out, px, py);
  };
  // An SVG arc whose end equals its start is not drawn at all, so a full ellipse is written as two
  // half turns. From t0 = 30 they end at 210 and 390, the latter being the start point again.
  if (e.Full()) {
    const double half = e.span >= 0 ? 180.0 : -180.0;
    arcTo(e.t0 + half, false);
    arcTo(e.t0 + 2 * half, false);
  } else {
    arcTo(e.t0 + e.span, std::fabs(e.span) > 180.0);
  }
}

// Arc of an "ci" record: from sa to ea counter-clockwise; equal angles make a full ellipse.
EllipseArc ArcOf(const TExEntArc& r) {
  // fmod keeps the sign of the difference, so a start of 350 and an end of 10 gives -340, and
  // adding 360 makes it the 20 degrees meant. Equal angles, or angles a full turn apart, give 0
  // and become 360. The span is therefore above 0 and at most 360 for finite angles.
  double span = std::fmod(r.ea - r.sa, 360.0);
  if (span <= 0) span += 360.0;
  return {r.cx, r.cy, r.cr, r.cr * r.he, r.ka, r.sa, span};
}

// Circular solids: start angle and signed span; a span of 0 or a full turn covers the whole ellipse.
template <typename T>
EllipseArc SolidArcOf(const T& r, double radius) {
  // The sign of a partial span is kept, so -90 runs clockwise, while 0, 400 or -400 all become
  // +360. The radius comes in separately so that the outer and inner edges of a ring share centre,
  // flattening, tilt and angles and differ only in size.
  const double span = (r.da == 0 || std::fabs(r.da) >= 360.0) ? 360.0 : r.da;
  return {r.cx, r.cy, radius, radius * r.he, r.ka, r.sa, span};
}

double TextScale(const TGaibuData& g, const TExEntAttr& att) {
  // The range test also guards the index into the 16 scales. With a group scale of 50, a paper
  // height of 3 becomes 150 drawing units; a scale that is zero, negative or not finite counts as
  // 1, so the text does not vanish or turn over.
  if (g.Zusun || att.LGrp < 0 || att.LGrp >= 16) return 1.0;
  const double s = g.LGrpScale[static_cast<std::size_t>(att.LGrp)];
  return std::isfinite(s) && s > 0 ? s : 1.0;
}

// Placement of a text: reference point, unit direction, height in drawing units.
struct TextPlace {
  double x, y, dx, dy, h, w;  // w: estimated length along the direction
};

// Returns false when the text cannot be placed, in which case p may be only partly filled and must
// not be used. Both the box pass and Painter call it, so they agree on which texts count.
bool PlaceText(const TGaibuData& g, const TExEntText& t, TextPlace& p) {
  if (!Finite({t.x1, t.y1, t.x2, t.y2, t.mh, t.mw})) return false;
  const double scale = TextScale(g, t.att);
  // x2 and y2 are a direction vector, not an end point. (3, 4) has length 5 and gives the unit
  // direction (0.6, 0.8). A zero vector, or one so long that its length overflows, falls back to
  // horizontal, since dividing by such a length would give no usable direction.
  const double len = std::hypot(t.x2, t.y2);
  p.x = t.x1;
  p.y = t.y1;
  p.dx = len > 0 && std::isfinite(len) ? t.x2 / len : 1.0;
  p.dy = len > 0 && std::isfinite(len) ? t.y2 / len : 0.0;
  // Sizes are paper lengths; 3 is the host's usual size when a text carries none.
  p.h = (t.mh > 0 ? t.mh : 3.0) * scale;
  const double cw = (t.mw > 0 ? t.mw : t.mh > 0 ? t.mh : 3.0) * scale;
  double chars = 0;
  for (const char16_t c : t.st) {
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // second half of a pair
    // ASCII and the half-width forms from U+FF61 to U+FF9F count as half a cell, the rest as a
    // whole one: two Latin letters and one kanji make 2 cells. The total serves only to size the
    // bounding box; the renderer sets the glyphs with its own widths.
    chars += (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 0.5 : 1.0;
  }
  p.w = chars * cw;
  return Finite({p.h, p.w});
}

void AddText(Box& box, const TextPlace& p) {
  // (nx, ny) is the text direction turned a quarter turn counter-clockwise and stretched to the
  // height. The four corners are those of a rectangle standing on the reference point: direction
  // (1, 0), height 3 and width 10 from the origin give (0, 0), (10, 0), (0, 3) and (10, 3).
  const double nx = -p.dy * p.h, ny = p.dx * p.h;
  const double ex = p.dx * p.w, ey = p.dy * p.w;
  box.Add(p.x, p.y);
  box.Add(p.x + ex, p.y + ey);
  box.Add(p.x + nx, p.y + ny);
  box.Add(p.x + ex + nx, p.y + ey + ny);
}

// Lines that belong to polylines, grouped: the members of each group in list
// order, and for each line the group it opens (or -1).
struct Polylines {
  std::vector<std::int32_t> members;   // line indices, group after group
  std::vector<std::int32_t> begin;     // group k spans members[begin[k] .. begin[k + 1])
  std::vector<std::int32_t> opens;     // per line: the group whose first member it is, else -1
  std::vector<char> grouped;           // per line: belongs to a group
};

Polylines GroupPolylines(const TGaibuData& g) {
  Polylines p;
  const std::int32_t n = g.EntLineN;
  p.opens.assign(static_cast<std::size_t>(std::max(n, 0)), -1);
  p.grouped.assign(p.opens.size(), 0);
  for (std::int32_t i = 0; i < n; ++i) {
    if (g.EntLine[i].CrvNo > 0) p.members.push_back(i);
  }
  // The reader keeps each group's lines together; the sort only matters for
  // objects built otherwise.
  std::stable_sort(p.members.begin(), p.members.end(), [&g](std::int32_t a, std::int32_t b) {
    return g.EntLine[a].CrvNo < g.EntLine[b].CrvNo;
  });
  for (std::size_t k = 0; k < p.members.size(); ++k) {
    const std::int32_t i = p.members[k];
    p.grouped[static_cast<std::size_t>(i)] = 1;
    if (k == 0 || g.EntLine[p.members[k - 1]].CrvNo != g.EntLine[i].CrvNo) {
      p.begin.push_back(static_cast<std::int32_t>(k));
      p.opens[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(p.begin.size() - 1);
    }
  }
  // The closing entry lets the last group find its end through begin[k + 1] like the others. It is
  // there even without groups, so the number of groups is always the size of begin less one.
  p.begin.push_back(static_cast<std::int32_t>(p.members.size()));
  return p;
}

bool LineFinite(const TExEntLine& l) { return Finite({l.x1, l.y1, l.x2, l.y2}); }

Box DrawingBox(const TGaibuData& g) {
  // The tests that skip a record here have to match those in Painter. A record counted here but
  // not drawn would widen the view for nothing, and one drawn but not counted could fall outside
  // it. Marks, blocks and indicated points enter with their anchor alone, because their size is in
  // pixels and the length of a pixel follows from this box.
  Box box;
  for (std::int32_t i = 0; i < g.EntLineN; ++i) {
    const TExEntLine& l = g.EntLine[i];
    if (!LineFinite(l)) continue;
    box.Add(l.x1, l.y1);
    box.Add(l.x2, l.y2);
  }
  for (std::int32_t i = 0; i < g.EntCircN; ++i) {
    const TExEntCircle& c = g.EntCirc[i];
    if (!Finite({c.cx, c.cy, c.cr})) continue;
    const double r = std::fabs(c.cr);
    box.Add(c.cx - r, c.cy - r);
    box.Add(c.cx + r, c.cy + r);
  }
  for (std::int32_t i = 0; i < g.EntArcN; ++i) {
    const EllipseArc e = ArcOf(g.EntArc[i]);
    if (!e.Valid()) continue;
    // The centre is taken into the view although only the curve is drawn, so a short arc of a
    // large radius makes the picture reach as far as its centre.
    box.Add(e.cx, e.cy);
    e.AddTo(box);
  }
  for (std::int32_t i = 0; i < g.EntTextN; ++i) {
    TextPlace p;
    if (PlaceText(g, g.EntText[i], p)) AddText(box, p);
  }
  for (std::int32_t i = 0; i < g.EntPntN; ++i) box.Add(g.EntPnt[i].px, g.EntPnt[i].py);
  for (std::int32_t i = 0; i < g.EntMarkN; ++i) {
    const TExEntMark& m = g.EntMark[i];
    if (Finite({m.bai, m.ang})) box.Add(m.px, m.py);
  }
  for (std::int32_t i = 0; i < g.EntDimN; ++i) {
    const TExEntDim& d = g.EntDim[i];
    TextPlace p;
    if (!LineFinite(d.lin) || !PlaceText(g, d.txt, p)) continue;
    box.Add(d.lin.x1, d.lin.y1);
    box.Add(d.lin.x2, d.lin.y2);
    AddText(box, p);
  }
  for (std::int32_t i = 0; i < g.EntBlkN; ++i) box.Add(g.EntBlk[i].px, g.EntBlk[i].py);
  for (std::int32_t i = 0; i < g.EntSld2N; ++i) {
    const TExEntSld2& s = g.EntSld2[i];
    if (!Finite({s.x1, s.y1, s.x2, s.y2})) continue;
    box.Add(s.x1, s.y1);
    box.Add(s.x2, s.y2);
  }
  for (std::int32_t i = 0; i < g.EntSld3N; ++i) {
    const TExEntSld3& s = g.EntSld3[i];
    if (!Finite({s.x1, s.y1, s.x2, s.y2, s.x3, s.y3})) continue;
    box.Add(s.x1, s.y1);
    box.Add(s.x2, s.y2);
    box.Add(s.x3, s.y3);
  }
  for (std::int32_t i = 0; i < g.EntSld4N; ++i) {
    const TExEntSld4& s = g.EntSld4[i];
    if (!Finite({s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4})) continue;
    box.Add(s.x1, s.y1);
    box.Add(s.x2, s.y2);
    box.Add(s.x3, s.y3);
    box.Add(s.x4, s.y4);
  }
  auto addSolidC = [&box](const TExList<TExEntSldC>& list, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
      const EllipseArc e = SolidArcOf(list[i], list[i].cr);
      if (!e.Valid()) continue;
      box.Add(e.cx, e.cy);
      e.AddTo(box);
    }
  };
  addSolidC(g.EntSldC, g.EntSldCN);
  addSolidC(g.EntSldE, g.EntSldEN);
  auto addSolidD = [&box](const TExList<TExEntSldD>& list, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) {
      const EllipseArc outer = SolidArcOf(list[i], list[i].cr);
      const EllipseArc inner = SolidArcOf(list[i], list[i].ri);
      if (!outer.Valid() || !inner.Valid()) continue;
      box.Add(outer.cx, outer.cy);
      outer.AddTo(box);
      inner.AddTo(box);
    }
  };
  addSolidD(g.EntSldO, g.EntSldON);
  addSolidD(g.EntSldG, g.EntSldGN);
  // Indicated points are numbered from 1, so element 0 is passed over, as it is wherever this list
  // is read. flg tells whether the host gave the point.
  for (std::size_t k = 1; k < g.IPoints.size(); ++k) {
    if (g.IPoints[k].flg) box.Add(g.IPoints[k].x, g.IPoints[k].y);
  }
  return box;
}

// The writer of the drawing's elements; u is the length of one pixel in drawing units.
class Painter {
 public:
  // Holds references, so the data and the string must outlive it. The string may be emptied
  // between two elements when a piece goes to the file; a method must therefore write its element
  // complete and not remember a position in the string for later.
  Painter(const TGaibuData& g, std::string& out, double u) : g_(g), out_(out), u_(u) {}

  void Line(const TExEntLine& l) {
    if (!LineFinite(l)) return;
    // The pattern of most methods here: Open leaves the tag unfinished, the geometry is written
    // into a quoted value that is left open, and Stroke closes that value before adding the
    // colour. Changing one of the three steps means checking the quotes in all callers.
    Open("path", "line", l.att.Ltp);
    out_ += " d=\"M";
    Point(out_, l.x1, l.y1);
    out_ += 'L';
    Point(out_, l.x2, l.y2);
    Stroke(l.att.Col);
    out_ += "/>\n";
  }

  // One path for the group: consecutive lines that meet continue it, others start anew.
  void Polyline(const Polylines& p, std::int32_t group) {
    // The whole group becomes one element, so it takes line type and colour from its first member,
    // whatever the other members carry.
    const std::int32_t from = p.begin[static_cast<std::size_t>(group)];
    const std::int32_t to = p.begin[static_cast<std::size_t>(group) + 1];
    const TExEntLine& first = g_.EntLine[p.members[static_cast<std::size_t>(from)]];
    Open("path", "polyline", first.att.Ltp);
    out_ += " d=\"";
    bool drawn = false;
    double lx = 0, ly = 0;
    for (std::int32_t k = from; k < to; ++k) {
      const TExEntLine& l = g_.EntLine[p.members[static_cast<std::size_t>(k)]];
      if (!LineFinite(l)) continue;
      // The comparison is exact, so the smallest gap begins a new figure. Lines (0,0)-(1,0),
      // (1,0)-(1,1) and (5,5)-(6,5) give "M0 0L1 0L1 1M5 5L6 5". Leaving out the repeated points
      // also lets a dash pattern run on across the corners.
      if (!drawn || l.x1 != lx || l.y1 != ly) {
        out_ += 'M';
        Point(out_, l.x1, l.y1);
      }
      out_ += 'L';
      Point(out_, l.x2, l.y2);
      lx = l.x2;
      ly = l.y2;
      drawn = true;
    }
    if (!drawn) out_ += "M0 0";  // every member skipped: an empty figure keeps the element valid
    Stroke(first.att.Col);
    out_ += "/>\n";
  }

  void Circle(const TExEntCircle& c) {
    if (!Finite({c.cx, c.cy, c.cr})) return;
    Open("circle", "circle", c.att.Ltp);
    out_ += " cx=\"";
    Num(out_, c.cx);
    out_ += "\" cy=\"";
    Num(out_, c.cy);
    out_ += "\" r=\"";
    // SVG treats a negative radius as an error, so the sign is dropped, as it is when the box is
    // computed.
    Num(out_, std::fabs(c.cr));
    Stroke(c.att.Col);
    out_ += "/>\n";
  }

  void Arc(const TExEntArc& a) {
    const EllipseArc e = ArcOf(a);
    if (!e.Valid()) return;
    Open("path", "arc", a.att.Ltp);
    out_ += " d=\"";
    ArcPath(out_, e, 'M');
    Stroke(a.att.Col);
    out_ += "/>\n";
  }

  void Text(const TExEntText& t, const char* cls) {
    TextPlace p;
    if (!PlaceText(g_, t, p)) return;
    TextElement(t, p, cls);
    out_ += '\n';
  }

  void Pnt(const TExEntPnt& p) {
    if (!Finite({p.px, p.py})) return;
    out_ += "<circle class=\"point\" cx=\"";
    Num(out_, p.px);
    out_ += "\" cy=\"";
    Num(out_, p.py);
    out_ += "\" r=\"";
    // Sizes meant in pixels are multiplied by the length of a pixel: at 0.5 drawing units a pixel,
    // this radius of 2 pixels is written as 1.
    Num(out_, 2 * u_);
    out_ += "\" fill=\"";
    PenColour(g_, p.att.Col, out_);
    out_ += "\"/>\n";
  }

  // A ring with a cross turned by the mark's angle; its size follows the size factor.
  void Mark(const TExEntMark& m) {
    if (!Finite({m.px, m.py, m.bai, m.ang})) return;
    // The size factor is held between 0.5 and 4, so a factor of 0 still shows a mark and a huge
    // one does not cover the drawing. A factor of 10 counts as 4 and gives a ring of radius 12
    // pixels with arms of 20.
    const double s = std::clamp(std::fabs(m.bai), 0.5, 4.0);
    const double r = 3 * u_ * s, arm = 5 * u_ * s;
    const double c = std::cos(m.ang * kDegree), sn = std::sin(m.ang * kDegree);
    out_ += "<path class=\"mark\" d=\"M";
    // The ring is made of two half circles, right to left and back, because a single arc returning
    // to its start would not be drawn. The cross follows in the same path so that one stroke
    // colour serves both.
    Point(out_, m.px + r, m.py);
    out_ += 'A';
    Point(out_, r, r);
    out_ += " 0 1 1 ";
    Point(out_, m.px - r, m.py);
    out_ += 'A';
    Point(out_, r, r);
    out_ += " 0 1 1 ";
    Point(out_, m.px + r, m.py);
    out_ += 'M';
    Point(out_, m.px - arm * c, m.py - arm * sn);
    out_ += 'L';
    Point(out_, m.px + arm * c, m.py + arm * sn);
    out_ += 'M';
    // The second arm is the first turned by a quarter: (c, sn) becomes (sn, -c).
    Point(out_, m.px + arm * sn, m.py - arm * c);
    out_ += 'L';
    Point(out_, m.px - arm * sn, m.py + arm * c);
    Stroke(m.att.Col);
    out_ += "/>\n";
  }

  void Dim(const TExEntDim& d) {
    TextPlace p;
    // Line and text stand or fall together: if either has a bad value the whole dimension is left
    // out, as in the box pass.
    if (!LineFinite(d.lin) || !PlaceText(g_, d.txt, p)) return;
    out_ += "<g class=\"dim\">";
    Open("path", nullptr, d.lin.att.Ltp);
    out_ += " d=\"M";
    Point(out_, d.lin.x1, d.lin.y1);
    out_ += 'L';
    Point(out_, d.lin.x2, d.lin.y2);
    Stroke(d.lin.att.Col);
    out_ += "/>";
    TextElement(d.txt, p, nullptr);
    out_ += "</g>\n";
  }

  // The insertion point as a small square with a cross, and the block's name beside it.
  void Block(const TExEntBlk& b) {
    if (!Finite({b.px, b.py})) return;
    const double h = 4 * u_;
    out_ += "<g class=\"block\"><path d=\"M";
    // Corners are written with H and V, which take a single coordinate, giving a square 8 pixels
    // wide; the two diagonals follow as figures of their own.
    Point(out_, b.px - h, b.py - h);
    out_ += 'H';
    Num(out_, b.px + h);
    out_ += 'V';
    Num(out_, b.py + h);
    out_ += 'H';
    Num(out_, b.px - h);
    out_ += "ZM";
    Point(out_, b.px - h, b.py - h);
    out_ += 'L';
    Point(out_, b.px + h, b.py + h);
    out_ += 'M';
    Point(out_, b.px - h, b.py + h);
    out_ += 'L';
    Point(out_, b.px + h, b.py - h);
    Stroke(b.att.Col);
    out_ += "/>";
    // Passing no fixed colour makes the label take the pen colour of the block. It starts 6 pixels
    // right of and above the insertion point, just clear of the square.
    UprightLabel(b.px + 1.5 * h, b.py + 1.5 * h, 11, b.nam, b.att.Col, nullptr);
    out_ += "</g>\n";
  }

  void Solid2(const TExEntSld2& s) {
    if (!Finite({s.x1, s.y1, s.x2, s.y2})) return;
    // Two corners give no area: a thick line shows where it lies.
    out_ += "<path class=\"solid2\" d=\"M";
    Point(out_, s.x1, s.y1);
    out_ += 'L';
    Point(out_, s.x2, s.y2);
    out_ += "\" stroke=\"";
    SolidColour(g_, s.att, s.Color, out_);
    out_ += "\"/>\n";
  }

  // xy holds alternating x and y values and must have an even count: the loop steps by two and
  // stops only on hitting the end exactly, so an odd count would run past it.
  void Polygon(const char* cls, const TExEntAttr& att, std::int32_t color, std::initializer_list<double> xy) {
    if (!Finite(xy)) return;
    out_ += "<path class=\"";
    out_ += cls;
    out_ += "\" d=\"";
    char op = 'M';
    for (auto it = xy.begin(); it != xy.end(); it += 2) {
      out_ += op;
      Point(out_, it[0], it[1]);
      op = 'L';
    }
    out_ += 'Z';
    Fill(att, color);
  }

  void SolidC(const TExEntSldC& s, const char* cls) {
    const EllipseArc e = SolidArcOf(s, s.cr);
    if (!e.Valid()) return;
    out_ += "<path class=\"";
    out_ += cls;
    out_ += "\" d=\"";
    if (e.Full()) {
      // A full ellipse has no corner, so it skips the centre; going through it would add a
      // needless seam.
      ArcPath(out_, e, 'M');
    } else if (s.fl == 5) {
      ArcPath(out_, e, 'M');  // closed by its chord
    } else {
      // A sector: from the centre out to the start of the arc, along it, and back to the centre
      // through the closing 'Z'.
      out_ += 'M';
      Point(out_, e.cx, e.cy);
      ArcPath(out_, e, 'L');
    }
    out_ += 'Z';
    Fill(s.att, s.Color);
  }

  void SolidD(const TExEntSldD& s, const char* cls) {
    const EllipseArc outer = SolidArcOf(s, s.cr);
    EllipseArc inner = SolidArcOf(s, s.ri);
    if (!outer.Valid() || !inner.Valid()) return;
    out_ += "<path class=\"";
    out_ += cls;
    // With the even-odd rule the area between two closed outlines is filled and the inner one
    // stays open, whichever way round they run. That is what makes the hole in a full ring.
    out_ += "\" fill-rule=\"evenodd\" d=\"";
    ArcPath(out_, outer, 'M');
    if (outer.Full()) {
      out_ += 'Z';
      ArcPath(out_, inner, 'M');
    } else {
      // Back along the inner edge.
      inner.t0 = outer.t0 + outer.span;
      inner.span = -outer.span;
      ArcPath(out_, inner, 'L');
    }
    out_ += 'Z';
    Fill(s.att, s.Color);
  }

  void IndicatedPoint(std::size_t k, const TExIndPoint& p) {
    if (!Finite({p.x, p.y})) return;
    static const char16_t* const kMarkers[] = {u"", u"-", u"ln", u"ci", u"ch"};
    // The label is the point's number followed by a suffix for its status: point 3 with status 2
    // reads "3ln". A status outside 1 to 4 adds nothing, which also keeps the table index in
    // range.
    std::u16string label = platform::FromUtf8(std::to_string(k));
    if (p.sta >= 1 && p.sta <= 4) label += kMarkers[p.sta];
    out_ += "<g class=\"ipoint\"><circle cx=\"";
    Num(out_, p.x);
    out_ += "\" cy=\"";
    Num(out_, p.y);
    out_ += "\" r=\"";
    Num(out_, 5 * u_);
    out_ += "\" stroke=\"";
    out_ += kPointColour;
    out_ += "\"/>";
    UprightLabel(p.x + 6 * u_, p.y + 6 * u_, 14, label, 0, kPointColour);
    out_ += "</g>\n";
  }

 private:
  void Open(const char* element, const char* cls, std::int32_t ltp) {
    out_ += '<';
    out_ += element;
    // Line type 1 is the plain one and gets no dash class, matching the empty entry 1 in the dash
    // table. Types 2 to 9 get "d2" to "d9", and others share "d0": class "line" with type 3 gives
    // "line d3", with type 12 "line d0".
    if (!cls && ltp == 1) return;
    out_ += " class=\"";
    if (cls) out_ += cls;
    if (ltp != 1) {
      if (cls) out_ += ' ';
      out_ += 'd';
      Int(out_, ltp >= 2 && ltp <= 9 ? ltp : 0);
    }
    out_ += '"';
  }

  // Closes the value before it.
  void Stroke(std::int32_t col) {
    out_ += "\" stroke=\"";
    PenColour(g_, col, out_);
    out_ += '"';
  }

  void Fill(const TExEntAttr& att, std::int32_t color) {
    // Outlined in the same colour, so that a sliver is still seen.
    std::string colour;
    SolidColour(g_, att, color, colour);
    out_ += "\" fill=\"";
    out_ += colour;
    out_ += "\" stroke=\"";
    out_ += colour;
    out_ += "\"/>\n";
  }

  // The text along its direction, upright: the matrix maps the text's own
  // axes (x right, y down) onto the drawing's, which the outer group flips.
  void TextElement(const TExEntText& t, const TextPlace& p, const char* cls) {
    out_ += "<text";
    if (cls) {
      out_ += " class=\"";
      out_ += cls;
      out_ += '"';
    }
    // SVG maps a text point (x, y) to (a x + c y + e, b x + d y + f). The text's right, (1, 0),
    // thus lands on (dx, dy), and its up, (0, -1), on (-dy, dx), the same normal that AddText
    // uses. For horizontal text the matrix is 1 0 0 -1, which cancels the flip of the outer group
    // and keeps the letters from standing on their heads.
    out_ += " transform=\"matrix(";
    Point(out_, p.dx, p.dy);
    out_ += ' ';
    Point(out_, p.dy, -p.dx);
    out_ += ' ';
    Point(out_, p.x, p.y);
    out_ += ")\" font-size=\"";
    Num(out_, p.h);
    out_ += "\" fill=\"";
    PenColour(g_, t.att.Col, out_);
    out_ += "\">";
    AppendXmlEscaped(t.st, out_);
    out_ += "</text>";
  }

  void UprightLabel(double x, double y, double px, std::u16string_view text, std::int32_t col,
                    const char* colour) {
    out_ += "<text transform=\"matrix(1 0 0 -1 ";
    Point(out_, x, y);
    out_ += ")\" font-size=\"";
    // px is the letter height in pixels, so labels keep their size in the picture however large
    // the drawing is, unlike texts of the drawing, which scale with it.
    Num(out_, px * u_);
    out_ += "\" fill=\"";
    if (colour) {
      out_ += colour;
    } else {
      PenColour(g_, col, out_);
    }
    out_ += "\">";
    AppendXmlEscaped(text, out_);
    out_ += "</text>";
  }

  const TGaibuData& g_;
  std::string& out_;
  double u_;
};

void AppendPlural(std::string& out, std::int32_t n, const char* one, const char* many, bool& first) {
  // A kind with no entries leaves no trace, and first stays as it was, so the comma is placed only
  // between kinds that are named. If it is still true after the last call, nothing was counted.
  if (n <= 0) return;
  if (!first) out += ", ";
  first = false;
  Int(out, n);
  out += ' ';
  out += n == 1 ? one : many;
}

void AppendTitle(const TGaibuData& g, const SvgOptions& options, std::int32_t width, std::int32_t polylines,
                 std::string& result) {
  // The title is built apart from the result because its length decides the font size, which has
  // to be written before the text.
  std::string line;
  std::string& out = line;
  AppendXmlEscaped(options.name.empty() ? u"(unnamed)" : std::u16string_view(options.name), out);
  if (!g.ZumenFile.empty()) {
    out += " (";
    AppendXmlEscaped(g.ZumenFile, out);
    out += ')';
  }
  out += ": ";
  bool first = true;
  AppendPlural(out, g.EntLineN, "line", "lines", first);
  if (polylines > 0) {
    out += " (";
    Int(out, polylines);
    out += polylines == 1 ? " polyline)" : " polylines)";
  }
  AppendPlural(out, g.EntCircN, "circle", "circles", first);
  AppendPlural(out, g.EntArcN, "arc", "arcs", first);
  AppendPlural(out, g.EntTextN, "text", "texts", first);
  AppendPlural(out, g.EntPntN, "point", "points", first);
  AppendPlural(out, g.EntMarkN, "mark", "marks", first);
  AppendPlural(out, g.EntDimN, "dimension", "dimensions", first);
  AppendPlural(out, g.EntBlkN, "block", "blocks", first);
  AppendPlural(out, g.EntSld2N, "2-point solid", "2-point solids", first);
  AppendPlural(out, g.EntSld3N, "3-point solid", "3-point solids", first);
  AppendPlural(out, g.EntSld4N, "4-point solid", "4-point solids", first);
  AppendPlural(out, g.EntSldCN, "sc solid", "sc solids", first);
  AppendPlural(out, g.EntSldEN, "se solid", "se solids", first);
  AppendPlural(out, g.EntSldON, "so solid", "so solids", first);
  AppendPlural(out, g.EntSldGN, "sg solid", "sg solids", first);
  if (first) out += "no entities";
  std::int32_t points = 0;
  for (std::size_t k = 1; k < g.IPoints.size(); ++k) points += g.IPoints[k].flg ? 1 : 0;
  if (points > 0) {
    out += "; ";
    Int(out, points);
    out += points == 1 ? " indicated point" : " indicated points";
  }
  // Smaller letters for a long line, so that it fits the width where it can.
  std::size_t chars = 0;
  // Counts characters, not bytes: in UTF-8 the bytes after the first of a character have the form
  // 10xxxxxx and are left out. An escape such as "&amp;" counts with its five letters, which errs
  // towards smaller type.
  for (const char c : line) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  // Assumes letters 0.6 of the font size wide and 8 pixels of margin on either side. At a width of
  // 1000, a line of 180 characters gives 984 / 108 = 9.1, while 100 characters would give 16.4 and
  // are held at 13. Below 8 the type is not reduced further, so a very long title can run out of
  // the picture.
  const double size = std::clamp((width - 16) / (0.6 * static_cast<double>(std::max<std::size_t>(chars, 1))), 8.0, 13.0);
  result += "<text class=\"title\" x=\"8\" y=\"19\" font-size=\"";
  Num(result, std::floor(size * 10) / 10);
  result += "\" fill=\"#000\">";
  result += line;
  result += "</text>\n";
}

// The largest of 1, 2 and 5 times a power of ten that is at most the length.
double RoundLength(double length) {
  // For 37 the power is 10; 50 is too long and 20 fits. For 0.7 it is 0.1, and 0.5 fits. The last
  // return is reached if rounding in log10 and pow leaves the power just above the length, or if
  // the length is not a number; the caller tests the result before using it.
  double p = std::pow(10.0, std::floor(std::log10(length)));
  for (const double f : {5.0, 2.0, 1.0}) {
    if (f * p <= length) return f * p;
  }
  return p;
}

void AppendHeader(std::string& out, std::int32_t width, std::int32_t height) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  Int(out, width);
  out += "\" height=\"";
  Int(out, height);
  out += "\" viewBox=\"0 0 ";
  Int(out, width);
  out += ' ';
  Int(out, height);
  out += "\" font-family=\"sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
}

// Stroke widths and dashes in pixels whatever the drawing's size. Renderers
// without vector-effect (older librsvg, ImageMagick) take the drawing-unit
// values of the first rules; those that have it take the pixel rules.
void AppendStyle(std::string& out, double u) {
  // Called twice with the same rules in different units. At 0.5 drawing units a pixel the pattern
  // "6 3" becomes "3 1.5" in the first set and "6px 3px" in the second. Both sets have equal
  // specificity, so the second has to come later to win where it applies.
  auto rules = [&out](double unit, const char* suffix) {
    auto len = [&](double px) {
      Num(out, px * unit);
      out += suffix;
    };
    out += ".dr{stroke-width:";
    len(kStrokePx);
    out += "}.dr .solid2{stroke-width:";
    len(3);
    out += "}.dr .ipoint{stroke-width:";
    len(1.5);
    out += '}';
    for (int k = 0; k < 10; ++k) {
      if (!kDashes[k]) continue;
      out += ".dr .d";
      Int(out, k);
      out += "{stroke-dasharray:";
      const char* p = kDashes[k];
      bool first = true;
      while (*p) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (!first) out += ' ';
        first = false;
        len(v);
        // Steps over the single space after a number, or stays on the terminator so that the loop
        // ends. The patterns must therefore be separated by exactly one space.
        p = *end ? end + 1 : end;
      }
      out += '}';
    }
  };
  // Without this, renderers would fold runs of spaces in a text into one and shift everything
  // after them.
  out += "<style>text{white-space:pre}";
  rules(u, "");
  out += "@supports (vector-effect:non-scaling-stroke){.dr *{vector-effect:non-scaling-stroke}";
  rules(1, "px");
  out += "}</style>\n";
}

}  // namespace

void AppendXmlEscaped(std::u16string_view text, std::string& out) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        // Joins the halves of a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // U+1F600. The index is moved on so that the second half is not met again as a lone one.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
        ++i;
      } else {
        continue;  // lone high surrogate
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      continue;  // lone low surrogate
    }
    // XML 1.0 allows no control character below U+0020 but tab, line feed and carriage return, not
    // even as a character reference, and a single one would make the whole picture unreadable to a
    // parser. They are dropped rather than replaced.
    if ((c < 0x20 && c != 0x9 && c != 0xA && c != 0xD) || c == 0xFFFE || c == 0xFFFF) continue;
    switch (c) {
      case '&': out += "&amp;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      // Quotes are escaped as well, so the result also fits inside an attribute value. The
      // continue goes on with the next character of the outer loop.
      case '"': out += "&quot;"; continue;
      case '\'': out += "&apos;"; continue;
      default: break;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three-byte form, which most Japanese text takes: U+3042 becomes E3 81 82. Surrogates
      // cannot arrive here, as they were joined or dropped above.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

std::string HexColour(std::int32_t rgb) {
  std::string out;
  AppendColour(out, rgb);
  return out;
}

namespace {

// Large pictures go to the file in pieces of about this size, so that the
// buffer stays in memory already touched instead of growing page by page.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// The picture into out; with a sink, out is handed to it whenever it is full
// and at the end. False when the sink failed.
bool Render(const TGaibuData& g, const SvgOptions& options, std::string& out, const platform::ByteSink* sink) {
  // Without a sink this does nothing and reports success, so the text simply collects in out. With
  // one, out is handed on once it has reached the piece size, or at the end whatever its size, and
  // is emptied even when the write failed.
  auto flush = [&out, sink](bool last) {
    if (!sink || (!last && out.size() < kPiece)) return true;
    const bool written = (*sink)(out);
    out.clear();
    return written;
  };
  // The command line checks the width already, but callers of the library functions may pass any
  // number; from here on the width is above zero and can be divided by.
  const std::int32_t width = std::clamp(options.width, kMinWidth, kMaxWidth);
  const Polylines polylines = GroupPolylines(g);
  const std::int32_t polylineCount = static_cast<std::int32_t>(polylines.begin.size()) - 1;
  const Box box = DrawingBox(g);

  if (box.Empty()) {
    const std::int32_t height = kHeaderPx + width / 2;
    AppendHeader(out, width, height);
    AppendTitle(g, options, width, polylineCount, out);
    out += "<text class=\"note\" x=\"";
    Int(out, width / 2);
    out += "\" y=\"";
    Int(out, kHeaderPx + width / 4);
    out += "\" font-size=\"16\" text-anchor=\"middle\" fill=\"#606060\">";
    out += g.EntN > 0 ? "nothing to draw: no entity has finite values"
                      : "no entities and no indicated points in this file";
    out += "</text>\n</svg>\n";
    return flush(true);
  }

  // The view: the drawing's box with a margin, neither too flat nor too tall.
  // Spans are taken in extended precision so that far-apart coordinates do not overflow.
  const long double cx = (static_cast<long double>(box.x0) + box.x1) / 2;
  const long double cy = (static_cast<long double>(box.y0) + box.y1) / 2;
  long double w = static_cast<long double>(box.x1) - box.x0;
  long double h = static_cast<long double>(box.y1) - box.y0;
  long double extent = std::max(w, h);
  // Everything lies on one point. The view is then sized relative to the coordinates, a millionth
  // of the larger one: around (1000, 0) it spans about 0.001. A fixed tiny size could vanish in
  // the rounding of large coordinates. At the origin 1 is used.
  if (extent <= 0) {
    const long double size = std::max({std::fabs(static_cast<long double>(box.x0)),
                                       std::fabs(static_cast<long double>(box.y0))});
    extent = size > 0 ? size * 1e-6L : 1.0L;
  }
  const long double margin = extent * 0.04L;
  // The order matters: the width is first held to at least half the box's height, then the height
  // to 0.15 of the new width. A flat box of 100 by 0 gets a margin of 4 and becomes 108 by 16.2;
  // an upright one of 0 by 100 becomes 50 by 108.
  w = std::max(w + 2 * margin, h * 0.5L);
  h = std::max(h + 2 * margin, w * 0.15L);
  const auto toDouble = [](long double v) {
    // The extended values can exceed the range of double once the margin is added; clamping gives
    // the largest double instead of an infinity in the viewBox.
    const long double limit = std::numeric_limits<double>::max();
    return static_cast<double>(std::clamp(v, -limit, limit));
  };
  const double vx = toDouble(cx - w / 2), vw = toDouble(w);
  // The group inside turns y into -y, so the upper edge of the view is the negated top of the box.
  // With a middle of 50 and a height of 108 the top is 104 and the view starts at -104.
  const double vy = toDouble(-(cy + h / 2)), vh = toDouble(h);  // y flipped
  const double u = toDouble(w / width);
  // Keeps the proportions of the view: 108 by 16.2 at 1000 pixels gives 150. The lower limit
  // avoids a picture of zero height, and the clamp comes before the cast so that the result fits
  // the integer.
  const std::int32_t drawingHeight =
      static_cast<std::int32_t>(std::clamp<long double>(std::lround(width * h / w), 1, 4L * width));
  const std::int32_t height = kHeaderPx + drawingHeight + kFooterPx;

  AppendHeader(out, width, height);
  AppendStyle(out, u);
  AppendTitle(g, options, width, polylineCount, out);

  // A nested svg with its own viewBox keeps drawing units inside it, while the title and scale bar
  // around it are placed in plain pixels.
  out += "<svg id=\"drawing\" x=\"0\" y=\"";
  Int(out, kHeaderPx);
  out += "\" width=\"";
  Int(out, width);
  out += "\" height=\"";
  Int(out, drawingHeight);
  out += "\" viewBox=\"";
  Point(out, vx, vy);
  out += ' ';
  Point(out, vw, vh);
  out += "\">\n<g class=\"dr\" transform=\"scale(1,-1)\" fill=\"none\" stroke-linecap=\"round\" "
         "stroke-linejoin=\"round\">\n";

  Painter paint(g, out, u);
  for (std::int32_t k = 0; k < g.EntN; ++k) {
    // Tested between entities only, so an element is not split over two states of the buffer, and
    // the buffer exceeds the piece size by at most what one entity writes.
    if (!flush(false)) return false;
    // The entity order is a list of kind and index pairs. The index is checked against the count
    // of its kind in each branch, so an entry that points nowhere is passed over instead of
    // reading outside a list.
    const std::int32_t no = g.EntNo[k].no;
    if (no < 0) continue;
    switch (g.EntNo[k].yn) {
      case kKindLine:
        if (no >= g.EntLineN) break;
        // A polyline is drawn whole when its first member comes up, and the other members are
        // skipped. Entities ordered between its members therefore lie on top of all of it.
        if (!polylines.grouped[static_cast<std::size_t>(no)]) {
          paint.Line(g.EntLine[no]);
        } else if (polylines.opens[static_cast<std::size_t>(no)] >= 0) {
          paint.Polyline(polylines, polylines.opens[static_cast<std::size_t>(no)]);
        }
        break;
      case kKindCircle:
        if (no < g.EntCircN) paint.Circle(g.EntCirc[no]);
        break;
      case kKindArc:
        if (no < g.EntArcN) paint.Arc(g.EntArc[no]);
        break;
      case kKindText:
        if (no < g.EntTextN) paint.Text(g.EntText[no], "text");
        break;
      case kKindPoint:
        if (no < g.EntPntN) paint.Pnt(g.EntPnt[no]);
        break;
      case kKindMark:
        if (no < g.EntMarkN) paint.Mark(g.EntMark[no]);
        break;
      case kKindDim:
        if (no < g.EntDimN) paint.Dim(g.EntDim[no]);
        break;
      case kKindBlock:
        if (no < g.EntBlkN) paint.Block(g.EntBlk[no]);
        break;
      case kKindSolid2:
        if (no < g.EntSld2N) paint.Solid2(g.EntSld2[no]);
        break;
      case kKindSolid3:
        if (no < g.EntSld3N) {
          const TExEntSld3& s = g.EntSld3[no];
          paint.Polygon("solid3", s.att, s.Color, {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3});
        }
        break;
      case kKindSolid4:
        if (no < g.EntSld4N) {
          const TExEntSld4& s = g.EntSld4[no];
          paint.Polygon("solid4", s.att, s.Color, {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4});
        }
        break;
      case kKindSolidC:
        if (no < g.EntSldCN) paint.SolidC(g.EntSldC[no], "solid-sc");
        break;
      case kKindSolidE:
        if (no < g.EntSldEN) paint.SolidC(g.EntSldE[no], "solid-se");
        break;
      case kKindSolidO:
        if (no < g.EntSldON) paint.SolidD(g.EntSldO[no], "solid-so");
        break;
      case kKindSolidG:
        if (no < g.EntSldGN) paint.SolidD(g.EntSldG[no], "solid-sg");
        break;
      default:
        break;
    }
  }
  // The indicated points on top of everything.
  for (std::size_t k = 1; k < g.IPoints.size(); ++k) {
    if (g.IPoints[k].flg) paint.IndicatedPoint(k, g.IPoints[k]);
  }
  out += "</g>\n</svg>\n";

  // Scale bar: a round length of at most a fifth of the width.
  const double length = RoundLength(vw / 5);
  if (std::isfinite(length) && length > 0) {
    const double px = length / u;
    const std::int32_t y = kHeaderPx + drawingHeight + 20;
    out += "<g class=\"scalebar\" stroke=\"#000\" fill=\"none\"><path d=\"M12 ";
    Int(out, y - 5);
    // Draws a bracket: down 5 pixels, along the length, up 5. The label follows 6 pixels behind
    // its right end, at 12 + px.
    out += "v5h";
    Num(out, px);
    out += "v-5\"/><text x=\"";
    Num(out, 18 + px);
    out += "\" y=\"";
    Int(out, y);
    out += "\" font-size=\"12\" stroke=\"none\" fill=\"#000\">";
    Length(out, length);
    out += "</text></g>\n";
  }
  out += "</svg>\n";
  return flush(true);
}

}  // namespace

void AppendSvg(const TGaibuData& g, const SvgOptions& options, std::string& out) {
  // Without a sink nothing is cleared, so the picture is added behind whatever out already holds,
  // and Render has no write that could fail.
  Render(g, options, out, nullptr);
}

std::string RenderSvg(const TGaibuData& g, const SvgOptions& options) {
  std::string out;
  // Enough for about 150 bytes an entity, so that the buffer is seldom moved.
  out.reserve(8192 + static_cast<std::size_t>(std::max(g.EntN, 0)) * 150);
  AppendSvg(g, options, out);
  return out;
}

bool WriteSvgFile(const TGaibuData& g, const SvgOptions& options, const std::u16string& path) {
  return platform::SaveFile(path, platform::SaveMode::kReplace, [&](const platform::ByteSink& sink) {
    std::string buffer;
    // Room for one piece and some more, since the size is tested only between entities and the
    // last one may carry the text beyond the piece size.
    buffer.reserve(kPiece + 65536);
    return Render(g, options, buffer, &sink);
  });
}

bool WriteFileBytes(const std::u16string& path, std::string_view bytes) {
  return platform::SaveBytes(path, bytes, platform::SaveMode::kReplace);
}

std::u16string DefaultOutputPath(const std::u16string& input) {
  // Compares the last four characters without regard to ASCII case. "plan.txt" gives "plan.svg",
  // but "plan.SVG" gives "plan.SVG.svg": replacing the extension there could name the input
  // itself.
  std::u16string tail = input.size() >= 4 ? input.substr(input.size() - 4) : std::u16string();
  for (char16_t& c : tail) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  if (tail == u".svg") return input + u".svg";
  return platform::ChangeFileExt(input, u".svg");
}

namespace {

// The start of the message about a file that could not be read.
const char* ReadFailureText(const TGaibuData& g) {
  return g.LastReadFailure() == TGaibuData::TReadFailure::kOutOfMemory ? "not enough memory to read" : "cannot read";
}

const char kUsage[] =
    "usage: exchange_svg [--width PX] [--points FILE] INPUT [OUTPUT]\n"
    "\n"
    "Reads the exchange file INPUT and writes an SVG picture of it: every entity\n"
    "in its pen colour and line type, the indicated points as numbered markers,\n"
    "a scale bar, and a title line with the file's name and the entities per kind.\n"
    "\n"
    "  OUTPUT      the picture; by default INPUT with its extension replaced by\n"
    "              .svg (appended when it has none or already is .svg)\n"
    "  --width PX  width of the picture in pixels, 16 to 100000 (default 1000);\n"
    "              the height follows the drawing\n"
    "  --points FILE\n"
    "              mark the indicated points of the exchange file FILE in place\n"
    "              of INPUT's own, e.g. the host's file beside the tool's reply\n"
    "  --help      this text\n"
    "  --version   the version\n"
    "\n"
    "Exit code 0 when written (a file without entities gives an empty picture\n"
    "with a note), 1 when INPUT cannot be read or OUTPUT cannot be written,\n"
    "2 for bad arguments.\n";

int Usage(const std::string& problem, std::string& out, std::string& err) {
  // An empty problem stands for a request for help, which goes to out with code 0; otherwise the
  // message and the same text go to err with code 2.
  if (problem.empty()) {
    out += kUsage;
    return 0;
  }
  err += "exchange_svg: " + problem + "\n\n" + kUsage;
  return 2;
}

bool ParseWidth(std::u16string_view text, std::int32_t& width) {
  // Six digits at most, so the sum stays within 999999 and cannot overflow. Signs, spaces and
  // decimals are refused, leading zeros are accepted, and width keeps its old value on failure.
  if (text.empty() || text.size() > 6) return false;
  std::int32_t v = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  if (v < kMinWidth || v > kMaxWidth) return false;
  width = v;
  return true;
}

std::u16string FileName(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int RunSvgTool(const std::vector<std::u16string>& args, std::string& out, std::string& err) {
  SvgOptions options;
  std::vector<std::u16string> paths;
  std::u16string pointsFile;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::u16string& a = args[i];
    if (a == u"--help" || a == u"-h") return Usage("", out, err);
    // Both spellings are taken: the value as the next argument or after '='. rfind with position 0
    // is a test for the prefix, and the 9 below is the length of "--points=". The next argument is
    // taken as it is, even if it starts with '-'.
    if (a == u"--points" || a.rfind(u"--points=", 0) == 0) {
      if (a == u"--points") {
        if (i + 1 >= args.size()) return Usage("--points needs a file", out, err);
        pointsFile = args[++i];
      } else {
        pointsFile = a.substr(9);
      }
      if (pointsFile.empty()) return Usage("--points needs a file", out, err);
    } else if (a == u"--width" || a.rfind(u"--width=", 0) == 0) {
      std::u16string value;
      if (a == u"--width") {
        if (i + 1 >= args.size()) return Usage("--width needs a number", out, err);
        value = args[++i];
      } else {
        value = a.substr(8);
      }
      if (!ParseWidth(value, options.width)) {
        return Usage("--width must be a whole number from 16 to 100000", out, err);
      }
    } else if (a.size() > 1 && a[0] == u'-') {
      return Usage("unknown option " + platform::DisplayPath(a), out, err);
    } else {
      paths.push_back(a);
    }
  }
  if (paths.empty() || paths.size() > 2) return Usage("expected INPUT and at most one OUTPUT", out, err);
  if (paths[0].empty()) return Usage("INPUT is empty", out, err);
  const std::u16string& input = paths[0];
  const std::u16string output = paths.size() == 2 ? paths[1] : DefaultOutputPath(input);
  if (output.empty()) return Usage("OUTPUT is empty", out, err);
  // The result is the position in the list of the input that the output would overwrite. This is
  // settled before anything is opened, so a refused run leaves the files untouched.
  switch (exchange_tools::InputAtOutput(output, {input, pointsFile})) {
    case 0: return Usage("OUTPUT would overwrite INPUT", out, err);
    case 1: return Usage("OUTPUT would overwrite the --points FILE", out, err);
    default: break;
  }

  if (!platform::FileExists(input)) {
    err += "exchange_svg: cannot read " + platform::DisplayPath(input) + ": no such file\n";
    return 1;
  }
  TGaibuData g;
  if (!g.OpenTempFile(input)) {
    err += std::string("exchange_svg: ") + ReadFailureText(g) + " " + platform::DisplayPath(input) + "\n";
    return 1;
  }
  if (!pointsFile.empty()) {
    // The host's file beside the tool's reply: the reply has no indicated points of its own.
    TGaibuData host;
    if (!platform::FileExists(pointsFile) || !host.OpenTempFile(pointsFile)) {
      err += std::string("exchange_svg: ") + ReadFailureText(host) + " " + platform::DisplayPath(pointsFile) + "\n";
      return 1;
    }
    // Both are taken over together so that the points and IPointN keep agreeing. The entities
    // remain those of INPUT.
    g.IPoints = host.IPoints;
    g.IPointN = host.IPointN;
  }
  // The title shows the bare file name, without the folders it lies in.
  options.name = FileName(input);
  if (!WriteSvgFile(g, options, output)) {
    err += "exchange_svg: cannot write " + platform::DisplayPath(output) + "\n";
    return 1;
  }
  out += platform::DisplayPath(output) + ": ";
  out += std::to_string(g.EntN) + (g.EntN == 1 ? " entity\n" : " entities\n");
  return 0;
}

}  // namespace exsvg
