/*
 * Reads the indicated points, scale and text sizes out of the exchange data, hands them to the
 * curve construction, and turns the finished parabola into drawing commands on the same object.
 * Building, the refusal check and the search for a division count each read gd afresh, so they
 * agree only while gd and the request stay unchanged between calls. The measuring functions count
 * only lines the writer would write, so their figures match the output.
 */
#include "parabola.h"

#include <algorithm>
#include <cmath>

TIndicatedPoints IndicatedPoints(const TGaibuData& gd) {
  TIndicatedPoints points;
  // Element 0 is skipped, so four entries are needed for three points; with fewer, the result
  // stays as default-constructed.
  if (gd.IPoints.size() > 3) {
    points.point1 = {gd.IPoints[1].x, gd.IPoints[1].y};
    points.start = {gd.IPoints[2].x, gd.IPoints[2].y};
    points.end = {gd.IPoints[3].x, gd.IPoints[3].y};
    for (std::size_t i = 0; i < 3; ++i) points.given[i] = gd.IPoints[i + 1].flg;
  }
  return points;
}

TProfileDrawing ProfileDrawingOf(const TGaibuData& gd) {
  double scale = 1;
  // A group index out of range, or a scale that is zero, negative or not finite, leaves the scale
  // at 1, so the division below is always defined.
  if (gd.CurLGrp >= 0 && gd.CurLGrp < static_cast<std::int32_t>(gd.LGrpScale.size())) {
    const double groupScale = gd.LGrpScale[static_cast<std::size_t>(gd.CurLGrp)];
    if (groupScale > 0 && std::isfinite(groupScale)) scale = groupScale;
  }
  TProfileDrawing drawing;
  drawing.unitsPerMetre = gd.Zusun ? 1000 / scale : 1000;
  // Text types 1 to 10 have their sizes in the table; any other is the free
  // one, whose sizes came with it.
  TTextSize text{gd.CurMjsW, gd.CurMjsH, gd.CurMjsD};
  if (gd.CurMjs >= 1 && gd.CurMjs < static_cast<std::int32_t>(gd.Mojisyu.size())) {
    const TExMojisyu& type = gd.Mojisyu[static_cast<std::size_t>(gd.CurMjs)];
    text = {type.W, type.H, type.D};
  }
  // At scale 100 a text 3 wide stays 3 with Zusun set, where a metre is 10 units; without it the
  // text becomes 300 and a metre is 1000.
  const double toDrawing = gd.Zusun ? 1 : scale;
  drawing.text = {text.width * toDrawing, text.height * toDrawing, text.spacing * toDrawing};
  return drawing;
}

TParabola ConstructParabola(const TGaibuData& gd, const TParabolaRequest& request) {
  return BuildParabola(IndicatedPoints(gd), request, ProfileDrawingOf(gd));
}

TRefusal RefusalFor(const TGaibuData& gd, const TParabolaRequest& request) {
  // By the vertex any points make a curve: no frame need be searched to say so.
  if (request.meaning == TPointsMeaning::kVertex) return TRefusal::kNone;
  // Filled by the call but dropped here; only the refusal is wanted.
  TParabolaCurve curve;
  return CurveOf(IndicatedPoints(gd), request, ProfileDrawingOf(gd), curve);
}

void AppendParabolaCommands(TGaibuData& gd, const TParabola& parabola) {
  if (parabola.refusal != TRefusal::kNone) return;
  // The same flag chose the units in ProfileDrawingOf, so it must not change between building the
  // parabola and appending it.
  if (gd.Zusun) gd.SendMem(u"bz");
  gd.S_LGrp(gd.CurLGrp);
  gd.S_Lay(gd.CurLay);
  gd.S_Ltp(gd.CurLtp, 0);
  gd.S_Wid(gd.CurWid);
  if (!parabola.auxiliary.empty()) {
    gd.S_Col(9, 0);
    for (const TSegment& line : parabola.auxiliary) gd.S_Line(line.from.x, line.from.y, line.to.x, line.to.y);
  }
  // Set after the auxiliary lines, so that the curve, offsets and closing lines do not take colour
  // 9.
  gd.S_Col(gd.CurCol, 0);
  for (const TParabolaLine& line : parabola.curve) gd.S_Line(line.from.x, line.from.y, line.to.x, line.to.y);
  for (const TChainArc& arc : parabola.arcs) {
    gd.S_Arc(arc.centre.x, arc.centre.y, arc.radius, arc.startAngle, arc.endAngle, 1, 0);
  }
  for (const TOffsetCurve& offset : parabola.offsets) {
    for (const TParabolaLine& line : offset.lines) gd.S_Line(line.from.x, line.from.y, line.to.x, line.to.y);
    for (const TChainArc& arc : offset.arcs) {
      gd.S_Arc(arc.centre.x, arc.centre.y, arc.radius, arc.startAngle, arc.endAngle, 1, 0);
    }
  }
  for (const TSegment& line : parabola.closing) gd.S_Line(line.from.x, line.from.y, line.to.x, line.to.y);
  if (parabola.labels.empty()) return;
  gd.S_Mjs(gd.CurMjs, gd.CurMjsW, gd.CurMjsH, gd.CurMjsD, gd.CurMjsC, 0);
  // Horizontal texts; the direction given is as long as the text.
  for (const TLabel& label : parabola.labels) {
    // A width of zero or less is replaced by 1, which keeps the direction from having no length.
    gd.S_Text(0, label.at.x, label.at.y, label.width > 0 ? label.width : 1, 0, label.text);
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

std::int32_t DivisionsForTolerance(const TGaibuData& gd, const TParabolaRequest& request, double tolerance) {
  TParabolaCurve curve;
  if (CurveOf(IndicatedPoints(gd), request, ProfileDrawingOf(gd), curve) != TRefusal::kNone) return kMostDivisions;
  // Counts are tried upwards, so the first that fits is the fewest. The largest is returned
  // untested when all below it fail.
  for (std::int32_t divisions = kFewestDivisions; divisions < kMostDivisions; ++divisions) {
    bool within = true;
    // Each line overwrites the flag, so the result relies on the walk ending at the first false.
    // Unwritten lines pass.
    WalkEqualSteps(curve, divisions, [&within, &curve, tolerance](const TParabolaLine& line) {
      // Judged on the double that LargestDeviation reports.
      within = !IsWrittenLine(line) || static_cast<double>(curve.ChordDeviation(line.u1, line.u2)) <= tolerance;
      return within;
    });
    if (within) return divisions;
  }
  return kMostDivisions;
}
