/*
 * Builds the benchmarks' input in memory and saves it through the platform's file system. The
 * mixed text is composed once from a seeded generator, then saved as UTF-8 behind a mark and again
 * after conversion to code page 932, so both encodings hold the same records. The long line and
 * the polylines follow plain patterns without random numbers. Reported sizes come from the
 * strings' lengths and are not read back from disk.
 */
#include "exchange_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gaibu/platform/file_system.h"
#include "gaibu/platform/native_text.h"
#include "gaibu/platform/system.h"
#include "gaibu/util/myfunc.h"

namespace bench {

namespace {

// The long line's text record, before its text.
constexpr char kLongLineStart[] = "ch 0 0 1 0 \"";

// Coordinates from -1000 to 1000 with three decimals, and picks among n,
// from one fixed seed.
class Numbers {
 public:
  // The upper bits of the state are used because the low bits of such a generator repeat after few
  // steps. The value is in thousandths, from -1000000 to 999999: -12345 splits into -12 and -345,
  // and labs turns the second into 345 so that -12.345 is printed without another minus sign.
  std::string Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const long value = static_cast<long>((state_ >> 33) % 2000000) - 1000000;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%ld.%03ld", value / 1000, std::labs(value % 1000));
    return buffer;
  }
  unsigned Pick(unsigned n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>((state_ >> 33) % n);
  }

 private:
  std::uint64_t state_ = 42;
};

}  // namespace

// All draws come from the one generator, so adding, dropping or moving a draw changes the records
// after it. The count is of entities and not of text lines: pen records add nothing to it, and a
// dimension adds one for its three lines.
std::string MixedExchangeText(int entities) {
  Numbers r;
  std::string out;
  out.reserve(static_cast<std::size_t>(entities) * 40);
  auto add = [&out](const std::string& line) {
    out += line;
    out += "\r\n";
  };
  auto n = [&r]() { return r.Next(); };
  add("file=C:\\図面\\ベンチマーク.drw");
  add("hk 0");
  add("hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  add("hzs 420 297");
  add("hp1 0 0");
  add("hp2 -10 10");
  add("hp3 10 10");
  int written = 0;
  while (written < entities) {
    switch (r.Pick(8)) {  // pen records between the entities
      case 0:
        // The digit is made a string first, since adding a char to the literal would only move its
        // pointer.
        add("lg" + std::string(1, "0123456789ABCDEF"[r.Pick(16)]));
        break;
      case 1:
        add("ly" + std::string(1, "0123456789ABCDEF"[r.Pick(16)]));
        break;
      case 2:
        add("lc" + std::to_string(1 + r.Pick(9)));
        break;
      case 3:
        add("lt" + std::to_string(1 + r.Pick(9)));
        break;
      default:
        break;
    }
    // The bounds below share out 20 picks: 0 to 6 give a plain line, 7 and 8 a polyline, and 19 a
    // block.
    const unsigned kind = r.Pick(20);
    if (kind < 7) {
      add(n() + " " + n() + " " + n() + " " + n());
    } else if (kind < 9) {
      add("pl");
      // Each line of a polyline counts as an entity, so with two left to write it ends after two.
      // The continue then skips the increment at the end of the loop, which would count one too
      // many.
      for (int i = 0; i < 4 && written < entities; ++i, ++written) add(n() + " " + n() + " " + n() + " " + n());
      add("#");
      continue;
    } else if (kind < 11) {
      add("ci " + n() + " " + n() + " " + n());
    } else if (kind < 12) {
      add("ci " + n() + " " + n() + " " + n() + " 0 90 1 0");
    } else if (kind < 14) {
      add("cn" + std::to_string(1 + r.Pick(10)));
      add("ch " + n() + " " + n() + " 1 0 \"寸法 テキスト " + std::to_string(written));
    } else if (kind < 15) {
      add("pt " + n() + " " + n());
    } else if (kind < 16) {
      add("pt " + n() + " " + n() + " 1 0 " + std::to_string(1 + r.Pick(10)));
    } else if (kind < 17) {
      add("msg");
      add(n() + " " + n() + " " + n() + " " + n());
      add("cs " + n() + " " + n() + " 1 0 \"123.5");
    } else if (kind < 18) {
      add("lc10 " + std::to_string(r.Pick(16777216)));
      add("sl " + n() + " " + n() + " " + n() + " " + n() + " " + n() + " " + n() + " " + n() + " " + n());
    } else if (kind < 19) {
      add("sc " + n() + " " + n() + " " + n() + " 1 0 0 360 100");
    } else {
      add("BL " + n() + " " + n() + " \"部品" + std::to_string(r.Pick(100)));
    }
    ++written;
  }
  return out;
}

std::string ToCodePage932(const std::string& utf8) {
  std::string out;
  platform::AppendUtf16AsAnsi(platform::FromUtf8(utf8), out);
  return out;
}

int CountOf(const std::u16string& text) {
  // Nine digits make at most 999999999, which fits an int, so the sum below cannot overflow.
  if (text.empty() || text.size() > 9) return 0;
  int count = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    count = count * 10 + (c - u'0');
  }
  return count;
}

std::u16string InFolder(const std::u16string& folder, const std::u16string& name) {
  return folder + platform::PathSeparator() + name;
}

bool WriteMixedFiles(int entities, const std::u16string& folder, MixedFiles& files) {
  const std::string utf8 = MixedExchangeText(entities);
  files.utf8Path = InFolder(folder, kUtf8Name);
  // The 3 is for the mark's bytes, EF BB BF, which go to the sink ahead of the text.
  files.utf8Bytes = utf8.size() + 3;
  if (!platform::RealFileSystem().SaveFile(
          files.utf8Path, platform::SaveMode::kReplace,
          [&utf8](const platform::ByteSink& sink) { return sink("\xEF\xBB\xBF") && sink(utf8); })) {
    return false;
  }
  const std::string ansi = ToCodePage932(utf8);
  files.codePage932Path = InFolder(folder, kCodePage932Name);
  files.codePage932Bytes = ansi.size();
  return platform::RealFileSystem().SaveBytes(files.codePage932Path, ansi);
}

bool WriteLongLineFile(const std::u16string& path, std::size_t characters) {
  std::string bytes = kLongLineStart;
  bytes.append(characters, 'x');
  return platform::RealFileSystem().SaveBytes(path, bytes);
}

// sizeof counts the closing null, hence the - 1: 12 bytes precede the text, and 100000000
// characters make 100000012 bytes.
std::size_t LongLineFileBytes(std::size_t characters) { return sizeof kLongLineStart - 1 + characters; }

// Line i of polyline p runs from (i, p) to (i + 1, p), so each line starts where the last one
// ended. Two polylines of three lines take 2 * (3 + 2) = 10 text lines, the 2 being pl and #.
bool WritePolylineFile(const std::u16string& path, int polylines, int linesEach) {
  std::vector<std::u16string> lines;
  lines.reserve(static_cast<std::size_t>(polylines) * (linesEach + 2));
  for (int p = 0; p < polylines; ++p) {
    lines.push_back(u"pl");
    for (int i = 0; i < linesEach; ++i) {
      lines.push_back(IntToText(i) + u" " + IntToText(p) + u" " + IntToText(i + 1) + u" " + IntToText(p));
    }
    lines.push_back(u"#");
  }
  return platform::RealFileSystem().SaveTextLines(path, lines, true);
}

}  // namespace bench
