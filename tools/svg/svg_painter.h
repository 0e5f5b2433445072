// The drawing's elements: each entity kind in its pen colour and line type,
// and the indicated points as numbered markers on top.
#pragma once

#include <functional>
#include <string>

#include "gaibu/exchange/gaibu_data.h"
#include "svg_polylines.h"

namespace tools {

/// Appends an element for every entity of g's entity order that has finite
/// values (the lines of a polyline as one path, where its first line stands),
/// then the indicated points; u is the length of one pixel in drawing units.
/// beforeEntity is called before each entry of the order, so that the caller
/// can hand out on to a file; when it returns false, painting stops and false
/// is returned.
bool PaintDrawing(const TGaibuData& g, const Polylines& polylines, double u, std::string& out,
                  const std::function<bool()>& beforeEntity);

}  // namespace tools
