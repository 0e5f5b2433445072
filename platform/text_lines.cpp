// Text files as lists of lines, the same on every file system: reading by
// the byte-order mark and the line breaks, and saving lines with CR LF.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>  // in every x86-64 processor
#endif

#include "codecs.h"
#include "native.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/platform/native_text.h"

namespace platform {
namespace {

constexpr std::size_t kChunkSize = 1 << 20;
// Files are read in pieces of this size: small enough that the piece, its
// undecoded rest and its decoded text stay a small part of what reading
// keeps, large enough that the system calls do not count.
constexpr std::size_t kReadSize = 1 << 18;

// The longest line: text positions and lengths are 32-bit.
constexpr std::size_t kMaxLineUnits = 0x7FFFFFFF;
// A line longer than this gets storage for the rest of the file at once, so
// that it is never copied to a larger place while it grows (which needs the
// old and the new storage together); pages it does not reach are never used.
constexpr std::size_t kLongLineUnits = kChunkSize;
constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

// Cuts decoded text into lines at CR LF, CR or LF. The text may arrive in
// pieces; a CR at the end of one piece and an LF at the start of the next
// make one line break. A line within one piece is handed over where it lies;
// a line that spans pieces is assembled in storage of its own.
class LineSplitter {
 public:
  explicit LineSplitter(const std::function<void(TextLine&)>& onLine) : onLine_(onLine) {}

  /// At most units characters can follow the text of the next Feed.
  void SetRemainingBound(std::size_t units) { remainingBound_ = units; }

  void Feed(std::u16string& text) {
    if (text.empty()) return;
    std::size_t pos = 0;
    if (skipLineFeed_ && text[0] == u'\n') pos = 1;
    skipLineFeed_ = false;
    const std::size_t size = text.size();
    char16_t* data = text.data();
    while (pos < size) {
      std::size_t end = NextBreak(data, pos, size);
      if (end == size) {
        Carry(data + pos, size - pos, true);
        return;
      }
      Emit(data + pos, end - pos);
      if (data[end] == u'\r') {
        if (end + 1 < size) {
          if (data[end + 1] == u'\n') ++end;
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
    if (!carry_.empty()) DeliverCarry();
  }

 private:
  static bool IsBreak(char16_t c) { return c <= u'\r' && (c == u'\n' || c == u'\r'); }

  // The first CR or LF at or after from, or size.
  static std::size_t NextBreak(const char16_t* data, std::size_t from, std::size_t size) {
    std::size_t end = from;
#if defined(__SSE2__)
    // Eight units at a time: a lane is a break when it equals CR or LF.
    const __m128i lineFeed = _mm_set1_epi16(u'\n'), carriageReturn = _mm_set1_epi16(u'\r');
    for (; end + 8 <= size; end += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end));
      const auto breaks = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, lineFeed), _mm_cmpeq_epi16(units, carriageReturn))));
      if (breaks != 0) return end + static_cast<std::size_t>(__builtin_ctz(breaks)) / 2;
    }
#endif
    while (end < size && !IsBreak(data[end])) ++end;
    return end;
  }

  // Appends a piece of the line being assembled; more says whether the line
  // may go on in the next piece.
  void Carry(const char16_t* piece, std::size_t count, bool more) {
    const std::size_t need = carry_.size() + count;
    if (need > kMaxLineUnits) throw std::bad_alloc();
    if (more && need > carry_.capacity() && need > kLongLineUnits && remainingBound_ != kUnknown) {
      carry_.reserve(std::min(need + remainingBound_, kMaxLineUnits));
    }
    carry_.append(piece, count);
  }

  void Emit(char16_t* segment, std::size_t count) {
    if (carry_.empty()) {
      TextLine line(segment, count, nullptr);
      onLine_(line);
    } else {
      Carry(segment, count, false);
      DeliverCarry();
    }
  }

  void DeliverCarry() {
    TextLine line(carry_.data(), carry_.size(), &carry_);
    onLine_(line);
    // The receiver may have taken the storage; a long line's storage that
    // stayed is given back rather than kept for lines that do not need it.
    if (carry_.capacity() > kLongLineUnits) {
      std::u16string().swap(carry_);
    } else {
      carry_.clear();
    }
  }

  const std::function<void(TextLine&)>& onLine_;
  std::u16string carry_;
  std::size_t remainingBound_ = kUnknown;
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

// A cut for a long run of bytes without a safe byte (a very long line of
// non-ASCII text, say): the end, unless the bytes end inside a character,
// whose first byte is then left for the next piece. UTF-8 shows where a
// character begins; in a double-byte code page a run of possible lead bytes
// after a byte that cannot lead pairs up from its start.
std::size_t CutInLongRun(const std::string& bytes, TextEncoding encoding) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  if (encoding == TextEncoding::Utf8) {
    std::size_t k = size;
    while (size - k < 3 && k > 0 && (b[k - 1] & 0xC0) == 0x80) --k;
    if (k == 0) return size;
    const unsigned lead = b[k - 1];
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 1;
    return size - (k - 1) < length ? k - 1 : size;
  }
  std::size_t leads = 0;
  while (leads < size && native::IsAnsiLeadByte(b[size - 1 - leads])) ++leads;
  return leads % 2 == 1 ? size - 1 : size;
}

}  // namespace

TextLoadResult FileSystem::ForEachTextLine(const std::u16string& path, const std::function<void(TextLine&)>& onLine) {
  TextLoadResult result;
  try {
    const std::unique_ptr<InputFile> file = OpenInput(path);
    if (!file) return result;
    const std::int64_t fileSize = file->Size();
    std::int64_t bytesRead = 0;

    std::string pending;
    // Left uninitialised: a small file touches only the first pages of it.
    const std::unique_ptr<char[]> chunk(new char[kReadSize]);
    bool atEnd = false;
    auto readMore = [&]() -> bool {
      const std::int64_t got = file->Read(chunk.get(), kReadSize);
      if (got < 0) return false;
      if (got == 0) {
        // A regular file that ends before its size lost bytes on the way
        // (or was cut short meanwhile): it was not read to its end.
        if (fileSize >= 0 && bytesRead < fileSize) return false;
        atEnd = true;
      }
      bytesRead += got;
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

    const bool utf16 = result.encoding == TextEncoding::Utf16LE || result.encoding == TextEncoding::Utf16BE;
    LineSplitter splitter(onLine);
    std::u16string decoded;
    auto decode = [&](std::string_view bytes, std::size_t bytesAfter) {
      // Every byte gives at most one character (two bytes of UTF-16 one),
      // and an odd last byte of UTF-16 one more.
      if (fileSize >= 0 && bytesRead <= fileSize) {
        const std::size_t rest = static_cast<std::size_t>(fileSize - bytesRead) + bytesAfter;
        splitter.SetRemainingBound(utf16 ? rest / 2 + 1 : rest);
      }
      decoded.clear();
      switch (result.encoding) {
        case TextEncoding::Utf8:
          AppendUtf8AsUtf16(bytes, decoded);
          break;
        case TextEncoding::Ansi:
          AppendAnsiAsUtf16(bytes, decoded);
          break;
        case TextEncoding::Utf16LE:
          AppendUtf16Bytes(bytes, false, decoded);
          break;
        case TextEncoding::Utf16BE:
          AppendUtf16Bytes(bytes, true, decoded);
          break;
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
        // Without a safe byte in more than a chunk, the run is cut by its
        // characters, so that the undecoded bytes stay few.
        if (cut == 0 && pending.size() > kChunkSize) cut = CutInLongRun(pending, result.encoding);
        scanned = cut > 0 ? 0 : pending.size();
      }
      if (cut > 0) {
        decode(std::string_view(pending.data(), cut), pending.size() - cut);
        pending.erase(0, cut);
      }
      if (atEnd) break;
      if (!readMore()) return result;
    }
    if (!pending.empty()) {  // odd UTF-16 byte
      std::u16string replacement(1, kReplacement);
      splitter.Feed(replacement);
    }
    splitter.Finish();
    result.ok = true;
  } catch (const std::bad_alloc&) {
    result.ok = false;
    result.outOfMemory = true;
  }
  return result;
}

TextLoadResult FileSystem::LoadTextLines(const std::u16string& path, std::vector<std::u16string>& lines) {
  lines.clear();
  TextLoadResult result = ForEachTextLine(path, [&lines](TextLine& line) {
    if (std::u16string* storage = line.Storage()) {
      lines.push_back(std::move(*storage));
    } else {
      lines.emplace_back(line);
    }
  });
  if (!result.ok) {
    lines.clear();
    lines.shrink_to_fit();
  }
  return result;
}

bool FileSystem::SaveTextLines(const std::u16string& path, std::size_t count,
                               const std::function<std::u16string_view(std::size_t)>& line, bool utf8, SaveMode mode) {
  return SaveFile(path, mode, [&](const ByteSink& sink) {
    // The text goes out in pieces of about a chunk, so that a long file is
    // never held twice in memory. UTF-8 is written through a pointer into
    // room the buffer keeps: bytes holds the text in [0, used).
    std::string bytes(kChunkSize + 4096, '\0');
    std::size_t used = 0;
    auto flush = [&]() {
      const bool ok = sink(std::string_view(bytes.data(), used));
      used = 0;
      return ok;
    };
    if (utf8) {
      std::memcpy(bytes.data(), "\xEF\xBB\xBF", 3);
      used = 3;
    }
    std::string ansi;
    for (std::size_t i = 0; i < count; ++i) {
      const std::u16string_view text = line(i);
      if (utf8) {
        const std::size_t need = 3 * text.size() + 2;
        if (bytes.size() - used < need) {
          if (!flush()) return false;
          if (bytes.size() < need) bytes.resize(need);
        }
        used = static_cast<std::size_t>(WriteUtf16AsUtf8(text, bytes.data() + used) - bytes.data());
      } else {
        ansi.clear();
        AppendUtf16AsAnsi(text, ansi);
        if (bytes.size() - used < ansi.size() + 2) {
          if (!flush()) return false;
          if (bytes.size() < ansi.size() + 2) bytes.resize(ansi.size() + 2);
        }
        std::memcpy(bytes.data() + used, ansi.data(), ansi.size());
        used += ansi.size();
      }
      bytes[used++] = '\r';
      bytes[used++] = '\n';
      if (used >= kChunkSize && !flush()) return false;
    }
    return flush();
  });
}

bool FileSystem::SaveTextLines(const std::u16string& path, const std::vector<std::u16string>& lines, bool utf8,
                               SaveMode mode) {
  return SaveTextLines(
      path, lines.size(), [&lines](std::size_t i) { return std::u16string_view(lines[i]); }, utf8, mode);
}

}  // namespace platform
