// The parabola construction: from the indicated points 1 (vertex), 2 (start)
// and 3 (end) of the exchange object to the commands that draw it.
#pragma once

#include <cstdint>

#include "gaibu/exchange/gaibu_data.h"

/// Appends to gd's output, in this order: "bz" when the host's file held it,
/// the host's current layer group, layer, line type and width, the horizontal
/// axis of length xlL through the vertex in colour 9 when xln, the host's
/// current colour, and the sep (or sep + 1) segments of the parabola from the
/// start point to the end point. The parabola's orientation is searched
/// numerically; where the search ends at an angle whose parabola misses a
/// point, an exact solution through both points takes its place.
void AppendParabolaCommands(TGaibuData& gd, std::int32_t sep, bool xln, double xlL);
