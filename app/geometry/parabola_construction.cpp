#include "parabola_construction.h"

#include <cmath>

#include "shape_readout.h"

namespace {

using Real = long double;

TPointD Rounded(Real x, Real y) { return {static_cast<double>(x), static_cast<double>(y)}; }

bool Finite(const TPointD& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(const TSegment& line) { return Finite(line.from) && Finite(line.to); }

// A double never below the extended value: the deviation is a bound.
double RoundedUp(Real value) {
  double rounded = static_cast<double>(value);
  if (rounded < value) rounded = std::nextafter(rounded, HUGE_VAL);
  return rounded;
}

// The auxiliary lines of the curve: the axis through the vertex, of the
// given length and centred on it; the two tangents at the ends; or the
// horizontal tangent at the vertex of an upright curve, centred on it (none
// for a straight one, which has no vertex).
void AddAuxiliary(const TParabolaRequest& request, TParabola& parabola) {
  const double length = request.auxiliaryLength;
  switch (request.meaning) {
    case TPointsMeaning::kVertex: {
      const TParabolaFrame& frame = parabola.exact.Frame();
      parabola.auxiliary.push_back(TSegment{frame.ToDrawing(static_cast<double>(-static_cast<Real>(length) / 2), 0),
                                            frame.ToDrawing(static_cast<double>(static_cast<Real>(length) / 2), 0)});
      return;
    }
    case TPointsMeaning::kTangents:
    case TPointsMeaning::kVip:
      parabola.auxiliary.push_back(TSegment{parabola.points.start, parabola.points.point1});
      parabola.auxiliary.push_back(TSegment{parabola.points.point1, parabola.points.end});
      return;
    case TPointsMeaning::kThrough:
      break;
  }
  Real t = 0;
  if (!parabola.exact.VertexParameter(t)) return;
  Real x, y;
  ArcPoint(parabola.exact.Arc(), t, x, y);
  const Real half = static_cast<Real>(length) / 2;
  const TSegment line{Rounded(x - half, y), Rounded(x + half, y)};
  // A vertex beyond the range of doubles has no line that can be written.
  if (Finite(line)) parabola.auxiliary.push_back(line);
}

// The curve in equal steps. By the vertex every corner is kept (the writer
// leaves out what it cannot write); a curve of the other meanings that
// bulges beyond the doubles cannot be drawn at all.
void MakeInSteps(const TParabolaRequest& request, TParabola& parabola) {
  const std::int32_t sep = request.making.divisions;
  parabola.curve.reserve(static_cast<std::size_t>(sep < 1 ? 1 : sep) + 1);
  const bool keepsEveryCorner = request.meaning == TPointsMeaning::kVertex;
  bool finite = true;
  WalkEqualSteps(parabola.exact, sep, [&parabola, &finite, keepsEveryCorner](const TParabolaLine& line) {
    finite = keepsEveryCorner || Finite(line.to);
    if (finite) parabola.curve.push_back(line);
    return finite;
  });
  if (!finite) {
    parabola.curve.clear();
    parabola.refusal = TRefusal::kOutOfRange;
  }
}

// The curve to fit within a tolerance, its ends the points as given.
TFitCurve FitCurveFor(const TParabolaRequest& request, const TParabola& parabola) {
  const TParabolaArc arc = parabola.exact.Arc();
  TFitCurve fitCurve = FitCurveOf(arc, parabola.points.start, parabola.points.end);
  // By the vertex, the vertex corner is the indicated point itself, where the
  // frame found puts the curve's vertex there (it does but for points that
  // coincide or lie below the search's resolution; then the curve's own
  // vertex is taken, so that the lines stay on the curve they stand for).
  if (request.meaning == TPointsMeaning::kVertex && fitCurve.hasVertex) {
    const Real size = PointDistance(parabola.points.start.x, parabola.points.start.y, parabola.points.point1.x,
                                    parabola.points.point1.y) +
                      static_cast<Real>(PointDistance(parabola.points.end.x, parabola.points.end.y,
                                                      parabola.points.point1.x, parabola.points.point1.y));
    const double off =
        PointDistance(fitCurve.vertex.x, fitCurve.vertex.y, parabola.points.point1.x, parabola.points.point1.y);
    if (off <= 1e-9L * size) fitCurve.vertex = parabola.points.point1;
  }
  return fitCurve;
}

// The fit of a curve or an offset as the request makes it; the refusal when
// the tolerance is not held.
TFit FitAsAsked(const TParabolaRequest& request, const TFitCurve& fitCurve, TRefusal& refusal) {
  const double tolerance = request.making.tolerance;
  const TFit fit = request.making.way == TFitWay::kTangentArcs ? FitTangentArcs(fitCurve, tolerance)
                                                               : FitFewestLines(fitCurve, tolerance);
  if (!fit.held) {
    const bool finite = std::isfinite(fitCurve.arc.tx) && std::isfinite(fitCurve.arc.ty);
    refusal = finite ? TRefusal::kToleranceTooFine : TRefusal::kOutOfRange;
  }
  return fit;
}

// The lines between a fit's corners.
std::vector<TParabolaLine> LinesOf(const TFit& fit) {
  std::vector<TParabolaLine> lines;
  for (std::size_t i = 0; i + 1 < fit.corners.size(); ++i) {
    const TFitCorner& from = fit.corners[i];
    const TFitCorner& to = fit.corners[i + 1];
    lines.push_back(TParabolaLine{from.at, to.at, static_cast<double>(from.t), static_cast<double>(to.t)});
  }
  return lines;
}

// The curve within a tolerance, by the fewest lines or by tangent arcs.
void MakeWithinTolerance(const TParabolaRequest& request, TParabola& parabola) {
  const double tolerance = request.making.tolerance;
  if (!(tolerance > 0) || !std::isfinite(tolerance)) {
    parabola.refusal = TRefusal::kToleranceNotPositive;
    return;
  }
  const TFit fit = FitAsAsked(request, FitCurveFor(request, parabola), parabola.refusal);
  if (!fit.held) return;
  parabola.curve = LinesOf(fit);
  parabola.arcs = fit.arcs;
  parabola.fitDeviation = RoundedUp(fit.deviation);
}

// The corner moved along the curve's normal at its parameter; false where
// the curve as walked has no normal (a frame whose curvature is nought).
bool OffsetCorner(const TParabolaCurve& curve, const TPointD& corner, double parameter, Real distance, TPointD& moved) {
  Real nx, ny;
  if (!curve.InsideNormal(parameter, nx, ny)) return false;
  moved = Rounded(corner.x - distance * nx, corner.y - distance * ny);
  return true;
}

// One offset made as the curve is: the offsets of its corners, or fitted.
bool MakeOffset(const TParabolaRequest& request, Real distance, TParabola& parabola) {
  const TParabolaArc arc = parabola.exact.Arc();
  TOffsetCurve offset;
  offset.distance = distance;
  offset.length = parabola.length + distance * ArcTurn(arc);
  if (request.making.way == TFitWay::kDivisions) {
    for (const TParabolaLine& line : parabola.curve) {
      TParabolaLine moved{{}, {}, line.u1, line.u2};
      if (!OffsetCorner(parabola.exact, line.from, line.u1, distance, moved.from) ||
          !OffsetCorner(parabola.exact, line.to, line.u2, distance, moved.to)) {
        parabola.refusal = TRefusal::kOffsetOfStraight;
        return false;
      }
      offset.lines.push_back(moved);
    }
  } else {
    TFitCurve fitCurve;
    if (!OffsetFitCurve(FitCurveFor(request, parabola), distance, fitCurve)) {
      parabola.refusal = TRefusal::kOutOfRange;
      return false;
    }
    const TFit fit = FitAsAsked(request, fitCurve, parabola.refusal);
    if (!fit.held) return false;
    offset.lines = LinesOf(fit);
    offset.arcs = fit.arcs;
    offset.deviation = RoundedUp(fit.deviation);
    offset.start = fitCurve.start;
    offset.end = fitCurve.end;
  }
  if (request.making.way == TFitWay::kDivisions && !offset.lines.empty()) {
    offset.start = offset.lines.front().from;
    offset.end = offset.lines.back().to;
  }
  parabola.offsets.push_back(std::move(offset));
  return true;
}

// The offsets asked for, outside first, and the closing lines across the
// ends; false, with the refusal, when one cannot be drawn.
bool MakeOffsets(const TParabolaRequest& request, TParabola& parabola) {
  const double distance = request.offset.distance;
  if (distance == 0) return true;
  if (!(distance > 0) || !std::isfinite(distance)) {
    parabola.refusal = TRefusal::kOffsetNotPositive;
    return false;
  }
  if (!parabola.bends) {
    parabola.refusal = TRefusal::kOffsetOfStraight;
    return false;
  }
  const TOffsetSide side = request.offset.side;
  const bool inside = side == TOffsetSide::kInside || side == TOffsetSide::kBoth;
  const bool outside = side != TOffsetSide::kInside;
  if (inside && InsideOffsetLoops(parabola.exact.Arc(), distance)) {
    parabola.refusal = TRefusal::kOffsetBeyondRadius;
    parabola.smallestRadius = SmallestCurvatureRadius(parabola.exact.Arc());
    return false;
  }
  if (outside && !MakeOffset(request, distance, parabola)) return false;
  if (inside && !MakeOffset(request, -static_cast<Real>(distance), parabola)) return false;
  if (!request.offset.closing) return true;
  // Across each end from the innermost line drawn to the outermost.
  TPointD innerStart = parabola.curve.empty() ? parabola.points.start : parabola.curve.front().from;
  TPointD innerEnd = parabola.curve.empty() ? parabola.points.end : parabola.curve.back().to;
  TPointD outerStart = innerStart, outerEnd = innerEnd;
  for (const TOffsetCurve& offset : parabola.offsets) {
    if (offset.distance > 0) {
      outerStart = offset.start;
      outerEnd = offset.end;
    } else {
      innerStart = offset.start;
      innerEnd = offset.end;
    }
  }
  parabola.closing.push_back(TSegment{innerStart, outerStart});
  parabola.closing.push_back(TSegment{innerEnd, outerEnd});
  return true;
}

// The focus as a cross of the auxiliary length turned half a right angle
// from the axis, so that neither arm lies on the axis; the directrix of that
// length centred on the axis; the axis from the vertex to half that length
// beyond the focus, through the cross's middle.
void AddFocus(const TParabolaRequest& request, TParabola& parabola) {
  const TParabolaShape& shape = parabola.shape;
  const Real half = static_cast<Real>(request.auxiliaryLength) / 2;
  const Real ax = shape.axisX, ay = shape.axisY;
  // The cross's arms along (ŵ ± ŵ⊥)/√2.
  const Real diagonal = half / std::sqrt(2.0L);
  const Real ux = (ax - ay) * diagonal, uy = (ay + ax) * diagonal;
  const Real vx = (ax + ay) * diagonal, vy = (ay - ax) * diagonal;
  const Real fx = shape.focusX, fy = shape.focusY;
  const TSegment lines[] = {
      {Rounded(shape.vertexX, shape.vertexY), Rounded(fx + half * ax, fy + half * ay)},
      {Rounded(fx - ux, fy - uy), Rounded(fx + ux, fy + uy)},
      {Rounded(fx - vx, fy - vy), Rounded(fx + vx, fy + vy)},
      {Rounded(shape.directrixX + half * ay, shape.directrixY - half * ax),
       Rounded(shape.directrixX - half * ay, shape.directrixY + half * ax)},
  };
  for (const TSegment& line : lines) {
    if (Finite(line)) parabola.auxiliary.push_back(line);
  }
}

// The vertical curve of the points and the request, and the points that
// draw it as the end tangents do: the VIP where they meet, the BVC and EVC.
TRefusal RoadCurveOf(const TIndicatedPoints& points, const TParabolaRequest& request, const TProfileDrawing& drawing,
                     TVerticalCurve& road, TIndicatedPoints& ends) {
  if (!points.AllGiven()) return TRefusal::kPointsMissing;
  const TRefusal refusal =
      VerticalCurveOf(points.point1, points.start, points.end, request.road, drawing.unitsPerMetre, road);
  ends = points;
  ends.point1 = road.vip;
  ends.start = road.bvc;
  ends.end = road.evc;
  return refusal;
}

// By the end tangents, grades that differ by more than the VIP's own
// threshold may still lie on one line as the drawing rounds them.
TRefusal AsRoadRefusal(TRefusal refusal) { return refusal == TRefusal::kCollinear ? TRefusal::kGradesEqual : refusal; }

}  // namespace

TRefusal CurveOf(const TIndicatedPoints& points, const TParabolaRequest& request, const TProfileDrawing& drawing,
                 TParabolaCurve& curve) {
  switch (request.meaning) {
    case TPointsMeaning::kVertex:
      curve = TParabolaCurve(FrameThrough(points.point1, points.start, points.end));
      return TRefusal::kNone;
    case TPointsMeaning::kVip: {
      TVerticalCurve road;
      TIndicatedPoints ends;
      const TRefusal refusal = RoadCurveOf(points, request, drawing, road, ends);
      if (refusal != TRefusal::kNone) return refusal;
      TParabolaRequest asTangents = request;
      asTangents.meaning = TPointsMeaning::kTangents;
      return AsRoadRefusal(CurveOf(ends, asTangents, drawing, curve));
    }
    case TPointsMeaning::kTangents:
    case TPointsMeaning::kThrough:
      break;
  }
  if (!points.AllGiven()) return TRefusal::kPointsMissing;
  TParabolaArc arc;
  const TRefusal refusal = request.meaning == TPointsMeaning::kTangents
                               ? ArcFromTangents(points.point1, points.start, points.end, arc)
                               : ArcThrough(points.point1, points.start, points.end, arc);
  if (refusal == TRefusal::kNone) curve = TParabolaCurve(arc, points.start, points.end);
  return refusal;
}

TParabola BuildParabola(const TIndicatedPoints& points, const TParabolaRequest& request,
                        const TProfileDrawing& drawing) {
  if (request.meaning == TPointsMeaning::kVip) {
    // Drawn as the end tangents from the BVC through the VIP to the EVC; the
    // parabola keeps the points as indicated.
    TVerticalCurve road;
    TIndicatedPoints ends;
    const TRefusal refusal = RoadCurveOf(points, request, drawing, road, ends);
    TParabola parabola;
    if (refusal == TRefusal::kNone) {
      TParabolaRequest asTangents = request;
      asTangents.meaning = TPointsMeaning::kTangents;
      parabola = BuildParabola(ends, asTangents, drawing);
      parabola.refusal = AsRoadRefusal(parabola.refusal);
    } else {
      parabola.way = request.making.way;
      parabola.refusal = refusal;
    }
    parabola.meaning = TPointsMeaning::kVip;
    parabola.points = points;
    if (parabola.refusal != TRefusal::kNone) return parabola;
    parabola.road = road;
    if (request.road.labels)
      parabola.labels = ProfileLabels(road, request.road, points.start, points.end, drawing.text);
    return parabola;
  }
  TParabola parabola;
  parabola.meaning = request.meaning;
  parabola.way = request.making.way;
  parabola.points = points;
  parabola.refusal = CurveOf(points, request, drawing, parabola.exact);
  if (parabola.refusal != TRefusal::kNone) return parabola;
  if (request.making.way == TFitWay::kDivisions) {
    MakeInSteps(request, parabola);
  } else {
    MakeWithinTolerance(request, parabola);
  }
  if (parabola.refusal != TRefusal::kNone) return parabola;
  const TParabolaArc arc = parabola.exact.Arc();
  parabola.bends = ShapeOf(arc, parabola.shape);
  parabola.length = ArcLength(arc);
  if (!MakeOffsets(request, parabola)) {
    parabola.curve.clear();
    parabola.arcs.clear();
    parabola.offsets.clear();
    parabola.closing.clear();
    return parabola;
  }
  if (request.auxiliary) AddAuxiliary(request, parabola);
  if (request.focus && parabola.bends) AddFocus(request, parabola);
  if (request.road.labels) parabola.labels = ShapeLabels(parabola, drawing.text);
  return parabola;
}
