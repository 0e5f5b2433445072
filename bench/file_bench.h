// What the benchmarks on Google Benchmark that time exchange files share: the
// files they time (generated, or named on the command line), the way each
// benchmark is run, and the median times kept for the goal lines.
//
//   PROGRAM [Google Benchmark's options] [ENTITIES [FOLDER]]
//   PROGRAM [Google Benchmark's options] --files FILE...
#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"

namespace bench {

/// Runs of each benchmark; its median is what the goal lines compare.
constexpr int kRepetitions = 5;

/// A file a benchmark times.
struct BenchFile {
  std::u16string path;
  std::string name;  ///< as the benchmarks' names show it
};

/// The files named by the arguments left after Google Benchmark took its
/// own: the two mixed files of ENTITIES entities (1,000,000 when not given)
/// written into FOLDER (the current one when not given) and removed again at
/// the end, or the files after --files, kept.
class BenchFiles {
 public:
  BenchFiles() = default;
  BenchFiles(const BenchFiles&) = delete;
  BenchFiles& operator=(const BenchFiles&) = delete;
  ~BenchFiles();

  /// False, after saying why on standard error, when the arguments are not
  /// understood (exit code 2) or the files cannot be written (exit code 1):
  /// ExitCode tells which.
  bool Prepare(int argc, char** argv, const char* program);
  int ExitCode() const { return exitCode_; }

  const std::vector<BenchFile>& Files() const { return files_; }
  /// The width of a column that holds the files' names and suffix after them.
  int NameWidth(const std::string& suffix) const;
  /// Where generated files go: FOLDER, or the current folder.
  const std::u16string& Folder() const { return folder_; }
  /// Names a file written for the run, to be removed at the end.
  void RemoveAtEnd(const std::u16string& path) { generated_.push_back(path); }

 private:
  std::vector<BenchFile> files_;
  std::vector<std::u16string> generated_;
  std::u16string folder_ = u".";
  int exitCode_ = 0;
};

/// Reads path into data; a file that cannot be read stops the program with a
/// message, since its figures would be those of failing.
void ReadOrStop(TGaibuData& data, const std::u16string& path, const char* program);

/// Registers a benchmark under name, run kRepetitions times by the wall
/// clock (what a tool's user waits, the disk included) and reported in
/// milliseconds, by its aggregates only.
template <typename Work>
void Register(const std::string& name, Work work) {
  benchmark::RegisterBenchmark(name.c_str(), work)
      ->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond);
}

/// OpenTempFile of path into a fresh object, once per iteration; releasing
/// the object is not timed.
void TimeOpenTempFile(benchmark::State& state, const std::u16string& path);

/// The console's table, keeping the median wall time of each benchmark. In
/// colour only on a terminal, so that a table sent to a file reads plainly.
class MedianTimes : public benchmark::ConsoleReporter {
 public:
  MedianTimes();
  void ReportRuns(const std::vector<Run>& runs) override;
  /// Milliseconds per iteration of the benchmark registered under name; 0
  /// when it did not run (filtered out, or failed).
  double Of(const std::string& name) const;

 private:
  std::map<std::string, double> milliseconds_;
};

/// The main function of a benchmark on the files: takes Google Benchmark's
/// options, prepares the files, hands them to registerAll, runs the
/// benchmarks and hands their times to report; returns the exit code.
int RunOnFiles(int argc, char** argv, const char* program, const std::function<void(BenchFiles& files)>& registerAll,
               const std::function<void(const BenchFiles& files, const MedianTimes& times)>& report);

}  // namespace bench
