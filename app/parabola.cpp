#include "parabola.h"

#include <algorithm>

TIndicatedPoints IndicatedPoints(const TGaibuData& gd) {
  TIndicatedPoints points;
  if (gd.IPoints.size() > 3) {
    points.point1 = {gd.IPoints[1].x, gd.IPoints[1].y};
    points.start = {gd.IPoints[2].x, gd.IPoints[2].y};
    points.end = {gd.IPoints[3].x, gd.IPoints[3].y};
    for (std::size_t i = 0; i < 3; ++i) points.given[i] = gd.IPoints[i + 1].flg;
  }
  return points;
}

TParabola ConstructParabola(const TGaibuData& gd, const TParabolaRequest& request) {
  return BuildParabola(IndicatedPoints(gd), request);
}

TRefusal RefusalFor(const TGaibuData& gd, TPointsMeaning meaning) {
  // By the vertex any points make a curve: no frame need be searched to say so.
  if (meaning == TPointsMeaning::kVertex) return TRefusal::kNone;
  TParabolaCurve curve;
  return CurveOf(IndicatedPoints(gd), meaning, curve);
}

void AppendParabolaCommands(TGaibuData& gd, const TParabola& parabola) {
  if (parabola.refusal != TRefusal::kNone) return;
  if (gd.Zusun) gd.SendMem(u"bz");
  gd.S_LGrp(gd.CurLGrp);
  gd.S_Lay(gd.CurLay);
  gd.S_Ltp(gd.CurLtp, 0);
  gd.S_Wid(gd.CurWid);
  if (!parabola.auxiliary.empty()) {
    gd.S_Col(9, 0);
    for (const TSegment& line : parabola.auxiliary) gd.S_Line(line.from.x, line.from.y, line.to.x, line.to.y);
  }
  gd.S_Col(gd.CurCol, 0);
  for (const TParabolaLine& line : parabola.curve) gd.S_Line(line.from.x, line.from.y, line.to.x, line.to.y);
  for (const TChainArc& arc : parabola.arcs) {
    gd.S_Arc(arc.centre.x, arc.centre.y, arc.radius, arc.startAngle, arc.endAngle, 1, 0);
  }
}

bool IsWrittenLine(const TParabolaLine& line) {
  return TGaibuData::WritesLine(line.from.x, line.from.y, line.to.x, line.to.y);
}

std::int32_t WrittenLineCount(const TParabola& parabola) {
  std::int32_t count = 0;
  for (const TParabolaLine& line : parabola.curve) count += IsWrittenLine(line);
  return count;
}

double LargestDeviation(const TParabola& parabola) {
  if (parabola.way != TFitWay::kDivisions) return parabola.fitDeviation;
  long double largest = 0;
  for (const TParabolaLine& line : parabola.curve) {
    if (IsWrittenLine(line)) largest = std::max(largest, parabola.exact.ChordDeviation(line.u1, line.u2));
  }
  return static_cast<double>(largest);
}

std::int32_t DivisionsForTolerance(const TGaibuData& gd, TPointsMeaning meaning, double tolerance) {
  TParabolaCurve curve;
  if (CurveOf(IndicatedPoints(gd), meaning, curve) != TRefusal::kNone) return kMostDivisions;
  for (std::int32_t divisions = kFewestDivisions; divisions < kMostDivisions; ++divisions) {
    bool within = true;
    WalkEqualSteps(curve, divisions, [&within, &curve, tolerance](const TParabolaLine& line) {
      // Judged on the double that LargestDeviation reports.
      within = !IsWrittenLine(line) || static_cast<double>(curve.ChordDeviation(line.u1, line.u2)) <= tolerance;
      return within;
    });
    if (within) return divisions;
  }
  return kMostDivisions;
}
