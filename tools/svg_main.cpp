// exchange_svg: an SVG picture of an exchange file.
//
//   exchange_svg [--width PX] INPUT [OUTPUT]
//
// The work is done in exsvg::RunSvgTool, where the tests reach it.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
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
  platform::UseExtendedPrecision();
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  return Run(args);
}
#else
int main(int argc, char** argv) {
  platform::UseExtendedPrecision();
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::FromUtf8(argv[i]));
  return Run(args);
}
#endif
