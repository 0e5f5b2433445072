/*
 * Appends numbers and colours as text to the caller's string, numbers being formed first in stack
 * buffers and then added in one step.
 */
#include "svg_format.h"

#include <charconv>

#include "gaibu/util/number_text.h"

namespace tools {

namespace {

// The text of Num into room for kShortestTextRoom characters; returns the end.
char* WriteNumber(double v, char* out) {
  if (v == 0) v = 0;  // writes negative zero as "0"
  return WriteShortestText(v, out);
}

}  // namespace

void Num(std::string& out, double v) {
  char buffer[kShortestTextRoom];
  out.append(buffer, static_cast<std::size_t>(WriteNumber(v, buffer) - buffer));
}

void Int(std::string& out, long long v) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, result.ptr);
}

void Length(std::string& out, double v) {
  char buffer[400];
  // Fixed notation of the largest double has 309 digits, which fit; if the conversion fails all
  // the same, the form of Num is used.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
  if (result.ec == std::errc()) {
    out.append(buffer, result.ptr);
  } else {
    Num(out, v);
  }
}

void Point(std::string& out, double x, double y) {
  // Both numbers gathered and appended at once.
  char buffer[2 * kShortestTextRoom + 1];
  char* p = WriteNumber(x, buffer);
  *p++ = ' ';
  out.append(buffer, static_cast<std::size_t>(WriteNumber(y, p) - buffer));
}

void AppendColour(std::string& out, std::int32_t rgb) {
  static const char kHex[] = "0123456789abcdef";
  const std::uint32_t v = static_cast<std::uint32_t>(rgb);
  out += '#';
  // The lowest byte is written first, so 0x332211 becomes "#112233"; the top byte is ignored.
  for (const int shift : {0, 8, 16}) {
    const std::uint32_t byte = (v >> shift) & 0xFFu;
    out += kHex[byte >> 4];
    out += kHex[byte & 0xFu];
  }
}

std::string HexColour(std::int32_t rgb) {
  std::string out;
  AppendColour(out, rgb);
  return out;
}

}  // namespace tools
