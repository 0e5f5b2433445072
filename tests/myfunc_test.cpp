#include "gaibu/util/myfunc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "gaibu/platform/escape_key.h"
#include "gaibu/platform/file_system.h"
#include "test_support.h"

using test::U8;

TEST(TextToBool, AcceptsTheTenTextsInEitherCase) {
  for (const char16_t* text :
       {u"T", u"tr", u"tru", u"TRUE", u"true", u"1", u"\uFF11", u"\u25CB", u"On", u"on", u"\u771F", u"\u6B63"}) {
    EXPECT_TRUE(TextToBool(text)) << U8(text);
  }
  for (const char16_t* text : {u"", u"0", u"yes", u"TRUE ", u" 1", u"TRUEX", u"OFF", u"\uFF34"}) {
    EXPECT_FALSE(TextToBool(text)) << U8(text);
  }
  EXPECT_EQ(BoolToText(true), u"1");
  EXPECT_EQ(BoolToText(false), u"0");
}

TEST(RotatePoint, TurnsCounterClockwiseWithTheTruncatedPi) {
  const TPointD quarter = RotatePoint(1, 0, 0, 0, 90);
  EXPECT_NEAR(quarter.x, 0, 1e-14);
  EXPECT_NE(quarter.x, 0);  // the residue of pi taken to 15 digits
  EXPECT_DOUBLE_EQ(quarter.y, 1);
  const TPointD back = RotatePoint(1, 0, 0, 0, -90);
  EXPECT_NEAR(back.x, 0, 1e-14);
  EXPECT_DOUBLE_EQ(back.y, -1);
  const TPointD about = RotatePoint(2, 1, 1, 1, 180);
  EXPECT_NEAR(about.x, 0, 1e-14);
  EXPECT_NEAR(about.y, 1, 1e-14);
  // Angles beyond the range of fsin are reduced, not passed through.
  const TPointD huge = RotatePoint(1, 0, 0, 0, 1e300);
  EXPECT_TRUE(std::isfinite(huge.x) && std::isfinite(huge.y));
  EXPECT_NEAR(std::hypot(huge.x, huge.y), 1, 1e-12);
}

TEST(PointDistance, IsTheEuclideanDistance) {
  EXPECT_EQ(PointDistance(0, 0, 3, 4), 5);
  EXPECT_EQ(PointDistance(1, 1, 1, 1), 0);
  // Extended precision keeps the squares of large coordinates finite.
  EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3e200, 4e200), 5e200);
}

TEST(TextSlicing, UsesZeroBasedPositions) {
  EXPECT_EQ(TextLength(u""), 0);
  EXPECT_EQ(TextLength(u"a\U0001F600"), 3);
  EXPECT_EQ(TextCharAt(u"abc", 1), u"b");
  EXPECT_EQ(TextPos(u"lg", u"lgn1"), 0);
  EXPECT_EQ(TextPos(u"x", u"abc"), -1);
  EXPECT_EQ(TextPos(u"", u"abc"), -1);
  EXPECT_EQ(TextPos(u"a", u""), -1);
  EXPECT_EQ(TextPos(u"c", u"abcc"), 2);
  EXPECT_EQ(TextFrom(u"abc", -1), u"abc");
  EXPECT_EQ(TextFrom(u"abc", 1), u"bc");
  EXPECT_EQ(TextFrom(u"abc", 3), u"");
  EXPECT_EQ(TextMid(u"abcdef", -2, 3), u"abc");
  EXPECT_EQ(TextMid(u"abcdef", 4, 10), u"ef");
  EXPECT_EQ(TextMid(u"abcdef", 6, 1), u"");
  EXPECT_EQ(TextMid(u"abcdef", 1, 0), u"");
  EXPECT_EQ(TextMid(u"abcdef", 1, -3), u"");
  EXPECT_EQ(TextMid(u"abcdef", INT32_MAX, INT32_MAX), u"");
}

TEST(CharacterClasses, FollowTheirRanges) {
  EXPECT_EQ(StripBlanks(u" a\tb\nc\u3000d\r "), u"abcd");
  EXPECT_EQ(StripBlanks(u"\u3000 \t"), u"");
  EXPECT_TRUE(IsHalfWidthChar(u"~"));
  EXPECT_TRUE(IsHalfWidthChar(u" "));
  EXPECT_TRUE(IsHalfWidthChar(u"\uFF71"));
  EXPECT_FALSE(IsHalfWidthChar(u"\u30A2"));
  EXPECT_FALSE(IsHalfWidthChar(u"\t"));
  EXPECT_FALSE(IsHalfWidthChar(u"\u007F"));
  EXPECT_FALSE(IsHalfWidthChar(u""));
  EXPECT_EQ(SurrogateKind(u"\xD83D"), 1);
  EXPECT_EQ(SurrogateKind(u"\xDE00"), 2);
  EXPECT_EQ(SurrogateKind(u"a"), 0);
  EXPECT_EQ(SurrogateKind(u""), 0);
}

TEST(FileHelpers, TestAndDeleteFilesOnly) {
  test::ScratchDir dir;
  platform::FileSystem& disk = platform::RealFileSystem();
  const std::u16string file = dir.Write(u"a.txt", "x");
  EXPECT_FALSE(SafeFileExists(u"", disk));
  EXPECT_FALSE(SafeDeleteFile(u"", disk));
  EXPECT_TRUE(SafeFileExists(file, disk));
  EXPECT_FALSE(SafeFileExists(dir.Path(u""), disk));  // the folder itself
  EXPECT_FALSE(SafeFileExists(dir.Path(u"missing.txt"), disk));
  EXPECT_TRUE(SafeDeleteFile(file, disk));
  EXPECT_FALSE(SafeFileExists(file, disk));
  EXPECT_FALSE(SafeDeleteFile(file, disk));
}

namespace {

// A file system of one file, which lies nowhere on the disk.
class OneFileSystem final : public platform::FileSystem {
 public:
  explicit OneFileSystem(std::u16string path) : path_(std::move(path)) {}
  std::unique_ptr<platform::InputFile> OpenInput(const std::u16string&) override { return nullptr; }
  bool FileExists(const std::u16string& path) override { return path == path_; }
  bool FolderExists(const std::u16string&) override { return false; }
  bool RemoveFile(const std::u16string& path) override {
    if (path != path_) return false;
    path_.clear();
    return true;
  }
  platform::SaveTarget FindSaveTarget(const std::u16string&) override { return {}; }
  std::unique_ptr<platform::OutputFile> OpenOutput(const std::u16string&, platform::OutputPlacement) override {
    return nullptr;
  }
  bool MoveOver(const std::u16string&, const std::u16string&) override { return false; }
  bool SameFile(const std::u16string&, const std::u16string&) override { return false; }

 private:
  std::u16string path_;
};

class HeldKey final : public platform::EscapeKey {
 public:
  bool Pressed() override { return true; }
};

}  // namespace

// The helpers ask the file system and the key they are handed, not the disk
// and the keyboard.
TEST(FileHelpers, AskTheFileSystemTheyAreGiven) {
  test::ScratchDir dir;
  const std::u16string onDisk = dir.Write(u"a.txt", "x");
  const std::u16string elsewhere = dir.Path(u"elsewhere.txt");
  OneFileSystem files(elsewhere);
  EXPECT_TRUE(SafeFileExists(elsewhere, files));
  EXPECT_FALSE(SafeFileExists(onDisk, files));
  EXPECT_FALSE(SafeDeleteFile(onDisk, files));
  EXPECT_TRUE(platform::RealFileSystem().FileExists(onDisk));
  EXPECT_TRUE(SafeDeleteFile(elsewhere, files));
  EXPECT_FALSE(SafeFileExists(elsewhere, files));
}

// Nobody presses a key while the tests run: the keyboard's key is up, and
// the key of the batch tools is never down; a key held down is seen.
TEST(EscapePressed, IsTheKeyItIsGiven) {
  EXPECT_FALSE(EscapePressed(platform::KeyboardEscapeKey()));
  EXPECT_FALSE(EscapePressed(platform::UnpressedEscapeKey()));
  HeldKey held;
  EXPECT_TRUE(EscapePressed(held));
}

TEST(MakeRGB, PlacesRedGreenAndBlueWithoutMasking) {
  struct Case {
    std::int32_t r, g, b, value;
  };
  const Case cases[] = {
      {0, 0, 1, 65536},          {255, 0, 0, 255},    {0, 255, 0, 65280},
      {255, 255, 255, 0xFFFFFF}, {1, 2, 3, 0x030201}, {0, 0, 0, 0},
      {256, 0, 0, 256},          {0, 256, 0, 65536},  {-1, 0, 0, -1},
      {0, 0, 256, 0x1000000},    {0, 0, -1, -65536},  {0, 0, 32768, INT32_MIN},  // wraps, without overflow
  };
  for (const Case& c : cases) EXPECT_EQ(MakeRGB(c.r, c.g, c.b), c.value) << c.r << " " << c.g << " " << c.b;
}
