// The common body of the command-line programs' main functions.
#include <cstdio>
#include <exception>
#include <new>

#include "gaibu/platform/system.h"
#include "gaibu/version.h"

namespace platform {
namespace {

template <typename Char>
int Run(const char* program, const char* version, int argc, const Char* const* argv,
        const std::function<int(const std::vector<std::u16string>&)>& run) {
  try {
    UseExtendedPrecision();
    const std::vector<std::u16string> args = ProgramArguments(argc, argv);
    if (args.size() == 1 && args[0] == u"--version") {
      const int written = version ? std::printf("%s %s\n", program, version)
                                  : std::printf("%s (exchange library %s)\n", program, GAIBU_VERSION);
      return written < 0 ? 1 : 0;
    }
    return run(args);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: not enough memory\n", program);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unexpected failure\n", program);
  }
  return 1;
}

}  // namespace

#ifdef _WIN32
int RunMain(const char* program, const char* version, int argc, const wchar_t* const* argv,
            const std::function<int(const std::vector<std::u16string>&)>& run) {
  return Run(program, version, argc, argv, run);
}
int RunMain(const char* program, int argc, const wchar_t* const* argv,
            const std::function<int(const std::vector<std::u16string>&)>& run) {
  return Run(program, nullptr, argc, argv, run);
}
#else
int RunMain(const char* program, const char* version, int argc, const char* const* argv,
            const std::function<int(const std::vector<std::u16string>&)>& run) {
  return Run(program, version, argc, argv, run);
}
int RunMain(const char* program, int argc, const char* const* argv,
            const std::function<int(const std::vector<std::u16string>&)>& run) {
  return Run(program, nullptr, argc, argv, run);
}
#endif

}  // namespace platform
