// The bytes of a fuzz input read as points: raw doubles, values from a table
// of awkward ones, or well-scaled values around an offset, so that accepted
// constructions are reached as often as refused ones. Missing bytes read as
// zero. And the checks the point targets share.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gaibu/util/myfunc.h"

namespace fuzz {

/// A failed check stops the target at once, as a crash the fuzzer keeps.
[[noreturn]] inline void Fail() { __builtin_trap(); }
inline void Check(bool condition) {
  if (!condition) Fail();
}

inline bool Finite(const TPointD& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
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

}  // namespace fuzz
