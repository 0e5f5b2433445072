// The lines a benchmark prints after its figures, one per comparison: the two
// figures, their ratio, the goal beside it and whether the ratio meets it.
//
//   comparison                                        ms          ms    ratio  goal
//   bench_utf8.txt: OpenTempFile / split only      310.2       160.4    1.93x  at most 2x: met
#pragma once
#include <cstdio>
#include <string>

namespace bench {

/// A bound on a ratio; kNone where the ratio is printed for reference only.
struct Goal {
  enum Kind { kNone, kAtMost, kAtLeast };
  Kind kind = kNone;
  double value = 0;
};

inline Goal AtMost(double value) { return {Goal::kAtMost, value}; }
inline Goal AtLeast(double value) { return {Goal::kAtLeast, value}; }
inline Goal ForReference() { return {}; }

/// The width of the comparison's column when the caller gives none.
constexpr int kComparisonWidth = 52;

/// The heading of the lines, with the unit both figures are in ("ms", "MB").
inline void PrintGoalHeading(const char* unit, int width = kComparisonWidth) {
  std::printf("\n%-*s %11s %11s %8s  %s\n", width, "comparison", unit, unit, "ratio", "goal");
}

/// The line of what, measured against against: nothing when either figure is
/// missing (a benchmark filtered out or failed), so no ratio of nothing shows.
inline void PrintGoalLine(const std::string& what, double measured, double against, Goal goal,
                          int width = kComparisonWidth) {
  if (measured <= 0 || against <= 0) return;
  const double ratio = measured / against;
  std::printf("%-*s %11.1f %11.1f %7.2fx  ", width, what.c_str(), measured, against, ratio);
  switch (goal.kind) {
    case Goal::kAtMost:
      std::printf("at most %gx: %s\n", goal.value, ratio <= goal.value ? "met" : "missed");
      break;
    case Goal::kAtLeast:
      std::printf("at least %gx: %s\n", goal.value, ratio >= goal.value ? "met" : "missed");
      break;
    case Goal::kNone:
      std::printf("none (for reference)\n");
      break;
  }
}

}  // namespace bench
