// What the picture shows: the box that holds every drawable entity and the
// indicated points, and the view that maps it onto the picture's pixels.
#pragma once

#include <cstdint>

#include "gaibu/exchange/gaibu_data.h"
#include "svg_geometry.h"

namespace tools {

/// The box of every entity in the entity order whose values are finite (arcs
/// by their extremes, texts by their estimated extent) and of the indicated
/// points; empty when there is none.
Box DrawingBox(const TGaibuData& g);

/// The drawing's view: the viewBox in drawing units with y flipped, the
/// length of one pixel in drawing units, and the height of the drawing in pixels.
struct View {
  double x, y, w, h;
  double u;
  std::int32_t height;
};

/// The view of a box that is not empty at the given width in pixels: the box
/// with a margin, neither too flat nor too tall.
View FitView(const Box& box, std::int32_t width);

}  // namespace tools
