// Writes the benchmarks' exchange files into a folder and keeps them, for
// timing whole processes on them (bench_read.sh) and for read_memory:
//
//   make_exchange_files [ENTITIES] [FOLDER]
//     bench_utf8.txt (UTF-8 with the mark) and bench_cp932.txt (code page
//     932), the mixed file of ENTITIES entities (1,000,000 when not given);
//   make_exchange_files --long-line [MEGABYTES] [FOLDER]
//     bench_long_line.txt, one text record of MEGABYTES million characters
//     (100 when not given).
//
// FOLDER is the current one when not given. Prints a line per file written.
#include <cstdio>
#include <string>
#include <vector>

#include "exchange_files.h"
#include "gaibu/platform/system.h"

namespace {

constexpr const char* kProgram = "make_exchange_files";

int Usage() {
  std::fprintf(stderr, "usage: %s [ENTITIES] [FOLDER]\n", kProgram);
  std::fprintf(stderr, "       %s --long-line [MEGABYTES] [FOLDER]\n", kProgram);
  return 2;
}

void Wrote(const std::u16string& path, std::size_t bytes) {
  std::printf("%s: %zu bytes\n", platform::DisplayPath(path).c_str(), bytes);
}

int CannotWrite(const std::u16string& folder) {
  std::fprintf(stderr, "%s: cannot write the files into %s\n", kProgram, platform::DisplayPath(folder).c_str());
  return 1;
}

int Run(const std::vector<std::u16string>& args) {
  const bool longLine = !args.empty() && args[0] == u"--long-line";
  const std::size_t first = longLine ? 1 : 0;
  if (args.size() > first + 2) return Usage();
  const int count = args.size() > first ? bench::CountOf(args[first]) : 0;
  if (args.size() > first && count <= 0) return Usage();
  const std::u16string folder = args.size() > first + 1 ? args[first + 1] : u".";

  if (longLine) {
    const std::size_t characters = count > 0 ? static_cast<std::size_t>(count) * 1000000 : bench::kDefaultLongLine;
    const std::u16string path = bench::InFolder(folder, bench::kLongLineName);
    if (!bench::WriteLongLineFile(path, characters)) return CannotWrite(folder);
    Wrote(path, bench::LongLineFileBytes(characters));
    return 0;
  }
  bench::MixedFiles files;
  if (!bench::WriteMixedFiles(count > 0 ? count : bench::kDefaultEntities, folder, files)) return CannotWrite(folder);
  Wrote(files.utf8Path, files.utf8Bytes);
  Wrote(files.codePage932Path, files.codePage932Bytes);
  return 0;
}

}  // namespace

GAIBU_MAIN(kProgram, Run)
