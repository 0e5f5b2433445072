// Must not build: the geometry layer takes its extended sine and cosine from
// util, not from the platform's own x87 header.
#include "gaibu/platform/x87.h"
