// exchange_reemit [options] INPUT OUTPUT: the entities of an exchange file
// written back as drawing commands, with overrides (see --help).
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tools/exchange_dump.h"

namespace {

int Run(const std::vector<std::u16string>& args) {
  // A batch tool must not be aborted by an Esc pressed in some other window,
  // which is what re-emission would take the key's state to mean.
  platform::SetEscapeProbe([] { return false; });
  return exchange_tools::RunReemit(args, stdout, stderr);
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
