// Times the fast way of each number conversion against the standard one
// (std::to_chars and std::from_chars alone) on the numbers drawings are made
// of, and says for each whether its fast way pays: it is kept only where it
// is at least 1.2 times as fast, by the median of several runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gaibu/util/number_text.h"
#include "number_text_ways.h"

namespace {

using number_text::Fast;
using number_text::Standard;

constexpr double kGoal = 1.2;
constexpr int kRepetitions = 5;
// Numbers in each list.
constexpr int kCount = 4096;

// Deterministic numbers as an exchange file holds them: coordinates with up
// to three decimals, halves, round lengths, values computed to full precision
// (angles, constructed points), whole numbers, and a few percent of very
// large and very small magnitudes.
std::vector<double> DrawingNumbers() {
  std::vector<double> values;
  std::uint64_t state = 1;
  auto next = [&state]() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  for (int i = 0; i < kCount; ++i) {
    const double sign = next() % 4 == 0 ? -1 : 1;
    switch (next() % 20) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
        values.push_back(sign * static_cast<double>(next() % 10000000) / 1000);  // 123.456
        break;
      case 7:
      case 8:
        values.push_back(sign * static_cast<double>(next() % 2000) / 2);  // -0.5, 12.5
        break;
      case 9:
      case 10:
      case 11:
        values.push_back(sign * static_cast<double>(next() % 100 * 50));  // 1000
        break;
      case 12:
      case 13:
      case 14:
      case 15:
        values.push_back(sign * static_cast<double>(next() % 1000000) / 997 * 3.14159265358979);
        break;
      case 16:
      case 17:
      case 18:
        values.push_back(sign * static_cast<double>(next() % 1000));  // whole numbers
        break;
      default:
        values.push_back(sign * std::pow(10.0, static_cast<int>(next() % 40) - 20) * 1.2345);  // 1.2345E-17
    }
  }
  return values;
}

const std::vector<double>& Doubles() {
  static const std::vector<double> values = DrawingNumbers();
  return values;
}

// The texts of the numbers as the exchange file has them: 15 digits.
const std::vector<std::u16string>& FloatTexts() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> out;
    for (const double value : Doubles()) out.push_back(FloatToText(value));
    return out;
  }();
  return texts;
}

// Codes, counts and whole coordinates.
const std::vector<std::int32_t>& Ints() {
  static const std::vector<std::int32_t> values = [] {
    std::vector<std::int32_t> out;
    std::uint32_t state = 7;
    for (int i = 0; i < kCount; ++i) {
      state = state * 1103515245u + 12345u;
      const auto r = static_cast<std::int32_t>(state >> 8);
      out.push_back(i % 4 == 0 ? r % 100000 - 50000 : r % 256);
    }
    return out;
  }();
  return values;
}

const std::vector<std::u16string>& IntTexts() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> out;
    for (const std::int32_t value : Ints()) out.push_back(IntToText(value));
    return out;
  }();
  return texts;
}

// Converts every number of the list once per iteration.
template <typename List, typename Convert>
void EachNumber(benchmark::State& state, const List& list, Convert convert) {
  for (auto _ : state) {
    for (const auto& number : list) {
      benchmark::DoNotOptimize(convert(number));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}

template <typename Way>
void TextToFloatBench(benchmark::State& state) {
  EachNumber(state, FloatTexts(), [](const std::u16string& text) { return Way::TextToFloat(text); });
}

template <typename Way>
void FloatToTextBench(benchmark::State& state) {
  char16_t out[kFloatTextRoom];
  EachNumber(state, Doubles(), [&out](double value) { return Way::WriteFloatText(value, out); });
}

template <typename Way>
void ShortestTextBench(benchmark::State& state) {
  char out[kShortestTextRoom];
  EachNumber(state, Doubles(), [&out](double value) { return Way::WriteShortestText(value, out); });
}

template <typename Way>
void TextToIntBench(benchmark::State& state) {
  EachNumber(state, IntTexts(), [](const std::u16string& text) { return Way::TextToInt(text); });
}

template <typename Way>
void IntToTextBench(benchmark::State& state) {
  char16_t out[11];
  EachNumber(state, Ints(), [&out](std::int32_t value) { return Way::WriteIntText(value, out); });
}

struct Conversion {
  const char* name;
  void (*fast)(benchmark::State&);
  void (*standard)(benchmark::State&);
  bool fastWay;  // false where both ways are the standard one: the ratio is the noise
};

const Conversion kConversions[] = {
    {"text to float", TextToFloatBench<Fast>, TextToFloatBench<Standard>, true},
    {"float to text (15 digits)", FloatToTextBench<Fast>, FloatToTextBench<Standard>, true},
    {"shortest text", ShortestTextBench<Fast>, ShortestTextBench<Standard>, true},
    {"text to int", TextToIntBench<Fast>, TextToIntBench<Standard>, false},
    {"int to text", IntToTextBench<Fast>, IntToTextBench<Standard>, false},
};

// The console's lines as usual, and the median time of each benchmark kept.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
        medians_[run.run_name.function_name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Nanoseconds per iteration (one list), or 0 when the benchmark did not run.
  double Median(const std::string& name) const {
    const auto found = medians_.find(name);
    return found == medians_.end() ? 0 : found->second;
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Conversion& c : kConversions) {
    benchmark::RegisterBenchmark((std::string(c.name) + "/fast").c_str(), c.fast)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark((std::string(c.name) + "/standard").c_str(), c.standard)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf(
      "\ngoal: a fast way is kept only where it is at least %.1fx as fast as the standard one "
      "(median of %d runs)\n",
      kGoal, kRepetitions);
  std::printf("%-28s %12s %12s %10s\n", "conversion", "fast ns", "standard ns", "standard/fast");
  for (const Conversion& c : kConversions) {
    const double fast = reporter.Median(std::string(c.name) + "/fast") / kCount;
    const double standard = reporter.Median(std::string(c.name) + "/standard") / kCount;
    if (fast <= 0 || standard <= 0) continue;  // filtered out
    const double ratio = standard / fast;
    std::printf("%-28s %12.1f %12.1f %9.2fx  %s\n", c.name, fast, standard, ratio,
                !c.fastWay       ? "drop (no fast way of its own: both are the standard one)"
                : ratio >= kGoal ? "keep"
                                 : "drop");
  }
  return 0;
}
