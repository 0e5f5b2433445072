// Times writing what was read from an exchange file against reading it:
// re-emission (S_Init, then S_EntAll or S_EntAllp) with SaveTempFile, the
// JSON dump and the SVG picture; and S_EntAllp against S_EntAll on one
// polyline of 200,000 lines and on 20,000 polylines of 10 lines. Medians of
// several runs, each beside its goal.
//
//   write_bench [Google Benchmark's options] [ENTITIES [FOLDER]]
//   write_bench [Google Benchmark's options] --files FILE...
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "exchange_dump.h"
#include "exchange_files.h"
#include "file_bench.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/platform/system.h"
#include "goal_line.h"
#include "svg_document.h"

namespace {

constexpr const char* kProgram = "write_bench";

const char* const kRead = "OpenTempFile";
const char* const kAll = "S_EntAll and SaveTempFile";
const char* const kAllp = "S_EntAllp and SaveTempFile";
const char* const kDump = "JSON dump";
const char* const kPicture = "SVG picture";
const char* const kAllOnly = "S_EntAll";
const char* const kAllpOnly = "S_EntAllp";

// A comparison of a benchmark against another of the same group.
struct Comparison {
  const char* what;
  const char* against;
  double goal;  // at most
};

const Comparison kAgainstReading[] = {
    {kAll, kRead, 1},
    {kAllp, kRead, 1.5},
    {kDump, kRead, 1.5},
    {kPicture, kRead, 1.5},
};

const Comparison kPolylineComparison = {kAllpOnly, kAllOnly, 2};

struct PolylineGroup {
  int polylines;
  int linesEach;
};

const PolylineGroup kPolylineGroups[] = {{1, 200000}, {20000, 10}};

// What each benchmark writes from: the objects read, held for the whole run.
std::vector<std::unique_ptr<TGaibuData>>& Held() {
  static std::vector<std::unique_ptr<TGaibuData>> held;
  return held;
}

TGaibuData& HoldRead(const std::u16string& path) {
  Held().push_back(std::make_unique<TGaibuData>());
  bench::ReadOrStop(*Held().back(), path, kProgram);
  return *Held().back();
}

// A benchmark's name: its group (a file, or polylines) and what it times.
std::string Named(const std::string& group, const char* what) { return group + "/" + what; }

std::string GroupName(const PolylineGroup& group) {
  return std::to_string(group.polylines) + (group.polylines == 1 ? " polyline of " : " polylines of ") +
         std::to_string(group.linesEach) + " lines";
}

// The entities held written as commands into an empty buffer, as a tool
// writes its reply once.
void Reemit(TGaibuData& data, bool polylines) {
  data.S_Init();
  if (polylines) {
    data.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  } else {
    data.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  }
}

// Re-emission, and saving into out when out is given; emptying the buffer
// of the run before is not timed.
void TimeReemission(benchmark::State& state, TGaibuData& data, bool polylines, const std::u16string& out) {
  for (auto _ : state) {
    state.PauseTiming();
    data.StopGaibu();
    state.ResumeTiming();
    Reemit(data, polylines);
    if (!out.empty()) benchmark::DoNotOptimize(data.SaveTempFile(out));
  }
  data.StopGaibu();
}

void TimeDump(benchmark::State& state, const TGaibuData& data, const std::string& out) {
  for (auto _ : state) {
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (file) {
      tools::WriteExchangeJson(data, file);
      std::fclose(file);
    }
  }
}

void TimePicture(benchmark::State& state, const TGaibuData& data, const std::u16string& out) {
  for (auto _ : state) benchmark::DoNotOptimize(tools::WriteSvgFile(data, tools::SvgOptions{}, out));
}

// Saves once before the timed runs, so that a file that cannot be written
// stops the benchmark instead of timing the failure.
void SaveOrStop(TGaibuData& data, const std::u16string& out) {
  Reemit(data, false);
  const bool saved = data.SaveTempFile(out);
  data.StopGaibu();
  if (!saved) {
    std::fprintf(stderr, "%s: cannot write %s\n", kProgram, platform::DisplayPath(out).c_str());
    std::exit(1);
  }
}

void RegisterFile(bench::BenchFiles& files, const bench::BenchFile& file) {
  TGaibuData& data = HoldRead(file.path);
  const std::u16string path = file.path;
  const std::u16string out = path + u".out";
  const std::string dump = platform::ToUtf8(out) + ".json";
  const std::u16string picture = out + u".svg";
  files.RemoveAtEnd(out);
  files.RemoveAtEnd(platform::FromUtf8(dump));
  files.RemoveAtEnd(picture);
  SaveOrStop(data, out);
  auto add = [&file](const char* what, auto work) { bench::Register(Named(file.name, what), work); };
  add(kRead, [path](benchmark::State& state) { bench::TimeOpenTempFile(state, path); });
  add(kAll, [&data, out](benchmark::State& state) { TimeReemission(state, data, false, out); });
  add(kAllp, [&data, out](benchmark::State& state) { TimeReemission(state, data, true, out); });
  add(kDump, [&data, dump](benchmark::State& state) { TimeDump(state, data, dump); });
  add(kPicture, [&data, picture](benchmark::State& state) { TimePicture(state, data, picture); });
}

// The polylines are written into the folder of the run, read and removed.
void RegisterPolylines(const bench::BenchFiles& files, const PolylineGroup& group) {
  const std::u16string path = bench::InFolder(files.Folder(), u"bench_polylines.txt");
  if (!bench::WritePolylineFile(path, group.polylines, group.linesEach)) {
    std::fprintf(stderr, "%s: cannot write %s\n", kProgram, platform::DisplayPath(path).c_str());
    std::exit(1);
  }
  TGaibuData& data = HoldRead(path);
  platform::RealFileSystem().RemoveFile(path);
  const std::string name = GroupName(group);
  auto add = [&name, &data](const char* what, bool polylines) {
    bench::Register(Named(name, what),
                    [&data, polylines](benchmark::State& state) { TimeReemission(state, data, polylines, u""); });
  };
  add(kAllOnly, false);
  add(kAllpOnly, true);
}

void RegisterAll(bench::BenchFiles& files) {
  for (const bench::BenchFile& file : files.Files()) RegisterFile(files, file);
  for (const PolylineGroup& group : kPolylineGroups) RegisterPolylines(files, group);
}

std::string Label(const Comparison& c) { return std::string(": ") + c.what + " / " + c.against; }

void PrintComparison(const bench::MedianTimes& times, const std::string& group, const Comparison& c, int width) {
  bench::PrintGoalLine(group + Label(c), times.Of(Named(group, c.what)), times.Of(Named(group, c.against)),
                       bench::AtMost(c.goal), width);
}

void Report(const bench::BenchFiles& files, const bench::MedianTimes& times) {
  std::printf(
      "\ngoals: re-emitting and saving in at most the time of reading (S_EntAllp at most 1.5x), the "
      "JSON dump and the picture in at most 1.5x; S_EntAllp at most 2x S_EntAll on polylines "
      "(median wall time of %d runs)\n",
      bench::kRepetitions);
  const int width = files.NameWidth(Label(kAgainstReading[1]));
  bench::PrintGoalHeading("ms", width);
  for (const bench::BenchFile& file : files.Files()) {
    for (const Comparison& c : kAgainstReading) PrintComparison(times, file.name, c, width);
  }
  for (const PolylineGroup& group : kPolylineGroups) {
    PrintComparison(times, GroupName(group), kPolylineComparison, width);
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::RunOnFiles(argc, argv, kProgram, RegisterAll, Report); }
