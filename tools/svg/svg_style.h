// How the picture's entities look: pen and solid colours, stroke widths and
// the dashes of the line types.
#pragma once

#include <cstdint>
#include <string>

#include "gaibu/exchange/gaibu_data.h"

namespace tools {

/// The indicated points' colour, apart from any pen colour.
extern const char kPointColour[];

/// Appends the colour of a colour code: the display colour of codes 1 to 9
/// and 101 to 116, a grey for the others (which have no display colour).
void PenColour(const TGaibuData& g, std::int32_t col, std::string& out);

/// Appends the colour of a solid: under the colour code 10 its own colour
/// value, otherwise its pen colour.
void SolidColour(const TGaibuData& g, const TExEntAttr& att, std::int32_t color, std::string& out);

/// Appends the style element: stroke widths and dashes in pixels whatever the
/// drawing's size, u being the length of one pixel in drawing units.
void AppendStyle(std::string& out, double u);

}  // namespace tools
