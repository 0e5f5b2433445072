/*
 * Turns strings, numbers and keys into JSON text appended to a std::string, and passes that text
 * to a file when the writer has one. The Append functions keep no state; JsonWriter carries the
 * pending comma, the pending line break and the write status from call to call.
 */
#include "tools/json_writer.h"

#include <charconv>
#include <cmath>

#include "tools/utf8_escape.h"

namespace tools {

namespace {

const char kHex[] = "0123456789abcdef";

void AppendEscape(char16_t c, std::string& out) {
  const char escape[6] = {'\\', 'u', kHex[(c >> 12) & 0xF], kHex[(c >> 8) & 0xF], kHex[(c >> 4) & 0xF],
                          kHex[c & 0xF]};
  out.append(escape, 6);
}

}  // namespace

void AppendJsonString(std::u16string_view text, std::string& out) {
  out += '"';
  AppendUtf8Escaped(
      text, out, [](char16_t c) { return c < 0x20 || c == u'"' || c == u'\\'; },
      [](char16_t c, std::string& to) {
        if (c == u'"' || c == u'\\') {
          to += '\\';
          to += static_cast<char>(c);
        } else {
          // A control character, or a lone surrogate: the escape keeps the code unit itself.
          AppendEscape(c, to);
        }
      });
  out += '"';
}

void AppendJsonNumber(double value, std::string& out) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  // to_chars writes no terminating null, so result.ptr marks the end of the text.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendJsonInt(std::int64_t value, std::string& out) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

JsonWriter::JsonWriter(std::FILE* file) : file_(file) { out.reserve(file ? kChunk + kChunk / 4 : 4096); }

// The key is copied unescaped, so it must contain no quote, backslash or control character. A
// pending break goes after the comma.
void JsonWriter::Key(std::string_view key) {
  if (!first_) out += ',';
  if (break_) out += '\n';
  first_ = false;
  break_ = false;
  out += '"';
  out += key;
  out += "\":";
}

bool JsonWriter::Flush() {
  if (file_ && !out.empty()) {
    if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) ok_ = false;
    // Cleared even after a failed write; ok_ then stays false for good.
    out.clear();
  }
  return ok_;
}

}  // namespace tools
