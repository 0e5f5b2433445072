// exchange_svg: an SVG picture of an exchange file.
//
//   exchange_svg [--width PX] INPUT [OUTPUT]
//
// The work is done in exsvg::RunSvgTool, where the tests reach it.
#include <cstdio>
#include <string>
#include <vector>

#include "gaibu/platform/platform.h"
#include "gaibu/version.h"
#include "tools/exchange_svg.h"

namespace {

int Run(const std::vector<std::u16string>& args) {
  std::string out, err;
  const int code = exsvg::RunSvgTool(args, out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return code;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  platform::UseExtendedPrecision();
  const std::vector<std::u16string> args = platform::ProgramArguments(argc, argv);
  if (args.size() == 1 && args[0] == u"--version") return std::puts("exchange_svg " GAIBU_VERSION) < 0;
  return Run(args);
}
