// The number texts: the grammar of what is read, the layout of what is
// written, and the digits of every shortcut against std::to_chars and
// std::from_chars, which they must match to the last bit and character.
#include "gaibu/util/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "test_support.h"

using test::U8;

TEST(TextToInt, FollowsItsGrammar) {
  struct Case {
    const char16_t* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {u"  -42", -42},
      {u"+7", 7},
      {u"$1F", 31},
      {u"x1F", 31},
      {u"0x1f", 31},
      {u"X1f", 31},
      {u"0X1F", 31},
      {u"2147483647", 2147483647},
      {u"2147483648", 0},
      {u"-2147483648", INT32_MIN},
      {u"-2147483649", 0},
      {u"FFFF", 0},
      {u"$FFFFFFFF", -1},
      {u"-$FFFFFFFF", 1},
      {u"-$80000000", INT32_MIN},
      {u"$100000000", 0},
      {u"$0000000001", 1},
      {u"-", 0},
      {u"", 0},
      {u"   ", 0},
      {u"12a", 0},
      {u"12 ", 0},
      {u"1 2", 0},
      {u"$", 0},
      {u"0x", 0},
      {u"$-1", 0},
      {u"--1", 0},
      {u"+-1", 0},
      {u"\u0661", 0},
      {u"\uFF11", 0},
      {u"1.0", 0},
      {u"\t1", 0},
      {u"007", 7},
      {u"-0", 0},
      {u"+$1f", 31},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << U8(c.text);
  // Leading zeros do not count against the range.
  EXPECT_EQ(TextToInt(std::u16string(300, u'0') + u"5"), 5);
}

TEST(IntToText, WritesPlainDecimal) {
  EXPECT_EQ(IntToText(0), u"0");
  EXPECT_EQ(IntToText(-42), u"-42");
  EXPECT_EQ(IntToText(INT32_MIN), u"-2147483648");
  EXPECT_EQ(IntToText(INT32_MAX), u"2147483647");
}

TEST(TextToFloat, FollowsItsGrammar) {
  struct Case {
    const char16_t* text;
    double value;
  };
  const Case cases[] = {
      {u"1.5e3", 1500}, {u".5", 0.5},      {u"1.", 1},     {u"1e", 0},     {u"1,5", 0},     {u" 2.5", 2.5},
      {u"2.5 ", 0},     {u"-0.25", -0.25}, {u"+3", 3},     {u"", 0},       {u"   ", 0},     {u"-", 0},
      {u"+", 0},        {u".", 0},         {u"-.", 0},     {u"1e+2", 100}, {u"1E-2", 0.01}, {u"1e2.5", 0},
      {u"1.2.3", 0},    {u"1 000", 0},     {u"0x10", 0},   {u"inf", 0},    {u"nan", 0},     {u"1e400", 0},
      {u"-1e400", 0},   {u"\uFF11", 0},    {u"-.5", -0.5}, {u".e5", 0},    {u"1e-400", 0},  {u"\t1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToFloat(c.text), c.value) << U8(c.text);
  EXPECT_EQ(TextToFloat(u"1e-310"), 1e-310);
  EXPECT_EQ(TextToFloat(u"0.1"), 0.1);
  EXPECT_EQ(TextToFloat(std::u16string(500, u'0') + u"1.5"), 1.5);
}

// Plain decimals are read by a shortcut of their own; every one of them must
// read as the general path (from_chars) reads it, to the last bit, on each
// side of the shortcut's limits: 2^53 as the digits' integer, 19 digits, 22
// digits after the full stop.
TEST(TextToFloat, PlainDecimalsReadAsTheGeneralPathReadsThem) {
  auto general = [](const std::string& text) {
    double value = 0;
    const char* start = text.c_str() + (text[0] == '+' ? 1 : 0);
    std::from_chars(start, text.c_str() + text.size(), value);
    return value;
  };
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "-0.000",
                                    "+7",
                                    "5.",
                                    ".5",
                                    "-.5",
                                    "9007199254740992",
                                    "9007199254740993",
                                    "900719925474099.3",
                                    "90071992547409.93",
                                    "0.1",
                                    "0.3",
                                    "123.456",
                                    "-1000000.001",
                                    "1234567890123456789",
                                    "12345678901234567890",
                                    "0.0000000000000000000001",
                                    "0.00000000000000000000001",
                                    "1.7976931348623157",
                                    "4.9406564584124654",
                                    "0.30000000000000004"};
  std::uint64_t state = 7;
  auto next = [&state]() { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
  for (int i = 0; i < 200000; ++i) {
    std::string text = next() % 4 == 0 ? "-" : "";
    const int whole = static_cast<int>(next() % 12), fraction = static_cast<int>(next() % 25);
    for (int k = 0; k < whole; ++k) text += static_cast<char>('0' + next() % 10);
    if (fraction > 0 || whole == 0) text += '.';
    for (int k = 0; k < fraction || (whole == 0 && k == 0); ++k) text += static_cast<char>('0' + next() % 10);
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    const std::u16string wide(text.begin(), text.end());
    ASSERT_TRUE(same(TextToFloat(wide), general(text))) << text;
  }
}

TEST(FloatToText, Writes15SignificantDigitsWithAFullStop) {
  struct Case {
    double value;
    const char16_t* text;
  };
  const Case cases[] = {
      {100.0, u"100"},
      {0.1 + 0.2, u"0.3"},
      {-0.5, u"-0.5"},
      {2.5, u"2.5"},
      {0.001, u"0.001"},
      {0.0001, u"0.0001"},
      {0.00001, u"1E-5"},
      {0.000015, u"1.5E-5"},
      {1e15, u"1E15"},
      {999999999999999.0, u"999999999999999"},
      {123456789012345678.0, u"1.23456789012346E17"},
      {-0.0, u"0"},
      {0.0, u"0"},
      {1.0 / 3.0, u"0.333333333333333"},
      {-2.0 / 3.0, u"-0.666666666666667"},
      {9.9999999999999999e2, u"1000"},
      {std::numeric_limits<double>::max(), u"1.79769313486231E308"},  // still reads back
      {-std::numeric_limits<double>::max(), u"-1.79769313486231E308"},
      {1.797693134862314e308, u"1.79769313486231E308"},
      {1.79769313486230e308, u"1.7976931348623E308"},
      {std::numeric_limits<double>::denorm_min(), u"4.94065645841247E-324"},
      {12345.678, u"12345.678"},
      {-1e-20, u"-1E-20"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(FloatToText(c.value)), U8(c.text)) << c.value;
}

TEST(FloatToText, RoundTripsThroughTextToFloatAt15Digits) {
  // A deterministic spread of magnitudes and signs.
  std::uint64_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double mantissa = static_cast<double>(state >> 11) / 9007199254740992.0;
    const int exponent = static_cast<int>((state >> 3) % 80) - 40;
    const double value = (state & 1 ? -1 : 1) * mantissa * std::pow(10.0, exponent);
    const std::u16string text = FloatToText(value);
    const double back = TextToFloat(text);
    // Both are the value rounded to 15 significant digits.
    char expected[40], got[40];
    std::snprintf(expected, sizeof expected, "%.14e", value);
    std::snprintf(got, sizeof got, "%.14e", back);
    ASSERT_STREQ(got, expected) << U8(text);
  }
  // At the top of the range the text stays within it and so reads back.
  const double largest = std::numeric_limits<double>::max();
  for (const double value : {largest, std::nextafter(largest, 0.0), 1.797693134862315e308}) {
    EXPECT_EQ(TextToFloat(FloatToText(value)), 1.79769313486231e308) << value;
    EXPECT_EQ(TextToFloat(FloatToText(-value)), -1.79769313486231e308) << value;
  }
}

// The digits of the common magnitudes are computed without to_chars, most
// of them by one multiplication of doubles that is not trusted when the
// scaled value is a half; they must be to_chars' digits wherever the ways
// could part: beside powers of ten (where the decimal exponent changes), at
// and beside halves between two 15-digit numbers (which go to the even one),
// at the ends of the range and on the numbers an exchange file holds.
TEST(FloatToText, WritesTheDigitsOfToCharsAtTheEdgesOfItsShortcut) {
  std::vector<double> values = test::BesidePowersOfTen(-9, 15, 40);
  for (int k = -9; k <= 15; ++k) {
    const double power = std::pow(10.0, k);
    values.push_back(power * (1 - 5e-16));
    values.push_back(power * (1 - 5e-15));
  }
  // Exact halves: 16 significant digits ending in 5, and dyadic fractions.
  for (const double value : {1234567890123.125, 1234567890123.375, 123456789012.0625, 99999999999999.5,
                             0.000000123456789012345, 12345678901234.5, 12345678901235.5}) {
    values.push_back(value);
  }
  std::uint64_t state = 99;
  auto next = [&state]() { return state = state * 6364136223846793005ull + 1442695040888963407ull; };
  for (int i = 0; i < 100000; ++i) {
    values.push_back(static_cast<double>(static_cast<std::int64_t>(next() >> 20) - (1ll << 43)) / 1000.0);
    std::uint64_t bits = next();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) values.push_back(any);
    // Any 53-bit mantissa within the range, and 15-digit numbers with a rest
    // beside a quarter or a half after them.
    const double mantissa = 1 + static_cast<double>(next() >> 12) / 4503599627370496.0;
    values.push_back(std::ldexp(mantissa, static_cast<int>(next() % 70) - 24));
    static constexpr double kRests[] = {0.24,     0.249999, 0.25,     0.250001, 0.26, 0.49,
                                        0.499999, 0.5,      0.500001, 0.74,     0.75, 0.76};
    const double fifteen = static_cast<double>(100000000000000 + next() % 900000000000000);
    values.push_back((fifteen + kRests[next() % 12]) / std::pow(10.0, static_cast<int>(next() % 22)));
  }
  for (const double value : values) {
    const std::u16string text = FloatToText(value);
    char expected[40], got[40];
    std::snprintf(expected, sizeof expected, "%.14e", value);
    std::snprintf(got, sizeof got, "%.14e", TextToFloat(text));
    if (std::fabs(value) <= 1.79769313486231e308) {
      ASSERT_STREQ(got, expected) << U8(text);
    }
  }
}

namespace {

std::string Ours(double value) {
  char buffer[kShortestTextRoom];
  return std::string(buffer, WriteShortestText(value, buffer));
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
  std::vector<double> values = {0.0,    -0.0,    1.0,   -1.0, 0.1,    0.5,     1e-5, 9.99999e-6, 1e-4,
                                0.0001, 0.00012, 0.001, 1e4,  10000,  100000,  1e5,  1.5e5,      123456,
                                1e14,   9.99e14, 1e15,  1e16, 5e-324, 1.7e308, 0.3,  2.0 / 3,    1234.5678};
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
