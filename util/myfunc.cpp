#include "gaibu/util/myfunc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>  // in every x86-64 processor
#endif

#include "gaibu/platform/platform.h"
#include "gaibu/util/decimal_digits.h"

namespace {

// Numbers are at most this long once blanks are skipped; a longer text may
// still be a number (leading zeros), so it goes through a heap copy instead.
constexpr std::size_t kShortNumber = 128;

// The ASCII copy of a text; false when it holds any other character.
bool Narrow(std::u16string_view text, std::string& out) {
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0x80) return false;
    out[i] = static_cast<char>(text[i]);
  }
  return true;
}

std::u16string_view SkipLeadingBlanks(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  return text.substr(i);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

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

// The grammar of TextToFloat: sign, digits, optional full stop and digits,
// optional exponent; at least one digit in the mantissa unless it is a lone
// full stop, which reads as 0.
bool ParseFloat(const char* p, const char* end, double& value) {
  const char* start = p;
  if (p < end && (*p == '+' || *p == '-')) ++p;
  const char* mantissa = p;
  std::size_t digits = 0;
  while (p < end && IsDigit(*p)) ++p, ++digits;
  bool point = false;
  if (p < end && *p == '.') {
    point = true;
    ++p;
    while (p < end && IsDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) {
    if (point && p == end && mantissa + 1 == end) {
      value = 0;
      return true;
    }
    return false;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* exponent = p;
    while (p < end && IsDigit(*p)) ++p;
    if (p == exponent) return false;
  }
  if (p != end) return false;
  // from_chars takes no plus sign.
  if (*start == '+') ++start;
  double parsed = 0;
  const auto result = std::from_chars(start, end, parsed, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

using util::kExactPowersOfTen;

// Integers up to this are exact in a double.
constexpr std::uint64_t kExactIntegers = std::uint64_t{1} << 53;

// The common number of an exchange file, read straight from its characters:
// an optional sign, digits with at most one full stop among or after them, no
// exponent, at most 2^53 once the full stop is taken out and at most 22
// digits after it. Such a number is an exact integer divided by an exact power
// of ten, and the one rounding of that division gives the nearest double, the
// value from_chars gives. False for any other text, which the general path
// then reads.
bool ParseSimpleDecimal(std::u16string_view text, double& value) {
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
  const std::size_t fractionDigits = point == nullptr ? 0 : static_cast<std::size_t>(end - point) - 1;
  const std::size_t digits = length - (point != nullptr);
  // Nineteen digits cannot overflow; more go the general way.
  if (digits == 0 || digits > 19 || whole > kExactIntegers || fractionDigits >= std::size(kExactPowersOfTen)) {
    return false;
  }
  // The sign goes in as a bit rather than a branch, which random signs mispredict.
  std::uint64_t bits;
  const double magnitude = static_cast<double>(whole) / kExactPowersOfTen[fractionDigits];
  std::memcpy(&bits, &magnitude, sizeof bits);
  bits |= static_cast<std::uint64_t>(negative) << 63;
  std::memcpy(&value, &bits, sizeof value);
  return true;
}

// Runs parse on the ASCII form of the text after its leading blanks; any other
// character makes the text no number.
template <typename T>
T ConvertNumber(std::u16string_view text, bool (*parse)(const char*, const char*, T&)) {
  const std::u16string_view body = SkipLeadingBlanks(text);
  T value{};
  if (body.size() <= kShortNumber) {
    char buffer[kShortNumber];
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (body[i] >= 0x80) return T{};
      buffer[i] = static_cast<char>(body[i]);
    }
    return parse(buffer, buffer + body.size(), value) ? value : T{};
  }
  std::string narrow;
  if (!Narrow(body, narrow)) return T{};
  return parse(narrow.data(), narrow.data() + narrow.size(), value) ? value : T{};
}

}  // namespace

bool TextToBool(std::u16string_view text) {
  static const std::u16string_view accepted[] = {u"T",  u"TR",     u"TRU",    u"TRUE",   u"1",
                                                 u"\uFF11", u"\u25CB", u"ON", u"\u771F", u"\u6B63"};
  // None of the accepted texts is longer than four units.
  if (text.size() > 8) return false;
  const std::u16string upper = platform::UpperCase(text);
  for (const auto& candidate : accepted) {
    if (upper == candidate) return true;
  }
  return false;
}

std::u16string BoolToText(bool flag) { return flag ? u"1" : u"0"; }

std::int32_t TextToInt(std::u16string_view text) { return ConvertNumber<std::int32_t>(text, ParseInt); }

std::u16string IntToText(std::int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::u16string(buffer, result.ptr);
}

double TextToFloat(std::u16string_view text) {
  double value;
  if (ParseSimpleDecimal(SkipLeadingBlanks(text), value)) return value;
  return ConvertNumber<double>(text, ParseFloat);
}

namespace {

using Wide = unsigned __int128;

constexpr int kLargestScale = 22;

struct PowersOfTen {
  Wide exact[kLargestScale + 1];
  double rounded[kLargestScale + 1];  // 10^-8 to 10^14, to find the exponent
};

constexpr PowersOfTen MakePowersOfTen() {
  PowersOfTen powers{};
  Wide power = 1;
  for (int k = 0; k <= kLargestScale; ++k, power *= 10) powers.exact[k] = power;
  // 10^(k - 8) as the nearest double, the value the literal would give.
  constexpr double kRounded[] = {1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2, 1e3,
                                 1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14};
  for (int k = 0; k <= kLargestScale; ++k) powers.rounded[k] = kRounded[k];
  return powers;
}

constexpr PowersOfTen kPowers = MakePowersOfTen();

// The 15 digits of a number below 10^15, leading zeros included, and a '0'
// after them, as two words of eight characters: seven from the part above
// 10^8 and eight from the rest. They stay in registers on the common way.
util::SixteenDigits FifteenDigitsOf(std::uint64_t number) {
  const util::SixteenDigits sixteen = util::DigitsOf(number);  // a leading '0'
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
  if (decimal + 9 <= kLargestScale && magnitude >= kPowers.rounded[decimal + 9]) ++decimal;
  return true;
}

// The fifteen significant digits of a magnitude from 1e-7 to below 1e14 and
// its decimal exponent, computed exactly: the double is m / 2^shift with an
// integer m below 2^53, so m * 10^s is an integer of at most 126 bits, and
// shifting it right gives the digits with the rest for the rounding, halves
// to even as to_chars rounds. False outside that range (the caller then asks
// to_chars), so the digits are always those to_chars writes.
bool FifteenDigitsExactly(double magnitude, util::SixteenDigits& digits, int& exponent) {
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
    if (scale < 0 || scale > kLargestScale) return false;
    // Up to 10^19 the power fits 64 bits, and one multiplication does.
    const Wide scaled = scale <= 19 ? static_cast<Wide>(mantissa) * static_cast<std::uint64_t>(kPowers.exact[scale])
                                    : static_cast<Wide>(mantissa) * kPowers.exact[scale];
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
bool FifteenDigitsQuickly(double magnitude, util::SixteenDigits& digits, int& exponent) {
  int decimal = 0;
  if (!DecimalExponentEstimate(magnitude, decimal)) return false;
  const int scale = 14 - decimal;
  if (scale < 0 || scale > 22) return false;
  const double t = magnitude * kExactPowersOfTen[scale];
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

// The fifteen digits as UTF-16 units in wide[0..16) (the rest of wide is
// cleared, so that runs of sixteen units may be copied from any digit), and
// how many digits are left without the trailing zeros (at least one).
int WidenDigits(const util::SixteenDigits& digits, char16_t (&wide)[32]) {
#if defined(__SSE2__)
  const __m128i chars = _mm_set_epi64x(static_cast<long long>(digits.last), static_cast<long long>(digits.first));
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wide), _mm_unpacklo_epi8(chars, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 8), _mm_unpackhi_epi8(chars, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 16), zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wide + 24), zero);
  const auto zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, _mm_set1_epi8('0'))));
  const unsigned significant = ~zeros & 0x7FFF;
  return significant == 0 ? 1 : 32 - __builtin_clz(significant);
#else
  char text[16];
  util::StoreBytes(digits.first, text);
  util::StoreBytes(digits.last, text + 8);
  int count = 1;
  for (int i = 0; i < 32; ++i) wide[i] = i < 16 ? static_cast<char16_t>(text[i]) : u'\0';
  for (int i = 0; i < 15; ++i) {
    if (text[i] != '0') count = i + 1;
  }
  return count;
#endif
}

}  // namespace

std::size_t WriteFloatText(double value, char16_t* out) {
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
  util::SixteenDigits digits{};
  int exponent = 0;
  const bool negative = std::signbit(value);
  if (!FifteenDigitsQuickly(std::fabs(value), digits, exponent) &&
      !FifteenDigitsExactly(std::fabs(value), digits, exponent)) {
    char scientific[40];
    const auto result = std::to_chars(scientific, scientific + sizeof scientific, value,
                                      std::chars_format::scientific, 14);
    const char* p = scientific;
    if (negative) ++p;
    char text[16];
    text[0] = *p++;
    ++p;  // the point
    for (int i = 1; i < 15; ++i) text[i] = *p++;
    text[15] = '0';
    ++p;  // the 'e'
    std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);
    // Rounding the largest doubles up to 1.79769313486232E308 would leave the
    // double range, and such a text reads back as 0: they are written as the
    // largest 15-digit number that still reads back.
    static constexpr char kLargest[] = "179769313486231";
    if (exponent == 308 && std::memcmp(text, kLargest, 15) > 0) std::memcpy(text, kLargest, 15);
    digits = {util::LoadBytes(text), util::LoadBytes(text + 8)};
  }
  char16_t wide[32];
  const int count = WidenDigits(digits, wide);

  // At most a sign, "0.000", 15 digits and "E-308". The digits go in as
  // whole runs of sixteen units, of which the text keeps what it needs, so
  // that no loop depends on where the point falls.
  std::size_t n = 0;
  if (negative) out[n++] = u'-';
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

std::size_t WriteIntText(std::int32_t value, char16_t* out) {
  char buffer[12];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const auto length = static_cast<std::size_t>(result.ptr - buffer);
  for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<char16_t>(buffer[i]);
  return length;
}

void AppendFloatText(std::u16string& text, double value) {
  char16_t out[kFloatTextRoom];
  text.append(out, WriteFloatText(value, out));
}

std::u16string FloatToText(double value) {
  std::u16string text;
  AppendFloatText(text, value);
  return text;
}

TRotation::TRotation(double angle) {
  const long double k = 3.14159265358979L / 180.0L;
  const long double a = static_cast<long double>(angle) * k;
  sine_ = platform::SinX87(a);
  cosine_ = platform::CosX87(a);
}

TPointD TRotation::Apply(double x, double y, double cx, double cy) const {
  const long double dx = static_cast<long double>(x) - cx;
  const long double dy = static_cast<long double>(y) - cy;
  TPointD rotated;
  rotated.x = static_cast<double>(cx + cosine_ * dx - sine_ * dy);
  rotated.y = static_cast<double>(cy + sine_ * dx + cosine_ * dy);
  return rotated;
}

TPointD RotatePoint(double x, double y, double cx, double cy, double angle) {
  return TRotation(angle).Apply(x, y, cx, cy);
}

double PointDistance(double x1, double y1, double x2, double y2) {
  const long double dx = static_cast<long double>(x2) - x1;
  const long double dy = static_cast<long double>(y2) - y1;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

std::int32_t TextLength(std::u16string_view text) {
  return text.size() > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(text.size());
}

std::u16string TextCharAt(std::u16string_view text, std::int32_t index) {
  return std::u16string(1, text[static_cast<std::size_t>(index)]);
}

std::int32_t TextPos(std::u16string_view sub, std::u16string_view text) {
  if (sub.empty() || text.empty()) return -1;
  const std::size_t pos = text.find(sub);
  return pos == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(pos);
}

std::u16string_view TextFrom(std::u16string_view text, std::int32_t index) {
  if (index <= 0) return text;
  if (static_cast<std::size_t>(index) >= text.size()) return {};
  return text.substr(static_cast<std::size_t>(index));
}

std::u16string_view TextMid(std::u16string_view text, std::int32_t index, std::int32_t count) {
  if (count <= 0) return {};
  if (index < 0) index = 0;
  if (static_cast<std::size_t>(index) >= text.size()) return {};
  return text.substr(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
}

std::u16string StripBlanks(std::u16string_view text) {
  std::u16string result;
  result.reserve(text.size());
  for (char16_t c : text) {
    if (c > u' ' && c != u'\u3000') result.push_back(c);
  }
  return result;
}

bool IsHalfWidthChar(std::u16string_view text) {
  return (text >= u" " && text <= u"~") || (text >= u"\uFF61" && text <= u"\uFF9F");
}

int SurrogateKind(std::u16string_view text) {
  if (text.empty()) return 0;
  const char16_t c = text[0];
  if (c >= 0xD800 && c <= 0xDBFF) return 1;
  if (c >= 0xDC00 && c <= 0xDFFF) return 2;
  return 0;
}

bool SafeFileExists(const std::u16string& path) {
  return !path.empty() && platform::RealFileSystem().FileExists(path);
}

bool SafeDeleteFile(const std::u16string& path) {
  return !path.empty() && platform::RealFileSystem().RemoveFile(path);
}

bool EscapePressed() { return platform::KeyboardEscapeKey().Pressed(); }

std::int32_t MakeRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
  // Wraps like 32-bit arithmetic for components beyond a byte, without overflow.
  const std::int64_t sum = static_cast<std::int64_t>(r) + static_cast<std::int64_t>(g) * 256 +
                           static_cast<std::int64_t>(b) * 65536;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum)));
}
