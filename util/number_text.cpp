// Number texts. The grammar of what is read, the range rules and the layout
// of what is written are here once; the digit work is done either by
// std::to_chars and std::from_chars alone (the standard way) or, for the
// numbers drawings are made of, by arithmetic of its own that gives the same
// digits (the fast way), which hands everything else to the standard way.
#include "gaibu/util/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#if defined(__SSE2__)
#include <emmintrin.h>  // in every x86-64 processor
#endif

#include "number_digits.h"
#include "number_text_ways.h"

namespace number_text {

namespace {

// ---------------------------------------------------------------------------
// Reading

// Numbers are at most this long once blanks are skipped; a longer text may
// still be a number (leading zeros), so it goes through a heap copy instead.
constexpr std::size_t kShortNumber = 128;

std::u16string_view SkipLeadingBlanks(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  return text.substr(i);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Copies the text into out as ASCII; false at the first unit beyond it.
bool Narrow(std::u16string_view text, char* out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0x80) return false;
    out[i] = static_cast<char>(text[i]);
  }
  return true;
}

// Returns use(first, last) on the ASCII copy of the text, or false when the
// text holds any other character.
template <typename Use>
bool OnAscii(std::u16string_view text, Use use) {
  if (text.size() <= kShortNumber) {
    char buffer[kShortNumber];
    return Narrow(text, buffer) && use(static_cast<const char*>(buffer), buffer + text.size());
  }
  std::string heap(text.size(), '\0');
  return Narrow(text, &heap[0]) && use(heap.data(), heap.data() + heap.size());
}

bool ParseInt(const char* p, const char* end, std::int32_t& value) {
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  int base = 10;
  if (p < end && (*p == '$' || *p == 'x' || *p == 'X')) {
    base = 16;
    ++p;
  } else if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  // from_chars would accept a sign of its own here; only digits may follow.
  if (p == end || *p == '-' || *p == '+') return false;
  std::uint64_t magnitude = 0;
  const auto parsed = std::from_chars(p, end, magnitude, base);
  if (parsed.ec != std::errc() || parsed.ptr != end) return false;
  if (base == 16) {
    if (magnitude > 0xFFFFFFFFull) return false;
    // The 32-bit pattern the digits spell, negated in unsigned arithmetic so
    // that -$80000000 stays defined.
    const std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
    value = static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    return true;
  }
  if (negative ? magnitude > 2147483648ull : magnitude > 2147483647ull) return false;
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude));
  return true;
}

// A text of TextToFloat's grammar with at least one digit in its mantissa:
// its characters from begin (past a plus sign, which from_chars does not
// take) to end.
struct DecimalText {
  const char16_t* begin = nullptr;
  const char16_t* end = nullptr;
};

// The grammar of TextToFloat: sign, digits, optional full stop and digits,
// optional exponent, nothing after it. False for anything else, and for a
// lone full stop (with or without a sign), which reads as 0 all the same.
bool ScanDecimal(std::u16string_view body, DecimalText& number) {
  const char16_t* p = body.data();
  const char16_t* const end = p + body.size();
  number.begin = p;
  number.end = end;
  if (p < end && (*p == u'+' || *p == u'-')) {
    if (*p == u'+') number.begin = p + 1;
    ++p;
  }
  std::size_t digits = 0;
  while (p < end && IsDigit(*p)) ++p, ++digits;
  if (p < end && *p == u'.') {
    ++p;
    while (p < end && IsDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return false;
  if (p < end && (*p == u'e' || *p == u'E')) {
    ++p;
    if (p < end && (*p == u'+' || *p == u'-')) ++p;
    const char16_t* const exponent = p;
    while (p < end && IsDigit(*p)) ++p;
    if (p == exponent) return false;
  }
  return p == end;
}

// The standard way: from_chars on the number's characters.
bool ReadDecimalStandard(const DecimalText& number, double& value) {
  return OnAscii({number.begin, static_cast<std::size_t>(number.end - number.begin)},
                 [&value](const char* first, const char* last) {
                   double parsed = 0;
                   const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
                   if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
                   value = parsed;
                   return true;
                 });
}

// Integers up to this are exact in a double.
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

// The common number of an exchange file, read straight from its characters
// in one pass: an optional sign, digits with at most one full stop among or
// after them, no exponent, at most 2^53 once the full stop is taken out and
// at most 22 digits after it. Such a number is an exact integer divided by an
// exact power of ten, and the one rounding of that division gives the nearest
// double, the value from_chars gives. False for any other text, which the
// grammar and the standard way then read.
bool ReadPlainDecimal(std::u16string_view text, double& value) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  if (p == end) return false;
  const bool negative = *p == u'-';
  if (negative || *p == u'+') ++p;
  // One loop over digits and the full stop, so that the one branch that the
  // varying lengths of numbers mispredict is the loop's end.
  const char16_t* const first = p;
  const char16_t* point = nullptr;
  std::uint64_t whole = 0;
  for (; p < end; ++p) {
    const auto digit = static_cast<unsigned>(*p) - u'0';
    if (digit < 10) {
      whole = whole * 10 + digit;
    } else if (*p == u'.' && point == nullptr) {
      point = p;
    } else {
      return false;
    }
  }
  const auto length = static_cast<std::size_t>(end - first);
  const std::size_t fraction = point == nullptr ? 0 : static_cast<std::size_t>(end - point) - 1;
  const std::size_t digits = length - (point != nullptr);
  // Nineteen digits cannot overflow; more go the standard way.
  if (digits == 0 || digits > 19 || whole > kExactIntegers || fraction > PowersOfTen::kLargest) return false;
  // The sign goes in as a bit rather than a branch, which random signs mispredict.
  std::uint64_t bits;
  const double magnitude = static_cast<double>(whole) / kPowersOfTen.value[fraction];
  std::memcpy(&bits, &magnitude, sizeof bits);
  bits |= static_cast<std::uint64_t>(negative) << 63;
  std::memcpy(&value, &bits, sizeof value);
  return true;
}

// ---------------------------------------------------------------------------
// Fifteen significant digits

// 10^(k - 8) as the nearest double for k from 0 to 22, the value the literal
// gives: below 10^0 one division of exact powers, correctly rounded.
struct Boundaries {
  double at[23];
};

constexpr Boundaries MakeBoundaries() {
  Boundaries boundaries{};
  for (int k = 0; k <= 22; ++k) {
    boundaries.at[k] = k >= 8 ? kPowersOfTen.value[k - 8] : 1.0 / kPowersOfTen.value[8 - k];
  }
  return boundaries;
}

constexpr Boundaries kBoundaries = MakeBoundaries();
static_assert(kBoundaries.at[0] == 1e-8 && kBoundaries.at[7] == 1e-1 && kBoundaries.at[22] == 1e14);

// The 15 digits of a number below 10^15, leading zeros included, and a '0'
// after them, as two words of eight characters: seven from the part above
// 10^8 and eight from the rest. They stay in registers on the common way.
SixteenDigits FifteenDigitsOf(std::uint64_t number) {
  const SixteenDigits sixteen = DigitsOf(number);  // a leading '0'
  return {(sixteen.first >> 8) | (sixteen.last << 56), (sixteen.last >> 8) | (std::uint64_t{'0'} << 56)};
}

// The decimal exponent of a magnitude from 1e-7 to below 1e14, or one off
// near a power of ten: floor(k * log10(2)) for the binary exponent k is the
// exponent or one below it, which one comparison with the next power
// settles, and the rounded power may still be one off. False outside the
// range.
bool DecimalExponentEstimate(double magnitude, int& decimal) {
  if (!(magnitude >= 1e-7 && magnitude < 1e14)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const auto field = static_cast<int>(bits >> 52);
  decimal = ((field - 1023) * 78913) >> 18;
  if (decimal + 9 <= 22 && magnitude >= kBoundaries.at[decimal + 9]) ++decimal;
  return true;
}

// The fifteen significant digits of a magnitude from 1e-7 to below 1e14 and
// its decimal exponent, computed exactly: the double is m / 2^shift with an
// integer m below 2^53, so m * 10^s is an integer of at most 126 bits, and
// shifting it right gives the digits with the rest for the rounding, halves
// to even as to_chars rounds. False outside that range (the caller then asks
// to_chars), so the digits are always those to_chars writes.
bool FifteenDigitsExactly(double magnitude, SixteenDigits& digits, int& exponent) {
  if (!(magnitude >= 1e-7 && magnitude < 1e14)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  // A normal double: (2^52 + fraction) * 2^(field - 1075).
  const auto field = static_cast<int>(bits >> 52);
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - field;  // magnitude = mantissa / 2^shift
  if (shift <= 0 || shift > 127) return false;
  int decimal = 0;
  DecimalExponentEstimate(magnitude, decimal);
  constexpr std::uint64_t kLow = 100000000000000;  // 10^14
  constexpr std::uint64_t kHigh = kLow * 10;       // 10^15
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = 14 - decimal;
    if (scale < 0 || scale > PowersOfTen::kLargest) return false;
    // Up to 10^19 the power fits 64 bits, and one multiplication does.
    const Wide power = kPowersOfTen.exact[scale];
    const Wide scaled = scale <= 19 ? static_cast<Wide>(mantissa) * static_cast<std::uint64_t>(power)
                                    : static_cast<Wide>(mantissa) * power;
    const Wide whole = scaled >> shift;
    if (whole < kLow) {
      --decimal;
      continue;
    }
    if (whole >= kHigh) {
      ++decimal;
      continue;
    }
    const Wide rest = scaled & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    std::uint64_t rounded = static_cast<std::uint64_t>(whole);
    if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
    if (rounded == kHigh) {
      rounded = kLow;
      ++decimal;
    }
    digits = FifteenDigitsOf(rounded);
    exponent = decimal;
    return true;
  }
  return false;
}

// The same digits by one multiplication of doubles, for nearly every
// magnitude of that range: t = magnitude * 10^(14 - exponent) is the
// magnitude scaled to fifteen digits before the point, rounded to a double.
// Below 2^50 every half lies on the doubles' grid, and rounding never carries
// a value across a number of the grid, so t and the exact scaled magnitude
// lie on the same side of every half unless t is a half itself: then the
// nearest integer to t is the 15-digit rounding. A t that is a half (a tie,
// or a value rounded onto one) is left to the exact way above, as is
// everything else this does not take.
bool FifteenDigitsQuickly(double magnitude, SixteenDigits& digits, int& exponent) {
  int decimal = 0;
  if (!DecimalExponentEstimate(magnitude, decimal)) return false;
  const int scale = 14 - decimal;
  if (scale < 0 || scale > PowersOfTen::kLargest) return false;
  const double t = magnitude * kPowersOfTen.value[scale];
  if (!(t >= 1e14 && t < 1e15)) return false;
  // Exact: t + 0.5 needs no rounding below 2^50.
  auto whole = static_cast<std::uint64_t>(static_cast<std::int64_t>(t + 0.5));
  if (t - static_cast<double>(static_cast<std::int64_t>(whole)) == -0.5) return false;
  if (whole == 1000000000000000) {
    whole = 100000000000000;
    ++decimal;
  }
  digits = FifteenDigitsOf(whole);
  exponent = decimal;
  return true;
}

// The standard way: the digits of to_chars in scientific notation.
void FifteenDigitsStandard(double magnitude, SixteenDigits& digits, int& exponent) {
  char scientific[40];
  const auto result =
      std::to_chars(scientific, scientific + sizeof scientific, magnitude, std::chars_format::scientific, 14);
  const char* p = scientific;
  char text[16];
  text[0] = *p++;
  ++p;  // the point
  for (int i = 1; i < 15; ++i) text[i] = *p++;
  text[15] = '0';
  ++p;  // the 'e'
  std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);
  digits = {LoadBytes(text), LoadBytes(text + 8)};
}

// The fifteen significant digits of a finite magnitude above 0, rounded
// halves to even, with a '0' after them, and the decimal exponent of the first.
template <Way way>
void FifteenDigits(double magnitude, SixteenDigits& digits, int& exponent) {
  if constexpr (way == Way::kFast) {
    if (FifteenDigitsQuickly(magnitude, digits, exponent) || FifteenDigitsExactly(magnitude, digits, exponent)) {
      return;
    }
  }
  FifteenDigitsStandard(magnitude, digits, exponent);
}

// Rounding the largest doubles up to 1.79769313486232E308 would leave the
// double range, and such a text reads back as 0: they are written as the
// largest 15-digit number that still reads back.
void KeepWithinRange(SixteenDigits& digits, int exponent) {
  static constexpr char kLargest[] = "179769313486231";
  if (exponent != 308) return;
  char text[16];
  StoreBytes(digits.first, text);
  StoreBytes(digits.last, text + 8);
  if (std::memcmp(text, kLargest, 15) > 0) std::memcpy(text, kLargest, 15);
  digits = {LoadBytes(text), LoadBytes(text + 8)};
}

// The fifteen digits as UTF-16 units in wide[0..16) (the rest of wide is
// cleared, so that runs of sixteen units may be copied from any digit), and
// how many digits are left without the trailing zeros (at least one).
int WidenDigits(const SixteenDigits& digits, char16_t (&wide)[32]) {
#if defined(__SSE2__)
  const __m128i chars = _mm_set_epi64x(static_cast<long long>(digits.last), static_cast<long long>(digits.first));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wide), _mm_unpacklo_epi8(chars, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 8), _mm_unpackhi_epi8(chars, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 16), zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 24), zero);
#else
  char text[16];
  StoreBytes(digits.first, text);
  StoreBytes(digits.last, text + 8);
  for (int i = 0; i < 32; ++i) wide[i] = i < 16 ? static_cast<char16_t>(text[i]) : u'\0';
#endif
  // The sixteenth character is '0'.
  const int count = SignificantLength(digits);
  return count == 0 ? 1 : count;
}

// ---------------------------------------------------------------------------
// The shortest text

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
  const int binary = field - 1023;         // 2^binary <= magnitude < 2^(binary + 1)
  places = ((51 - binary) * 78913) >> 18;  // 10^places <= 2^(51 - binary)
  if (places <= PowersOfTen::kLargest) {
    const double scaled = magnitude * kPowersOfTen.value[places];  // below 2^52
    const auto nearest = static_cast<std::int64_t>(scaled + 0.5);
    if (static_cast<double>(nearest) / kPowersOfTen.value[places] == magnitude) {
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
  const Wide power = kPowersOfTen.exact[places];
  if ((Wide{1} << shift) <= power) return false;  // decimals too close together
  const Wide scaled = static_cast<Wide>(mantissa) * static_cast<std::uint64_t>(power);
  const Wide nearest = (scaled + (Wide{1} << (shift - 1))) >> shift;
  const Wide back = nearest << shift;
  const Wide distance = scaled > back ? scaled - back : back - scaled;
  if (2 * distance >= power || nearest < kPowersOfTen.exact[14] || nearest >= kPowersOfTen.exact[16]) return false;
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
  const SixteenDigits sixteen = DigitsOf(n);
  StoreBytes(sixteen.first, digits);
  StoreBytes(sixteen.last, digits + 8);
  const int length = n >= kPowersOfTen.exact[15] ? 16 : 15;
  first = 16 - length;
  count = SignificantLength(sixteen) - first;
  exponent = length - 1 - places;
  return true;
}

// What to_chars writes for a value whose magnitude ShortestDigits takes,
// written from those digits; nullptr for any other value.
char* WriteShortestQuickly(double value, char* out) {
  char digits[32] = {};
  int first = 0, count = 0, exponent = 0;
  if (!ShortestDigits(value < 0 ? -value : value, digits, first, count, exponent)) return nullptr;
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

}  // namespace

// ---------------------------------------------------------------------------
// The conversions

template <Way way>
std::int32_t Numbers<way>::TextToInt(std::u16string_view text) {
  std::int32_t value = 0;
  const bool read = OnAscii(SkipLeadingBlanks(text),
                            [&value](const char* first, const char* last) { return ParseInt(first, last, value); });
  return read ? value : 0;
}

template <Way way>
double Numbers<way>::TextToFloat(std::u16string_view text) {
  const std::u16string_view body = SkipLeadingBlanks(text);
  double value = 0;
  if constexpr (way == Way::kFast) {
    if (ReadPlainDecimal(body, value)) return value;
  }
  DecimalText number;
  if (!ScanDecimal(body, number)) return 0;
  return ReadDecimalStandard(number, value) ? value : 0;
}

template <Way way>
std::size_t Numbers<way>::WriteFloatText(double value, char16_t* out) {
  if (std::isnan(value)) {
    std::memcpy(out, u"NAN", 3 * sizeof(char16_t));
    return 3;
  }
  if (std::isinf(value)) {
    const std::u16string_view text = value < 0 ? u"-INF" : u"INF";
    std::memcpy(out, text.data(), text.size() * sizeof(char16_t));
    return text.size();
  }
  if (value == 0) {  // negative zero included
    out[0] = u'0';
    return 1;
  }

  // d.dddddddddddddde±x: the value rounded to 15 significant digits, and a
  // sixteenth that is no digit.
  SixteenDigits digits{};
  int exponent = 0;
  FifteenDigits<way>(std::fabs(value), digits, exponent);
  KeepWithinRange(digits, exponent);
  char16_t wide[32];
  const int count = WidenDigits(digits, wide);

  // At most a sign, "0.000", 15 digits and "E-308". The digits go in as
  // whole runs of sixteen units, of which the text keeps what it needs, so
  // that no loop depends on where the point falls.
  std::size_t n = 0;
  if (std::signbit(value)) out[n++] = u'-';
  const int e = exponent + 1;  // digits before the decimal point in plain notation
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      static constexpr char16_t kLeading[] = u"0.000";  // "0.", then up to three zeros
      std::memcpy(out + n, kLeading, 5 * sizeof(char16_t));
      n += static_cast<std::size_t>(2 - e);
      std::memcpy(out + n, wide, 16 * sizeof(char16_t));
      return n + static_cast<std::size_t>(count);
    }
    std::memcpy(out + n, wide, 16 * sizeof(char16_t));
    if (count <= e) return n + static_cast<std::size_t>(e);
    out[n + static_cast<std::size_t>(e)] = u'.';
    std::memcpy(out + n + static_cast<std::size_t>(e) + 1, wide + e, 16 * sizeof(char16_t));
    return n + static_cast<std::size_t>(count) + 1;
  }
  out[n++] = wide[0];
  if (count > 1) {
    out[n++] = u'.';
    std::memcpy(out + n, wide + 1, 16 * sizeof(char16_t));
    n += static_cast<std::size_t>(count - 1);
  }
  out[n++] = u'E';
  return n + WriteIntText(e - 1, out + n);
}

template <Way way>
std::size_t Numbers<way>::WriteIntText(std::int32_t value, char16_t* out) {
  char buffer[12];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const auto length = static_cast<std::size_t>(result.ptr - buffer);
  for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<char16_t>(buffer[i]);
  return length;
}

template <Way way>
char* Numbers<way>::WriteShortestText(double value, char* out) {
  if constexpr (way == Way::kFast) {
    if (char* const end = WriteShortestQuickly(value, out)) return end;
  }
  return std::to_chars(out, out + kShortestTextRoom, value).ptr;
}

template struct Numbers<Way::kFast>;
template struct Numbers<Way::kStandard>;

}  // namespace number_text

// The build's way: GAIBU_STANDARD_NUMBERS leaves every number to to_chars
// and from_chars.
#if defined(GAIBU_STANDARD_NUMBERS)
using Chosen = number_text::Standard;
#else
using Chosen = number_text::Fast;
#endif

std::int32_t TextToInt(std::u16string_view text) { return Chosen::TextToInt(text); }

std::u16string IntToText(std::int32_t value) {
  char16_t out[11];
  return std::u16string(out, Chosen::WriteIntText(value, out));
}

double TextToFloat(std::u16string_view text) { return Chosen::TextToFloat(text); }

std::size_t WriteFloatText(double value, char16_t* out) { return Chosen::WriteFloatText(value, out); }

std::size_t WriteIntText(std::int32_t value, char16_t* out) { return Chosen::WriteIntText(value, out); }

void AppendFloatText(std::u16string& text, double value) {
  char16_t out[kFloatTextRoom];
  text.append(out, Chosen::WriteFloatText(value, out));
}

std::u16string FloatToText(double value) {
  std::u16string text;
  AppendFloatText(text, value);
  return text;
}

char* WriteShortestText(double value, char* out) { return Chosen::WriteShortestText(value, out); }
