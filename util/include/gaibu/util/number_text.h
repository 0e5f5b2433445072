// Numbers to text and back: 32-bit integers and doubles, always with the full
// stop as decimal separator, whatever the locale. None raises an error: what
// cannot be converted gives 0. Text is UTF-16, but for WriteShortestText,
// which writes bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// Blanks, optional sign, then decimal digits within the 32-bit range or a
/// hexadecimal number after "$", "x", "X", "0x" or "0X" that fits 32 bits;
/// nothing may follow. Anything else gives 0.
std::int32_t TextToInt(std::u16string_view text);
/// Decimal digits with a leading minus sign for negative values.
std::u16string IntToText(std::int32_t value);

/// Blanks, optional sign, digits, optional full stop and digits, optional
/// exponent; nothing may follow. The decimal separator is always the full stop.
/// Anything else, and any value beyond the double range, gives 0.
double TextToFloat(std::u16string_view text);
/// 15 significant digits, plain notation for decimal exponents -3 to 15 and
/// scientific ("1.5E-5") otherwise, always with a full stop; negative zero is "0".
std::u16string FloatToText(double value);
/// Appends the text of FloatToText(value) to text.
void AppendFloatText(std::u16string& text, double value);
/// Room WriteFloatText needs.
constexpr std::size_t kFloatTextRoom = 48;
/// Writes the text of FloatToText(value) to out, which has room for
/// kFloatTextRoom units, and returns its length; the units after it are
/// scratch. For building lines without a string per number.
std::size_t WriteFloatText(double value, char16_t* out);
/// Writes the text of IntToText(value) to out, which has room for 11 units,
/// and returns its length.
std::size_t WriteIntText(std::int32_t value, char16_t* out);

/// Room WriteShortestText needs.
constexpr std::size_t kShortestTextRoom = 48;
/// Writes to out (room for kShortestTextRoom characters) exactly what
/// std::to_chars(out, out + kShortestTextRoom, value) writes, the shortest
/// text that reads back as the value, and returns its end; the characters
/// after it are scratch.
char* WriteShortestText(double value, char* out);
