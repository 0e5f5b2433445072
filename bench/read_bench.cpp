// Times reading an exchange file with OpenTempFile against merely splitting
// the same file into lines, with the lines not kept (ForEachTextLine) and
// kept (LoadTextLines). Reading is to take at most twice the time of
// splitting, by the median of several runs.
//
//   read_bench [Google Benchmark's options] [ENTITIES [FOLDER]]
//   read_bench [Google Benchmark's options] --files FILE...
#include <cstdio>
#include <string>
#include <vector>

#include "file_bench.h"
#include "gaibu/platform/file_system.h"
#include "goal_line.h"

namespace {

constexpr const char* kProgram = "read_bench";
constexpr double kGoalOfSplitting = 2;

const char* const kRead = "/OpenTempFile";
const char* const kSplit = "/split only (ForEachTextLine)";
const char* const kLoad = "/load and split (LoadTextLines)";

void TimeSplitting(benchmark::State& state, const std::u16string& path) {
  std::size_t units = 0;
  for (auto _ : state) {
    platform::RealFileSystem().ForEachTextLine(path, [&units](std::u16string_view line) { units += line.size(); });
  }
  benchmark::DoNotOptimize(units);
}

// The lines of the run before are released untimed.
void TimeLoading(benchmark::State& state, const std::u16string& path) {
  std::vector<std::u16string> lines;
  for (auto _ : state) {
    state.PauseTiming();
    lines = {};
    state.ResumeTiming();
    platform::RealFileSystem().LoadTextLines(path, lines);
  }
}

void RegisterAll(bench::BenchFiles& files) {
  for (const bench::BenchFile& file : files.Files()) {
    {
      TGaibuData probe;
      bench::ReadOrStop(probe, file.path, kProgram);
    }
    const std::u16string path = file.path;
    bench::Register(file.name + kRead, [path](benchmark::State& state) { bench::TimeOpenTempFile(state, path); });
    bench::Register(file.name + kSplit, [path](benchmark::State& state) { TimeSplitting(state, path); });
    bench::Register(file.name + kLoad, [path](benchmark::State& state) { TimeLoading(state, path); });
  }
}

void Report(const bench::BenchFiles& files, const bench::MedianTimes& times) {
  std::printf(
      "\ngoal: OpenTempFile takes at most %gx the time of splitting the file into lines "
      "(median wall time of %d runs)\n",
      kGoalOfSplitting, bench::kRepetitions);
  const char* const toSplitting = ": OpenTempFile / split only";
  const char* const toLoading = ": OpenTempFile / load and split";
  const int width = files.NameWidth(toLoading);
  bench::PrintGoalHeading("ms", width);
  for (const bench::BenchFile& file : files.Files()) {
    const double read = times.Of(file.name + kRead);
    bench::PrintGoalLine(file.name + toSplitting, read, times.Of(file.name + kSplit), bench::AtMost(kGoalOfSplitting),
                         width);
    bench::PrintGoalLine(file.name + toLoading, read, times.Of(file.name + kLoad), bench::ForReference(), width);
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::RunOnFiles(argc, argv, kProgram, RegisterAll, Report); }
