// File names on Linux and other POSIX systems: bytes, held as UTF-16 that
// gives the same bytes back; the separator.
#include "gaibu/platform/system.h"
#include "gaibu/platform/native_text.h"

namespace platform {

// File names are bytes here, mostly UTF-8 but not always (names unpacked from
// archives made elsewhere keep their code page). A byte that is not part of
// valid UTF-8 becomes the lone surrogate U+DC00 + byte, which no valid text
// holds, so that every name comes back to the same bytes.
std::u16string PathFromNative(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (b[i] < 0x80) {
      out.push_back(b[i++]);
      continue;
    }
    const std::size_t before = out.size();
    std::u16string one;
    std::size_t length = b[i] >= 0xF0 ? 4 : b[i] >= 0xE0 ? 3 : 2;
    if (i + length <= n) AppendUtf8AsUtf16(bytes.substr(i, length), one);
    // Valid only when the sequence decodes whole to one character (which may
    // be U+FFFD itself, EF BF BD).
    const bool replacement = one == u"\uFFFD" && bytes.substr(i, length) == "\xEF\xBF\xBD";
    const bool valid = b[i] >= 0xC2 && b[i] <= 0xF4 && i + length <= n && !one.empty() &&
                       (replacement || one.find(u'\uFFFD') == std::u16string::npos) &&
                       (one.size() == 2) == (length == 4);
    if (valid) {
      out += one;
      i += length;
    } else {
      out.resize(before);
      out.push_back(static_cast<char16_t>(0xDC00 + b[i++]));
    }
  }
  return out;
}

std::string NativePath(std::u16string_view path) {
  std::string out;
  out.reserve(path.size());
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    const bool escaped = c >= 0xDC80 && c <= 0xDCFF && (i == 0 || path[i - 1] < 0xD800 || path[i - 1] > 0xDBFF);
    if (escaped) {
      AppendUtf16AsUtf8(path.substr(start, i - start), out);
      out.push_back(static_cast<char>(c - 0xDC00));
      start = i + 1;
    }
  }
  AppendUtf16AsUtf8(path.substr(start), out);
  return out;
}

char16_t PathSeparator() { return u'/'; }

}  // namespace platform
