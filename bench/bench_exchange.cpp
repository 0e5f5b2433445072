// Measures the exchange library on a generated exchange file of 1,000,000
// entity records of mixed kinds with pen records between them, once in UTF-8
// with the mark and once in code page 932:
// - the time of OpenTempFile against merely loading and splitting the same
//   file into lines, and the peak memory of reading against the size of the
//   entity records held;
// - the time of re-emitting (S_Init, S_EntAll) and saving the entities read
//   against reading them;
// - S_EntAllp against S_EntAll on one polyline of 200,000 lines and on 20,000
//   polylines of 10 lines each.
//
//   bench_exchange [--files-only] [entities] [folder]
//   bench_exchange --reading FILE...
//   bench_exchange --writing FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "exchange_dump.h"
#include "svg_document.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/platform/native_text.h"
#include "gaibu/util/myfunc.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Best of several runs, so that a busy machine disturbs the figures less.
double BestOf(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) best = std::min(best, Seconds(work));
  return best;
}

// The same with an untimed preparation before each run.
double BestOf(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    prepare();
    best = std::min(best, Seconds(work));
  }
  return best;
}

class Numbers {
 public:
  std::string Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const long value = static_cast<long>((state_ >> 33) % 2000000) - 1000000;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld.%03ld", value / 1000, std::labs(value % 1000));
    return buffer;
  }
  unsigned Pick(unsigned n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((state_ >> 33) % n);
  }

 private:
  std::uint64_t state_ = 42;
};

// The exchange file as UTF-8 text without a mark, CR LF line ends.
std::string GenerateExchangeFile(int entities) {
  Numbers r;
  std::string out;
  out.reserve(static_cast<std::size_t>(entities) * 40);
  auto add = [&out](const std::string& line) {
    out += line;
    out += "\r\n";
  };
  auto n = [&r]() { return r.Next(); };
  add("file=C:\\図面\\ベンチマーク.drw");
  add("hk 0");
  add("hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  add("hzs 420 297");
  add("hp1 0 0");
  add("hp2 -10 10");
  add("hp3 10 10");
  int written = 0;
  while (written < entities) {
    switch (r.Pick(8)) {  // pen records between the entities
      case 0: add("lg" + std::string(1, "0123456789ABCDEF"[r.Pick(16)])); break;
      case 1: add("ly" + std::string(1, "0123456789ABCDEF"[r.Pick(16)])); break;
      case 2: add("lc" + std::to_string(1 + r.Pick(9))); break;
      case 3: add("lt" + std::to_string(1 + r.Pick(9))); break;
      default: break;
    }
    const unsigned kind = r.Pick(20);
    if (kind < 7) {
      add(n() + " " + n() + " " + n() + " " + n());
    } else if (kind < 9) {
      add("pl");
      for (int i = 0; i < 4 && written < entities; ++i, ++written) add(n() + " " + n() + " " + n() + " " + n());
      add("#");
      continue;
    } else if (kind < 11) {
      add("ci " + n() + " " + n() + " " + n());
    } else if (kind < 12) {
      add("ci " + n() + " " + n() + " " + n() + " 0 90 1 0");
    } else if (kind < 14) {
      add("cn" + std::to_string(1 + r.Pick(10)));
      add("ch " + n() + " " + n() + " 1 0 \"寸法 テキスト " + std::to_string(written));
    } else if (kind < 15) {
      add("pt " + n() + " " + n());
    } else if (kind < 16) {
      add("pt " + n() + " " + n() + " 1 0 " + std::to_string(1 + r.Pick(10)));
    } else if (kind < 17) {
      add("msg");
      add(n() + " " + n() + " " + n() + " " + n());
      add("cs " + n() + " " + n() + " 1 0 \"123.5");
    } else if (kind < 18) {
      add("lc10 " + std::to_string(r.Pick(16777216)));
      add("sl " + n() + " " + n() + " " + n() + " " + n() + " " + n() + " " + n() + " " + n() + " " + n());
    } else if (kind < 19) {
      add("sc " + n() + " " + n() + " " + n() + " 1 0 0 360 100");
    } else {
      add("BL " + n() + " " + n() + " \"部品" + std::to_string(r.Pick(100)));
    }
    ++written;
  }
  return out;
}

// Code page 932 bytes of the same UTF-8 text, through the platform layer.
std::string ToCodePage932(const std::string& utf8) {
  std::string out;
  platform::AppendUtf16AsAnsi(platform::FromUtf8(utf8), out);
  return out;
}

#ifdef __linux__
std::size_t StringHeap(const std::u16string& s) {
  // Texts beyond the short-string buffer live on the heap.
  return s.capacity() > 7 ? (s.capacity() + 1) * sizeof(char16_t) : 0;
}

// Bytes of the entity records held: each record, the order list and the
// characters of their texts.
std::size_t HeldBytes(const TGaibuData& d) {
  std::size_t bytes = static_cast<std::size_t>(d.EntN) * sizeof(TExEntNo);
  bytes += d.EntLineN * sizeof(TExEntLine) + d.EntCircN * sizeof(TExEntCircle) +
           d.EntArcN * sizeof(TExEntArc) + d.EntTextN * sizeof(TExEntText) +
           d.EntPntN * sizeof(TExEntPnt) + d.EntMarkN * sizeof(TExEntMark) +
           d.EntDimN * sizeof(TExEntDim) + d.EntBlkN * sizeof(TExEntBlk) +
           d.EntSld2N * sizeof(TExEntSld2) + d.EntSld3N * sizeof(TExEntSld3) +
           d.EntSld4N * sizeof(TExEntSld4) + d.EntSldCN * sizeof(TExEntSldC) +
           d.EntSldEN * sizeof(TExEntSldC) + d.EntSldON * sizeof(TExEntSldD) +
           d.EntSldGN * sizeof(TExEntSldD);
  for (std::int32_t i = 0; i < d.EntTextN; ++i) bytes += StringHeap(d.EntText[i].fo) + StringHeap(d.EntText[i].st);
  for (std::int32_t i = 0; i < d.EntDimN; ++i) bytes += StringHeap(d.EntDim[i].txt.fo) + StringHeap(d.EntDim[i].txt.st);
  for (std::int32_t i = 0; i < d.EntBlkN; ++i) bytes += StringHeap(d.EntBlk[i].nam);
  return bytes;
}

long StatusKilobytes(const char* key) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  long kb = -1;
  char line[256];
  const std::size_t length = std::strlen(key);
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, key, length) == 0) {
      kb = std::strtol(line + length, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return kb;
}

// Reads the file in this process and prints the peak memory of doing so
// against the size of the entity records held.
int PrintPeakMemory(const std::string& path) {
  const long before = StatusKilobytes("VmRSS:");
  TGaibuData data;
  data.OpenTempFile(platform::FromUtf8(path));
  const long peak = StatusKilobytes("VmHWM:");
  const double held = static_cast<double>(HeldBytes(data));
  const double used = (peak - before) * 1024.0;
  std::printf("  entities: %d; records held: %.1f MB; peak memory while reading: %.1f MB\n", data.EntN,
              held / 1e6, used / 1e6);
  std::printf("  ratio peak memory / records held: %.2f (goal: at most 1.1)\n", used / held);
  return 0;
}

// Reads a file of one long line in this process and prints the peak memory of
// doing so against the file's size.
int PrintPeakMemoryOfLine(const std::string& path, double fileBytes) {
  const long before = StatusKilobytes("VmRSS:");
  TGaibuData data;
  const bool read = data.OpenTempFile(platform::FromUtf8(path));
  const double used = (StatusKilobytes("VmHWM:") - before) * 1024.0;
  std::printf("one line of %.0f MB%s: peak memory while reading %.1f MB, ratio to the file %.2f (goal: at most 2.5)\n",
              fileBytes / 1e6, read ? "" : " (not read)", used / 1e6, used / fileBytes);
  return 0;
}

void MeasureLongLine(const std::string& folder) {
  const std::string path = folder + "/bench_long_line.txt";
  std::string bytes = "ch 0 0 1 0 \"";
  bytes.append(100000000, 'x');
  platform::RealFileSystem().SaveBytes(platform::FromUtf8(path), bytes);
  const std::string command = "'" + platform::ToUtf8(platform::ExecutablePath()) + "' --peak-memory-line '" +
                              path + "' " + std::to_string(bytes.size());
  bytes = std::string();
  std::fflush(stdout);
  if (std::system(command.c_str()) != 0) std::printf("one long line: measurement failed\n");
  platform::RealFileSystem().RemoveFile(platform::FromUtf8(path));
}
#endif

struct ReadingTimes {
  double split;  // ForEachTextLine with lines not kept
  double read;   // OpenTempFile
};

// Figures of a file that cannot be read would be the time of failing: the
// benchmark stops instead.
void ReadOrStop(TGaibuData& data, const std::u16string& path) {
  if (!data.OpenTempFile(path)) {
    std::fprintf(stderr, "bench_exchange: cannot read %s\n", platform::DisplayPath(path).c_str());
    std::exit(1);
  }
}

ReadingTimes TimeReading(const std::u16string& path, int runs) {
  {
    TGaibuData probe;
    ReadOrStop(probe, path);
  }
  std::size_t streamed = 0;
  const double split = BestOf(runs, [&] {
    platform::RealFileSystem().ForEachTextLine(path, [&streamed](std::u16string_view line) { streamed += line.size(); });
  });
  const double read = BestOf(runs, [&] {
    TGaibuData data;
    data.OpenTempFile(path);
  });
  return {split, read};
}

// S_Init, S_EntAll or S_EntAllp of everything read, and SaveTempFile into
// out: best of runs. A tool writes its reply once, into an empty buffer:
// emptying the buffer of the run before is not timed.
double TimeWriting(TGaibuData& data, const std::u16string& out, bool polylines, int runs) {
  bool saved = true;
  const double best = BestOf(
      runs, [&] { data.StopGaibu(); },
      [&] {
        data.S_Init();
        if (polylines) {
          data.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
        } else {
          data.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
        }
        saved = data.SaveTempFile(out) && saved;
      });
  if (!saved) {
    std::fprintf(stderr, "bench_exchange: cannot write %s\n", platform::DisplayPath(out).c_str());
    std::exit(1);
  }
  return best;
}

struct WritingTimes {
  double all;        // S_EntAll and SaveTempFile
  double polylines;  // S_EntAllp and SaveTempFile
};

// Both ways of re-emitting what data holds, saved beside the file read.
WritingTimes TimeBothWritings(TGaibuData& data, const std::u16string& path, int runs) {
  const std::u16string out = path + u".out";
  const WritingTimes times{TimeWriting(data, out, false, runs), TimeWriting(data, out, true, runs)};
  platform::RealFileSystem().RemoveFile(out);
  return times;
}

void Measure(const char* label, const std::u16string& path, std::size_t fileBytes) {
  std::vector<std::u16string> lines;
  const double load = BestOf(3, [&] {
    lines.clear();
    lines.shrink_to_fit();
    platform::RealFileSystem().LoadTextLines(path, lines);
  });
  const std::size_t lineCount = lines.size();
  lines = {};
  const ReadingTimes times = TimeReading(path, 3);
  const double split = times.split, read = times.read;

  std::printf("%s: %.1f MB, %zu lines\n", label, fileBytes / 1e6, lineCount);
  std::printf("  load and split into lines (LoadTextLines): %.3f s\n", load);
  std::printf("  split only, lines not kept (ForEachTextLine): %.3f s\n", split);
  std::printf("  OpenTempFile:                                %.3f s\n", read);
  std::printf("  ratio OpenTempFile / load and split: %.2f\n", read / load);
  std::printf("  ratio OpenTempFile / split only:     %.2f (goal: at most 2)\n", read / split);

  TGaibuData data;
  ReadOrStop(data, path);
  const WritingTimes writing = TimeBothWritings(data, path, 3);
  const double write = writing.all, writePolylines = writing.polylines;
  const std::u16string out = path + u".out";
  const std::string dumpPath = platform::ToUtf8(out) + ".json";
  const double dump = BestOf(3, [&] {
    std::FILE* file = std::fopen(dumpPath.c_str(), "wb");
    if (file) {
      tools::WriteExchangeJson(data, file);
      std::fclose(file);
    }
  });
  std::remove(dumpPath.c_str());
  const std::u16string svgPath = out + u".svg";
  const double picture = BestOf(3, [&] { tools::WriteSvgFile(data, tools::SvgOptions{}, svgPath); });
  platform::RealFileSystem().RemoveFile(svgPath);
  std::printf("  JSON dump:   %.3f s, ratio to reading %.2f (goal: at most 1.5)\n", dump, dump / read);
  std::printf("  SVG picture: %.3f s, ratio to reading %.2f (goal: at most 1.5)\n", picture, picture / read);
  std::printf("  S_EntAll and SaveTempFile:  %.3f s, ratio to reading %.2f (goal: at most 1)\n", write, write / read);
  std::printf("  S_EntAllp and SaveTempFile: %.3f s, ratio to reading %.2f (goal: at most 1.5)\n", writePolylines,
              writePolylines / read);

#ifdef __linux__
  // Peak memory is measured in a fresh process of its own, so that memory this
  // process freed but kept does not hide what reading needs.
  const std::string command = "'" + platform::ToUtf8(platform::ExecutablePath()) + "' --peak-memory '" +
                              platform::ToUtf8(path) + "'";
  std::fflush(stdout);
  if (std::system(command.c_str()) != 0) std::printf("  peak memory: measurement failed\n");
#endif
}

// S_EntAllp against S_EntAll on the same lines, grouped into polylines.
void MeasurePolylines(const std::string& folder, int polylines, int linesEach) {
  std::u16string file;
  for (int p = 0; p < polylines; ++p) {
    file += u"pl\n";
    for (int i = 0; i < linesEach; ++i) {
      file += IntToText(i) + u" " + IntToText(p) + u" " + IntToText(i + 1) + u" " + IntToText(p) + u"\n";
    }
    file += u"#\n";
  }
  std::vector<std::u16string> lines;
  for (std::size_t start = 0, end; (end = file.find(u'\n', start)) != std::u16string::npos; start = end + 1) {
    lines.push_back(file.substr(start, end - start));
  }
  const std::u16string path = platform::FromUtf8(folder + "/bench_polylines.txt");
  platform::RealFileSystem().SaveTextLines(path, lines, true);
  TGaibuData data;
  data.OpenTempFile(path);
  platform::RealFileSystem().RemoveFile(path);
  auto run = [&data](bool polylinePass) {
    data.StopGaibu();
    data.S_Init();
    if (polylinePass) {
      data.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    } else {
      data.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    }
  };
  const double all = BestOf(5, [&] { run(false); });
  const double grouped = BestOf(5, [&] { run(true); });
  std::printf("%d polylines of %d lines: S_EntAll %.4f s, S_EntAllp %.4f s, ratio %.2f (goal: at most 2)\n",
              polylines, linesEach, all, grouped, grouped / all);
}

}  // namespace

int main(int argc, char** argv) {
  platform::UseExtendedPrecision();
#ifdef __linux__
  if (argc == 3 && std::string(argv[1]) == "--peak-memory") return PrintPeakMemory(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "--peak-memory-line") {
    return PrintPeakMemoryOfLine(argv[2], std::atof(argv[3]));
  }
#endif
  // --reading FILE... times only the reading of the given files, so that the
  // Windows build under Wine can be held against the native one without the
  // start of a Windows process in the figures (tools/bench_read.sh).
  if (argc >= 3 && std::string(argv[1]) == "--reading") {
    for (int k = 2; k < argc; ++k) {
      const ReadingTimes times = TimeReading(platform::FromUtf8(argv[k]), 5);
      std::printf("%s: split only %.3f s, OpenTempFile %.3f s\n", argv[k], times.split, times.read);
    }
    return 0;
  }
  // --writing FILE... times only re-emitting and saving what was read.
  if (argc >= 3 && std::string(argv[1]) == "--writing") {
    for (int k = 2; k < argc; ++k) {
      const std::u16string path = platform::FromUtf8(argv[k]);
      TGaibuData data;
      ReadOrStop(data, path);
      const WritingTimes times = TimeBothWritings(data, path, 5);
      std::printf("%s: S_EntAll and SaveTempFile %.3f s, S_EntAllp and SaveTempFile %.3f s\n", argv[k], times.all,
                  times.polylines);
    }
    return 0;
  }
  // --files-only writes the two files and keeps them, for timing whole
  // processes on them (tools/bench_read.sh).
  const bool filesOnly = argc > 1 && std::string(argv[1]) == "--files-only";
  const int first = filesOnly ? 2 : 1;
  const int entities = argc > first ? std::atoi(argv[first]) : 1000000;
  const std::string folder = argc > first + 1 ? argv[first + 1] : ".";
  if (entities <= 0) {
    std::fprintf(stderr, "usage: bench_exchange [--files-only] [entities] [folder]\n");
    return 2;
  }
  const std::string utf8 = GenerateExchangeFile(entities);
  const std::string utf8Path = folder + "/bench_utf8.txt";
  const std::string ansiPath = folder + "/bench_cp932.txt";
  const std::string ansi = ToCodePage932(utf8);
  if (!platform::RealFileSystem().SaveFile(platform::FromUtf8(utf8Path), platform::SaveMode::kReplace,
                          [&utf8](const platform::ByteSink& sink) { return sink("\xEF\xBB\xBF") && sink(utf8); }) ||
      !platform::RealFileSystem().SaveBytes(platform::FromUtf8(ansiPath), ansi)) {
    std::fprintf(stderr, "bench_exchange: cannot write the files into %s\n", folder.c_str());
    return 1;
  }
  if (filesOnly) return 0;

  Measure("UTF-8 with mark", platform::FromUtf8(utf8Path), utf8.size() + 3);
  Measure("code page 932", platform::FromUtf8(ansiPath), ansi.size());
  MeasurePolylines(folder, 1, 200000);
  MeasurePolylines(folder, 20000, 10);
#ifdef __linux__
  MeasureLongLine(folder);
#endif
  std::remove(utf8Path.c_str());
  std::remove(ansiPath.c_str());
  return 0;
}
