// Reading whole exchange files: the encodings, and files of every kind of damage.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "gaibu/exchange/gaibu_data.h"
#include "exchange_dump.h"
#include "faulty_file_system.h"
#include "test_support.h"

namespace {

// The bytes of a literal, embedded NUL bytes included.
#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

const std::u16string kFileName = u"C:\\\u56F3\u9762\\\u30BD\u8868 \u30C6\u30B9\u30C8.drw";

// Every entity record of the object is finite and inside its list.
void ExpectConsistent(const TGaibuData& data) {
  for (std::int32_t i = 0; i < data.EntN; ++i) {
    ASSERT_TRUE(data.VisitEntity(i, [](std::int32_t, const auto&) {})) << "position " << i;
  }
  for (std::int32_t i = 0; i < data.EntLineN; ++i) {
    const TExEntLine& line = data.EntLine[i];
    ASSERT_TRUE(std::isfinite(line.x1) && std::isfinite(line.y1) && std::isfinite(line.x2) && std::isfinite(line.y2));
  }
}

}  // namespace

TEST(OpenTempFile, ReadsTheSameDataInEveryEncoding) {
  struct Case {
    const char16_t* fixture;
    bool utf8;
  };
  for (const Case c : {Case{u"sample_utf8.txt", true}, Case{u"sample_utf16le.txt", false},
                       Case{u"sample_utf16be.txt", false}, Case{u"sample_cp932.txt", false}}) {
    SCOPED_TRACE(test::U8(c.fixture));
    TGaibuData data;
    EXPECT_TRUE(data.OpenTempFile(test::Fixture(c.fixture)));
    EXPECT_EQ(data.MojiCode, c.utf8);
    EXPECT_EQ(test::U8(data.ZumenFile), test::U8(kFileName));
    EXPECT_EQ(data.LGrpScale[15], 50);
    EXPECT_EQ(data.ZumenXsize, 420);
    EXPECT_EQ(data.Mojisyu[10].W, 10);
    EXPECT_TRUE(data.Zusun);
    EXPECT_EQ(test::U8(data.LGrpName[0]), test::U8(u"\u8A2D\u8A08 \u30B0\u30EB\u30FC\u30D7"));
    EXPECT_EQ(data.CurLGrp, 2);
    EXPECT_EQ(data.CurLay, 3);
    EXPECT_EQ(data.CurCol, 5);
    EXPECT_EQ(data.CurWid, 2);
    EXPECT_TRUE(data.WidF);
    EXPECT_EQ(test::U8(data.CurFont), test::U8(u"\uFF2D\uFF33 \u660E\u671D"));
    EXPECT_EQ(data.IPointN, 3);
    EXPECT_EQ(data.IPoints[2].sta, 2);
    EXPECT_EQ(data.IPoints[2].x, -5);
    EXPECT_EQ(data.IPoints[3].y, 12.25);
    ASSERT_EQ(data.EntTextN, 1);
    EXPECT_EQ(test::U8(data.EntText[0].st),
              test::U8(u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 ABC \uFF76\uFF85"));
    EXPECT_EQ(data.EntText[0].mw, 3);  // text type 3 of the "hcw" record
    ASSERT_EQ(data.EntCircN, 1);
    EXPECT_EQ(data.EntN, 2);
  }
}

TEST(OpenTempFile, LeavesTheDefaultsWhenThereIsNoFile) {
  test::ScratchDir dir;
  for (const std::u16string& path : {dir.Path(u"JWC_TEMP.TXT"), dir.Path(u""), std::u16string()}) {
    TGaibuData data;
    EXPECT_FALSE(data.OpenTempFile(path));
    EXPECT_FALSE(data.MojiCode);
    EXPECT_EQ(data.EntN, 0);
    EXPECT_EQ(data.IPointN, 0);
    EXPECT_EQ(data.CurCol, 1);
  }
}

// Every fault of reading at every step: a file read to its end gives what
// the disk holds; one that cannot be opened or read to its end returns false
// as unreadable and leaves the whole object at its defaults, what it held
// before the call included.
TEST(OpenTempFile, EveryReadFaultAtEveryStepLeavesTheDefaults) {
  test::ScratchDir dir;
  // Records at the start and at the end, with lines between them that the
  // reader ignores, long enough that the file is read in several pieces.
  std::string bytes =
      "\xEF\xBB\xBF"
      "hp1 1 2\r\nlc3\r\nci 0 0 5\r\n";
  for (int i = 0; i < 3; ++i) bytes += std::string(300000, 'x') + "\r\n";
  bytes += "hp2 3 4\r\nch 0 0 1 0 \"\xE6\x97\xA5\r\n";
  const std::u16string path = dir.Write(u"JWC_TEMP.TXT", bytes);
  const std::string defaults = [] {
    TGaibuData fresh;
    return tools::ExchangeJson(fresh);
  }();

  std::string held;
  TGaibuData::TReadFailure failure = TGaibuData::TReadFailure::kNone;
  auto read = [&](platform::FileSystem& files) {
    TGaibuData data;
    EXPECT_TRUE(data.OpenTempFile(test::Fixture(u"every_kind.txt")));
    const bool whole = data.OpenTempFile(path, files);
    held = tools::ExchangeJson(data);
    failure = data.LastReadFailure();
    return whole;
  };
  ASSERT_TRUE(read(platform::RealFileSystem()));
  const std::string readWhole = held;
  ASSERT_NE(readWhole, defaults);

  int struckReads = 0;
  test::ForEveryFault(test::kReadFaults, read, [&](bool whole, bool struck) {
    EXPECT_EQ(whole, !struck);
    struckReads += struck;
    if (whole) {
      EXPECT_TRUE(held == readWhole);
      EXPECT_EQ(failure, TGaibuData::TReadFailure::kNone);
    } else {
      EXPECT_TRUE(held == defaults);
      EXPECT_EQ(failure, TGaibuData::TReadFailure::kUnreadable);
    }
  });
  // The file is read in more than three pieces: the opening, every read and
  // both kinds of short read of every piece failed once each.
  EXPECT_GE(struckReads, 1 + 4 + 3 + 3);
}

TEST(OpenTempFile, GivesDefinedResultsForDamagedFiles) {
  test::ScratchDir dir;
  std::mt19937 random(7);
  std::string garbage(1 << 20, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  std::string garbageWithBreaks = garbage;
  for (std::size_t i = 0; i < garbageWithBreaks.size(); i += 37) garbageWithBreaks[i] = '\n';

  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"mark only", "\xEF\xBB\xBF"},
      {"nul bytes", BYTES("ci\0 1 2 3\n\0\0\0\nci 4 5 6\n")},
      {"invalid utf-8",
       "\xEF\xBB\xBF"
       "ci 1 2 \xFF\xFE\n\xC0\xAF 1 2 3\nhp1 \xED\xA0\x80 2\n"},
      {"odd utf-16", BYTES("\xFF\xFE"
                           "c\0i\0 \0"
                           "1\0 \0"
                           "2\0 \0"
                           "3\0\n")},
      {"lone surrogates", BYTES("\xFF\xFE\x00\xD8 \0"
                                "1\0 \0"
                                "2\0 \0"
                                "3\0\n\0\x00\xDC")},
      {"garbage", garbage},
      {"garbage utf-8", "\xEF\xBB\xBF" + garbageWithBreaks},
      {"garbage utf-16", "\xFE\xFF" + garbageWithBreaks},
      {"garbage cp932", garbageWithBreaks},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGaibuData data;
    EXPECT_TRUE(data.OpenTempFile(dir.Write(u"JWC_TEMP.TXT", c.bytes)));
    ExpectConsistent(data);
  }

  TGaibuData nul;
  nul.OpenTempFile(dir.Write(u"JWC_TEMP.TXT", cases[2].bytes));
  EXPECT_EQ(nul.EntCircN, 2);  // NUL characters are dropped like other control characters
  TGaibuData odd;
  odd.OpenTempFile(dir.Write(u"JWC_TEMP.TXT", cases[4].bytes));
  ASSERT_EQ(odd.EntCircN, 1);  // the odd byte ends the radius with U+FFFD: no number
  EXPECT_EQ(odd.EntCirc[0].cr, 0);
  TGaibuData lone;
  lone.OpenTempFile(dir.Write(u"JWC_TEMP.TXT", cases[5].bytes));
  EXPECT_EQ(lone.EntLineN, 1);  // a lone surrogate is a character of the first token
}

TEST(OpenTempFile, ReadsALineOfAHundredMegabytes) {
  test::ScratchDir dir;
  std::string bytes = "hp1 1 2\r\nch 0 0 1 0 \"";
  bytes.append(100u << 20, 'a');
  bytes.append("\r\nhp2 3 4\r\n");
  TGaibuData data;
  EXPECT_TRUE(data.OpenTempFile(dir.Write(u"JWC_TEMP.TXT", bytes)));
  ASSERT_EQ(data.EntTextN, 1);
  EXPECT_EQ(data.EntText[0].st.size(), 100u << 20);
  EXPECT_EQ(data.IPointN, 2);
  EXPECT_EQ(data.IPoints[2].y, 4);
}
