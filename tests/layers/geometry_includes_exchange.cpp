// Must not build: the geometry layer does not see the exchange library.
#include "gaibu/exchange/gaibu_data.h"
