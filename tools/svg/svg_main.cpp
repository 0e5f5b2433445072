// exchange_svg: an SVG picture of an exchange file.
//
//   exchange_svg [--width PX] [--points FILE] INPUT [OUTPUT]
//
// The work is done in tools::RunSvgTool, where the tests reach it.
#include <cstdio>
#include <string>
#include <vector>

#include "gaibu/platform/system.h"
#include "gaibu/version.h"
#include "exchange_svg.h"

namespace {

int Run(const std::vector<std::u16string>& args) {
  std::string out, err;
  const int code = tools::RunSvgTool(args, out, err);
  std::fputs(out.c_str(), stdout);
  std::fputs(err.c_str(), stderr);
  return code;
}

}  // namespace

GAIBU_MAIN("exchange_svg", GAIBU_VERSION, Run)
