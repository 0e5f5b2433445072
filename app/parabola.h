// The parabola of the exchange object's indicated points 1 (the vertex, where
// the end tangents meet, or a point the curve passes), 2 (start) and 3 (end),
// made as the user asked, and the commands that draw it.
#pragma once

#include <cstdint>

#include "gaibu/exchange/gaibu_data.h"
#include "parabola_construction.h"

/// The fewest and the most divisions the dialog offers.
constexpr std::int32_t kFewestDivisions = 3;
constexpr std::int32_t kMostDivisions = 10000;

/// The indicated points 1, 2 and 3 as the host gave them in gd.
TIndicatedPoints IndicatedPoints(const TGaibuData& gd);

/// What gd's drawing makes of a road's metres and of its current text type:
/// real-size millimetres 1000 per metre, paper millimetres ("bz") 1000 over
/// the current layer group's scale; the text type's sizes, which are paper
/// millimetres, at real size times that scale.
TProfileDrawing ProfileDrawingOf(const TGaibuData& gd);

/// The parabola of gd's indicated points made as the request says.
TParabola ConstructParabola(const TGaibuData& gd, const TParabolaRequest& request);

/// Why gd's indicated points make no parabola as the request reads them
/// (kNone when they do; by the vertex always kNone, as the search takes any
/// points). The way of making the curve is not judged here.
TRefusal RefusalFor(const TGaibuData& gd, const TParabolaRequest& request);

/// Appends to gd's output, in this order: "bz" when the host's file held it,
/// the host's current layer group, layer, line type and width, the auxiliary
/// lines in colour 9 when drawn, the host's current colour, and the lines of
/// the curve or its arcs (circles' arcs, unflattened and untilted), its
/// offsets made the same way and the closing lines across the ends, then the
/// labels in the host's current text type; nothing for a refused
/// parabola. The writer leaves out lines of
/// no length and lines it cannot write.
void AppendParabolaCommands(TGaibuData& gd, const TParabola& parabola);

/// Whether the writer writes the line (its ends apart and every value finite).
bool IsWrittenLine(const TParabolaLine& line);

/// The number of the curve's lines that the writer writes.
std::int32_t WrittenLineCount(const TParabola& parabola);

/// The largest distance between one of the written lines and the arc of the
/// exact parabola between its ends; 0 when no line is written. Within a
/// tolerance, the fit's deviation (for arcs both ways).
double LargestDeviation(const TParabola& parabola);

/// The fewest divisions from kFewestDivisions to kMostDivisions whose written
/// lines all stand at most tolerance from the exact parabola of gd's indicated
/// points read as the request says; kMostDivisions when none do (or the
/// points are refused).
std::int32_t DivisionsForTolerance(const TGaibuData& gd, const TParabolaRequest& request, double tolerance);
