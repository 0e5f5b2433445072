#include "gaibu/util/myfunc.h"

#include <cmath>
#include <cstdint>

#include "gaibu/platform/file_system.h"
#include "gaibu/platform/escape_key.h"
#include "gaibu/platform/x87.h"
#include "gaibu/platform/native_text.h"

bool TextToBool(std::u16string_view text) {
  static const std::u16string_view accepted[] = {u"T",      u"TR",     u"TRU", u"TRUE",   u"1",
                                                 u"\uFF11", u"\u25CB", u"ON",  u"\u771F", u"\u6B63"};
  // None of the accepted texts is longer than four units.
  if (text.size() > 8) return false;
  const std::u16string upper = platform::UpperCase(text);
  for (const auto& candidate : accepted) {
    if (upper == candidate) return true;
  }
  return false;
}

std::u16string BoolToText(bool flag) { return flag ? u"1" : u"0"; }

TRotation::TRotation(double angle) {
  const long double k = 3.14159265358979L / 180.0L;
  const long double a = static_cast<long double>(angle) * k;
  sine_ = platform::SinX87(a);
  cosine_ = platform::CosX87(a);
}

long double SinExtended(long double radians) { return platform::SinX87(radians); }
long double CosExtended(long double radians) { return platform::CosX87(radians); }
long double LnExtended(long double x) { return platform::LnX87(x); }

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

bool SafeFileExists(const std::u16string& path, platform::FileSystem& files) {
  return !path.empty() && files.FileExists(path);
}

bool SafeDeleteFile(const std::u16string& path, platform::FileSystem& files) {
  return !path.empty() && files.RemoveFile(path);
}

bool EscapePressed(platform::EscapeKey& key) { return key.Pressed(); }

std::int32_t MakeRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
  // Wraps like 32-bit arithmetic for components beyond a byte, without overflow.
  const std::int64_t sum =
      static_cast<std::int64_t>(r) + static_cast<std::int64_t>(g) * 256 + static_cast<std::int64_t>(b) * 65536;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sum)));
}
