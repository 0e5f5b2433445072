/*
 * Turns values into JSON text, either appended to a caller's string or placed straight into the
 * writer's own buffer. That buffer is kept longer than its text: Room makes space and returns the
 * write position, and the code that fills it then moves used_ past what it wrote. Flush hands the
 * first used_ bytes to the file and starts again at zero, while Take trims the string and gives it
 * away. A failed write stays recorded, so later calls of Flush report it too.
 */
#include "json_writer.h"

#include <charconv>
#include <cmath>

#include "gaibu/util/number_text.h"
#include "utf8_escape.h"

namespace tools {

namespace {

const char kHex[] = "0123456789abcdef";

void AppendEscape(char16_t c, std::string& out) {
  const char escape[6] = {'\\', 'u', kHex[(c >> 12) & 0xF], kHex[(c >> 8) & 0xF], kHex[(c >> 4) & 0xF], kHex[c & 0xF]};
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
  char buffer[kShortestTextRoom];
  out.append(buffer, WriteShortestText(value, buffer));
}

void AppendJsonInt(std::int64_t value, std::string& out) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

JsonWriter::JsonWriter(std::FILE* file) : file_(file) { text_.resize(file ? kChunk + kChunk / 4 : 4096); }

// Growth at least doubles the size, so repeated growth stays cheap, and one large piece gets
// exactly what it needs: with 4096 bytes, 4000 used and 10000 wanted, the size becomes 14000, not
// 8192.
void JsonWriter::Grow(std::size_t count) {
  const std::size_t need = used_ + count;
  text_.resize(need > 2 * text_.size() ? need : 2 * text_.size());
}

void JsonWriter::RawInt(std::int64_t value) {
  char* const p = Room(24);
  used_ += static_cast<std::size_t>(std::to_chars(p, p + 24, value).ptr - p);
}

void JsonWriter::RawNumber(double value) {
  if (!std::isfinite(value)) {
    Raw("null");
    return;
  }
  char* const p = Room(kShortestTextRoom);
  used_ += static_cast<std::size_t>(WriteShortestText(value, p) - p);
}

void JsonWriter::RawString(std::u16string_view value) {
  scratch_.clear();
  AppendJsonString(value, scratch_);
  Raw(scratch_);
}

bool JsonWriter::Flush() {
  if (file_ && used_ > 0) {
    if (std::fwrite(text_.data(), 1, used_, file_) != used_) ok_ = false;
    used_ = 0;
  }
  return ok_;
}

std::string JsonWriter::Take() {
  text_.resize(used_);
  used_ = 0;
  return std::move(text_);
}

}  // namespace tools
