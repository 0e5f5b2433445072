// The two ways every number conversion can take: the fast one, with digit
// work of its own where that pays, and the standard one, with std::to_chars
// and std::from_chars alone. Both share the grammar of the texts read and the
// layout of the texts written, so they give the same texts and values; the
// functions of number_text.h take the one the build chose
// (GAIBU_STANDARD_NUMBERS), and the fuzz target and the benchmark compare the
// two. Internal to gaibu_util.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace number_text {

enum class Way { kFast, kStandard };

/// The conversions of number_text.h that do digit work, by the given way;
/// each promises what its namesake there promises.
template <Way way>
struct Numbers {
  static std::int32_t TextToInt(std::u16string_view text);
  static double TextToFloat(std::u16string_view text);
  static std::size_t WriteFloatText(double value, char16_t* out);
  static std::size_t WriteIntText(std::int32_t value, char16_t* out);
  static char* WriteShortestText(double value, char* out);
};

using Fast = Numbers<Way::kFast>;
using Standard = Numbers<Way::kStandard>;

extern template struct Numbers<Way::kFast>;
extern template struct Numbers<Way::kStandard>;

}  // namespace number_text
