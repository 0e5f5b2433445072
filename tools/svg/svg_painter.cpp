/*
 * Turns the entities of an exchange file into SVG elements, appended to one string in the entity
 * order. PaintDrawing walks the order, and the compile-time type of each visited record picks the
 * method of Painter that draws it. Apart from polylines, a record's numbers are tested before
 * anything is appended, so a skipped entity leaves no half-written element. The private helpers
 * share open quotes: one leaves an attribute value unfinished and Stroke or Fill closes it, so
 * their order matters. Coordinates stay y up, and sizes meant in pixels are multiplied by the
 * length of a pixel.
 */
#include "svg_painter.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "gaibu/platform/system.h"
#include "svg_format.h"
#include "svg_geometry.h"
#include "svg_style.h"
#include "xml_escape.h"

namespace tools {

namespace {

// The arc's path data, begun with "M" (move) or "L" (connected to what went before).
void ArcPath(std::string& out, const EllipseArc& e, char begin) {
  double x, y;
  e.At(e.t0, x, y);
  out += begin;
  Point(out, x, y);
  const double rx = std::fabs(e.a), ry = std::fabs(e.b);
  // With a radius of 0 the points run out along a line and back. For b = 0, a = 10 and angles from
  // -90 to 90 both ends lie at the centre, yet the arc reaches 10 at angle 0.
  if (!(rx > 0 && ry > 0)) {
    // A flat ellipse: the renderer's arc would become a straight chord.
    const double span = e.Full() ? 360.0 : e.span;
    // Steps of at most 5 degrees: a span of 180 gives 36 points, a full turn 72. The minimum of 2
    // keeps a point between the ends of a very short arc.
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
  // Appends one arc command from the current point to the point at angle t. Sweep flag 1 means
  // from x towards y, which is counter-clockwise here because the coordinates are y up.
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
  // SVG omits an arc that ends where it starts, so a full ellipse is drawn as two halves. A span
  // beyond 360 is also cut to one turn here.
  if (e.Full()) {
    const double half = e.span >= 0 ? 180.0 : -180.0;
    arcTo(e.t0 + half, false);
    arcTo(e.t0 + 2 * half, false);
  } else {
    // Two arcs of the same radii join the same ends in the same direction; the large flag picks
    // the longer one, as for a span of 270.
    arcTo(e.t0 + e.span, std::fabs(e.span) > 180.0);
  }
}

// The writer of the drawing's elements; u is the length of one pixel in drawing units.
class Painter {
 public:
  // Keeps references only: the data and the string must outlive the painter.
  Painter(const TGaibuData& g, std::string& out, double u) : g_(g), out_(out), u_(u) {}

  void Line(const TExEntLine& l) {
    if (!LineFinite(l)) return;
    // Open leaves the start tag unfinished and the path data leaves its quote open; Stroke closes
    // that quote, and the caller then ends the tag.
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
    const std::int32_t from = p.begin[static_cast<std::size_t>(group)];
    // Valid for the last group too, as begin holds one closing entry more than there are groups.
    const std::int32_t to = p.begin[static_cast<std::size_t>(group) + 1];
    // The first member sets line type and colour for the whole path, even if its own coordinates
    // are not finite and it is not drawn.
    const TExEntLine& first = g_.EntLine[p.members[static_cast<std::size_t>(from)]];
    Open("path", "polyline", first.att.Ltp);
    out_ += " d=\"";
    bool drawn = false;
    double lx = 0, ly = 0;
    for (std::int32_t k = from; k < to; ++k) {
      const TExEntLine& l = g_.EntLine[p.members[static_cast<std::size_t>(k)]];
      if (!LineFinite(l)) continue;
      // The comparison is exact: ends that differ in the last bit start a new subpath. Lines
      // (0,0)-(1,0), (1,0)-(1,1), (5,5)-(6,5) give M L L M L. A skipped line leaves lx and ly at
      // the last drawn end.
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
    // The value of r is still open after this call; Stroke closes it.
    CentreRadius(c.cx, c.cy, std::fabs(c.cr));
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
    out_ += "<circle class=\"point\"";
    CentreRadius(p.px, p.py, 2 * u_);
    out_ += "\" fill=\"";
    PenColour(g_, p.att.Col, out_);
    out_ += "\"/>\n";
  }

  // A ring with a cross turned by the mark's angle; its size follows the size factor.
  void Mark(const TExEntMark& m) {
    if (!Finite({m.px, m.py, m.bai, m.ang})) return;
    // The size factor is limited both ways: 0 counts as 0.5 and gives a ring of 1.5 pixels radius,
    // 10 counts as 4 and gives 12.
    const double s = std::clamp(std::fabs(m.bai), 0.5, 4.0);
    const double r = 3 * u_ * s, arm = 5 * u_ * s;
    const double c = std::cos(m.ang * kDegree), sn = std::sin(m.ang * kDegree);
    // The ring is two half circles, right to left and back, since a single arc returning to its
    // start would not be drawn.
    out_ += "<path class=\"mark\" d=\"M";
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
    // The first stroke of the cross runs along (c, sn), the second along (-sn, c), at right angles
    // to it.
    Point(out_, m.px - arm * c, m.py - arm * sn);
    out_ += 'L';
    Point(out_, m.px + arm * c, m.py + arm * sn);
    out_ += 'M';
    Point(out_, m.px + arm * sn, m.py - arm * c);
    out_ += 'L';
    Point(out_, m.px - arm * sn, m.py + arm * c);
    Stroke(m.att.Col);
    out_ += "/>\n";
  }

  void Dim(const TExEntDim& d) {
    TextPlace p;
    // Line and text are tested together before the group is opened, so a dimension is drawn whole
    // or not at all.
    if (!LineFinite(d.lin) || !PlaceText(g_, d.txt, p)) return;
    out_ += "<g class=\"dim\">";
    // The class stands on the group, so the path itself gets at most a dash class.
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
    // The label starts 6 pixels right of and above the insertion point, 2 beyond the square's
    // corner on each axis.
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
    // Stroke would know pen colours only; under colour code 10 the record's own colour value is
    // needed.
    out_ += "\" stroke=\"";
    SolidColour(g_, s.att, s.Color, out_);
    out_ += "\"/>\n";
  }

  // The list holds x and y in turn and must have an even length, as the loop steps by two and
  // stops only at the exact end.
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
    // Three outlines: a full ellipse alone, a segment whose closing Z draws the chord, or a sector
    // that starts at the centre, so that Z returns there.
    if (e.Full()) {
      ArcPath(out_, e, 'M');
    } else if (s.fl == 5) {
      ArcPath(out_, e, 'M');  // closed by its chord
    } else {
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
    // Both edges of a full ring may run the same way round, in which case the default nonzero rule
    // would fill the hole; even-odd leaves it open.
    out_ += "\" fill-rule=\"evenodd\" d=\"";
    ArcPath(out_, outer, 'M');
    // Testing the outer edge is enough: both spans come from the same angle of the record.
    if (outer.Full()) {
      out_ += 'Z';
      ArcPath(out_, inner, 'M');
    } else {
      // Back along the inner edge.
      inner.t0 = outer.t0 + outer.span;
      // From 30 over 60 degrees, the outer edge ends at 90; the inner one starts there with span
      // -60 and ends at 30, where Z draws the last straight side.
      inner.span = -outer.span;
      ArcPath(out_, inner, 'L');
    }
    out_ += 'Z';
    Fill(s.att, s.Color);
  }

  void IndicatedPoint(std::size_t k, const TExIndPoint& p) {
    if (!Finite({p.x, p.y})) return;
    static const char16_t* const kMarkers[] = {u"", u"-", u"ln", u"ci", u"ch"};
    std::u16string label = platform::FromUtf8(std::to_string(k));
    // Point 3 with state 2 is labelled "3ln"; a state outside 1 to 4 leaves the bare number.
    if (p.sta >= 1 && p.sta <= 4) label += kMarkers[p.sta];
    out_ += "<g class=\"ipoint\"><circle";
    CentreRadius(p.x, p.y, 5 * u_);
    out_ += "\" stroke=\"";
    out_ += kPointColour;
    out_ += "\"/>";
    // The colour code 0 is not used, because a colour is given.
    UprightLabel(p.x + 6 * u_, p.y + 6 * u_, 14, label, 0, kPointColour);
    out_ += "</g>\n";
  }

 private:
  // The attributes of a circle; the value of r is left open for what follows.
  void CentreRadius(double x, double y, double r) {
    out_ += " cx=\"";
    Num(out_, x);
    out_ += "\" cy=\"";
    Num(out_, y);
    out_ += "\" r=\"";
    Num(out_, r);
  }

  // Writes the start tag without its end. Class "line" with type 3 gives "line d3", with type 12
  // "line d0"; type 1 is solid and adds no dash class.
  void Open(const char* element, const char* cls, std::int32_t ltp) {
    out_ += '<';
    out_ += element;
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

  // Unlike Stroke, this also ends the element, so nothing may be added after it.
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
    out_ += " transform=\"matrix(";
    // The matrix columns are the images of the text's axes. Direction (0, 1) sends the text's down
    // axis to (1, 0): the text reads upwards with its foot to the right.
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

  // Always horizontal, with the height px given in pixels; colour, when not null, takes the place
  // of the pen colour of col.
  void UprightLabel(double x, double y, double px, std::u16string_view text, std::int32_t col, const char* colour) {
    out_ += "<text transform=\"matrix(1 0 0 -1 ";
    Point(out_, x, y);
    out_ += ")\" font-size=\"";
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

}  // namespace

bool PaintDrawing(const TGaibuData& g, const Polylines& polylines, double u, std::string& out,
                  const std::function<bool()>& beforeEntity) {
  Painter paint(g, out, u);
  for (std::int32_t k = 0; k < g.EntN; ++k) {
    // Called between whole elements, also for entries that draw nothing. Stopping here leaves out
    // the indicated points as well.
    if (!beforeEntity()) return false;
    g.VisitEntity(k, [&](std::int32_t kind, const auto& e) {
      using T = std::decay_t<decltype(e)>;
      if constexpr (std::is_same_v<T, TExEntLine>) {
        // A polyline is drawn whole where its first line stands, its other lines not at all.
        const auto no = static_cast<std::size_t>(g.EntNo[k].no);
        // The flags are indexed by position in the line list, so polylines must have been grouped
        // from this same g.
        if (!polylines.grouped[no]) {
          paint.Line(e);
        } else if (polylines.opens[no] >= 0) {
          paint.Polyline(polylines, polylines.opens[no]);
        }
      } else if constexpr (std::is_same_v<T, TExEntCircle>) {
        paint.Circle(e);
      } else if constexpr (std::is_same_v<T, TExEntArc>) {
        paint.Arc(e);
      } else if constexpr (std::is_same_v<T, TExEntText>) {
        paint.Text(e, "text");
      } else if constexpr (std::is_same_v<T, TExEntPnt>) {
        paint.Pnt(e);
      } else if constexpr (std::is_same_v<T, TExEntMark>) {
        paint.Mark(e);
      } else if constexpr (std::is_same_v<T, TExEntDim>) {
        paint.Dim(e);
      } else if constexpr (std::is_same_v<T, TExEntBlk>) {
        paint.Block(e);
      } else if constexpr (std::is_same_v<T, TExEntSld2>) {
        paint.Solid2(e);
      } else if constexpr (std::is_same_v<T, TExEntSld3>) {
        paint.Polygon("solid3", e.att, e.Color, {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3});
      } else if constexpr (std::is_same_v<T, TExEntSld4>) {
        paint.Polygon("solid4", e.att, e.Color, {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4});
      } else if constexpr (std::is_same_v<T, TExEntSldC>) {
        // One record type serves two kinds; only the class name tells them apart.
        paint.SolidC(e, kind == kKindSolidC ? "solid-sc" : "solid-se");
      } else if constexpr (std::is_same_v<T, TExEntSldD>) {
        paint.SolidD(e, kind == kKindSolidO ? "solid-so" : "solid-sg");
      }
    });
  }
  // The indicated points on top of everything.
  for (std::size_t k = 1; k < g.IPoints.size(); ++k) {
    if (g.IPoints[k].flg) paint.IndicatedPoint(k, g.IPoints[k]);
  }
  return true;
}

}  // namespace tools
