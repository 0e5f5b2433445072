// The Unicode codecs: UTF-8 and UTF-16, the ANSI code page's ASCII runs (the
// rest of it comes from the platform's own file), and paths for messages.
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>  // in every x86-64 processor
#endif

#include "codecs.h"
#include "native.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/native_text.h"

namespace platform {
namespace {

// Appends the run of ASCII bytes that starts at from; returns where it ends.
std::size_t AppendAsciiRun(const unsigned char* bytes, std::size_t from, std::size_t size, std::u16string& out) {
  std::size_t end = from;
#if defined(__SSE2__)
  // Sixteen bytes at a time, first to find the run's end, then to widen it.
  while (end + 16 <= size) {
    const auto high =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + end))));
    if (high != 0) {
      end += static_cast<std::size_t>(__builtin_ctz(high));
      break;
    }
    end += 16;
  }
#endif
  while (end < size && bytes[end] < 0x80) ++end;
  const std::size_t base = out.size();
  out.resize(base + (end - from));
  char16_t* target = &out[base];
  std::size_t i = from;
#if defined(__SSE2__)
  for (; i + 16 <= end; i += 16, target += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi8(chunk, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 8), _mm_unpackhi_epi8(chunk, _mm_setzero_si128()));
  }
#endif
  for (; i < end; ++i) *target++ = bytes[i];
  return end;
}

}  // namespace

void AppendAnsiAsUtf16(std::string_view bytes, std::u16string& out) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  out.reserve(out.size() + n);
  std::size_t i = 0;
  while (i < n) {
    if (b[i] < 0x80) {
      i = AppendAsciiRun(b, i, n, out);
      continue;
    }
    // A run of non-ASCII characters for the system's converter; a lead byte
    // takes its trail byte along, which may lie in the ASCII range.
    std::size_t j = i;
    while (j < n && b[j] >= 0x80) j += (native::IsAnsiLeadByte(b[j]) && j + 1 < n) ? 2 : 1;
    native::DecodeAnsiRun(bytes.data() + i, j - i, out);
    i = j;
  }
}

void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  out.reserve(out.size() + n);
  std::size_t i = 0;
  while (i < n) {
    const unsigned c = b[i];
    if (c < 0x80) {
      i = AppendAsciiRun(b, i, n, out);
      continue;
    }
    // Length and the allowed range of the second byte, as the Unicode
    // standard's table of well-formed sequences gives them.
    unsigned need = 0, lo = 0x80, hi = 0xBF;
    std::uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      cp = c & 0x0F;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      cp = c & 0x07;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool valid = true;
    for (unsigned k = 0; k < need; ++k, ++j) {
      const unsigned lower = k == 0 ? lo : 0x80, upper = k == 0 ? hi : 0xBF;
      if (j >= n || b[j] < lower || b[j] > upper) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (b[j] & 0x3F);
    }
    if (!valid) {
      // The maximal subpart read so far becomes one replacement character.
      out.push_back(kReplacement);
      i = j;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i = j;
  }
}

char* WriteUtf16AsUtf8(std::u16string_view text, char* o) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
#if defined(__SSE2__)
    // Eight units below U+0080 at a time: each is its own byte.
    while (i + 8 <= n) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(-0x80)), _mm_setzero_si128())) !=
          0xFFFF) {
        break;
      }
      _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(units, units));
      o += 8;
      i += 8;
    }
    if (i == n) break;
#endif
    std::uint32_t cp = text[i];
    if (cp < 0x80) {
      *o++ = static_cast<char>(cp);
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      if (cp <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else {
        cp = kReplacement;
      }
    }
    if (cp < 0x800) {
      *o++ = static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (cp >> 12));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (cp >> 18));
      *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return o;
}

void AppendUtf16AsUtf8(std::u16string_view text, std::string& out) {
  // Room for the longest encoding, written through a pointer and cut to size.
  const std::size_t base = out.size();
  out.resize(base + 3 * text.size());
  out.resize(static_cast<std::size_t>(WriteUtf16AsUtf8(text, out.data() + base) - out.data()));
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf16AsUtf8(text, out);
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  AppendUtf8AsUtf16(text, out);
  return out;
}

std::string DisplayPath(std::u16string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const char16_t c = path[i];
    if (c >= 0xDC80 && c <= 0xDCFF && (i == 0 || path[i - 1] < 0xD800 || path[i - 1] > 0xDBFF)) {
      AppendUtf16AsUtf8(path.substr(start, i - start), out);
      out += "\\x";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
      start = i + 1;
    }
  }
  AppendUtf16AsUtf8(path.substr(start), out);
  return out;
}

}  // namespace platform
