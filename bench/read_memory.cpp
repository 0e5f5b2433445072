// Reads one exchange file with OpenTempFile and prints the peak memory of
// doing so against the bytes of the entity records held and against the
// file's size, with the goal beside the ratio that has one: at most 1.1 times
// the records held, or for a file of one long line (one text record) at most
// 2.5 times its size. One file per process, so that memory an earlier reading
// freed but the process kept does not hide what this one needs.
//
//   read_memory FILE
//
// The peak is VmHWM of /proc/self/status on Linux and the peak working set on
// Windows, less what the process held before reading.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#endif

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/native_text.h"
#include "gaibu/platform/system.h"
#include "goal_line.h"

namespace {

constexpr const char* kProgram = "read_memory";
constexpr double kGoalOfRecords = 1.1;
constexpr double kGoalOfLongLine = 2.5;

std::size_t StringHeap(const std::u16string& s) {
  // Texts beyond the short-string buffer live on the heap.
  return s.capacity() > 7 ? (s.capacity() + 1) * sizeof(char16_t) : 0;
}

// Bytes of the entity records held: each record, the order list and the
// characters of their texts.
std::size_t HeldBytes(const TGaibuData& d) {
  std::size_t bytes = static_cast<std::size_t>(d.EntN) * sizeof(TExEntNo);
  bytes += d.EntLineN * sizeof(TExEntLine) + d.EntCircN * sizeof(TExEntCircle) + d.EntArcN * sizeof(TExEntArc) +
           d.EntTextN * sizeof(TExEntText) + d.EntPntN * sizeof(TExEntPnt) + d.EntMarkN * sizeof(TExEntMark) +
           d.EntDimN * sizeof(TExEntDim) + d.EntBlkN * sizeof(TExEntBlk) + d.EntSld2N * sizeof(TExEntSld2) +
           d.EntSld3N * sizeof(TExEntSld3) + d.EntSld4N * sizeof(TExEntSld4) + d.EntSldCN * sizeof(TExEntSldC) +
           d.EntSldEN * sizeof(TExEntSldC) + d.EntSldON * sizeof(TExEntSldD) + d.EntSldGN * sizeof(TExEntSldD);
  for (std::int32_t i = 0; i < d.EntTextN; ++i) bytes += StringHeap(d.EntText[i].fo) + StringHeap(d.EntText[i].st);
  for (std::int32_t i = 0; i < d.EntDimN; ++i) bytes += StringHeap(d.EntDim[i].txt.fo) + StringHeap(d.EntDim[i].txt.st);
  for (std::int32_t i = 0; i < d.EntBlkN; ++i) bytes += StringHeap(d.EntBlk[i].nam);
  return bytes;
}

// What the process holds now and the most it has held, in bytes; both
// negative where the system does not say.
struct Memory {
  double now = -1;
  double peak = -1;
};

#if defined(__linux__)
double StatusBytes(const char* key) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  double bytes = -1;
  char line[256];
  const std::size_t length = std::strlen(key);
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, key, length) == 0) {
      bytes = std::strtol(line + length, nullptr, 10) * 1024.0;
      break;
    }
  }
  std::fclose(status);
  return bytes;
}

Memory ProcessMemory() { return {StatusBytes("VmRSS:"), StatusBytes("VmHWM:")}; }
const char* const kPeakName = "VmHWM";
#elif defined(_WIN32)
Memory ProcessMemory() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return {};
  return {static_cast<double>(counters.WorkingSetSize), static_cast<double>(counters.PeakWorkingSetSize)};
}
const char* const kPeakName = "peak working set";
#else
Memory ProcessMemory() { return {}; }
const char* const kPeakName = "not measured on this system";
#endif

double FileBytes(const std::u16string& path) {
#ifdef _WIN32
  const std::filesystem::path native(std::wstring(path.begin(), path.end()));
#else
  const std::filesystem::path native(platform::NativePath(path));
#endif
  std::error_code error;
  const auto bytes = std::filesystem::file_size(native, error);
  return error ? -1 : static_cast<double>(bytes);
}

int Run(const std::vector<std::u16string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: %s FILE\n", kProgram);
    return 2;
  }
  const std::u16string& path = args[0];
  const double fileBytes = FileBytes(path);
  const Memory before = ProcessMemory();
  TGaibuData data;
  if (!data.OpenTempFile(path)) {
    std::fprintf(stderr, "%s: cannot read %s\n", kProgram, platform::DisplayPath(path).c_str());
    return 1;
  }
  const Memory after = ProcessMemory();
  const double held = static_cast<double>(HeldBytes(data));
  std::printf("%s: %.1f MB; entities: %d; records held: %.1f MB\n", platform::DisplayPath(path).c_str(),
              fileBytes / 1e6, data.EntN, held / 1e6);
  if (before.now < 0 || after.peak < 0) {
    std::printf("peak memory: %s\n", kPeakName);
    return 0;
  }
  const double used = after.peak - before.now;
  std::printf("peak memory while reading (%s less what the process held before): %.1f MB\n", kPeakName, used / 1e6);
  // A file of one text record is held to its size, a file of many entities
  // to the records held.
  const bool oneLongLine = data.EntN == 1 && data.EntTextN == 1;
  std::printf("\ngoal: peak memory at most %gx %s\n", oneLongLine ? kGoalOfLongLine : kGoalOfRecords,
              oneLongLine ? "the file's size (a file of one long line)" : "the records held");
  bench::PrintGoalHeading("MB");
  bench::PrintGoalLine("peak memory / records held", used / 1e6, held / 1e6,
                       oneLongLine ? bench::ForReference() : bench::AtMost(kGoalOfRecords));
  bench::PrintGoalLine("peak memory / file size", used / 1e6, fileBytes / 1e6,
                       oneLongLine ? bench::AtMost(kGoalOfLongLine) : bench::ForReference());
  return 0;
}

}  // namespace

GAIBU_MAIN(kProgram, Run)
