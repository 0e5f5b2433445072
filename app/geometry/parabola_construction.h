// What the user chose, and the parabola it makes of three indicated points:
// the curve's lines or arcs and the auxiliary lines, or why there is none.
// The writer, the preview, the readout and the headless front end all take
// this one result. No window and no file here.
#pragma once

#include <cstdint>
#include <vector>

#include "gaibu/util/myfunc.h"
#include "parabola_arc.h"
#include "parabola_curve.h"
#include "parabola_fit.h"
#include "parabola_offset.h"
#include "parabola_shape.h"
#include "vertical_curve.h"

/// A line drawn in the auxiliary colour.
struct TSegment {
  TPointD from, to;
};

/// How OK makes the curve: in a number of equal steps, or within a tolerance
/// (in the drawing's unit) by the fewest lines or by tangent arcs.
struct TCurveMaking {
  TFitWay way = TFitWay::kDivisions;
  std::int32_t divisions = 7;
  double tolerance = 0.01;
};

/// The curve's offsets, drawn after it in its colour the way it is made.
struct TOffsetRequest {
  double distance = 0;  ///< in the drawing's unit; 0 for none
  TOffsetSide side = TOffsetSide::kOutside;
  /// The closing lines across the ends, from the curve (or the inside
  /// offset) to the outside offset (or the curve): an arch's springing lines.
  bool closing = false;
};

/// Everything the user chose for one parabola.
struct TParabolaRequest {
  TPointsMeaning meaning = TPointsMeaning::kVertex;  ///< what indicated point 1 stands for
  TCurveMaking making;
  /// The auxiliary lines in colour 9: the axis through the vertex, the two
  /// tangents at the ends, or the horizontal tangent at the vertex.
  bool auxiliary = true;
  double auxiliaryLength = 100;  ///< of the axis or the horizontal tangent
  TRoadRequest road;             ///< by the VIP: the curve's size, the profile's scale and labels
  TOffsetRequest offset;
  /// The focus (a cross of the auxiliary length), the directrix and the axis
  /// from the vertex through the focus, with the auxiliary lines.
  bool focus = false;
};

/// The request of a meaning with every other choice left at its default.
inline TParabolaRequest MeaningOnly(TPointsMeaning meaning) {
  TParabolaRequest request;
  request.meaning = meaning;
  return request;
}

/// The indicated points 1, 2 (the start) and 3 (the end) as the host gave them.
struct TIndicatedPoints {
  bool given[3] = {false, false, false};  ///< the host gave point 1, the start, the end point
  TPointD point1, start, end;             ///< (0, 0) where not given

  bool AllGiven() const { return given[0] && given[1] && given[2]; }
};

/// One offset as drawn: the lines between the offsets of the curve's corners
/// (in equal steps), or fitted within the tolerance as lines or tangent arcs.
struct TOffsetCurve {
  long double distance = 0;  ///< positive away from the focus, negative towards it
  std::vector<TParabolaLine> lines;
  std::vector<TChainArc> arcs;
  /// Within a tolerance: the largest distance between what is drawn and the
  /// exact offset, both ways, never below the true value.
  double deviation = 0;
  long double length = 0;  ///< of the exact offset, from the start's normal to the end's
  TPointD start, end;      ///< its first and last point as drawn
};

/// What the construction chose and the lines it draws, before any command:
/// the writer and the dialog's preview both take it.
struct TParabola {
  TPointsMeaning meaning = TPointsMeaning::kVertex;
  /// Why no curve of the meaning passes the points; when not kNone there are
  /// no lines and OK writes nothing.
  TRefusal refusal = TRefusal::kNone;
  TIndicatedPoints points;  ///< the points it was made of
  /// The exact curve the lines and arcs stand for.
  TParabolaCurve exact;
  /// In colour 9 before the curve: the axis through the vertex, or the two
  /// tangents at the ends, or the horizontal tangent at the vertex.
  std::vector<TSegment> auxiliary;
  std::vector<TParabolaLine> curve;  ///< from the start point to the end point
  TFitWay way = TFitWay::kDivisions;
  /// By tangent arcs: the arcs from the start point to the end point (a
  /// straight curve is one line of `curve` instead).
  std::vector<TChainArc> arcs;
  /// Within a tolerance: the largest distance between what is drawn and the
  /// parabola, both ways, never below the true value.
  double fitDeviation = 0;
  /// By the VIP: the vertical curve (its BVC and EVC are the ends of `exact`)
  /// and, when asked for, the profile's labels, written after the curve.
  TVerticalCurve road;
  std::vector<TLabel> labels;
  /// The exact curve's own shape (its focus, vertex, directrix) where it
  /// bends, and its length from the start to the end.
  bool bends = false;
  TParabolaShape shape;
  long double length = 0;
  /// The offsets, the outside one first, drawn after the curve in its
  /// colour, then the closing lines across the ends.
  std::vector<TOffsetCurve> offsets;
  std::vector<TSegment> closing;
  /// Where an inside offset is refused: the smallest radius of curvature on
  /// the span, which its distance reaches.
  long double smallestRadius = 0;
};

/// The exact curve of the points read as the request says; why not, when
/// they make none. By the vertex any points make one (the missing ones
/// are at (0, 0)): the frame is searched numerically, and where the search
/// ends at an angle whose parabola misses a point, an exact solution through
/// both points takes its place. By the VIP the curve runs from the BVC to the
/// EVC, the drawing's scale given.
TRefusal CurveOf(const TIndicatedPoints& points, const TParabolaRequest& request, const TProfileDrawing& drawing,
                 TParabolaCurve& curve);

/// The parabola of the points read as the request says, made in equal steps
/// (sep + 1 lines when a step passes over the vertex) or within the
/// tolerance by the fewest lines or by tangent arcs, the vertex a corner or
/// joint when it lies inside; the first corner is the start point and the
/// last the end point, as given. A tolerance that is not a positive finite
/// number, or that would need more than kMostFitEntities lines or arcs,
/// refuses the parabola. With the auxiliary lines when asked for: by the
/// vertex the axis, by the end tangents and by the VIP the two tangents (the
/// length unused), through a point the horizontal tangent at the vertex.
/// By the VIP the curve is the one of the end tangents from the BVC through
/// the VIP to the EVC, with the profile's labels when asked for, placed in
/// the drawing's text size.
TParabola BuildParabola(const TIndicatedPoints& points, const TParabolaRequest& request,
                        const TProfileDrawing& drawing = {});
