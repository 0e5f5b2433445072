// The offset of a parabola's arc: each point B(t) moved by a distance d along
// the curve's normal, away from the focus (outside) or towards it (inside).
// Outside the offset is always regular; inside it has cusps, and a loop
// between them, where d exceeds the radius of curvature, so an inside offset
// whose distance reaches the smallest radius on the span is refused. No
// window and no file here.
#pragma once

#include "parabola_arc.h"

/// Which side of the curve an offset lies on. The numbers are those of the
/// settings file.
enum class TOffsetSide : int {
  kOutside = 0,  ///< away from the focus
  kInside = 1,   ///< towards the focus
  kBoth = 2,
};

/// The unit normal of the arc at t, pointing towards the focus (the side the
/// curve bends to); false for an arc that does not bend or where B′(t) = 0.
bool InsideNormal(const TParabolaArc& arc, long double t, long double& nx, long double& ny);

/// B(t) moved by distance along the normal: outwards for a positive
/// distance, inwards for a negative one. False where there is no normal.
bool OffsetPoint(const TParabolaArc& arc, long double t, long double distance, long double& x, long double& y);

/// Whether an offset by distance (positive) on the inside of the arc from
/// t = 0 to t = 1 would cusp or loop: the distance reaches the smallest radius
/// of curvature on the span.
bool InsideOffsetLoops(const TParabolaArc& arc, long double distance);

/// The largest distance between the offset of the arc by distance (positive
/// outwards) from t1 to t2 and the chord between its ends, both ways. A
/// regular offset's tangent at t is parallel to B′(t), so it turns one way
/// all along and stands farthest from its chord where B′(t) × chord = 0,
/// linear in t; while both end tangents point along the chord, the offset
/// runs over the chord as a graph and that height bounds the distance both
/// ways. Infinite where they do not, or where there is no normal.
long double OffsetChordDeviation(const TParabolaArc& arc, long double distance, long double t1, long double t2);

/// The total turn of the arc's tangent from t = 0 to t = 1 in radians, below
/// pi: an offset by d is d times this longer outwards and shorter inwards.
long double ArcTurn(const TParabolaArc& arc);
