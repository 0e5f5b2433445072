// exchange_dump FILE: everything the reader stored from an exchange file, as
// JSON on standard output (see tools/exchange_dump.h for the layout).
#include <cstdio>
#include <string>
#include <vector>

#include "gaibu/platform/platform.h"
#include "gaibu/version.h"
#include "tools/exchange_dump.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  platform::UseExtendedPrecision();
#ifdef _WIN32
  // The JSON is UTF-8 with LF line ends, byte for byte as on other systems.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const std::vector<std::u16string> args = platform::ProgramArguments(argc, argv);
  if (args.size() == 1 && args[0] == u"--version") return std::puts("exchange_dump " GAIBU_VERSION) < 0;
  return exchange_tools::RunDump(args, stdout, stderr);
}
