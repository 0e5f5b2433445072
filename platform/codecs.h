// The codecs' parts that the rules of text files use as well.
#pragma once

#include <string_view>

namespace platform {

/// What a byte or a unit that does not decode becomes.
constexpr char16_t kReplacement = 0xFFFD;

/// Writes the text as UTF-8 to o, which has room for three bytes a unit (the
/// longest encoding: a pair is four bytes for two units), and returns the end.
char* WriteUtf16AsUtf8(std::u16string_view text, char* o);

}  // namespace platform
