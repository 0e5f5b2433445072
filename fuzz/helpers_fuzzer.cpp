// Fuzzes the conversions on arbitrary UTF-16 text, and checks that FloatToText
// of a finite double (the first eight input bytes) reads back by TextToFloat
// equal to it at 15 digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "gaibu/util/myfunc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(&text[0], data, text.size() * 2);
  TextToInt(text);
  TextToBool(text);
  const double parsed = TextToFloat(text);
  if (!std::isfinite(parsed)) __builtin_trap();
  FloatToText(parsed);

  if (size >= 8) {
    double value;
    std::memcpy(&value, data, sizeof value);
    if (std::isfinite(value)) {
      const double back = TextToFloat(FloatToText(value));
      char expected[40], got[40];
      std::snprintf(expected, sizeof expected, "%.14e", value);
      std::snprintf(got, sizeof got, "%.14e", back);
      // Values that would round beyond the double range at 15 digits are
      // written as the largest 15-digit number within it.
      const bool top = std::fabs(value) > 1.79769313486231e308 && std::fabs(back) == 1.79769313486231e308 &&
                       std::signbit(back) == std::signbit(value);
      if (std::strcmp(expected, got) != 0 && !top && !(back == 0 && value == 0)) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
