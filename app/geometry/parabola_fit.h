// Fitting a parabola's arc within a tolerance: the fewest lines with corners
// on the curve, or a chain of circles' arcs joined without a kink. No window
// and no file here.
#pragma once

#include <cstdint>
#include <vector>

#include "gaibu/util/myfunc.h"
#include "parabola_arc.h"

/// How the curve is made. The numbers are those of the settings file.
enum class TFitWay : std::int32_t {
  kDivisions = 0,    ///< a given number of equal steps
  kFewestLines = 1,  ///< the fewest lines within the tolerance
  kTangentArcs = 2,  ///< circles' arcs, each tangent to the next, within the tolerance
};

/// The most lines or arcs a fit draws; a tolerance that needs more is not held.
constexpr std::int32_t kMostFitEntities = 10000;

/// The curve to fit: B(t) from t = 0 at start to t = 1 at end, or its offset
/// B(t) + offset·N(t) with N the unit normal away from the focus, and its
/// vertex (the offset's point on the axis) when that lies strictly inside,
/// which becomes a corner or joint.
struct TFitCurve {
  TParabolaArc arc;
  long double offset = 0;
  TPointD start, end;  ///< B(0) and B(1) as the corners write them
  bool hasVertex = false;
  long double vertexT = 0;
  TPointD vertex;  ///< B(vertexT) as the corner writes it
};

/// The curve of arc from start to end, with its vertex as a joint when the
/// vertex lies strictly inside.
TFitCurve FitCurveOf(const TParabolaArc& arc, const TPointD& start, const TPointD& end);

/// The offset of a curve by distance (positive away from the focus) with
/// its ends and vertex at the offset's points; false for a straight curve,
/// which has no sides, or an inside offset that reaches the smallest radius
/// of curvature and so would cusp.
bool OffsetFitCurve(const TFitCurve& curve, long double distance, TFitCurve& offset);

/// A corner of the lines: a point of the curve and its parameter.
struct TFitCorner {
  TPointD at;
  long double t = 0;
};

/// A circle's arc as the host draws it, counter-clockwise from startAngle to
/// endAngle (degrees in [0, 360)), and the piece of the parabola it stands for.
struct TChainArc {
  TPointD centre;
  double radius = 0;
  double startAngle = 0, endAngle = 0;
  /// The curve runs clockwise here: from the end angle to the start angle.
  bool clockwise = false;
  long double t1 = 0, t2 = 0;
};

/// What a fit makes: corners (lines between consecutive ones) or arcs, from
/// the start to the end.
struct TFit {
  /// False when the tolerance needs more than kMostFitEntities lines or arcs,
  /// or is finer than the numbers can hold; then there is nothing to draw.
  bool held = false;
  std::vector<TFitCorner> corners;
  std::vector<TChainArc> arcs;
  /// The largest distance between what is drawn and the parabola, both ways;
  /// for arcs bounded from above, never below the true value.
  long double deviation = 0;
};

/// The fewest lines with corners on the curve, the first the start and the
/// last the end exactly and the vertex one of them, each at most tolerance
/// from the arc of the curve it replaces: each line reaches as far as the
/// tolerance allows. A straight curve is one line (two where it runs out and
/// back).
TFit FitFewestLines(const TFitCurve& curve, long double tolerance);

/// A chain of arcs from the start, leaving it along the curve's tangent, to
/// the end, reaching it along the curve's tangent, each arc tangent to the
/// next and the vertex a joint with the curve's own tangent; every point of
/// the chain within tolerance of the curve and every point of the curve within
/// tolerance of the chain. A straight curve is lines (in corners), as above.
TFit FitTangentArcs(const TFitCurve& curve, long double tolerance);
