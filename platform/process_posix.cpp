// The running program on Linux and other POSIX systems: its arguments and
// its own path, as the bytes of their names.
#include <unistd.h>

#include "gaibu/platform/system.h"
#include "gaibu/platform/native_text.h"

namespace platform {

std::vector<std::u16string> ProgramArguments(int argc, const char* const* argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.push_back(PathFromNative(argv[i]));
  return args;
}

std::u16string ExecutablePath() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (got < 0) return {};
    if (static_cast<std::size_t>(got) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(got));
      return PathFromNative(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
