// What a parabola's arc is as a curve of its own: its focal length, vertex,
// focus, axis and directrix, its radius of curvature and the length of the
// arc, in closed forms. For B(t) with S, T, E: the axis runs along
// w = S − 2T + E towards the focus, the vertex is at t* = −((T − S)·w)/|w|²,
// f = |(T − S) × (E − T)|² / |w|³, the focus is V + f·ŵ and the directrix
// passes V − f·ŵ at right angles to the axis. In the frame of y = x²/(4f) the
// radius of curvature is (4f² + x²)^(3/2) / (4f²) and the length from the
// vertex to x is (x/2)·√(1 + x²/(4f²)) + f·asinh(x/(2f)). No window and no
// file here.
#pragma once

#include "gaibu/util/myfunc.h"
#include "parabola_arc.h"

/// The parabola of an arc that bends; extended values, as the arc's.
struct TParabolaShape {
  long double f = 0;                     ///< the focal length, from the vertex to the focus
  long double vertexX = 0, vertexY = 0;  ///< the vertex, B(vertexT)
  long double vertexT = 0;               ///< the vertex's parameter, inside the arc or not
  long double axisX = 0, axisY = 0;      ///< the axis's unit direction, from the vertex towards the focus
  long double focusX = 0, focusY = 0;
  /// The directrix's foot on the axis, V − f·ŵ; the directrix runs through it
  /// along (−axisY, axisX).
  long double directrixX = 0, directrixY = 0;

  /// The abscissa of B(t) in the frame of y = x²/(4f): its distance from the
  /// axis, positive on the side of (axisY, −axisX).
  long double Abscissa(const TParabolaArc& arc, long double t) const;
  /// The radius of curvature at the abscissa x, 2f at the vertex.
  long double CurvatureRadius(long double x) const;
  /// The signed length of the curve from the vertex to the abscissa x.
  long double LengthFromVertex(long double x) const;
};

/// The shape of the arc's parabola; false for an arc that does not bend (or
/// whose numbers leave the range), which has no focus.
bool ShapeOf(const TParabolaArc& arc, TParabolaShape& shape);

/// The length of the arc from t = 0 to t = 1, by the closed form on both
/// sides of the vertex; a straight arc's is its chord.
long double ArcLength(const TParabolaArc& arc);

/// The smallest radius of curvature on the arc from t = 0 to t = 1: 2f when
/// the vertex lies on it, else at the end nearer the vertex; infinite for a
/// straight arc.
long double SmallestCurvatureRadius(const TParabolaArc& arc);
