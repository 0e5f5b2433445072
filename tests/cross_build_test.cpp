// Writes a digest of what the conversions, the geometry and the reader compute,
// so that the native and the Windows build can be compared byte for byte.
// The folder comes from GAIBU_DIGEST_DIR; without it the test is skipped.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/platform.h"
#include "tests/test_support.h"
#include "gaibu/util/myfunc.h"

namespace {

std::string Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%016" PRIx64, bits);
  return buffer;
}

// A deterministic stream of doubles over many magnitudes, with exact
// integers, halves and special values mixed in.
class Values {
 public:
  double Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint64_t r = state_ >> 11;
    switch (state_ % 7) {
      case 0: return static_cast<double>(static_cast<std::int64_t>(r % 2000001) - 1000000);
      case 1: return static_cast<double>(static_cast<std::int64_t>(r % 2001) - 1000) / 8;
      default: {
        const double mantissa = static_cast<double>(r) / 9007199254740992.0 * 10;
        const int exponent = static_cast<int>((state_ >> 5) % 40) - 20;
        // Powers of ten by repeated exact IEEE operations: the C libraries'
        // pow differs between the builds in the last bit.
        double scale = 1;
        for (int e = 0; e < exponent; ++e) scale *= 10;
        for (int e = 0; e > exponent; --e) scale /= 10;
        return ((state_ >> 4) & 1 ? -1 : 1) * mantissa * scale;
      }
    }
  }

 private:
  std::uint64_t state_ = 20261215;
};

void DigestNumbers(std::ostream& out) {
  Values values;
  for (int i = 0; i < 5000; ++i) {
    const double v = values.Next();
    const std::u16string text = FloatToText(v);
    out << Bits(v) << ' ' << test::U8(text) << ' ' << Bits(TextToFloat(text)) << '\n';
  }
  for (int i = 0; i < 3000; ++i) {
    const double x = values.Next(), y = values.Next(), cx = values.Next(), cy = values.Next();
    const double angle = values.Next();
    const TPointD r = RotatePoint(x, y, cx, cy, angle);
    out << Bits(r.x) << ' ' << Bits(r.y) << ' ' << Bits(PointDistance(x, y, cx, cy)) << '\n';
  }
  for (int degrees = -720; degrees <= 720; ++degrees) {
    const TPointD r = RotatePoint(1, 0, 0, 0, degrees);
    out << degrees << ' ' << Bits(r.x) << ' ' << Bits(r.y) << '\n';
  }
  for (const char16_t* text : {u"12", u"-0x7fffffff", u"$ABCDEF01", u"1e308", u"1e309", u" .5e-3",
                               u"true", u"On", u"\u00E9"}) {
    out << test::U8(text) << ' ' << TextToInt(text) << ' ' << Bits(TextToFloat(text)) << ' '
        << TextToBool(text) << '\n';
  }
}

void DigestFile(std::ostream& out, const std::u16string& path) {
  TGaibuData data;
  out << data.OpenTempFile(path) << ' ' << data.MojiCode << ' ' << test::U8(data.ZumenFile) << '\n';
  for (std::int32_t i = 0; i < data.EntN; ++i) out << data.EntNo[i].yn << ':' << data.EntNo[i].no << ' ';
  out << '\n';
  for (std::int32_t k = 1; k <= 3; ++k) {
    out << Bits(data.IPoints[k].x) << ' ' << Bits(data.IPoints[k].y) << ' ' << data.IPoints[k].sta << '\n';
  }
  for (std::int32_t i = 0; i < data.EntTextN; ++i) out << test::U8(data.EntText[i].st) << '\n';
}

}  // namespace

TEST(CrossBuild, WritesTheDigest) {
  const char* dir = std::getenv("GAIBU_DIGEST_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "GAIBU_DIGEST_DIR is not set";
  const std::u16string path = platform::FromUtf8(dir) + platform::PathSeparator() + u"digest.txt";
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  ASSERT_TRUE(out.good()) << test::U8(path);
  DigestNumbers(out);
  for (const char16_t* fixture : {u"sample_utf8.txt", u"sample_utf16le.txt", u"sample_utf16be.txt",
                                  u"sample_cp932.txt"}) {
    DigestFile(out, test::Fixture(fixture));
    // The reply written for the fixture's entities, as a file of its own.
    TGaibuData data;
    data.OpenTempFile(test::Fixture(fixture));
    data.A_Arc(1.5, -2.25, 1e-3, 0, 270.5, 0.75, 33.3);
    data.A_Text(3, 1, 2, 0.70710678118654757, 0.70710678118654746, u"日本 abc");
    data.A_Dim(0, 0, 1.0 / 3.0, 2.0 / 3.0, 0, 1, 1, 0, u"");
    data.S_Init();
    data.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    data.S_Comment(u"コメント");
    data.S_Area();
    EXPECT_TRUE(data.SaveTempFile(platform::FromUtf8(dir) + platform::PathSeparator() + u"reply_" + fixture));
  }
  out.close();
  EXPECT_TRUE(out.good());
}
