// The output buffer of command lines, the pen-state reset, the comment and area
// lines, and the save of the buffer over the exchange file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
#include "faulty_file_system.h"
#include "test_support.h"
#include "gaibu/util/myfunc.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

using test::GaibuProbe;
using test::U8;

namespace {

// The bytes of a literal, embedded NUL bytes included.
#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Saves the object's buffer into a fresh file and returns the file's bytes.
std::string SavedBytes(GaibuProbe& g, bool utf8) {
  test::ScratchDir dir;
  const std::u16string path = dir.Path(u"exchange.txt");
  g.MojiCode = utf8;
  EXPECT_TRUE(g.SaveTempFile(path));
  return test::ReadBytes(path);
}

bool Exists(const std::u16string& path) { return std::filesystem::exists(std::filesystem::path(path)); }

}  // namespace

TEST(OutputBuffer, GrowsInBlocksOfAThousandLines) {
  GaibuProbe g;
  EXPECT_EQ(g.t_Mem.Length(), 0);
  struct Step {
    std::int32_t lines;     // lines sent in total after the step
    std::int32_t capacity;  // expected length of the storage
  };
  const Step steps[] = {{1, 1000}, {999, 1000}, {1000, 1000}, {1001, 2000}, {2000, 2000}, {2001, 3000}};
  std::int32_t sent = 0;
  for (const Step& step : steps) {
    while (sent < step.lines) {
      g.SendMem(u"line " + IntToText(sent));
      ++sent;
    }
    SCOPED_TRACE(step.lines);
    EXPECT_EQ(g.t_MemN, step.lines);
    EXPECT_EQ(g.t_Mem.Length(), step.capacity);
    // The slots above the lines are empty.
    for (std::int32_t i = g.t_MemN; i < g.t_Mem.Length(); ++i) ASSERT_TRUE(g.t_Mem[i].empty()) << i;
  }
  // Growing keeps every line in its slot.
  for (std::int32_t i = 0; i < sent; ++i) ASSERT_EQ(U8(g.t_Mem[i]), "line " + std::to_string(i)) << i;
}

TEST(OutputBuffer, StopGaibuReleasesTheLinesButKeepsPenStateAndPolyline) {
  GaibuProbe g;
  g.S_Init();
  g.S_LGrp(3);
  g.S_Col(5, 0);
  g.S_PLineSet(0, 0, 1, 1);
  for (int i = 0; i < 1500; ++i) g.SendMem(u"x");
  ASSERT_EQ(g.t_Mem.Length(), 2000);

  g.StopGaibu();
  EXPECT_EQ(g.t_MemN, 0);
  EXPECT_EQ(g.t_Mem.Length(), 0);
  EXPECT_EQ(g.w_LGrp, 3);
  EXPECT_FALSE(g.w_FlgLGrp);
  EXPECT_TRUE(g.w_FlgLay);  // set by the layer group line, not by the stop
  EXPECT_EQ(g.w_Col, 5);
  EXPECT_FALSE(g.w_FlgCol);
  EXPECT_EQ(g.t_PLineN, 1);
  EXPECT_EQ(g.t_PLine.size(), 1u);

  // The pen state still claims the settings whose lines are gone.
  g.S_LGrp(3);
  EXPECT_EQ(g.t_MemN, 0);
  g.SendMem(u"after");
  EXPECT_EQ(g.Joined(), "after");
  EXPECT_EQ(g.t_Mem.Length(), 1000);
  EXPECT_TRUE(g.t_Mem[1].empty());
}

TEST(OutputBuffer, SendMemStoresItsOwnUnchangedCopy) {
  GaibuProbe g;
  std::u16string text = u"  padded \"quoted\" ";
  g.SendMem(text);
  text.assign(u"changed afterwards");
  g.SendMem(u"");
  g.SendMem(u"a\r\nb\tc");  // the buffer refuses nothing, breaks included
  g.SendMem(std::u16string(u"n\0ul", 4));
  g.SendMem(u"\u65E5\u672C");
  const auto lines = g.Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], u"  padded \"quoted\" ");
  EXPECT_EQ(lines[1], u"");
  EXPECT_EQ(lines[2], u"a\r\nb\tc");
  EXPECT_EQ(lines[3], std::u16string(u"n\0ul", 4));
  EXPECT_EQ(lines[4], u"\u65E5\u672C");
}

TEST(OutputInit, SetsThePenStateAndNothingElse) {
  GaibuProbe g;
  // Every field at a value that neither the defaults nor the reset use.
  g.w_FlgLGrp = g.w_FlgLay = g.w_FlgCol = g.w_FlgLtp = g.w_FlgWid = false;
  g.w_FlgMjs = g.w_FlgMbs = g.w_FlgFont = g.w_FlgPCol = g.w_FlgSCol = false;
  g.w_LGrp = 7;
  g.w_Lay = 8;
  g.w_Col = 9;
  g.w_Ltp = 10;
  g.w_Wid = 11;
  g.w_Mjs = 4;
  g.w_MjsW = 5.5;
  g.w_MjsH = 6.5;
  g.w_MjsD = 7.5;
  g.w_MjsC = 8;
  g.w_Mbs = 3;
  g.w_Font = u"<other>";
  g.w_PtCol = 6;
  g.w_SlCol = 12345;
  g.w_IPNo = 4;
  g.w_Attr = 5;
  g.w_CrvNo = 6;
  g.w_CrvFl = true;
  g.w_DimFl = true;
  g.CurLGrp = 2;
  g.CurCol = 4;
  g.CurMjs = 3;
  g.CurFont = u"<host>";
  g.WidF = true;
  g.SendMem(u"kept");
  g.S_PLineSet(1, 2, 3, 4);

  g.S_Init();

  test::ExpectPenStateReset(g);

  // Left alone.
  EXPECT_EQ(g.w_IPNo, 4);
  EXPECT_EQ(g.w_Attr, 5);
  EXPECT_EQ(g.w_CrvNo, 6);
  EXPECT_TRUE(g.w_CrvFl);
  EXPECT_TRUE(g.w_DimFl);
  EXPECT_EQ(g.CurLGrp, 2);
  EXPECT_EQ(g.CurCol, 4);
  EXPECT_EQ(g.CurMjs, 3);
  EXPECT_EQ(g.CurFont, u"<host>");
  EXPECT_TRUE(g.WidF);
  EXPECT_EQ(g.Joined(), "kept");
  EXPECT_EQ(g.t_PLineN, 1);
  ASSERT_EQ(g.t_PLine.size(), 1u);
  EXPECT_EQ(g.t_PLine[0].y2, 4.0);
}

TEST(OutputComment, IsHashKeyFollowedByTheTextOnOneLine) {
  struct Case {
    std::u16string text;
    const char* line;
  };
  const Case cases[] = {
      {u"abc", "h#abc"},
      {u"", "h#"},
      {u" two  blanks ", "h# two  blanks "},
      {u"\u56F3\u9762", "h#\u56F3\u9762"},
      {u"ends with \"", "h#ends with \""},
      // Control characters would split the command or confuse the host.
      {u"a\r\nb\tc\x1F", "h#abc"},
      {std::u16string(u"n\0ul", 4), "h#nul"},
      {u"\r\n", "h#"},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.S_Comment(c.text);
    EXPECT_EQ(g.Joined(), c.line) << U8(c.text);
    EXPECT_EQ(g.t_MemN, 1);
  }
}

TEST(OutputArea, WritesTheFourAreaValues) {
  struct Case {
    double x1, y1, x2, y2;
    const char* line;  // empty: nothing written
  };
  const Case cases[] = {
      {0, 0, 420, 297.5, "hn 0 0 420 297.5"},
      {-1.5, 0.1 + 0.2, 1e20, -0.0, "hn -1.5 0.3 1E20 0"},
      {kNaN, 0, 420, 297, ""},
      {0, kInf, 420, 297, ""},
      {0, 0, -kInf, 297, ""},
      {0, 0, 420, kNaN, ""},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.AreaX1 = c.x1;
    g.AreaY1 = c.y1;
    g.AreaX2 = c.x2;
    g.AreaY2 = c.y2;
    g.S_Area();
    EXPECT_EQ(g.Joined(), c.line) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
  }
  GaibuProbe fresh;
  fresh.S_Area();
  EXPECT_EQ(fresh.Joined(), "hn 0 0 0 0");
}

TEST(OutputSave, AnEmptyBufferWritesHq) {
  GaibuProbe g;
  EXPECT_EQ(SavedBytes(g, false), "hq\r\n");
  EXPECT_EQ(SavedBytes(g, true), "\xEF\xBB\xBFhq\r\n");

  // Lines sent and discarded leave "hq" alone as well.
  g.SendMem(u"0 0 1 1");
  g.SendMem(u"pt 1 1");
  g.StopGaibu();
  EXPECT_EQ(SavedBytes(g, false), "hq\r\n");
}

TEST(OutputSave, WritesEveryLineOnceWithCrLf) {
  GaibuProbe g;
  g.SendMem(u"lg0");
  g.SendMem(u"ch 0 0 1 0 \"say \"hi\"");  // ends with a quote
  g.SendMem(u"");
  g.SendMem(u"  after  ");
  g.SendMem(u"a\r\nb");  // sent directly, so written as it is
  const std::string expected = "lg0\r\nch 0 0 1 0 \"say \"hi\"\r\n\r\n  after  \r\na\r\nb\r\n";
  EXPECT_EQ(SavedBytes(g, false), expected);
  EXPECT_EQ(SavedBytes(g, true), "\xEF\xBB\xBF" + expected);
  EXPECT_EQ(g.t_MemN, 5);  // saving does not empty the buffer
}

TEST(OutputSave, AFileOfManyMegabytesIsWrittenWhole) {
  // Long enough to be written in several pieces, with a Japanese character
  // in every line so that pieces end inside multi-byte text.
  GaibuProbe g;
  std::string utf8 = "\xEF\xBB\xBF", ansi;
  for (int i = 0; i < 120000; ++i) {
    const std::string number = std::to_string(i);
    g.SendMem(u"h#\u65E5 " + IntToText(i) + u" 0123456789");
    utf8 += "h#\xE6\x97\xA5 " + number + " 0123456789\r\n";
    ansi += "h#\x93\xFA " + number + " 0123456789\r\n";
  }
  ASSERT_GT(ansi.size(), 2u << 20);
  EXPECT_TRUE(SavedBytes(g, true) == utf8);
  EXPECT_TRUE(SavedBytes(g, false) == ansi);
}

TEST(OutputSave, EncodingFollowsMojiCode) {
  GaibuProbe g;
  g.SendMem(u"h#\u65E5\u672C");
  g.SendMem(u"ch 0 0 1 0 \"\uFF21\u30A2");  // full-width A, katakana A
  EXPECT_EQ(SavedBytes(g, false), "h#\x93\xFA\x96\x7B\r\nch 0 0 1 0 \"\x82\x60\x83\x41\r\n");
  EXPECT_EQ(SavedBytes(g, true), "\xEF\xBB\xBFh#\xE6\x97\xA5\xE6\x9C\xAC\r\nch 0 0 1 0 \"\xEF\xBC\xA1\xE3\x82\xA2\r\n");
}

TEST(OutputSave, ACharacterTheCodePageLacksDoesNotFailTheSave) {
  GaibuProbe g;
  g.SendMem(u"a\u0E01b");  // a Thai letter, absent from the Japanese code page
  const std::string bytes = SavedBytes(g, false);
  ASSERT_GE(bytes.size(), 5u);
  EXPECT_EQ(bytes.front(), 'a');
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "b\r\n");
}

TEST(OutputSave, SavingTwiceWritesTheSameFileAndLeavesTheState) {
  test::ScratchDir dir;
  const std::u16string first = dir.Path(u"first.txt");
  const std::u16string second = dir.Path(u"second.txt");
  GaibuProbe g;
  g.MojiCode = true;
  g.S_Init();
  g.S_LGrp(2);
  g.S_Line(0, 0, 1, 1);
  ASSERT_TRUE(g.SaveTempFile(first));
  ASSERT_TRUE(g.SaveTempFile(second));
  EXPECT_EQ(test::ReadBytes(first), test::ReadBytes(second));
  EXPECT_EQ(test::ReadBytes(first), "\xEF\xBB\xBFlg2\r\n0 0 1 1\r\n");
  EXPECT_EQ(g.t_MemN, 2);
  EXPECT_EQ(g.w_LGrp, 2);
  EXPECT_TRUE(g.w_FlgLay);
  EXPECT_FALSE(g.w_FlgLGrp);

  // A later save writes the earlier lines again with the new ones, over a
  // longer file that it truncates.
  g.SendMem(u"pt 1 2");
  const std::u16string longer = dir.Write(u"longer.txt", std::string(5000, 'z'));
  ASSERT_TRUE(g.SaveTempFile(longer));
  EXPECT_EQ(test::ReadBytes(longer), "\xEF\xBB\xBFlg2\r\n0 0 1 1\r\npt 1 2\r\n");
}

TEST(OutputSave, AFileThatCannotBeCreatedIsReportedAsFailed) {
  test::ScratchDir dir;
  const std::u16string folder = dir.Path(u"folder");
  std::filesystem::create_directory(std::filesystem::path(folder));
  const std::u16string plainFile = dir.Write(u"plain.txt", "keep");
  struct Case {
    const char* name;
    std::u16string path;
  };
  const Case cases[] = {
      {"the path is a folder", folder},
      {"the folder is missing", dir.Path(u"missing") + platform::PathSeparator() + u"exchange.txt"},
      {"the folder is a file", plainFile + platform::PathSeparator() + u"exchange.txt"},
      {"the path is empty", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GaibuProbe g;
    g.SendMem(u"0 0 1 1");
    EXPECT_FALSE(g.SaveTempFile(c.path));
    EXPECT_EQ(g.t_MemN, 1);
  }
  // Nothing was deleted that was not a file of the name, and nothing was created.
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(folder)));
  EXPECT_EQ(test::ReadBytes(plainFile), "keep");
  EXPECT_FALSE(Exists(dir.Path(u"missing")));
}

// A reply that fails by any fault of the disk at any step is deleted, the
// request with it; one the fault did not reach is written whole. The buffer
// stays for another try either way.
TEST(OutputSave, AReplyThatFailsAnywhereDeletesTheFile) {
  test::ScratchDir dir;
  const std::u16string path = dir.Path(u"exchange.txt");
  GaibuProbe g;
  // Lines enough for several pieces, so that faults strike between them.
  for (int i = 0; i < 150000; ++i) g.SendMem(u"0 0 1000 1000");
  ASSERT_TRUE(g.SaveTempFile(path));
  const std::string whole = test::ReadBytes(path);
  test::ForEveryFault(
      [&](platform::FileSystem& files) {
        dir.Write(u"exchange.txt", "hk 0\r\nhp1 0 0\r\n");
        return g.SaveTempFile(path, files);
      },
      [&](bool saved, bool struck) {
        EXPECT_EQ(saved, !struck);
        if (saved) {
          EXPECT_TRUE(test::ReadBytes(path) == whole);
        } else {
          EXPECT_FALSE(Exists(path)) << "the request or a part is left behind";
        }
        EXPECT_EQ(g.t_MemN, 150000);
      });
}

// A command file of the tool's own choosing holds the bytes the reply would,
// "hq" included, and only replaces an earlier file when written whole.
TEST(OutputSave, ACommandFileHoldsTheReplyAndReplacesOnlyWhenWhole) {
  test::ScratchDir dir;
  const std::u16string reply = dir.Path(u"reply.txt");
  const std::u16string commands = dir.Write(u"commands.txt", "earlier");
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ANSI");
    GaibuProbe g;
    g.MojiCode = utf8;
    ASSERT_TRUE(g.SaveCommandFile(commands));
    EXPECT_EQ(test::ReadBytes(commands), utf8 ? "\xEF\xBB\xBFhq\r\n" : "hq\r\n");
    g.S_Init();
    g.S_LGrp(2);
    g.S_Line(0, 0, 1, 1);
    g.SendMem(u"h#\u65E5\u672C");
    ASSERT_TRUE(g.SaveTempFile(reply));
    ASSERT_TRUE(g.SaveCommandFile(commands));
    EXPECT_EQ(test::ReadBytes(commands), test::ReadBytes(reply));
    EXPECT_EQ(g.t_MemN, 3);
  }
  GaibuProbe g;
  for (int i = 0; i < 150000; ++i) g.SendMem(u"0 0 1000 1000");
  const std::string before = test::ReadBytes(commands);
  test::ForEveryFault(
      [&](platform::FileSystem& files) {
        dir.Write(u"commands.txt", before);
        return g.SaveCommandFile(commands, files);
      },
      [&](bool saved, bool struck) {
        EXPECT_EQ(saved, !struck);
        if (!saved) {
          EXPECT_TRUE(test::ReadBytes(commands) == before);
        }
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"commands.txt", "reply.txt"})) << "no temporary file is left";
      });
  ASSERT_TRUE(g.SaveTempFile(reply));
  EXPECT_TRUE(test::ReadBytes(commands) == test::ReadBytes(reply));
}

#if !defined(_WIN32)
// A reply that fails is deleted only when it is a file: a device at the path
// stays (made here where this process may make one: the full device of Linux).
TEST(OutputSave, AFailedReplyNeverDeletesADevice) {
  test::ScratchDir dir;
  const std::u16string full = dir.Path(u"JWC_TEMP.TXT");
  if (::mknod(platform::ToUtf8(full).c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "no device node can be made here";
  }
  GaibuProbe g;
  g.SendMem(u"0 0 1 1");
  EXPECT_FALSE(g.SaveTempFile(full));
  EXPECT_FALSE(g.SaveCommandFile(full));
  struct stat info {};
  ASSERT_EQ(::stat(platform::ToUtf8(full).c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}
#endif
