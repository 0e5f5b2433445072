// One arc of a parabola from its start to its end, whichever way it was
// given: as B(t) (where the end tangents meet, or through a point with the
// axis upright), or by its vertex in the frame of y = k·u². The walk in equal
// steps and the distance of a chord from the arc are written once on it. No
// window and no file here.
#pragma once

#include <cstdint>

#include "gaibu/util/myfunc.h"
#include "parabola_arc.h"
#include "parabola_frame.h"

/// The arc along a parameter: t of B(t) from 0 at the start to 1 at the end,
/// or the abscissa u in the frame of y = k·u² from the start's to the end's.
/// Corners are the arc's points as the writer takes them (rounded to doubles).
class TParabolaCurve {
 public:
  TParabolaCurve() = default;
  /// B(t) of arc; its corners at t = 0 and t = 1 are start and end as given.
  TParabolaCurve(const TParabolaArc& arc, const TPointD& start, const TPointD& end);
  /// The frame's curve from the start's abscissa to the end's.
  explicit TParabolaCurve(const TParabolaFrame& frame);

  /// The frame; meaningful only for a curve given by its vertex.
  const TParabolaFrame& Frame() const { return frame_; }
  /// The curve as B(t) from the start point to the end point as given; in
  /// the frame, its control point where the tangents at the ends meet.
  TParabolaArc Arc() const;

  long double StartParameter() const;
  /// The first corner: the start point as given, or in the frame the start
  /// point turned there and back.
  TPointD StartCorner() const;
  /// The corner at a parameter; for B(t) the given ends at t = 0 and t = 1.
  TPointD Corner(long double parameter) const;
  /// The parameter at the end of step `step` (1 to steps) of `steps` equal
  /// steps, from the parameter `from` at its start: B(t) takes step/steps, as
  /// its part across the axis is linear in t; the frame adds the step's width
  /// to the abscissa and stores it, as its corners are written.
  long double StepEnd(std::int32_t step, std::int32_t steps, long double from) const;
  /// The vertex's parameter; false when the curve has none (a straight arc).
  bool VertexParameter(long double& parameter) const;
  /// The parameter t of Arc() at a parameter of this curve: in the frame the
  /// abscissa's share of the way from the start's to the end's.
  long double ArcParameter(long double parameter) const;
  /// The unit normal at a parameter, towards the side the curve bends to;
  /// false where it has none (a curve that does not bend).
  bool InsideNormal(long double parameter, long double& nx, long double& ny) const;
  /// The largest distance between the arc from p1 to p2 and its chord.
  long double ChordDeviation(long double p1, long double p2) const;

 private:
  bool byFrame_ = false;
  TParabolaArc arc_;
  TPointD start_, end_;
  TParabolaFrame frame_;
};

/// One line of the curve: its ends in the drawing, exactly as the writer
/// passes them on, and the curve's parameter at its ends.
struct TParabolaLine {
  TPointD from, to;
  double u1 = 0, u2 = 0;
};

/// Calls visit with each line of the curve from its first corner to its last
/// in sep equal steps (fewer than 1 taken as 1), the vertex an extra corner
/// where it lies strictly inside a step; stops early when visit returns false.
template <typename Visit>
void WalkEqualSteps(const TParabolaCurve& curve, std::int32_t sep, Visit&& visit) {
  const std::int32_t steps = sep < 1 ? 1 : sep;
  long double vertex = 0;
  const bool hasVertex = curve.VertexParameter(vertex);
  TPointD prev = curve.StartCorner();
  long double at = curve.StartParameter();  // where the step begins
  long double prevParameter = at;           // where the line begins
  for (std::int32_t i = 0; i < steps; ++i) {
    const long double next = curve.StepEnd(i + 1, steps, at);
    if (hasVertex && ((at < vertex && vertex < next) || (at > vertex && vertex > next))) {
      const TPointD corner = curve.Corner(vertex);
      if (!visit(TParabolaLine{prev, corner, static_cast<double>(prevParameter), static_cast<double>(vertex)})) return;
      prev = corner;
      prevParameter = vertex;
    }
    const TPointD corner = curve.Corner(next);
    if (!visit(TParabolaLine{prev, corner, static_cast<double>(prevParameter), static_cast<double>(next)})) return;
    prev = corner;
    prevParameter = next;
    at = next;
  }
}
