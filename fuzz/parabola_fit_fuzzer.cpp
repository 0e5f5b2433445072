// Fuzzes fitting within a tolerance: three points made from the input (raw
// doubles, values from a table, well-scaled values around an offset), read
// with each meaning of point 1, fitted by the fewest lines and by tangent
// arcs at a tolerance from the input (a share of the points' spread from 10
// down to 1e-14, or a raw double), and checked:
//  - a tolerance that is not a positive finite number is refused as such;
//    any other refusal draws nothing;
//  - a fit draws at most kMostFitEntities lines or arcs, every number finite,
//    and its deviation is finite, not negative and within the tolerance;
//  - lines run without a gap from exactly the start to exactly the end, their
//    parameters rising, and the curve between each line's ends stays within
//    the tolerance of it (sampled);
//  - arcs start at the start and end at the end, each joint shared by its
//    two arcs with one tangent, the first and the last along the curve's
//    tangents, and the curve between each arc's joints within the tolerance
//    of its circle (sampled), all to what the numbers' rounding allows; and
//    each arc's angles, read back from their text, sweep less than half a
//    turn.
// The input's layout (missing bytes read as zero):
//   byte 0      the meaning of point 1, modulo 3
//   byte 1      bit 0: xln; bits 1 to 7: the tolerance: 10^-(bits / 9) of the
//               points' spread, or, when 127, a raw double from the end
//   byte 2      the scale of well-scaled values, 10^(byte % 25 - 12)
//   byte 3      the offset of well-scaled values, from a table
//   then        the six coordinates (x1, y1, x2, y2, x3, y3), each a kind
//               byte and its payload, then the raw tolerance
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "gaibu/util/number_text.h"
#include "parabola.h"
#include "point_input.h"

namespace {

using Real = long double;

using fuzz::Input;
using fuzz::Scale;


using fuzz::Check;
using fuzz::Finite;
using fuzz::Same;

// The exact curve, evaluated here on its own terms.
struct Curve {
  Real sx, sy, tx, ty, ex, ey;
  void At(Real t, Real& x, Real& y) const {
    const Real s = 1 - t;
    x = s * s * sx + 2 * s * t * tx + t * t * ex;
    y = s * s * sy + 2 * s * t * ty + t * t * ey;
  }
  Real Heading(Real t) const {
    return std::atan2((1 - t) * (ty - sy) + t * (ey - ty), (1 - t) * (tx - sx) + t * (ex - tx));
  }
  Real Magnitude() const {
    return std::fmax(std::fmax(std::fabs(sx), std::fabs(sy)),
                     std::fmax(std::fmax(std::fabs(tx), std::fabs(ty)), std::fmax(std::fabs(ex), std::fabs(ey))));
  }
};

Real AngleBetween(Real a, Real b) {
  const Real turn = 2 * 3.14159265358979323846264338327950288L;
  Real d = std::fmod(std::fabs(a - b), turn);
  return std::fmin(d, turn - d);
}

// A point of a written arc at a share of its way from the start side, and the
// chain's heading there.
void ArcAt(const TChainArc& arc, Real share, Real& x, Real& y, Real& heading) {
  Real sweep = static_cast<Real>(arc.endAngle) - arc.startAngle;
  if (sweep <= 0) sweep += 360;
  const Real along = arc.clockwise ? 1 - share : share;
  const Real radians = (arc.startAngle + sweep * along) * 3.14159265358979323846264338327950288L / 180;
  x = arc.centre.x + arc.radius * std::cos(radians);
  y = arc.centre.y + arc.radius * std::sin(radians);
  heading = radians + (arc.clockwise ? -1 : 1) * 1.57079632679489661923132169163975144L;
}

void CheckFit(const TGaibuData& gd, TPointsMeaning meaning, TFitWay way, double tolerance, bool xln) {
  const TParabola parabola = ConstructParabola(gd, {meaning, {way, 7, tolerance}, xln, 10, {}, {}, false});
  const bool goodTolerance = tolerance > 0 && std::isfinite(tolerance);
  if (!goodTolerance && parabola.refusal != TRefusal::kNone) {
    // The points' own refusal comes first; else the tolerance's.
    Check(parabola.refusal != TRefusal::kToleranceTooFine);
  }
  if (!goodTolerance) Check(parabola.refusal != TRefusal::kNone);
  if (parabola.refusal != TRefusal::kNone) {
    Check(parabola.curve.empty() && parabola.arcs.empty());
    return;
  }
  const double deviation = LargestDeviation(parabola);
  Check(std::isfinite(deviation) && deviation >= 0 && deviation <= tolerance);
  Check(parabola.curve.size() + parabola.arcs.size() <= static_cast<std::size_t>(kMostFitEntities));
  Check(parabola.curve.empty() != parabola.arcs.empty());

  const TParabolaArc arc = parabola.exact.Arc();
  const Curve curve{arc.sx, arc.sy, arc.tx, arc.ty, arc.ex, arc.ey};
  // What rounding to doubles may add, in the curve's own magnitude.
  const Real rounding = 64 * curve.Magnitude() * DBL_EPSILON;
  const Real allowed = tolerance * (1 + 1e-6L) + rounding;
  for (const TSegment& line : parabola.auxiliary) Check(Finite(line.from) && Finite(line.to));

  if (!parabola.curve.empty()) {
    const std::vector<TParabolaLine>& lines = parabola.curve;
    Check(Same(lines.front().from, parabola.points.start) && Same(lines.back().to, parabola.points.end));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const TParabolaLine& line = lines[i];
      Check(Finite(line.from) && Finite(line.to) && line.u1 <= line.u2);
      if (i > 0) Check(Same(line.from, lines[i - 1].to) && line.u1 == lines[i - 1].u2);
      const Real dx = static_cast<Real>(line.to.x) - line.from.x, dy = static_cast<Real>(line.to.y) - line.from.y;
      const Real length = std::hypot(dx, dy);
      if (length == 0 || lines.size() > 1000) continue;
      for (int k = 1; k < 8; ++k) {
        Real x, y;
        curve.At(line.u1 + (static_cast<Real>(line.u2) - line.u1) * k / 8, x, y);
        Check(std::fabs((x - line.from.x) * dy - (y - line.from.y) * dx) / length <= allowed);
      }
    }
    return;
  }

  const std::vector<TChainArc>& arcs = parabola.arcs;
  Real x, y, heading, px = 0, py = 0, previousHeading = 0, previousMoved = 0, previousTurned = 0;
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const TChainArc& a = arcs[i];
    Check(std::isfinite(a.centre.x) && std::isfinite(a.centre.y) && std::isfinite(a.radius) && a.radius > 0);
    Check(a.startAngle >= 0 && a.startAngle < 360 && a.endAngle >= 0 && a.endAngle < 360);
    // The angles as the host reads them sweep less than half a turn: equal
    // ones would be a whole circle.
    Real readSweep = static_cast<Real>(TextToFloat(FloatToText(a.endAngle))) - TextToFloat(FloatToText(a.startAngle));
    if (readSweep <= 0) readSweep += 360;
    Check(readSweep < 180);
    // How far rounding the centre and the angles may move a point of the arc.
    const Real moved = rounding + 64 * (std::fabs(a.centre.x) + std::fabs(a.centre.y) + a.radius) * DBL_EPSILON;
    // And how far the arc's tangents may turn: its centre's rounding, and
    // the extended precision of its ends against its own length (an arc of
    // 1e-10 at coordinates of 2500 has lost half its digits).
    Real ex, ey, eh;
    ArcAt(a, 0, x, y, heading);
    ArcAt(a, 1, ex, ey, eh);
    const Real chord = std::hypot(ex - x, ey - y);
    const Real turned =
        moved / a.radius + 1e-12L + (chord > 0 ? 16 * curve.Magnitude() * std::ldexp(1.0L, -63) / chord : 0);
    if (i == 0) {
      Check(std::hypot(x - parabola.points.start.x, y - parabola.points.start.y) <= moved);
      Check(AngleBetween(heading, curve.Heading(0)) <= 1e-9L + turned);
    } else {
      Check(std::hypot(x - px, y - py) <= moved + previousMoved);
      Check(AngleBetween(heading, previousHeading) <= 1e-9L + turned + previousTurned);
      Check(a.t1 == arcs[i - 1].t2);
    }
    ArcAt(a, 1, px, py, previousHeading);
    previousMoved = moved;
    previousTurned = turned;
    if (arcs.size() > 1000) continue;
    for (int k = 0; k <= 8; ++k) {
      Real cx, cy;
      curve.At(a.t1 + (a.t2 - a.t1) * k / 8, cx, cy);
      Check(std::fabs(std::hypot(cx - a.centre.x, cy - a.centre.y) - a.radius) <= allowed + moved);
    }
  }
  Check(std::hypot(px - parabola.points.end.x, py - parabola.points.end.y) <= previousMoved);
  Check(AngleBetween(previousHeading, curve.Heading(1)) <= 1e-9L + previousTurned);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const auto meaning = static_cast<TPointsMeaning>(in.Byte() % 3);
  const std::uint8_t flags = in.Byte();
  Scale scale;
  scale.unit = std::pow(10.0, in.Byte() % 25 - 12);
  scale.offset = fuzz::kFitOffset[in.Byte() % (sizeof fuzz::kFitOffset / sizeof fuzz::kFitOffset[0])];

  static TGaibuData gd;
  TPointD points[3];
  for (int k = 0; k < 3; ++k) {
    TExIndPoint& point = gd.IPoints[static_cast<std::size_t>(k) + 1];
    point.flg = true;
    point.x = points[k].x = fuzz::Coordinate(in, scale, fuzz::kFitSpecial);
    point.y = points[k].y = fuzz::Coordinate(in, scale, fuzz::kFitSpecial);
  }
  const int share = (flags >> 1) & 0x7F;
  double tolerance = in.Raw<double>();
  if (share != 127) {
    double spread = 0;
    for (int a = 0; a < 3; ++a) {
      for (int b = a + 1; b < 3; ++b) {
        spread = std::fmax(spread, std::hypot(points[a].x - points[b].x, points[a].y - points[b].y));
      }
    }
    tolerance = spread * std::pow(10.0, 1 - share / 9.0);
  }
  for (const TFitWay way : {TFitWay::kFewestLines, TFitWay::kTangentArcs}) {
    CheckFit(gd, meaning, way, tolerance, (flags & 1) != 0);
  }
  return 0;
}
