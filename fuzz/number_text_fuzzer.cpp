// Compares the fast way of every number conversion with the standard one,
// which leaves the digits to std::to_chars and std::from_chars: the input as
// UTF-16 text read as an integer and as a double, and the double made of its
// first eight bytes, the one read and the integers written as text. Any
// difference traps.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "gaibu/util/number_text.h"
#include "number_text_ways.h"

namespace {

using number_text::Fast;
using number_text::Standard;

void Check(bool same) {
  if (!same) __builtin_trap();
}

void CompareFloatTexts(double value) {
  char16_t fast[kFloatTextRoom], standard[kFloatTextRoom];
  const std::size_t length = Fast::WriteFloatText(value, fast);
  Check(length == Standard::WriteFloatText(value, standard));
  Check(std::memcmp(fast, standard, length * sizeof(char16_t)) == 0);
}

void CompareShortestTexts(double value) {
  char fast[kShortestTextRoom], standard[kShortestTextRoom], reference[kShortestTextRoom];
  const std::string text(fast, Fast::WriteShortestText(value, fast));
  Check(text == std::string(standard, Standard::WriteShortestText(value, standard)));
  Check(text == std::string(reference, std::to_chars(reference, reference + sizeof reference, value).ptr));
}

void CompareIntTexts(std::int32_t value) {
  char16_t fast[11], standard[11];
  const std::size_t length = Fast::WriteIntText(value, fast);
  Check(length == Standard::WriteIntText(value, standard));
  Check(std::memcmp(fast, standard, length * sizeof(char16_t)) == 0);
}

void CompareDoubles(double value) {
  CompareFloatTexts(value);
  CompareShortestTexts(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  if (!text.empty()) std::memcpy(&text[0], data, text.size() * 2);

  const std::int32_t integer = Fast::TextToInt(text);
  Check(integer == Standard::TextToInt(text));
  CompareIntTexts(integer);

  const double parsed = Fast::TextToFloat(text), standard = Standard::TextToFloat(text);
  Check(std::memcmp(&parsed, &standard, sizeof parsed) == 0 || (parsed == 0 && standard == 0));
  CompareDoubles(parsed);

  if (size >= 8) {
    double value;
    std::memcpy(&value, data, sizeof value);
    CompareDoubles(value);
    std::int32_t pattern;
    std::memcpy(&pattern, data, sizeof pattern);
    CompareIntTexts(pattern);
  }
  return 0;
}
