// Built as the geometry layer builds its own sources: the helpers of util and
// the layer's own headers are there, so the probes that fail beside this one
// fail for what they include and for nothing else.
#include "gaibu/util/myfunc.h"
#include "parabola_construction.h"

TPointD GeometryProbe() { return RotatePoint(1, 0, 0, 0, 90); }
