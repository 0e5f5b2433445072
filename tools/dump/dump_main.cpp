// exchange_dump FILE: everything the reader stored from an exchange file, as
// JSON on standard output (see tools/dump/exchange_dump.h for the layout).
#include <cstdio>
#include <string>
#include <vector>

#include "gaibu/platform/system.h"
#include "gaibu/version.h"
#include "exchange_dump.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

int Run(const std::vector<std::u16string>& args) {
#ifdef _WIN32
  // The JSON is UTF-8 with LF line ends, byte for byte as on other systems.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  return tools::RunDump(args, stdout, stderr);
}

}  // namespace

GAIBU_MAIN("exchange_dump", GAIBU_VERSION, Run)
