#include "tools/shortest_number.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>  // in every x86-64 processor
#endif

#include "gaibu/util/decimal_digits.h"

namespace tools {

namespace {

using Wide = unsigned __int128;

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};

// Stores the sixteen digits and returns how many there are up to the last
// that is not '0'.
int StoreSignificantDigits(const util::SixteenDigits& sixteen, char* digits) {
  util::StoreBytes(sixteen.first, digits);
  util::StoreBytes(sixteen.last, digits + 8);
#if defined(__SSE2__)
  // The words as they are, not read back from the store.
  const __m128i chars = _mm_set_epi64x(static_cast<long long>(sixteen.last), static_cast<long long>(sixteen.first));
  const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, _mm_set1_epi8('0'))));
  const unsigned others = ~zeros & 0xFFFF;
  return others == 0 ? 0 : 32 - __builtin_clz(others);
#else
  int count = 16;
  while (count > 0 && digits[count - 1] == '0') --count;
  return count;
#endif
}

// The nearest integer n to magnitude * 10^places that reads back to the
// magnitude as n / 10^places, and places; false when there is none such or
// it is not certain. Decimals of the places chosen lie more than a unit of
// the magnitude's last place apart, so at most one of them reads back: any
// shorter text that reads back, written with those places, is n, and n
// without its trailing zeros is the shortest. Two ways find n:
// - One multiplication and one division of doubles: places is the most for
//   which magnitude * 10^places stays below 2^52, so that the product and n
//   are exact integers in a double and n / 10^places, one correctly rounded
//   division, is the very double that reading the text gives. When it equals
//   the magnitude, n reads back. Numbers of up to about fifteen digits pass.
// - Exact arithmetic in 128 bits for what the first misses at its edges: the
//   magnitude is m / 2^s for the integer mantissa m; scaled by 10^k to
//   fifteen digits before the point (sixteen where the estimate of its
//   exponent is one low), n / 10^k reads back when it lies within half a
//   unit of the last place, 2|m * 10^k - n * 2^s| < 10^k, and decimals of k
//   places lie more than a unit apart when 2^s > 10^k.
// A magnitude of a power of two, whose lower neighbour is half as far, is
// left to to_chars, as is everything outside 1e-5 to 1e15.
bool ReadBackDigits(double magnitude, std::uint64_t& n, int& places) {
  if (!(magnitude >= 1e-5 && magnitude < 1e15)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const auto field = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (fraction == 0) return false;
  const int binary = field - 1023;  // 2^binary <= magnitude < 2^(binary + 1)
  places = ((51 - binary) * 78913) >> 18;  // 10^places <= 2^(51 - binary)
  if (places <= 22) {
    const double scaled = magnitude * util::kExactPowersOfTen[places];  // below 2^52
    const auto nearest = static_cast<std::int64_t>(scaled + 0.5);
    if (static_cast<double>(nearest) / util::kExactPowersOfTen[places] == magnitude) {
      n = static_cast<std::uint64_t>(nearest);
      return true;
    }
  }

  const std::uint64_t mantissa = fraction | (std::uint64_t{1} << 52);
  const int shift = 1075 - field;  // magnitude = mantissa / 2^shift
  if (shift < 1 || shift > 100) return false;
  const int decimal = (binary * 78913) >> 18;  // the exponent or one below
  places = 14 - decimal;
  if (places < 0 || places > 19) return false;
  const Wide power = kPowersOfTen[places];
  if ((Wide{1} << shift) <= power) return false;  // decimals too close together
  const Wide scaled = static_cast<Wide>(mantissa) * power;
  const Wide nearest = (scaled + (Wide{1} << (shift - 1))) >> shift;
  const Wide back = nearest << shift;
  const Wide distance = scaled > back ? scaled - back : back - scaled;
  if (2 * distance >= power || nearest < kPowersOfTen[14] || nearest >= kPowersOfTen[16]) return false;
  n = static_cast<std::uint64_t>(nearest);
  return true;
}

// The shortest digits of a magnitude that ReadBackDigits takes, and the
// decimal exponent of the first. The digits without trailing zeros are count
// characters of digits from first on; the rest of digits is room.
bool ShortestDigits(double magnitude, char (&digits)[32], int& first, int& count, int& exponent) {
  std::uint64_t n = 0;
  int places = 0;
  if (!ReadBackDigits(magnitude, n, places)) return false;
  // Sixteen digits, leading zeros included: n lies from 2^51 / 10 to below
  // 10^16, so the first or the first two are digits of n.
  const int significant = StoreSignificantDigits(util::DigitsOf(n), digits);
  const int length = n >= kPowersOfTen[15] ? 16 : 15;
  first = 16 - length;
  count = significant - first;
  exponent = length - 1 - places;
  return true;
}

}  // namespace

char* WriteShortest(double value, char* out) {
  char digits[32] = {};
  int first = 0, count = 0, exponent = 0;
  if (!ShortestDigits(value < 0 ? -value : value, digits, first, count, exponent)) {
    return std::to_chars(out, out + kShortestRoom, value).ptr;
  }
  const char* const d = digits + first;
  // Runs of sixteen characters are copied whole and the text keeps what it
  // needs of them, so that no copy depends on where the point falls.
  auto sixteen = [](char* to, const char* from) { std::memcpy(to, from, 16); };
  char* p = out;
  if (value < 0) *p++ = '-';
  // to_chars takes plain notation when it is not longer than scientific.
  const int scientific = count + (count > 1 ? 1 : 0) + 4;  // "e", sign, two digits
  const int plain = exponent >= 0 ? (count > exponent + 1 ? count + 1 : exponent + 1) : count + 1 - exponent;
  if (plain <= scientific) {
    if (exponent < 0) {
      std::memcpy(p, "0.0000", 6);  // "0.", then up to four zeros
      p += 1 - exponent;
      sixteen(p, d);
      return p + count;
    }
    sixteen(p, d);  // an integer's zeros after its digits are digits too
    if (count <= exponent + 1) return p + exponent + 1;
    p += exponent + 1;
    *p++ = '.';
    sixteen(p, d + exponent + 1);
    return p + count - exponent - 1;
  }
  *p++ = d[0];
  if (count > 1) {
    *p++ = '.';
    sixteen(p, d + 1);
    p += count - 1;
  }
  *p++ = 'e';
  *p++ = exponent < 0 ? '-' : '+';
  // The magnitudes taken here have exponents of two digits.
  const int size = exponent < 0 ? -exponent : exponent;
  *p++ = static_cast<char>('0' + size / 10);
  *p++ = static_cast<char>('0' + size % 10);
  return p;
}

}  // namespace tools
