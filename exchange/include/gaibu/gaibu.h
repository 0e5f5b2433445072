// The whole public interface of the exchange library in one header: the
// exchange object TGaibuData (reading the host's exchange file, the pen-state
// and entity commands, re-emission, the in-memory builder, SaveTempFile), the
// text, number and geometry helpers, the display colours of host colour codes,
// and what a tool's main needs from the system (its own path, UTF-8 <-> UTF-16,
// the x87 precision).
#pragma once

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"
#include "gaibu/util/myfunc.h"
#include "gaibu/version.h"
