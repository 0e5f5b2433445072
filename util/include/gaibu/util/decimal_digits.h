// Decimal digits of integers as characters, eight at a time, and the exact
// powers of ten: the readers and writers of number texts build on them.
#pragma once

#include <cstdint>
#include <cstring>

namespace util {

/// The powers of ten that a double holds exactly: 10^0 to 10^22.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// The eight digits of a number below 10^8, leading zeros included, as
/// characters in one word, the first in the lowest byte: the number is cut
/// into two halves of four digits, each half into two of two digits and those
/// into single digits, every cut a multiplication by a reciprocal in lanes of
/// 32, then 16 bits.
inline std::uint64_t EightDigits(std::uint32_t number) {
  std::uint64_t v = (number / 10000) | (std::uint64_t{number % 10000} << 32);
  std::uint64_t q = ((v * 10486) >> 20) & 0x0000007F0000007Full;  // each lane / 100
  v = q | ((v - q * 100) << 16);
  q = ((v * 103) >> 10) & 0x000F000F000F000Full;  // each lane / 10
  v = q | ((v - q * 10) << 8);
  return v + 0x3030303030303030ull;
}

/// Stores the word's bytes lowest first.
inline void StoreBytes(std::uint64_t word, char* to) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  std::memcpy(to, &word, sizeof word);
}

/// The word of eight bytes stored lowest first.
inline std::uint64_t LoadBytes(const char* from) {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

/// The sixteen digits of a number below 10^16, leading zeros included, as
/// two words of EightDigits: the first eight and the last eight.
struct SixteenDigits {
  std::uint64_t first;
  std::uint64_t last;
};
inline SixteenDigits DigitsOf(std::uint64_t number) {
  return {EightDigits(static_cast<std::uint32_t>(number / 100000000)),
          EightDigits(static_cast<std::uint32_t>(number % 100000000))};
}

}  // namespace util
