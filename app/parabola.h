// The parabola construction: from the indicated points 1 (the vertex, where
// the end tangents meet, or a point the curve passes), 2 (start) and 3 (end)
// of the exchange object to the commands that draw it.
#pragma once

#include <cstdint>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/util/myfunc.h"
#include "parabola_arc.h"
#include "parabola_fit.h"

/// The fewest and the most divisions the dialog offers.
constexpr std::int32_t kFewestDivisions = 3;
constexpr std::int32_t kMostDivisions = 10000;

/// One line of the curve: its ends in the drawing, exactly as the writer
/// passes them on, and the curve's parameter at its ends: the abscissa u on
/// y = k·u² in the parabola's frame for a curve by its vertex, t of B(t) for
/// the other meanings.
struct TParabolaLine {
  TPointD from, to;
  double u1 = 0, u2 = 0;
};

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

/// What the construction chose and the lines it draws, before any command:
/// the writer and the dialog's preview both take it.
struct TParabola {
  TPointsMeaning meaning = TPointsMeaning::kVertex;
  /// Why no curve of the meaning passes the points; when not kNone there are
  /// no lines and OK writes nothing.
  TRefusal refusal = TRefusal::kNone;
  bool pointsGiven[3] = {false, false, false};  ///< the host gave point 1, the start, the end point
  TPointD point1, start, end;                   ///< the indicated points 1, 2 and 3 ((0, 0) when missing)
  double theta = 0;  ///< by the vertex: degrees by which the frame of y = k·u² is turned from the drawing's
  double k = 0;      ///< by the vertex: the curvature in that frame
  TParabolaArc arc;  ///< the other meanings: the curve as B(t)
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

  bool AllPointsGiven() const { return pointsGiven[0] && pointsGiven[1] && pointsGiven[2]; }
};

/// The parabola through gd's indicated points 1 (vertex), 2 (start) and 3
/// (end) in sep (or sep + 1) lines, with the axis of length xlL when xln. The
/// orientation is searched numerically; where the search ends at an angle
/// whose parabola misses a point, an exact solution through both points
/// takes its place.
TParabola ConstructParabola(const TGaibuData& gd, std::int32_t sep, bool xln, double xlL);

/// The parabola of gd's indicated points read with the given meaning of
/// point 1, in sep equal steps across its axis (sep + 1 lines when a step
/// passes over the vertex), with its auxiliary lines when xln: by the vertex
/// as above; by the end tangents the two tangents (xlL unused); through a
/// point the horizontal tangent at the vertex, of length xlL. The first
/// corner is the start point and the last the end point, as given.
TParabola ConstructParabola(const TGaibuData& gd, TPointsMeaning meaning, std::int32_t sep, bool xln, double xlL);

/// The parabola of gd's indicated points read with the meaning, made as
/// making says: in equal steps as above, or within the tolerance by the
/// fewest lines or by tangent arcs, the vertex a corner or joint when it
/// lies inside; auxiliary lines as above. A tolerance that is not a positive
/// finite number, or that would need more than kMostFitEntities lines or
/// arcs, refuses the parabola.
TParabola ConstructParabola(const TGaibuData& gd, TPointsMeaning meaning, const TCurveMaking& making, bool xln,
                            double xlL);

/// Why gd's indicated points make no parabola of the meaning (kNone when they
/// do; by the vertex always kNone, as the search takes any points).
TRefusal RefusalFor(const TGaibuData& gd, TPointsMeaning meaning);

/// Appends to gd's output, in this order: "bz" when the host's file held it,
/// the host's current layer group, layer, line type and width, the auxiliary
/// lines in colour 9 when drawn, the host's current colour, and the lines of
/// the curve or its arcs (circles' arcs, unflattened and untilted); nothing
/// for a refused parabola. The writer leaves out lines of
/// no length and lines it cannot write.
void AppendParabolaCommands(TGaibuData& gd, const TParabola& parabola);

/// Constructs and appends, as OK does; a refused construction appends nothing.
void AppendParabolaCommands(TGaibuData& gd, std::int32_t sep, bool xln, double xlL);
void AppendParabolaCommands(TGaibuData& gd, TPointsMeaning meaning, std::int32_t sep, bool xln, double xlL);
void AppendParabolaCommands(TGaibuData& gd, TPointsMeaning meaning, const TCurveMaking& making, bool xln, double xlL);

/// Whether the writer writes the line (its ends apart and every value finite).
bool IsWrittenLine(const TParabolaLine& line);

/// The number of the curve's lines that the writer writes.
std::int32_t WrittenLineCount(const TParabola& parabola);

/// The largest distance between one of the written lines and the arc of the
/// exact parabola between its ends; 0 when no line is written. Within a
/// tolerance, the fit's deviation (for arcs both ways).
double LargestDeviation(const TParabola& parabola);

/// The fewest divisions from kFewestDivisions to kMostDivisions whose written
/// lines all stand at most tolerance from the exact parabola of gd's indicated
/// points; kMostDivisions when none do (or the points are refused).
std::int32_t DivisionsForTolerance(const TGaibuData& gd, double tolerance);
std::int32_t DivisionsForTolerance(const TGaibuData& gd, TPointsMeaning meaning, double tolerance);
