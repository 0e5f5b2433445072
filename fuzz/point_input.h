// The bytes of a fuzz input read as points: raw doubles, values from a table
// of awkward ones, or well-scaled values around an offset, so that accepted
// constructions are reached as often as refused ones. Missing bytes read as
// zero. And the checks the point targets share.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "gaibu/util/myfunc.h"

namespace fuzz {

/// A failed check stops the target at once, as a crash the fuzzer keeps.
[[noreturn]] inline void Fail() { __builtin_trap(); }
inline void Check(bool condition) {
  if (!condition) Fail();
}

inline bool Finite(const TPointD& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

/// Twice the area of the triangle against the square of its longest side,
/// for telling accepted triples from collinear ones with a margin.
inline long double RelativeArea(const TPointD& m, const TPointD& s, const TPointD& e) {
  const long double cross = (static_cast<long double>(m.x) - s.x) * (static_cast<long double>(e.y) - s.y) -
                            (static_cast<long double>(m.y) - s.y) * (static_cast<long double>(e.x) - s.x);
  auto squared = [](const TPointD& a, const TPointD& b) {
    const long double dx = static_cast<long double>(b.x) - a.x, dy = static_cast<long double>(b.y) - a.y;
    return dx * dx + dy * dy;
  };
  return std::fabs(cross) / std::fmax(squared(s, m), std::fmax(squared(m, e), squared(s, e)));
}
inline bool Same(const TPointD& a, const TPointD& b) { return a.x == b.x && a.y == b.y; }

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  template <typename T>
  T Raw() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = Byte();
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

struct Scale {
  double offset = 0;
  double unit = 1;
};

// One coordinate: by the kind byte a raw double, a value of the table, or an
// offset plus a multiple of the unit (a small integer grid, where points
// coincide and share an x often, or a finer one).
template <std::size_t N>
double Coordinate(Input& in, const Scale& scale, const double (&special)[N]) {
  const std::uint8_t kind = in.Byte();
  switch (kind % 8) {
    case 0:
      return in.Raw<double>();
    case 1:
      return special[in.Byte() % N];
    case 2:
    case 3:
    case 4:
      return scale.offset + static_cast<double>(static_cast<std::int8_t>(in.Byte()) % 16) * scale.unit;
    default:
      return scale.offset + static_cast<double>(in.Raw<std::int32_t>()) / 65536.0 * scale.unit;
  }
}

// The special coordinates and the offsets of well-scaled values of the
// targets that fit a curve and its offsets: values at the doubles' edges,
// not-a-number and infinities, and origins far from the drawing's.
inline constexpr double kFitSpecial[] = {0.0,
                                         -0.0,
                                         1.0,
                                         -1.0,
                                         std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         DBL_MAX,
                                         DBL_MIN,
                                         1e300,
                                         -1e300,
                                         1e154,
                                         1e-300,
                                         1e15,
                                         0.5,
                                         1e-9,
                                         2.5,
                                         1e9,
                                         3e-308};
inline constexpr double kFitOffset[] = {0, 0, 0, 0, 100, -2500, 1e6, -3e7, 1e9, 1e12, 1e15, -1e15, 1e100, 1e-100};

}  // namespace fuzz
