// A parabola by its vertex: the frame in which it reads y = k·u², turned
// about the vertex so that both other points lie on it. No window and no
// file here.
#pragma once

#include "gaibu/util/myfunc.h"

/// The frame of a parabola with its vertex at a given point through two
/// others: turned by theta degrees from the drawing's axes, its x axis the
/// tangent at the vertex.
struct TParabolaFrame {
  TPointD vertex, start, end;  ///< the three points as given
  double theta = 0;            ///< degrees by which the frame is turned from the drawing's axes
  double k = 0;                ///< the curvature in the frame: y = k·u²
  TPointD startInFrame;        ///< the start point turned into the frame
  double endU = 0;             ///< the end point's abscissa in the frame
  TRotation back{0};           ///< from the frame's directions to the drawing's

  /// The point (u, v) of the frame in the drawing: turned back and moved to
  /// the vertex, each sum taken in extended precision and stored.
  TPointD ToDrawing(double u, double v) const;
};

/// The frame of the parabola with its vertex at vertex through start and
/// end. The orientation is searched numerically; where the search ends at an
/// angle whose parabola misses a point, an exact solution through both
/// points takes its place. Any points give a frame.
TParabolaFrame FrameThrough(const TPointD& vertex, const TPointD& start, const TPointD& end);
