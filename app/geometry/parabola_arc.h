// An arc of a parabola as B(t) = (1−t)²S + 2t(1−t)T + t²E for t from 0 to 1:
// S the start, E the end and T where the tangents at both ends meet. A
// vertical curve between two grade lines is this form with T the meeting
// point of the grades; y = ax² + bx + c through three points is this form with
// T above the middle of the span. No window and no file here.
#pragma once

#include <cstdint>

#include "gaibu/util/myfunc.h"

/// What indicated point 1 stands for; point 2 is always the start and point 3
/// the end. The numbers are those of the settings file.
enum class TPointsMeaning : std::int32_t {
  kVertex = 0,    ///< the vertex of the parabola
  kTangents = 1,  ///< where the tangents at the start and at the end meet
  kThrough = 2,   ///< a point the curve passes, its axis upright
  /// A road's vertical curve: point 1 is where two grade lines meet (VIP),
  /// points 2 and 3 lie on the incoming and the outgoing grade line; the
  /// curve's ends follow from its length or radius.
  kVip = 3,
};

/// Why no parabola of the chosen meaning exists for the indicated points.
enum class TRefusal {
  kNone,
  kPointsMissing,            ///< the host did not give all three points
  kCoinciding,               ///< two of the points are the same point
  kCollinear,                ///< the three points lie on one line
  kSameX,                    ///< two of the points share an x
  kNotBetween,               ///< point 1 does not lie strictly between the start and the end in x
  kOutOfRange,               ///< a coordinate is not finite, or the curve leaves the range of doubles
  kToleranceNotPositive,     ///< fitting within a tolerance that is not a positive finite number
  kToleranceTooFine,         ///< the tolerance needs more than the most lines or arcs, or finer numbers
  kGradeUpright,             ///< by the VIP: a grade line is upright
  kNotBothSides,             ///< by the VIP: points 2 and 3 are not before and after it in station
  kGradesEqual,              ///< by the VIP: the two grades are equal, so there is no curve
  kCurveSizeNotPositive,     ///< by the VIP: the length or radius is no positive number
  kExaggerationNotPositive,  ///< by the VIP: the vertical exaggeration is no positive number
  kOffsetNotPositive,        ///< the offset's distance is given but no positive number
  kOffsetOfStraight,         ///< an offset asked of a curve that does not bend, which has no sides
  kOffsetBeyondRadius,       ///< an inside offset reaches the smallest radius of curvature on the span
};

/// B(t) with its three defining points held in extended precision (T is
/// computed for a curve through three points, and rounding it would move the
/// curve off them).
struct TParabolaArc {
  long double sx = 0, sy = 0;  ///< the start, t = 0
  long double tx = 0, ty = 0;  ///< where the end tangents meet
  long double ex = 0, ey = 0;  ///< the end, t = 1
  bool straight = false;       ///< through three points on one line: T is the chord's middle
};

/// The arc whose end tangents meet at meeting, from start to end; refused
/// when two of the points coincide or all three lie on one line (the area of
/// their triangle at most 1e-12 of the square of its longest side).
TRefusal ArcFromTangents(const TPointD& meeting, const TPointD& start, const TPointD& end, TParabolaArc& arc);

/// The arc of y = ax² + bx + c through start, passing and end; refused when
/// two of the points share an x or passing is not strictly between the other
/// two in x. A passing point on the chord (at most 1e-12 of its length above
/// or below it) gives a straight arc, which has no vertex.
TRefusal ArcThrough(const TPointD& passing, const TPointD& start, const TPointD& end, TParabolaArc& arc);

/// B(t) in extended precision.
void ArcPoint(const TParabolaArc& arc, long double t, long double& x, long double& y);

/// The parameter of the vertex, where the tangent is at right angles to the
/// axis: −(a·b) / (2 a·a) with b = 2(T − S), a = S − 2T + E. False for a
/// straight arc, which has none.
bool ArcVertexParameter(const TParabolaArc& arc, long double& t);

/// The arc tangent in radians from arithmetic and square roots only, so that
/// both builds agree bit for bit: three halvings of the angle bring the
/// argument below tan(pi/32), where the series converges fast.
long double ArcTangent(long double t);

/// The angle of the direction (x, y) in degrees in [0, 360), from arithmetic
/// and square roots only.
long double DirectionDegrees(long double x, long double y);

/// The largest distance between the arc from t1 to t2 and its chord: at the
/// middle parameter, (h²/4)·|b × a| / |b + (t1 + t2)·a| with h = t2 − t1.
long double ChordDeviation(const TParabolaArc& arc, long double t1, long double t2);
