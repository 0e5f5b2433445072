// The running program on Windows: its arguments and its own path, in UTF-16
// as the system gives them.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "gaibu/platform/system.h"

namespace platform {

std::vector<std::u16string> ProgramArguments(int argc, const wchar_t* const* argv) {
  std::vector<std::u16string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  return args;
}

std::u16string ExecutablePath() {
  std::u16string buffer(MAX_PATH, u'\0');
  for (;;) {
    const DWORD got =
        ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(&buffer[0]), static_cast<DWORD>(buffer.size()));
    if (got == 0) return {};
    if (got < buffer.size()) {
      buffer.resize(got);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace platform
