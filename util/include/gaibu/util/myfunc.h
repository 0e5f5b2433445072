// Text, number and geometry helpers: free functions without state. None raises
// an error: what cannot be converted gives 0, false or an empty text.
// Text is UTF-16; lengths and positions count code units and are 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/// True for "T", "TR", "TRU", "TRUE", "1", "１", "○", "ON", "真", "正" after
/// upper-casing by the user's locale; nothing is trimmed.
bool TextToBool(std::u16string_view text);
/// "1" or "0".
std::u16string BoolToText(bool flag);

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

/// A point given by two doubles.
struct TPointD {
  double x = 0;
  double y = 0;
};

/// Rotates (x, y) about (cx, cy) counter-clockwise by angle degrees, computed in
/// extended precision with pi taken to 15 significant digits.
TPointD RotatePoint(double x, double y, double cx, double cy, double angle);

/// A turn by angle degrees with its sine and cosine taken once, for many
/// points: Apply gives exactly what RotatePoint gives for the same angle.
class TRotation {
 public:
  explicit TRotation(double angle);
  TPointD Apply(double x, double y, double cx = 0, double cy = 0) const;

 private:
  long double sine_, cosine_;
};
/// Distance between two points, computed in extended precision.
double PointDistance(double x1, double y1, double x2, double y2);

std::int32_t TextLength(std::u16string_view text);
/// The one-character text at the index; the caller keeps the index inside the text.
std::u16string TextCharAt(std::u16string_view text, std::int32_t index);
/// Position of the first occurrence of sub, -1 when absent or either text is empty.
std::int32_t TextPos(std::u16string_view sub, std::u16string_view text);
/// The units from index to the end; index 0 or below gives the whole text.
std::u16string_view TextFrom(std::u16string_view text, std::int32_t index);
/// At most count units from index, cut at the end of the text.
std::u16string_view TextMid(std::u16string_view text, std::int32_t index, std::int32_t count);
/// The text without units at or below U+0020 and without U+3000.
std::u16string StripBlanks(std::u16string_view text);
/// True when the text lies between " " and "~" or between U+FF61 and U+FF9F,
/// compared unit by unit.
bool IsHalfWidthChar(std::u16string_view text);
/// 1 for a high surrogate first unit, 2 for a low one, 0 otherwise; the text
/// must not be empty.
int SurrogateKind(std::u16string_view text);

/// False for an empty path; otherwise whether a file (not a folder) exists there.
bool SafeFileExists(const std::u16string& path);
/// False for an empty path or a failed deletion; true when the file was deleted.
bool SafeDeleteFile(const std::u16string& path);
/// Whether the Esc key is held down at the moment of the call.
bool EscapePressed();

/// Display colour: r + g * 256 + b * 65536, without limiting the components.
std::int32_t MakeRGB(std::int32_t r, std::int32_t g, std::int32_t b);
