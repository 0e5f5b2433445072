#include "parabola_construction.h"

#include <cmath>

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

// The curve within a tolerance, by the fewest lines or by tangent arcs.
void MakeWithinTolerance(const TParabolaRequest& request, TParabola& parabola) {
  const double tolerance = request.making.tolerance;
  if (!(tolerance > 0) || !std::isfinite(tolerance)) {
    parabola.refusal = TRefusal::kToleranceNotPositive;
    return;
  }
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
  const TFit fit = request.making.way == TFitWay::kTangentArcs ? FitTangentArcs(fitCurve, tolerance)
                                                               : FitFewestLines(fitCurve, tolerance);
  if (!fit.held) {
    const bool finite = std::isfinite(arc.tx) && std::isfinite(arc.ty);
    parabola.refusal = finite ? TRefusal::kToleranceTooFine : TRefusal::kOutOfRange;
    return;
  }
  for (std::size_t i = 0; i + 1 < fit.corners.size(); ++i) {
    const TFitCorner& from = fit.corners[i];
    const TFitCorner& to = fit.corners[i + 1];
    parabola.curve.push_back(TParabolaLine{from.at, to.at, static_cast<double>(from.t), static_cast<double>(to.t)});
  }
  parabola.arcs = fit.arcs;
  parabola.fitDeviation = RoundedUp(fit.deviation);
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
  if (parabola.refusal == TRefusal::kNone && request.auxiliary) AddAuxiliary(request, parabola);
  return parabola;
}
