// Must not build: the geometry layer does not see the platform layer.
#include "gaibu/platform/file_system.h"
