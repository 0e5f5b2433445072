// Decimal digits of integers as characters, eight at a time, the exact powers
// of ten, and the length of a run of digits without its trailing zeros: the
// digit work of the number texts builds on them. Internal to gaibu_util.
#pragma once

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>  // in every x86-64 processor
#endif

namespace number_text {

using Wide = unsigned __int128;

/// The powers of ten that a double holds exactly, 10^0 to 10^22, as integers
/// and as doubles.
struct PowersOfTen {
  static constexpr int kLargest = 22;
  Wide exact[kLargest + 1];
  double value[kLargest + 1];
};

constexpr PowersOfTen MakePowersOfTen() {
  PowersOfTen powers{};
  Wide power = 1;
  for (int k = 0; k <= PowersOfTen::kLargest; ++k, power *= 10) {
    powers.exact[k] = power;
    powers.value[k] = static_cast<double>(power);  // 5^22 < 2^53: no rounding
  }
  return powers;
}

inline constexpr PowersOfTen kPowersOfTen = MakePowersOfTen();
static_assert(kPowersOfTen.value[PowersOfTen::kLargest] == 1e22);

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

/// How many of the sixteen characters there are up to the last that is not
/// '0'; 0 when all are.
inline int SignificantLength(const SixteenDigits& digits) {
#if defined(__SSE2__)
  // The words as they are, not read back from a store.
  const __m128i chars = _mm_set_epi64x(static_cast<long long>(digits.last), static_cast<long long>(digits.first));
  const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, _mm_set1_epi8('0'))));
  const unsigned others = ~zeros & 0xFFFF;
  return others == 0 ? 0 : 32 - __builtin_clz(others);
#else
  char text[16];
  StoreBytes(digits.first, text);
  StoreBytes(digits.last, text + 8);
  int count = 16;
  while (count > 0 && text[count - 1] == '0') --count;
  return count;
#endif
}

}  // namespace number_text
