// The tools' shortest number text against std::to_chars, which it must match
// character for character.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tools/shortest_number.h"

namespace {

std::string Ours(double value) {
  char buffer[tools::kShortestRoom];
  return std::string(buffer, tools::WriteShortest(value, buffer));
}

std::string Theirs(double value) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Where the quick way could part from to_chars: short decimals of every
// length and place, integers with trailing zeros (where scientific notation
// may be the shorter), the ends of the range it takes, beside powers of ten
// and of two, values that need 16 or 17 digits, and any double.
TEST(ShortestNumber, WritesWhatToCharsWrites) {
  std::vector<double> values = {0.0,    -0.0,    1.0,    -1.0,  0.1,    0.5,     1e-5,  9.99999e-6, 1e-4,
                                0.0001, 0.00012, 0.001,  1e4,   10000,  100000,  1e5,   1.5e5,      123456,
                                1e14,   9.99e14, 1e15,   1e16,  5e-324, 1.7e308, 0.3,   2.0 / 3,    1234.5678};
  for (const double value : test::BesidePowersOfTen(-7, 16, 20)) values.push_back(value);
  for (int k = -7; k <= 16; ++k) {
    values.push_back(std::ldexp(1.0, 3 * k));
    values.push_back(std::nextafter(std::ldexp(1.0, 3 * k), 0.0));
  }
  std::uint64_t state = 2026;
  auto next = [&state]() { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
  for (int i = 0; i < 200000; ++i) {
    const auto integer = static_cast<std::int64_t>(next() >> 24) - (std::int64_t{1} << 39);
    values.push_back(static_cast<double>(integer) / std::pow(10.0, static_cast<int>(next() % 19)));
    values.push_back(static_cast<double>(integer % 100000) * std::pow(10.0, static_cast<int>(next() % 12)));
    const double mantissa = 1 + static_cast<double>(next() >> 12) / 4503599627370496.0;
    values.push_back(std::ldexp(mantissa, static_cast<int>(next() % 70) - 20));
    const std::uint64_t bits = next();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) values.push_back(any);
  }
  for (const double value : values) {
    ASSERT_EQ(Ours(value), Theirs(value)) << Theirs(value);
    ASSERT_EQ(Ours(-value), Theirs(-value)) << Theirs(-value);
  }
}

}  // namespace
