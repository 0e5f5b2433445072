#include "gaibu/platform/platform.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/test_support.h"

namespace {

using Lines = std::vector<std::u16string>;

Lines Load(const std::u16string& path, platform::TextLoadResult* result = nullptr) {
  Lines lines;
  const platform::TextLoadResult loaded = platform::LoadTextLines(path, lines);
  if (result) *result = loaded;
  return lines;
}

}  // namespace

TEST(TextFile, SplitsLinesAtEveryKindOfBreak) {
  test::ScratchDir dir;
  struct Case {
    const char* bytes;
    std::size_t size;
    Lines lines;
  };
  const Case cases[] = {
      {"", 0, {}},
      {"a", 1, {u"a"}},
      {"a\r\n", 3, {u"a"}},
      {"a\r\nb", 4, {u"a", u"b"}},
      {"a\rb\nc\r\nd", 8, {u"a", u"b", u"c", u"d"}},
      {"\n", 1, {u""}},
      {"a\n\n", 3, {u"a", u""}},
      {"a\r\r\nb", 5, {u"a", u"", u"b"}},
      {"a\n\rb", 4, {u"a", u"", u"b"}},
      {"a\0b\n", 4, {std::u16string(u"a\0b", 3)}},
  };
  for (const auto& c : cases) {
    const std::u16string path = dir.Write(u"t.txt", std::string_view(c.bytes, c.size));
    platform::TextLoadResult result;
    EXPECT_EQ(Load(path, &result), c.lines) << std::string(c.bytes, c.size);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.encoding, platform::TextEncoding::Ansi);
  }
}

TEST(TextFile, DecidesTheEncodingByTheByteOrderMarkAlone) {
  test::ScratchDir dir;
  struct Case {
    std::string bytes;
    platform::TextEncoding encoding;
    Lines lines;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF", platform::TextEncoding::Utf8, {}},
      {"\xEF\xBB\xBF\xE6\x97\xA5\r\nx", platform::TextEncoding::Utf8, {u"\u65E5", u"x"}},
      {std::string("\xFF\xFE\xE5\x65\r\0\n\0x\0", 10), platform::TextEncoding::Utf16LE, {u"\u65E5", u"x"}},
      {std::string("\xFE\xFF\x65\xE5\0\n\0x", 8), platform::TextEncoding::Utf16BE, {u"\u65E5", u"x"}},
      // A UTF-16 file whose byte count is odd: the last byte becomes U+FFFD.
      {std::string("\xFF\xFEx\0y", 5), platform::TextEncoding::Utf16LE, {u"x\uFFFD"}},
      // Lone surrogates pass through UTF-16 unchanged.
      {std::string("\xFF\xFE\x00\xD8\n\0\x00\xDC", 8), platform::TextEncoding::Utf16LE, {u"\xD800", u"\xDC00"}},
      // Only a complete mark counts.
      {"\xEF\xBB" "a", platform::TextEncoding::Ansi, {}},
  };
  for (const auto& c : cases) {
    const std::u16string path = dir.Write(u"t.txt", c.bytes);
    platform::TextLoadResult result;
    const Lines lines = Load(path, &result);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.encoding, c.encoding);
    if (c.encoding != platform::TextEncoding::Ansi) {
      EXPECT_EQ(lines, c.lines);
    }
  }
}

TEST(TextFile, ReplacesInvalidUtf8ByMaximalSubparts) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"a\x80" "b", u"a\uFFFDb"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                    // overlong form
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},          // encoded surrogate
      {"\xE6\x97", u"\uFFFD"},                          // cut short at the end
      {"\xE6\x97x", u"\uFFFDx"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) {
    std::u16string out;
    platform::AppendUtf8AsUtf16(c.bytes, out);
    EXPECT_EQ(out, c.text) << c.bytes;
  }
  std::string back;
  platform::AppendUtf16AsUtf8(u"a\xD800" "b\U0001F600", back);
  EXPECT_EQ(back, "a\xEF\xBF\xBD" "b\xF0\x9F\x98\x80");
}

TEST(TextFile, ReadsLinesThatCrossTheReadChunks) {
  test::ScratchDir dir;
  // Lines longer than the loader's chunk, and a CR LF split across two chunks.
  std::string bytes(3 << 20, 'x');
  bytes[(1 << 20) - 1] = '\r';
  bytes[1 << 20] = '\n';
  bytes[(2 << 20) + 5] = '\n';
  const Lines lines = Load(dir.Write(u"big.txt", bytes));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), (1u << 20) - 1);
  EXPECT_EQ(lines[1].size(), (1u << 20) + 4);
  EXPECT_EQ(lines[2].size(), (1u << 20) - 6);
}

TEST(TextFile, ReportsAFileThatCannotBeOpened) {
  test::ScratchDir dir;
  platform::TextLoadResult result;
  EXPECT_TRUE(Load(dir.Path(u"missing.txt"), &result).empty());
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(Load(dir.Path(u""), &result).empty());  // a folder
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(Load(u"", &result).empty());
  EXPECT_FALSE(result.ok);
}

TEST(TextFile, DecodesCodePage932WithoutAMark) {
  const Lines lines = Load(test::Fixture(u"sample_cp932.txt"));
  ASSERT_FALSE(lines.empty());
  // Trail bytes equal to the backslash stay inside their characters.
  EXPECT_EQ(lines[0], u"file=C:\\\u56F3\u9762\\\u30BD\u8868 \u30C6\u30B9\u30C8.drw");
  EXPECT_EQ(lines, Load(test::Fixture(u"sample_utf8.txt")));
  EXPECT_EQ(lines, Load(test::Fixture(u"sample_utf16le.txt")));
  EXPECT_EQ(lines, Load(test::Fixture(u"sample_utf16be.txt")));
}

TEST(TextFile, SavesWithCrLfInTheChosenEncoding) {
  test::ScratchDir dir;
  const std::u16string path = dir.Path(u"out.txt");
  ASSERT_TRUE(platform::SaveTextLines(path, {u"hq", u"\u65E5\u672C", u""}, true));
  EXPECT_EQ(test::ReadBytes(path), "\xEF\xBB\xBFhq\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n\r\n");
  ASSERT_TRUE(platform::SaveTextLines(path, {u"hq", u"\u65E5\u672C\u30BD"}, false));
  EXPECT_EQ(test::ReadBytes(path), "hq\r\n\x93\xFA\x96\x7B\x83\x5C\r\n");
  ASSERT_TRUE(platform::SaveTextLines(path, {}, false));
  EXPECT_EQ(test::ReadBytes(path), "");
  // A folder cannot be written as a file.
  EXPECT_FALSE(platform::SaveTextLines(dir.Path(u""), {u"x"}, true));
}

TEST(Paths, ChangeTheExtensionOfTheFileNameOnly) {
  const std::u16string sep(1, platform::PathSeparator());
  EXPECT_EQ(platform::ChangeFileExt(u"dir" + sep + u"tool.exe", u".dat"), u"dir" + sep + u"tool.dat");
  EXPECT_EQ(platform::ChangeFileExt(u"dir" + sep + u"tool", u".dat"), u"dir" + sep + u"tool.dat");
  EXPECT_EQ(platform::ChangeFileExt(u"a.b" + sep + u"tool", u".dat"), u"a.b" + sep + u"tool.dat");
  EXPECT_EQ(platform::ChangeFileExt(u"x.tar.gz", u".dat"), u"x.tar.dat");
}

TEST(Paths, FindTheRunningExecutable) {
  const std::u16string path = platform::ExecutablePath();
  EXPECT_TRUE(platform::FileExists(path)) << test::U8(path);
  EXPECT_NE(path.find(u"unit_tests"), std::u16string::npos);
}

TEST(Paths, WorkInFoldersWithJapaneseNames) {
  test::ScratchDir dir;
  const std::u16string path = dir.Write(u"\u56F3\u9762 \u30D5\u30A9\u30EB\u30C0.txt", "a\r\n");
  EXPECT_TRUE(platform::FileExists(path));
  EXPECT_EQ(Load(path), Lines{u"a"});
  EXPECT_TRUE(platform::SaveTextLines(path, {u"b"}, true));
  EXPECT_TRUE(platform::RemoveFile(path));
  EXPECT_FALSE(platform::FileExists(path));
}

TEST(UpperCase, FollowsTheLocaleForLetters) {
  EXPECT_EQ(platform::UpperCase(u"true on"), u"TRUE ON");
  EXPECT_EQ(platform::UpperCase(u"\u00E9\uFF54"), u"\u00C9\uFF34");
  EXPECT_EQ(platform::UpperCase(u"1\u25CB\u771F"), u"1\u25CB\u771F");
  EXPECT_EQ(platform::UpperCase(u""), u"");
}

TEST(X87, ComputesWithTheExtendedMantissa) {
  EXPECT_EQ(platform::X87ControlWord() & 0x0300, 0x0300);
  // 1 + 2^-60 survives only with a 64-bit mantissa.
  volatile long double one = 1.0L;
  volatile long double tiny = 0x1p-60L;
  EXPECT_NE(one + tiny, one);
  EXPECT_EQ(platform::SinX87(0.0L), 0.0L);
  EXPECT_EQ(platform::CosX87(0.0L), 1.0L);
  const long double quarter = 3.14159265358979323846L / 2;
  EXPECT_NEAR(static_cast<double>(platform::SinX87(quarter)), 1.0, 1e-18);
  const long double huge = 1e30L;
  EXPECT_LE(platform::SinX87(huge) * platform::SinX87(huge) + platform::CosX87(huge) * platform::CosX87(huge),
            1.0L + 1e-15L);
  EXPECT_TRUE(platform::SinX87(1.0L / 0.0L) != platform::SinX87(1.0L / 0.0L));  // NaN
}
