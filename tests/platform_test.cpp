#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/platform/x87.h"
#include "gaibu/platform/native_text.h"
#include "gaibu/platform/block_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "region_arena.h"
#include "faulty_file_system.h"
#include "test_support.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

using Lines = std::vector<std::u16string>;

Lines Load(const std::u16string& path, platform::TextLoadResult* result = nullptr) {
  Lines lines;
  const platform::TextLoadResult loaded = platform::RealFileSystem().LoadTextLines(path, lines);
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
      {"\xEF\xBB"
       "a",
       platform::TextEncoding::Ansi,
       {}},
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
      {"a\x80"
       "b",
       u"a\uFFFDb"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong form
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xE6\x97", u"\uFFFD"},                  // cut short at the end
      {"\xE6\x97x", u"\uFFFDx"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) {
    std::u16string out;
    platform::AppendUtf8AsUtf16(c.bytes, out);
    EXPECT_EQ(out, c.text) << c.bytes;
  }
  std::string back;
  platform::AppendUtf16AsUtf8(
      u"a\xD800"
      "b\U0001F600",
      back);
  EXPECT_EQ(back,
            "a\xEF\xBF\xBD"
            "b\xF0\x9F\x98\x80");
}

// Runs of plain ASCII are encoded eight units at a time: a unit of every
// width at every place of such a run, and a pair across its end, must come
// out as unit by unit.
TEST(TextFile, EncodesUtf8AtEveryPlaceOfAnAsciiRun) {
  struct Unit {
    std::u16string text;
    std::string utf8;
  };
  const Unit units[] = {{u"\x7F", "\x7F"},
                        {u"\x80", "\xC2\x80"},
                        {u"\u65E5", "\xE6\x97\xA5"},
                        {u"\xFFFF", "\xEF\xBF\xBF"},
                        {u"\U0001F600", "\xF0\x9F\x98\x80"},
                        {u"\xDC00", "\xEF\xBF\xBD"}};
  for (const Unit& unit : units) {
    for (std::size_t place = 0; place <= 18; ++place) {
      const std::u16string text = std::u16string(place, u'a') + unit.text + std::u16string(19 - place, u'b');
      std::string out = "x";
      platform::AppendUtf16AsUtf8(text, out);
      EXPECT_EQ(out, "x" + std::string(place, 'a') + unit.utf8 + std::string(19 - place, 'b')) << place;
    }
  }
}

// Lines are found and plain ASCII decoded many units at a time: breaks of
// every kind after lines of every length across such a group, and a
// character beyond ASCII at every place of a run, must read as one by one.
TEST(TextFile, SplitsAndDecodesAtEveryPlaceOfAGroup) {
  test::ScratchDir dir;
  std::string bytes = "\xEF\xBB\xBF";
  Lines expected;
  const char* const breaks[] = {"\n", "\r", "\r\n"};
  for (std::size_t length = 0; length <= 34; ++length) {
    for (int kind = 0; kind < 3; ++kind) {
      std::string line(length, static_cast<char>('a' + kind));
      std::u16string text(length, static_cast<char16_t>(u'a' + kind));
      if (kind == 2 && length > 0) {  // a character beyond ASCII at the line's last place
        line.replace(length - 1, 1, "\xE6\x97\xA5");
        text[length - 1] = u'\u65E5';
      }
      bytes += line + breaks[kind];
      expected.push_back(text);
    }
  }
  EXPECT_EQ(Load(dir.Write(u"groups.txt", bytes)), expected);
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

// Every fault of reading at every step, in every encoding: a load the fault
// struck fails, not for want of memory, having handed over only whole lines
// from the file's start, and LoadTextLines then gives no line at all; a load
// the fault did not reach gives every line. A short read that the file's end
// follows is caught by the file's size.
TEST(TextFile, EveryReadFaultAtEveryStepFailsTheLoad) {
  // Lines of Japanese and ASCII enough for several pieces of reading.
  Lines lines;
  for (int i = 0; i < 40000; ++i)
    lines.push_back(u"\u65E5\u672C " + platform::FromUtf8(std::to_string(i)) + u" 0 0 1 1");
  auto utf16 = [&lines](bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const std::u16string& line : lines) {
      for (const char16_t unit : line + u"\r\n") {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
      }
    }
    return bytes;
  };
  test::ScratchDir dir;
  const std::u16string path = dir.Path(u"lines.txt");
  const struct {
    const char* name;
    std::function<void()> write;
  } encodings[] = {
      {"UTF-8", [&] { ASSERT_TRUE(platform::RealFileSystem().SaveTextLines(path, lines, true)); }},
      {"ANSI", [&] { ASSERT_TRUE(platform::RealFileSystem().SaveTextLines(path, lines, false)); }},
      {"UTF-16 LE", [&] { dir.Write(u"lines.txt", utf16(false)); }},
      {"UTF-16 BE", [&] { dir.Write(u"lines.txt", utf16(true)); }},
  };
  for (const auto& encoding : encodings) {
    SCOPED_TRACE(encoding.name);
    encoding.write();
    const Lines whole = Load(path);
    ASSERT_EQ(whole.size(), lines.size());

    Lines handed;
    platform::TextLoadResult result;
    int struckLoads = 0;
    test::ForEveryFault(
        test::kReadFaults,
        [&](platform::FileSystem& files) {
          handed.clear();
          result = files.ForEachTextLine(path, [&handed](platform::TextLine& line) { handed.emplace_back(line); });
          return result.ok;
        },
        [&](bool loaded, bool struck) {
          EXPECT_EQ(loaded, !struck);
          EXPECT_FALSE(result.outOfMemory);
          struckLoads += struck;
          if (loaded) {
            EXPECT_TRUE(handed == whole);
          } else {
            // A read that fails on looking for the end comes after every line.
            ASSERT_LE(handed.size(), whole.size());
            EXPECT_TRUE(std::equal(handed.begin(), handed.end(), whole.begin()))
                << "a line handed over is not the file's";
          }
        });
    // The file is read in more than three pieces: the opening, every read
    // (the one that finds the end too) and both kinds of short read of every
    // piece failed once each.
    EXPECT_GE(struckLoads, 1 + 4 + 3 + 3);

    test::ForEveryFault(
        test::kReadFaults,
        [&](platform::FileSystem& files) {
          handed = {u"earlier"};
          return files.LoadTextLines(path, handed).ok;
        },
        [&](bool loaded, bool struck) {
          EXPECT_EQ(loaded, !struck);
          if (loaded) {
            EXPECT_TRUE(handed == whole);
          } else {
            EXPECT_TRUE(handed.empty()) << handed.size() << " lines";
          }
        });
  }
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
  ASSERT_TRUE(platform::RealFileSystem().SaveTextLines(path, {u"hq", u"\u65E5\u672C", u""}, true));
  EXPECT_EQ(test::ReadBytes(path), "\xEF\xBB\xBFhq\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n\r\n");
  ASSERT_TRUE(platform::RealFileSystem().SaveTextLines(path, {u"hq", u"\u65E5\u672C\u30BD"}, false));
  EXPECT_EQ(test::ReadBytes(path), "hq\r\n\x93\xFA\x96\x7B\x83\x5C\r\n");
  ASSERT_TRUE(platform::RealFileSystem().SaveTextLines(path, {}, false));
  EXPECT_EQ(test::ReadBytes(path), "");
  // A folder cannot be written as a file.
  EXPECT_FALSE(platform::RealFileSystem().SaveTextLines(dir.Path(u""), {u"x"}, true));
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
  EXPECT_TRUE(platform::RealFileSystem().FileExists(path)) << test::U8(path);
  EXPECT_NE(path.find(u"unit_tests"), std::u16string::npos);
}

// The folder part keeps its separator, of either kind; a bare name has none.
TEST(Paths, FolderOfAPathKeepsItsSeparator) {
  const std::u16string sep(1, platform::PathSeparator());
  EXPECT_EQ(platform::FolderOf(u"dir" + sep + u"sub" + sep + u"tool.exe"), u"dir" + sep + u"sub" + sep);
  EXPECT_EQ(platform::FolderOf(u"dir/tool.exe"), u"dir/");
  EXPECT_EQ(platform::FolderOf(u"/tool"), u"/");
  EXPECT_EQ(platform::FolderOf(u"tool.exe"), u"");
  const std::u16string folder = platform::ExecutableFolder();
  EXPECT_EQ(folder, platform::FolderOf(platform::ExecutablePath()));
  EXPECT_TRUE(platform::RealFileSystem().FolderExists(folder)) << test::U8(folder);
}

TEST(Paths, WorkInFoldersWithJapaneseNames) {
  test::ScratchDir dir;
  const std::u16string path = dir.Write(u"\u56F3\u9762 \u30D5\u30A9\u30EB\u30C0.txt", "a\r\n");
  EXPECT_TRUE(platform::RealFileSystem().FileExists(path));
  EXPECT_EQ(Load(path), Lines{u"a"});
  EXPECT_TRUE(platform::RealFileSystem().SaveTextLines(path, {u"b"}, true));
  EXPECT_TRUE(platform::RealFileSystem().RemoveFile(path));
  EXPECT_FALSE(platform::RealFileSystem().FileExists(path));
}

namespace {

using platform::SaveMode;
using Names = std::vector<std::string>;

constexpr SaveMode kModes[] = {SaveMode::kReplace, SaveMode::kWholeOrAbsent};

const char* ModeName(SaveMode mode) { return mode == SaveMode::kReplace ? "replace" : "whole or absent"; }

#if !defined(_WIN32)
std::string Native(const std::u16string& path) { return platform::ToUtf8(path); }

struct stat StatOf(const std::u16string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(Native(path).c_str(), &info), 0) << Native(path);
  return info;
}

std::string LinkText(const std::u16string& path) {
  char buffer[4096];
  const ssize_t got = ::readlink(Native(path).c_str(), buffer, sizeof buffer);
  return got < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(got));
}
#endif

}  // namespace

// Every way a save can fail after it has begun: the earlier file stays whole
// when the save replaces, is gone when it must be whole or absent, and no
// temporary file is left either way.
TEST(SaveFile, AFailedSaveLeavesTheEarlierFileWholeOrNoFile) {
  const std::string big(100000, 'x');
  const struct {
    const char* name;
    std::function<bool(const std::u16string&, SaveMode)> save;
  } failures[] = {
    {"the writer gives up halfway",
     [](const std::u16string& path, SaveMode mode) {
       return platform::RealFileSystem().SaveFile(
           path, mode, [](const platform::ByteSink& sink) { return sink("partial") && false; });
     }},
    {"the writer throws",
     [](const std::u16string& path, SaveMode mode) {
       bool thrown = false;
       try {
         platform::RealFileSystem().SaveFile(path, mode, [](const platform::ByteSink& sink) -> bool {
           sink("partial");
           throw std::runtime_error("no more");
         });
       } catch (const std::runtime_error&) {
         thrown = true;
       }
       EXPECT_TRUE(thrown) << "the exception goes on to the caller";
       return !thrown;
     }},
#if !defined(_WIN32)
    {"the disk fills up",
     [&big](const std::u16string& path, SaveMode mode) {
       const test::FileSizeLimit limit(4096);
       return platform::RealFileSystem().SaveBytes(path, big, mode);
     }},
    {"the lines fill the disk",
     [](const std::u16string& path, SaveMode mode) {
       const test::FileSizeLimit limit(4096);
       return platform::RealFileSystem().SaveTextLines(
           path, 100000, [](std::size_t) { return std::u16string_view(u"0 0 1 1"); }, true, mode);
     }},
#endif
  };
  for (const auto& failure : failures) {
    for (const SaveMode mode : kModes) {
      for (const bool earlier : {true, false}) {
        SCOPED_TRACE(std::string(failure.name) + ", " + ModeName(mode) + (earlier ? ", over a file" : ", no file"));
        test::ScratchDir dir;
        const std::u16string path = dir.Path(u"out.txt");
        if (earlier) dir.Write(u"out.txt", "earlier\r\n");
        EXPECT_FALSE(failure.save(path, mode));
        if (earlier && mode == SaveMode::kReplace) {
          EXPECT_EQ(dir.Names(), Names{"out.txt"});
          EXPECT_EQ(test::ReadBytes(path), "earlier\r\n");
        } else {
          EXPECT_EQ(dir.Names(), Names{});
        }
      }
    }
  }
}

// Every fault of the disk at every step of a save, on every build: a save the
// fault struck reports failure and leaves the earlier file whole when it
// replaces, no file when it must be whole or absent, and never a temporary
// file; a save the fault did not reach writes the whole file.
TEST(SaveFile, EveryFaultAtEveryStepLeavesTheEarlierFileWholeOrNoFile) {
  // Lines enough for several pieces, so that faults strike between them.
  constexpr std::size_t kLines = 300000;
  const std::string whole = "\xEF\xBB\xBF" + [] {
    std::string lines;
    for (std::size_t i = 0; i < kLines; ++i) lines += "0 0 1 1\r\n";
    return lines;
  }();
  for (const SaveMode mode : kModes) {
    for (const bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(ModeName(mode)) + (earlier ? ", over a file" : ", no file"));
      test::ScratchDir dir;
      const std::u16string path = dir.Path(u"out.txt");
      int struckSaves = 0;
      test::ForEveryFault(
          [&](platform::FileSystem& files) {
            if (earlier) {
              dir.Write(u"out.txt", "earlier\r\n");
            } else {
              files.RemoveFile(path);
            }
            return files.SaveTextLines(
                path, kLines, [](std::size_t) { return std::u16string_view(u"0 0 1 1"); }, true, mode);
          },
          [&](bool saved, bool struck) {
            EXPECT_EQ(saved, !struck);
            struckSaves += struck;
            if (saved) {
              EXPECT_EQ(dir.Names(), Names{"out.txt"});
              EXPECT_TRUE(test::ReadBytes(path) == whole);
            } else if (earlier && mode == SaveMode::kReplace) {
              EXPECT_EQ(dir.Names(), Names{"out.txt"});
              EXPECT_EQ(test::ReadBytes(path), "earlier\r\n");
            } else {
              EXPECT_EQ(dir.Names(), Names{});
            }
          });
      // Writes, flushes, the opening and (when replacing) the move all failed once.
      EXPECT_GE(struckSaves, mode == SaveMode::kReplace ? 9 : 7);
    }
  }
}

TEST(SaveFile, ASaveThatSucceedsLeavesOnlyTheFile) {
  for (const SaveMode mode : kModes) {
    SCOPED_TRACE(ModeName(mode));
    test::ScratchDir dir;
    const std::u16string path = dir.Path(u"out.txt");
    ASSERT_TRUE(platform::RealFileSystem().SaveBytes(path, "first", mode));
    ASSERT_TRUE(platform::RealFileSystem().SaveTextLines(path, {u"a", u"\u65E5"}, true, mode));
    EXPECT_EQ(test::ReadBytes(path),
              "\xEF\xBB\xBF"
              "a\r\n\xE6\x97\xA5\r\n");
    // A shorter file after a longer one: nothing of the longer is left.
    ASSERT_TRUE(platform::RealFileSystem().SaveBytes(path, "x", mode));
    EXPECT_EQ(test::ReadBytes(path), "x");
    EXPECT_EQ(dir.Names(), Names{"out.txt"});
    // A folder is never written, and nothing is left beside it.
    std::filesystem::create_directory(std::filesystem::path(dir.Path(u"folder")));
    EXPECT_FALSE(platform::RealFileSystem().SaveBytes(dir.Path(u"folder"), "x", mode));
    EXPECT_FALSE(
        platform::RealFileSystem().SaveBytes(dir.Path(u"missing") + platform::PathSeparator() + u"out.txt", "x", mode));
    EXPECT_FALSE(platform::RealFileSystem().SaveBytes(u"", "x", mode));
    EXPECT_EQ(dir.Names(), (Names{"folder", "out.txt"}));
    EXPECT_TRUE(platform::RealFileSystem().FolderExists(dir.Path(u"folder")));
  }
}

TEST(SaveFile, AReadOnlyFileIsNotReplaced) {
#if defined(__linux__)
  // Root may write every file: the test gives that right up while it runs.
  const test::WithoutPermissionOverride asEveryUser;
  ASSERT_TRUE(asEveryUser.Dropped());
#endif
  test::ScratchDir dir;
  const std::u16string path = dir.Write(u"out.txt", "earlier");
  namespace fs = std::filesystem;
  fs::permissions(fs::path(path), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(platform::RealFileSystem().SaveBytes(path, "new", SaveMode::kReplace));
  EXPECT_EQ(test::ReadBytes(path), "earlier");
  EXPECT_EQ(dir.Names(), Names{"out.txt"});
  fs::permissions(fs::path(path), fs::perms::owner_write, fs::perm_options::add);
}

#if !defined(_WIN32)
// Replacing puts a new file in place of the old one (another file number),
// with the old one's permission bits; whole or absent writes the file itself.
TEST(SaveFile, ReplacingKeepsThePermissionBits) {
  test::ScratchDir dir;
  const std::u16string path = dir.Write(u"out.txt", "earlier");
  ASSERT_EQ(::chmod(Native(path).c_str(), 0604), 0);
  const ino_t before = StatOf(path).st_ino;
  ASSERT_TRUE(platform::RealFileSystem().SaveBytes(path, "replaced", SaveMode::kReplace));
  EXPECT_EQ(test::ReadBytes(path), "replaced");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0604u);
  EXPECT_NE(StatOf(path).st_ino, before);

  const ino_t replaced = StatOf(path).st_ino;
  ASSERT_TRUE(platform::RealFileSystem().SaveBytes(path, "in place", SaveMode::kWholeOrAbsent));
  EXPECT_EQ(test::ReadBytes(path), "in place");
  EXPECT_EQ(StatOf(path).st_ino, replaced);

  // A new file gets what every new file gets: 0666 less the umask.
  const mode_t mask = ::umask(027);
  const std::u16string fresh = dir.Path(u"fresh.txt");
  ASSERT_TRUE(platform::RealFileSystem().SaveBytes(fresh, "new", SaveMode::kReplace));
  ::umask(mask);
  EXPECT_EQ(StatOf(fresh).st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Names(), (Names{"fresh.txt", "out.txt"}));
}

// A link as the path: the file it leads to gets the content, and the link
// stays as it was, also through a chain of links and to a file not yet there.
TEST(SaveFile, ALinkIsFollowedAndStays) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, text, made in this order
    bool targetExists;
    std::string target;  // the file the links lead to, in the folder
  } cases[] = {
      {"a link to a file", {{"link", "target.txt"}}, true, "target.txt"},
      {"a chain of links", {{"middle", "sub/../target.txt"}, {"link", "./middle"}}, true, "target.txt"},
      {"an absolute link", {{"link", "@/target.txt"}}, true, "target.txt"},
      {"a link to a file not yet there", {{"link", "target.txt"}}, false, "target.txt"},
  };
  for (const auto& c : cases) {
    for (const SaveMode mode : kModes) {
      SCOPED_TRACE(std::string(c.name) + ", " + ModeName(mode));
      test::ScratchDir dir;
      std::filesystem::create_directory(std::filesystem::path(dir.Path(u"sub")));
      if (c.targetExists) dir.Write(platform::FromUtf8(c.target), "earlier");
      const std::string folder = Native(dir.Path(u""));
      for (const auto& link : c.links) {
        std::string text = link.second;
        if (text[0] == '@') text = folder + text.substr(2);
        ASSERT_EQ(::symlink(text.c_str(), Native(dir.Path(platform::FromUtf8(link.first))).c_str()), 0);
      }
      const std::u16string linkPath = dir.Path(u"link");
      const std::string linkText = LinkText(linkPath);
      ASSERT_TRUE(platform::RealFileSystem().SaveBytes(linkPath, "new", mode));
      EXPECT_EQ(LinkText(linkPath), linkText) << "the link stays";
      EXPECT_EQ(test::ReadBytes(dir.Path(platform::FromUtf8(c.target))), "new");
      Names expected{"sub", c.target};
      for (const auto& link : c.links) expected.push_back(link.first);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(dir.Names(), expected);
    }
  }
  // A loop of links is no file to write.
  test::ScratchDir dir;
  ASSERT_EQ(::symlink("b", Native(dir.Path(u"a")).c_str()), 0);
  ASSERT_EQ(::symlink("a", Native(dir.Path(u"b")).c_str()), 0);
  for (const SaveMode mode : kModes) EXPECT_FALSE(platform::RealFileSystem().SaveBytes(dir.Path(u"a"), "x", mode));
  EXPECT_EQ(dir.Names(), (Names{"a", "b"}));
}

// A pipe or a device is written where it is, never replaced, never deleted,
// also when the write fails.
TEST(SaveFile, PipesAndDevicesAreWrittenInPlaceAndNeverDeleted) {
  for (const SaveMode mode : kModes) {
    SCOPED_TRACE(ModeName(mode));
    test::ScratchDir dir;
    const std::u16string fifo = dir.Path(u"fifo");
    ASSERT_EQ(::mkfifo(Native(fifo).c_str(), 0600), 0);
    // A reader that is already there, so that opening the pipe for writing
    // does not wait, and that never waits itself: what was written lies in
    // the pipe.
    const int reader = ::open(Native(fifo).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(platform::RealFileSystem().SaveTextLines(fifo, {u"hq"}, false, mode));
    char buffer[64];
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), "hq\r\n");
    EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));

    // Device nodes of the null and the full device of Linux, where this
    // process may make them; and a link to the full one.
    const struct {
      const char16_t* name;
      unsigned minor;
      bool saved;
    } devices[] = {{u"null", 3, true}, {u"full", 7, false}};
    bool made = true;
    for (const auto& device : devices) {
      made = made && ::mknod(Native(dir.Path(device.name)).c_str(), S_IFCHR | 0666, makedev(1, device.minor)) == 0;
    }
    if (!made) continue;
    ASSERT_EQ(::symlink("full", Native(dir.Path(u"link")).c_str()), 0);
    for (const auto& device : devices) {
      EXPECT_EQ(platform::RealFileSystem().SaveBytes(dir.Path(device.name), std::string(100000, 'x'), mode),
                device.saved);
      EXPECT_TRUE(S_ISCHR(StatOf(dir.Path(device.name)).st_mode));
    }
    EXPECT_FALSE(platform::RealFileSystem().SaveTextLines(dir.Path(u"link"), {u"x"}, true, mode));
    EXPECT_EQ(LinkText(dir.Path(u"link")), "full");
    EXPECT_EQ(dir.Names(), (Names{"fifo", "full", "link", "null"}));
  }
}
#else
TEST(SaveFile, DevicesAreWrittenInPlace) {
  for (const SaveMode mode : kModes)
    EXPECT_TRUE(platform::RealFileSystem().SaveBytes(u"NUL", "x", mode)) << ModeName(mode);
}
#endif

TEST(SameFile, ComparesFilesNotTheirNames) {
  test::ScratchDir dir;
  const std::u16string a = dir.Write(u"a.txt", "a");
  dir.Write(u"b.txt", "b");
  std::filesystem::create_directory(std::filesystem::path(dir.Path(u"sub")));
  const std::u16string sep(1, platform::PathSeparator());
  const struct {
    std::u16string other;
    bool same;
  } cases[] = {
    {a, true},
    {dir.Path(u".") + sep + u"a.txt", true},
    {dir.Path(u"sub") + sep + u".." + sep + u"a.txt", true},
    {dir.Path(u"b.txt"), false},
    {dir.Path(u"sub"), false},
    {dir.Path(u"missing.txt"), false},
    {u"", false},
#if defined(_WIN32)
    {dir.Path(u"A.TXT"), true},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::RealFileSystem().SameFile(a, c.other), c.same) << test::U8(c.other);
    EXPECT_EQ(platform::RealFileSystem().SameFile(c.other, a), c.same) << test::U8(c.other);
  }
  EXPECT_TRUE(platform::RealFileSystem().SameFile(dir.Path(u"sub"), dir.Path(u"sub") + sep + u"."));
  EXPECT_FALSE(platform::RealFileSystem().SameFile(dir.Path(u"missing.txt"), dir.Path(u"missing.txt")));
#if !defined(_WIN32)
  // Through links, and a second name of the same file.
  ASSERT_EQ(::symlink("a.txt", Native(dir.Path(u"link")).c_str()), 0);
  ASSERT_EQ(::symlink("../link", Native(dir.Path(u"sub/link")).c_str()), 0);
  ASSERT_EQ(::link(Native(a).c_str(), Native(dir.Path(u"hard")).c_str()), 0);
  ASSERT_EQ(::symlink("missing.txt", Native(dir.Path(u"dangling")).c_str()), 0);
  EXPECT_TRUE(platform::RealFileSystem().SameFile(dir.Path(u"link"), a));
  EXPECT_TRUE(platform::RealFileSystem().SameFile(dir.Path(u"sub/link"), a));
  EXPECT_TRUE(platform::RealFileSystem().SameFile(dir.Path(u"hard"), a));
  EXPECT_FALSE(platform::RealFileSystem().SameFile(dir.Path(u"dangling"), dir.Path(u"dangling")));
#endif
}

#ifndef _WIN32
// File names are bytes: names in code page 932, invalid UTF-8 and Japanese
// UTF-8 all come back to their bytes and reach their files.
TEST(FileNames, AnyBytesComeBackAndReachTheirFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"ascii", "plain.txt", "plain.txt"},
      {"japanese utf-8", "\xE5\x9B\xB3\xE9\x9D\xA2.txt", "\xE5\x9B\xB3\xE9\x9D\xA2.txt"},
      {"code page 932", "\x90\x7D\x96\xCA.txt", "\\x90}\\x96\\xCA.txt"},
      {"invalid",
       "a\xFF\xFE"
       "b",
       "a\\xFF\\xFE"
       "b"},
      {"cut short", "x\xE3\x81", "x\\xE3\\x81"},
      {"encoded surrogate", "\xED\xB2\x80", "\\xED\\xB2\\x80"},
      {"replacement character", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      {"four bytes", "\xF0\x9F\x93\x90", "\xF0\x9F\x93\x90"},
  };
  test::ScratchDir dir;
  const std::u16string folder = dir.Path(u"x").substr(0, dir.Path(u"x").size() - 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string name = platform::PathFromNative(c.bytes);
    EXPECT_EQ(platform::NativePath(name), c.bytes);
    EXPECT_EQ(platform::DisplayPath(name), c.shown);
    const std::u16string path = folder + name;
    ASSERT_TRUE(platform::RealFileSystem().SaveTextLines(path, {u"lc3"}, false));
    struct stat info;
    EXPECT_EQ(::stat((platform::NativePath(folder) + c.bytes).c_str(), &info), 0);  // the very bytes, not a look-alike
    EXPECT_TRUE(platform::RealFileSystem().FileExists(path));
    Lines lines;
    EXPECT_TRUE(platform::RealFileSystem().LoadTextLines(path, lines).ok);
    EXPECT_EQ(lines, Lines{u"lc3"});
    EXPECT_TRUE(platform::RealFileSystem().RemoveFile(path));
  }
  // Arguments are taken the same way.
  const char* argv[] = {"program", "\x90\x7D\x96\xCA.txt", "7"};
  const auto args = platform::ProgramArguments(3, argv);
  ASSERT_EQ(args.size(), 2u);
  EXPECT_EQ(platform::NativePath(args[0]), "\x90\x7D\x96\xCA.txt");
  EXPECT_EQ(args[1], u"7");
}
#endif

TEST(BlockStorage, BlocksAreZeroAlignedApartAndFreshAfterBeingFreed) {
  // Sizes of the lists' blocks, enough of them to need several regions.
  const std::size_t sizes[] = {8000, 64000, 56000, 104000, 176000, 240000, 96000};
  struct Block {
    unsigned char* bytes;
    std::size_t size;
  };
  std::vector<Block> blocks;
  auto allocate = [&blocks](std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(platform::AllocateZeroedBlock(size));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % alignof(std::max_align_t), 0u);
    ASSERT_TRUE(std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; })) << size;
    blocks.push_back({bytes, size});
  };
  for (int k = 0; k < 300; ++k) allocate(sizes[k % std::size(sizes)]);
  // Each block is its own: marks written into all of them stay.
  for (std::size_t k = 0; k < blocks.size(); ++k)
    std::memset(blocks[k].bytes, static_cast<int>(k % 251 + 1), blocks[k].size);
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const unsigned char mark = static_cast<unsigned char>(k % 251 + 1);
    ASSERT_TRUE(std::all_of(blocks[k].bytes, blocks[k].bytes + blocks[k].size, [mark](unsigned char b) {
      return b == mark;
    })) << k;
  }
  // Freed in another order than taken, and taken again: zero once more.
  for (std::size_t k = 0; k < blocks.size(); k += 2) platform::FreeBlock(blocks[k].bytes, blocks[k].size);
  for (std::size_t k = blocks.size(); k-- > 0;) {
    if (k % 2 == 1) platform::FreeBlock(blocks[k].bytes, blocks[k].size);
  }
  blocks.clear();
  for (int k = 0; k < 100; ++k) allocate(sizes[k % std::size(sizes)]);
  for (const Block& block : blocks) platform::FreeBlock(block.bytes, block.size);
}

namespace {

// An arena of the test's own, so that no block of another test keeps a region.
struct NoLock {
  void lock() {}
  void unlock() {}
};
using TestArena = platform::native::RegionArena<NoLock>;

// Whether the page at the address belongs to the process.
bool IsMapped(const void* address) {
#if defined(_WIN32)
  MEMORY_BASIC_INFORMATION info{};
  return ::VirtualQuery(address, &info, sizeof info) == sizeof info && info.State != MEM_FREE;
#else
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) / page * page);
  unsigned char resident = 0;
  return ::mincore(start, page, &resident) == 0;
#endif
}

}  // namespace

// A region goes back to the system with its last block, and not before.
TEST(BlockStorage, RegionsAreGivenBackWithTheirLastBlock) {
  TestArena arena;
  struct Block {
    void* address;
    std::size_t size;
  };
  std::vector<Block> blocks;
  // Blocks of 0.75 MiB to 5.25 MiB: regions of several sizes, some of one block.
  for (int k = 0; k < 40; ++k) {
    const std::size_t size = (std::size_t{3} << 18) * static_cast<std::size_t>(1 + k % 7);
    blocks.push_back({arena.Allocate(size), size});
    static_cast<unsigned char*>(blocks.back().address)[size - 1] = 1;
  }
  // Every other block freed: the rest stay where they were.
  for (std::size_t k = 0; k < blocks.size(); k += 2) arena.Free(blocks[k].address, blocks[k].size);
  for (std::size_t k = 1; k < blocks.size(); k += 2) {
    ASSERT_TRUE(IsMapped(blocks[k].address)) << k;
    EXPECT_EQ(static_cast<unsigned char*>(blocks[k].address)[blocks[k].size - 1], 1) << k;
  }
  for (std::size_t k = blocks.size() - 1; k < blocks.size(); k -= 2) arena.Free(blocks[k].address, blocks[k].size);
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    EXPECT_FALSE(IsMapped(blocks[k].address)) << "block " << k << " of " << blocks[k].size << " bytes";
    EXPECT_FALSE(IsMapped(static_cast<char*>(blocks[k].address) + blocks[k].size - 1)) << k;
  }
}

// Memory the system will not give is std::bad_alloc, and the arena goes on.
TEST(BlockStorage, ARegionTheSystemRefusesThrowsBadAlloc) {
  TestArena arena;
  void* first = arena.Allocate(64);
  EXPECT_THROW(arena.Allocate(std::size_t{1} << 62), std::bad_alloc);
  void* second = arena.Allocate(64);
  static_cast<char*>(second)[63] = 1;
  arena.Free(first, 64);
  EXPECT_TRUE(IsMapped(second));
  arena.Free(second, 64);
  EXPECT_FALSE(IsMapped(second));
}

TEST(UpperCase, FollowsTheLocaleForLetters) {
  EXPECT_EQ(platform::UpperCase(u"true on"), u"TRUE ON");
  EXPECT_EQ(platform::UpperCase(u"\u00E9\uFF54"), u"\u00C9\uFF34");
  EXPECT_EQ(platform::UpperCase(u"1\u25CB\u771F"), u"1\u25CB\u771F");
  EXPECT_EQ(platform::UpperCase(u""), u"");
}

// Whatever state the caller left, the guard computes with the 64-bit
// mantissa, rounding to nearest and subnormals kept, and gives the caller's
// state back, the exceptions the caller had raised included.
TEST(FloatingPointGuard, SetsTheLibrarysStateAndGivesTheCallersBack) {
  const std::uint16_t control = platform::X87ControlWord();
  const std::uint32_t sse = platform::SseControlWord();
  const struct {
    const char* name;
    std::uint16_t control;
    std::uint32_t sse;
  } states[] = {
      {"as the tests run", control, sse},
      {"24-bit x87", static_cast<std::uint16_t>(control & ~0x0300), sse},
      {"53-bit x87 rounding up", static_cast<std::uint16_t>((control & ~0x0F00) | 0x0A00), sse},
      {"x87 rounding toward zero", static_cast<std::uint16_t>(control | 0x0C00), sse},
      // Flush to zero, denormals are zero, rounding toward zero, and an
      // inexact result and an invalid operation raised before the call.
      {"SSE flushing subnormals", control, sse | 0x8040u | 0x6000u | 0x0021u},
  };
  for (const auto& s : states) {
    SCOPED_TRACE(s.name);
    platform::SetX87ControlWord(s.control);
    platform::SetSseControlWord(s.sse);
    bool extended = false, subnormalKept = false;
    std::uint16_t controlInside = 0;
    std::uint32_t sseInside = 0;
    {
      const platform::FloatingPointGuard guard;
      controlInside = platform::X87ControlWord();
      sseInside = platform::SseControlWord();
      // 1 + 2^-60 survives only with a 64-bit mantissa; half the smallest
      // normal double is a subnormal unless SSE flushes it.
      volatile long double one = 1.0L, tiny = 0x1p-60L;
      extended = one + tiny != one;
      volatile double smallest = 0x1p-1022, half = 0.5;
      subnormalKept = smallest * half != 0.0;
    }
    const std::uint16_t controlAfter = platform::X87ControlWord();
    const std::uint32_t sseAfter = platform::SseControlWord();
    platform::SetX87ControlWord(control);
    platform::SetSseControlWord(sse);
    EXPECT_EQ(controlInside, 0x037F);
    EXPECT_EQ(sseInside, 0x1F80u);
    EXPECT_TRUE(extended);
    EXPECT_TRUE(subnormalKept);
    EXPECT_EQ(controlAfter, s.control);
    EXPECT_EQ(sseAfter, s.sse);
  }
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
