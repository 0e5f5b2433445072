// Text, number and geometry helpers: free functions without state (the
// number texts are those of number_text.h). None raises an error: what
// cannot be converted gives 0, false or an empty text. The files and the Esc
// key are the caller's, handed in.
// Text is UTF-16; lengths and positions count code units and are 0-based.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gaibu/util/number_text.h"

namespace platform {
class FileSystem;
class EscapeKey;
}  // namespace platform

/// True for "T", "TR", "TRU", "TRUE", "1", "１", "○", "ON", "真", "正" after
/// upper-casing by the user's locale; nothing is trimmed.
bool TextToBool(std::u16string_view text);
/// "1" or "0".
std::u16string BoolToText(bool flag);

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
/// Sine and cosine of an angle in radians in extended precision, by the x87
/// unit's own instructions on every build (as TRotation takes them), so that
/// every build computes the same digits.
long double SinExtended(long double radians);
long double CosExtended(long double radians);
/// The natural logarithm of an extended value, the same on both builds.
long double LnExtended(long double x);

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

/// False for an empty path; otherwise whether a file (not a folder) exists
/// there in files.
bool SafeFileExists(const std::u16string& path, platform::FileSystem& files);
/// False for an empty path or a failed deletion; true when the file was
/// deleted from files.
bool SafeDeleteFile(const std::u16string& path, platform::FileSystem& files);
/// Whether the key is held down at the moment of the call.
bool EscapePressed(platform::EscapeKey& key);

/// Display colour: r + g * 256 + b * 65536, without limiting the components.
std::int32_t MakeRGB(std::int32_t r, std::int32_t g, std::int32_t b);
