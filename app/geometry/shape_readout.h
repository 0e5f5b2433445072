// What the dialog's readout, the headless front end's report and the labels
// say of the curve's own shape: its focal length, vertex, focus, radius of
// curvature at the vertex and the lengths of the curve and its offsets. No
// window and no file here.
#pragma once

#include <string>
#include <vector>

#include "parabola_construction.h"
#include "vertical_curve.h"

/// The shape's values as texts, in this order: "f=9.375", "頂点 (0.000, 6.000)",
/// "焦点 (0.000, -3.375)", "ρ=18.750（頂点）", "L=33.456（曲線）", then
/// "L=…（外側）" and "L=…（内側）" for the offsets drawn. A straight curve has
/// the length alone.
std::vector<std::u16string> ShapeTexts(const TParabola& parabola);

/// The shape's values one per line for scripts: focal_length, vertex_x,
/// vertex_y, focus_x, focus_y, vertex_radius (where the curve bends),
/// curve_length, then outside_length and inside_length for the offsets drawn.
std::vector<TReportLine> ShapeReport(const TParabola& parabola);

/// The shape's texts as labels, horizontal, one under the other, in a block
/// on the outer side of the curve at its point nearest the vertex: clear of
/// the curve's tangent there by a text height, and of the outside offset.
/// The whole curve and its offsets lie on the inner side of that tangent,
/// so the block crosses none of them.
std::vector<TLabel> ShapeLabels(const TParabola& parabola, const TTextSize& size);
