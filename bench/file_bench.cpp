/*
 * Runs a benchmark program on exchange files from its arguments to its exit code. RunOnFiles lets
 * Google Benchmark take its options, has BenchFiles work out or generate the files, and runs what
 * the caller registered with MedianTimes as the reporter. The medians gathered there then go to
 * the caller's report, while the BenchFiles object is still alive, since its destructor deletes
 * the generated files.
 */
#include "file_bench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

#include "exchange_files.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/platform/system.h"
#include "goal_line.h"

namespace bench {

BenchFiles::~BenchFiles() {
  for (const std::u16string& path : generated_) platform::RealFileSystem().RemoveFile(path);
}

bool BenchFiles::Prepare(int argc, char** argv, const char* program) {
  const std::vector<std::u16string> args = platform::ProgramArguments(argc, argv);
  if (!args.empty() && args[0] == u"--files") {
    if (args.size() < 2) {
      std::fprintf(stderr, "%s: --files wants at least one FILE\n", program);
      exitCode_ = 2;
      return false;
    }
    // These paths are not put on the removal list, so the user's own files stay.
    for (std::size_t i = 1; i < args.size(); ++i) files_.push_back({args[i], platform::DisplayPath(args[i])});
  } else {
    const int entities = args.empty() ? kDefaultEntities : CountOf(args[0]);
    // CountOf gives 0 for malformed text as well as for zero, so this one test turns both away.
    if (entities <= 0 || args.size() > 2) {
      std::fprintf(stderr, "usage: %s [Google Benchmark's options] [ENTITIES [FOLDER]]\n", program);
      std::fprintf(stderr, "       %s [Google Benchmark's options] --files FILE...\n", program);
      exitCode_ = 2;
      return false;
    }
    if (args.size() == 2) folder_ = args[1];
    MixedFiles written;
    const bool ok = WriteMixedFiles(entities, folder_, written);
    // Both paths are listed before ok is looked at, so that a file written before the other failed
    // is removed too.
    RemoveAtEnd(written.utf8Path);
    RemoveAtEnd(written.codePage932Path);
    if (!ok) {
      std::fprintf(stderr, "%s: cannot write the files into %s\n", program, platform::DisplayPath(folder_).c_str());
      exitCode_ = 1;
      return false;
    }
    files_.push_back({written.utf8Path, platform::ToUtf8(kUtf8Name)});
    files_.push_back({written.codePage932Path, platform::ToUtf8(kCodePage932Name)});
  }
  return true;
}

// Starts from kComparisonWidth, so short names never narrow the column: a name of 40 bytes with a
// suffix of 20 gives 60.
int BenchFiles::NameWidth(const std::string& suffix) const {
  std::size_t width = kComparisonWidth;
  for (const BenchFile& file : files_) width = std::max(width, file.name.size() + suffix.size());
  return static_cast<int>(width);
}

void ReadOrStop(TGaibuData& data, const std::u16string& path, const char* program) {
  if (!data.OpenTempFile(path)) {
    std::fprintf(stderr, "%s: cannot read %s\n", program, platform::DisplayPath(path).c_str());
    std::exit(1);
  }
}

void TimeOpenTempFile(benchmark::State& state, const std::u16string& path) {
  for (auto _ : state) {
    auto data = std::make_unique<TGaibuData>();
    benchmark::DoNotOptimize(data->OpenTempFile(path));
    state.PauseTiming();
    // Left to the end of the loop body, the release would run with the clock on.
    data.reset();
    state.ResumeTiming();
  }
}

MedianTimes::MedianTimes() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}

void MedianTimes::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // function_name is the name as registered, without the repetition and timing suffixes, so Of
    // can look it up. The time is in milliseconds because Register sets that unit.
    if (median && !run.error_occurred) milliseconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
  }
  ConsoleReporter::ReportRuns(runs);
}

// PrintGoalLine prints nothing for a figure of 0, so a benchmark that was filtered out leaves no
// line.
double MedianTimes::Of(const std::string& name) const {
  const auto found = milliseconds_.find(name);
  return found == milliseconds_.end() ? 0 : found->second;
}

int RunOnFiles(int argc, char** argv, const char* program, const std::function<void(BenchFiles& files)>& registerAll,
               const std::function<void(const BenchFiles& files, const MedianTimes& times)>& report) {
  platform::UseExtendedPrecision();
  benchmark::Initialize(&argc, argv);
  BenchFiles files;
  if (!files.Prepare(argc, argv, program)) return files.ExitCode();
  registerAll(files);
  MedianTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  benchmark::Shutdown();
  // A missed goal does not change the exit code, as report returns nothing.
  report(files, times);
  return 0;
}

}  // namespace bench
