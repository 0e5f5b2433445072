// Text files as lists of lines: encoding by byte-order mark, line splitting,
// and the Unicode codecs. Shared by every platform; only the ANSI code page
// conversion and the raw file access come from the platform's own file.
#include <algorithm>
#include <cstring>
#include <memory>

#include "native.h"
#include "gaibu/platform/platform.h"

namespace platform {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::size_t kChunkSize = 1 << 20;

// Cuts decoded text into lines at CR LF, CR or LF. The text may arrive in
// pieces; a CR at the end of one piece and an LF at the start of the next
// make one line break.
class LineSplitter {
 public:
  explicit LineSplitter(const std::function<void(std::u16string_view)>& onLine)
      : onLine_(onLine) {}

  void Feed(std::u16string_view text) {
    if (text.empty()) return;
    std::size_t pos = 0;
    if (skipLineFeed_ && text[0] == u'\n') pos = 1;
    skipLineFeed_ = false;
    const std::size_t size = text.size();
    while (pos < size) {
      const char16_t* data = text.data();
      std::size_t end = pos;
      while (end < size && !IsBreak(data[end])) ++end;
      if (end == size) {
        carry_.append(text.substr(pos));
        return;
      }
      Emit(text.substr(pos, end - pos));
      if (text[end] == u'\r') {
        if (end + 1 < size) {
          if (text[end + 1] == u'\n') ++end;
        } else {
          skipLineFeed_ = true;
        }
      }
      pos = end + 1;
    }
  }

  // A last line without a line break still counts; a break at the very end
  // adds no empty line.
  void Finish() {
    if (!carry_.empty()) {
      onLine_(carry_);
      carry_.clear();
    }
  }

 private:
  static bool IsBreak(char16_t c) { return c <= u'\r' && (c == u'\n' || c == u'\r'); }

  void Emit(std::u16string_view segment) {
    if (carry_.empty()) {
      onLine_(segment);
    } else {
      carry_.append(segment);
      onLine_(carry_);
      carry_.clear();
    }
  }

  const std::function<void(std::u16string_view)>& onLine_;
  std::u16string carry_;
  bool skipLineFeed_ = false;
};

void AppendUtf16Bytes(std::string_view bytes, bool bigEndian, std::u16string& out) {
  const std::size_t units = bytes.size() / 2;
  const std::size_t base = out.size();
  out.resize(base + units);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < units; ++i) {
    const unsigned first = b[2 * i], second = b[2 * i + 1];
    out[base + i] = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
}

// Index just past the last byte at or after from below limit, or 0 when there
// is none. A byte below 0x80 never lies inside a UTF-8 character, and a byte
// below 0x40 never inside a character of a double-byte ANSI code page (their
// second bytes start at 0x40), so a cut there never splits a character.
std::size_t CutAfterLastSafeByte(const std::string& bytes, std::size_t from, unsigned limit) {
  for (std::size_t i = bytes.size(); i > from; --i) {
    if (static_cast<unsigned char>(bytes[i - 1]) < limit) return i;
  }
  return 0;
}

}  // namespace

std::size_t AppendAsciiRun(const unsigned char* bytes, std::size_t from, std::size_t size,
                           std::u16string& out) {
  std::size_t end = from;
  while (end < size && bytes[end] < 0x80) ++end;
  const std::size_t base = out.size();
  out.resize(base + (end - from));
  char16_t* target = &out[base];
  for (std::size_t i = from; i < end; ++i) *target++ = bytes[i];
  return end;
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
      need = 1; cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2; cp = c & 0x0F;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3; cp = c & 0x07;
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

void AppendUtf16AsUtf8(std::u16string_view text, std::string& out) {
  out.reserve(out.size() + text.size());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t cp = text[i];
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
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
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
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

TextLoadResult ForEachTextLine(const std::u16string& path,
                               const std::function<void(std::u16string_view)>& onLine) {
  TextLoadResult result;
  native::InputFile file(path);
  if (!file.IsOpen()) return result;

  std::string pending;
  // Left uninitialised: a small file touches only the first pages of it.
  const std::unique_ptr<char[]> chunk(new char[kChunkSize]);
  bool atEnd = false;
  auto readMore = [&]() -> bool {
    const std::int64_t got = file.Read(chunk.get(), kChunkSize);
    if (got < 0) return false;
    if (got == 0) atEnd = true;
    pending.append(chunk.get(), static_cast<std::size_t>(got));
    return true;
  };

  // Enough bytes to see a byte-order mark.
  while (!atEnd && pending.size() < 3) {
    if (!readMore()) return result;
  }
  auto startsWith = [&](const char* mark, std::size_t size) {
    return pending.size() >= size && std::memcmp(pending.data(), mark, size) == 0;
  };
  std::size_t skip = 0;
  if (startsWith("\xEF\xBB\xBF", 3)) {
    result.encoding = TextEncoding::Utf8;
    skip = 3;
  } else if (startsWith("\xFF\xFE", 2)) {
    result.encoding = TextEncoding::Utf16LE;
    skip = 2;
  } else if (startsWith("\xFE\xFF", 2)) {
    result.encoding = TextEncoding::Utf16BE;
    skip = 2;
  }
  pending.erase(0, skip);

  const bool utf16 = result.encoding == TextEncoding::Utf16LE ||
                     result.encoding == TextEncoding::Utf16BE;
  LineSplitter splitter(onLine);
  std::u16string decoded;
  auto decode = [&](std::string_view bytes) {
    decoded.clear();
    switch (result.encoding) {
      case TextEncoding::Utf8: AppendUtf8AsUtf16(bytes, decoded); break;
      case TextEncoding::Ansi: AppendAnsiAsUtf16(bytes, decoded); break;
      case TextEncoding::Utf16LE: AppendUtf16Bytes(bytes, false, decoded); break;
      case TextEncoding::Utf16BE: AppendUtf16Bytes(bytes, true, decoded); break;
    }
    splitter.Feed(decoded);
  };

  // Bytes of pending already known to hold no safe cut, so that they are
  // scanned once and not once per chunk.
  std::size_t scanned = 0;
  const unsigned safeBelow = result.encoding == TextEncoding::Utf8 ? 0x80 : 0x40;
  for (;;) {
    std::size_t cut;
    if (utf16) {
      cut = pending.size() & ~std::size_t{1};
    } else {
      cut = atEnd ? pending.size() : CutAfterLastSafeByte(pending, scanned, safeBelow);
      scanned = cut > 0 ? 0 : pending.size();
    }
    if (cut > 0) {
      decode(std::string_view(pending.data(), cut));
      pending.erase(0, cut);
    }
    if (atEnd) break;
    if (!readMore()) return result;
  }
  if (!pending.empty()) splitter.Feed(std::u16string(1, kReplacement));  // odd UTF-16 byte
  splitter.Finish();
  result.ok = true;
  return result;
}

TextLoadResult LoadTextLines(const std::u16string& path, std::vector<std::u16string>& lines) {
  lines.clear();
  TextLoadResult result = ForEachTextLine(
      path, [&lines](std::u16string_view line) { lines.emplace_back(line); });
  if (!result.ok) lines.clear();
  return result;
}

bool SaveTextLines(const std::u16string& path, std::size_t count,
                   const std::function<std::u16string_view(std::size_t)>& line, bool utf8) {
  native::OutputFile file(path);
  if (!file.IsOpen()) return false;
  // The text goes out in pieces of about a chunk, so that a long file is
  // never held twice in memory.
  std::string bytes;
  bytes.reserve(kChunkSize + 4096);
  if (utf8) bytes.append("\xEF\xBB\xBF");
  for (std::size_t i = 0; i < count; ++i) {
    if (utf8) {
      AppendUtf16AsUtf8(line(i), bytes);
    } else {
      AppendUtf16AsAnsi(line(i), bytes);
    }
    bytes.append("\r\n");
    if (bytes.size() >= kChunkSize) {
      if (!file.Write(bytes.data(), bytes.size())) return false;
      bytes.clear();
    }
  }
  if (!file.Write(bytes.data(), bytes.size())) return false;
  return file.Close();
}

bool SaveTextLines(const std::u16string& path, const std::vector<std::u16string>& lines,
                   bool utf8) {
  return SaveTextLines(
      path, lines.size(), [&lines](std::size_t i) { return std::u16string_view(lines[i]); }, utf8);
}

std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext) {
  const char16_t separator = PathSeparator();
  std::size_t dot = std::u16string_view::npos;
  for (std::size_t i = path.size(); i > 0; --i) {
    const char16_t c = path[i - 1];
    if (c == separator || c == u'/' || (separator == u'\\' && c == u':')) break;
    if (c == u'.') {
      dot = i - 1;
      break;
    }
  }
  std::u16string result(path.substr(0, dot == std::u16string_view::npos ? path.size() : dot));
  result.append(ext);
  return result;
}

}  // namespace platform
