// exchange_dump FILE: everything the reader stored from an exchange file, as
// JSON on standard output (see tools/exchange_dump.h for the layout).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tools/exchange_dump.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

int wmain(int argc, wchar_t** argv) {
  platform::UseExtendedPrecision();
  // The JSON is UTF-8 with LF line ends, byte for byte as on other systems.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  return exchange_tools::RunDump(args, stdout, stderr);
}
#else
int main(int argc, char** argv) {
  platform::UseExtendedPrecision();
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::FromUtf8(argv[i]));
  return exchange_tools::RunDump(args, stdout, stderr);
}
#endif
