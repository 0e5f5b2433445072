// Entities built in memory or read from a file, written back with S_EntAll or
// S_EntAllp, saved and read again into a new object come back the same: the
// same kinds in the same order (polylines after the rest in the polyline
// pass), with the attributes and fields that the command stream carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/file_system.h"
#include "test_support.h"
#include "gaibu/util/myfunc.h"

namespace {

using test::U8;

// Random entities whose values 15 significant digits represent exactly.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random_(seed) {}

  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  // Thousandths: exact at 15 significant digits, and apart by far more than
  // the writer's tolerance when they differ.
  double Coordinate() { return Int(-2000000, 2000000) / 1000.0; }
  double Positive() { return Int(1, 1000000) / 1000.0; }
  double NonZero() { return (Chance(50) ? 1 : -1) * Positive(); }

  // Texts in characters that both UTF-8 and code page 932 hold, without
  // control characters and never blank.
  std::u16string Text() {
    static const std::u16string alphabet =
        u"abcXYZ019 .,-_=\"#$%&'()\u3042\u30A2\u65E5\u672C\u8A9E\u3000\uFF71\uFF76\u2460\u00A7";
    std::u16string text(1, u"xyz\u65E5"[Int(0, 3)]);
    for (int n = Int(0, 12); n > 0; --n) text.push_back(alphabet[Int(0, static_cast<int>(alphabet.size()) - 1)]);
    return text;
  }

 private:
  std::mt19937_64 random_;
};

// Builds entities of every written kind with the in-memory builder.
void Build(TGaibuData& g, Generator& r, int count) {
  g.WidF = true;  // widths are written only for a host that sent one
  for (int i = 0; i < count; ++i) {
    if (r.Chance(40)) {
      g.A_LGrp(r.Int(0, 15));
      g.A_Lay(r.Int(0, 15));
      g.A_Col(r.Chance(10) ? 10 : r.Int(1, 9), 0);
      g.A_Ltp(r.Int(1, 9), 0);
      g.A_Wid(r.Int(0, 30000));
      g.A_PCol(r.Int(1, 9), 0);
      g.A_Mbs(r.Int(0, 8));
      g.A_Font(r.Text());
      if (r.Chance(50)) {
        g.A_Mjs(r.Int(1, 10), 0, 0, 0, 0, 0);
      } else {
        g.A_Mjs(0, r.Positive(), r.Positive(), r.Int(0, 10) / 4.0, r.Int(1, 9), 0);
      }
      g.A_SCol(r.Int(0, 16777215));
    }
    g.A_Attr(r.Chance(30) ? r.Int(0, 31) : 0);
    // Corners from whole thousandths, so that every sum is exact as well.
    const int xi = r.Int(-2000000, 2000000), yi = r.Int(-2000000, 2000000);
    auto at = [](int thousandths) { return thousandths / 1000.0; };
    auto step = [&r]() { return r.Int(1, 1000000) * (r.Chance(50) ? 1 : -1); };
    const double x = at(xi), y = at(yi);
    const int dx = r.Int(1, 1000000), dy = r.Int(1, 1000000);
    switch (r.Int(1, 14)) {
      case 1:
        g.A_Line(x, y, at(xi + step()), at(yi + step()));
        break;
      case 2:
        g.A_Circle(x, y, r.Positive());
        break;
      case 3:
        g.A_Arc(x, y, r.Positive(), r.Coordinate(), r.Coordinate(), r.NonZero(), r.Coordinate());
        break;
      case 4:
        g.A_Text(r.Int(0, 9), x, y, r.NonZero(), r.Coordinate(), r.Text());
        break;
      case 5:
        g.A_Ten(x, y);
        break;
      case 6:
        g.A_Mark(x, y, r.NonZero(), r.Coordinate(), r.Int(-7, 11));
        break;
      case 7:
        g.A_Dim(x, y, at(xi + step()), at(yi + step()), r.Coordinate(), r.Coordinate(), r.NonZero(), 0, r.Text());
        break;
      case 8:
        g.A_Solid2(x, y, at(xi + step()), y);
        break;
      case 9:
        g.A_Solid3(x, y, at(xi + dx), y, x, at(yi + dy));
        break;
      case 10:
        g.A_Solid4(x, y, at(xi + dx), y, at(xi + dx), at(yi + dy), x, at(yi + dy));
        break;
      case 11:
        g.A_SolidC(x, y, r.Positive(), r.NonZero(), r.Coordinate(), r.Coordinate(), r.Coordinate(),
                   std::vector<int>{0, 5, 100, -1}[r.Int(0, 3)]);
        break;
      case 12:
        g.A_SolidD(x, y, r.Positive(), r.NonZero(), r.Coordinate(), r.Coordinate(), r.Coordinate(),
                   r.Chance(50) ? 0 : 100);
        break;
      case 13: {
        const int radius = r.Int(2000, 1000000);
        g.A_SolidO(x, y, at(radius), r.NonZero(), r.Coordinate(), r.Coordinate(), r.Coordinate(), at(radius / 2));
        break;
      }
      default: {
        const int radius = r.Int(2000, 1000000);
        g.A_SolidG(x, y, at(radius), r.NonZero(), r.Coordinate(), r.Coordinate(), r.Coordinate(), at(radius / 4));
        break;
      }
    }
  }
}

// An exchange file of entities as the host writes them, polylines included
// (each drawn with one pen, as the host does), read by the reader.
std::u16string HostFile(Generator& r, int count) {
  std::u16string file = u"lw0\n";
  auto number = [&r]() { return FloatToText(r.Coordinate()); };
  auto line = [&]() { return number() + u" " + number() + u" " + number() + u" " + number() + u"\n"; };
  for (int i = 0; i < count; ++i) {
    if (r.Chance(30)) {
      file += u"lg" + std::u16string(1, u"0123456789ABCDEF"[r.Int(0, 15)]) + u"\n";
      file += u"lc" + IntToText(r.Int(1, 9)) + u"\n";
      file += u"lt" + IntToText(r.Int(1, 9)) + u"\n";
      file += u"lw" + IntToText(r.Int(0, 50)) + u"\n";
    }
    if (r.Chance(10)) file += u"z2\n";
    switch (r.Int(1, 5)) {
      case 1:
        file += line();
        break;
      case 2: {
        file += u"pl\n";
        for (int n = r.Int(1, 4); n > 0; --n) file += (r.Chance(20) ? u"z1\n" : u"") + line();
        file += u"#\n";
        break;
      }
      case 3:
        file += u"ci " + number() + u" " + number() + u" " + FloatToText(r.Positive()) + u"\n";
        break;
      case 4:
        file += u"cn" + IntToText(r.Int(1, 10)) + u"\nch 1 2 3 4 \"" + r.Text() + u"\n";
        break;
      default:
        file += u"BL 1 2 block\n";
        break;  // blocks are never written back
    }
  }
  return file;
}

struct Entity {
  std::int32_t position;  // in the order of the object written
  std::int32_t kind;
  std::int32_t crvNo;  // for lines
};

// The entities in the order the writer puts them: everything but blocks, and
// in the polyline pass the polyline lines last, by number, in their order.
std::vector<Entity> ExpectedOrder(const TGaibuData& g, bool polylinePass) {
  std::vector<Entity> rest, polylines;
  for (std::int32_t i = 0; i < g.EntN; ++i) {
    g.VisitEntity(i, [&](std::int32_t kind, const auto& e) {
      using Record = std::decay_t<decltype(e)>;
      if constexpr (!std::is_same_v<Record, TExEntBlk>) {
        std::int32_t crvNo = 0;
        if constexpr (std::is_same_v<Record, TExEntLine>) crvNo = e.CrvNo;
        (polylinePass && crvNo > 0 ? polylines : rest).push_back({i, kind, crvNo});
      }
    });
  }
  std::stable_sort(polylines.begin(), polylines.end(),
                   [](const Entity& a, const Entity& b) { return a.crvNo < b.crvNo; });
  rest.insert(rest.end(), polylines.begin(), polylines.end());
  return rest;
}

void ExpectSameText(const TExEntText& a, const TExEntText& b) {
  EXPECT_EQ(a.att.Col, b.att.Col);
  EXPECT_EQ(a.no, b.no);
  EXPECT_EQ(a.cc, b.cc);
  EXPECT_EQ(a.cn, b.cn);
  EXPECT_EQ(a.mw, b.mw);
  EXPECT_EQ(a.mh, b.mh);
  EXPECT_EQ(a.md, b.md);
  EXPECT_EQ(a.x1, b.x1);
  EXPECT_EQ(a.y1, b.y1);
  EXPECT_EQ(a.x2, b.x2);
  EXPECT_EQ(a.y2, b.y2);
  EXPECT_EQ(U8(a.fo), U8(b.fo));
  EXPECT_EQ(U8(a.st), U8(b.st));
}

// Layer group, layer and attribute bits travel with every entity; colour,
// line type and width with the kinds whose commands carry them.
void ExpectSameAttr(const TExEntAttr& a, const TExEntAttr& b, bool colour, bool lineType, bool width) {
  EXPECT_EQ(a.LGrp, b.LGrp);
  EXPECT_EQ(a.Lay, b.Lay);
  EXPECT_EQ(a.Attr, b.Attr);
  if (colour) {
    EXPECT_EQ(a.Col, b.Col);
  }
  if (lineType) {
    EXPECT_EQ(a.Ltp, b.Ltp);
  }
  if (width) {
    EXPECT_EQ(a.Wid, b.Wid);
  }
}

template <typename Solid>
void ExpectSameSolidColour(const Solid& a, const Solid& b) {
  if (a.att.Col == 10) {
    EXPECT_EQ(a.Color, b.Color);
  }
}

// The fields of one record that the command stream carries, by record type.

void ExpectSame(std::int32_t, const TExEntLine& x, const TExEntLine& y) {
  ExpectSameAttr(x.att, y.att, true, true, true);
  EXPECT_EQ(x.x1, y.x1);
  EXPECT_EQ(x.y1, y.y1);
  EXPECT_EQ(x.x2, y.x2);
  EXPECT_EQ(x.y2, y.y2);
}

void ExpectSame(std::int32_t, const TExEntCircle& x, const TExEntCircle& y) {
  ExpectSameAttr(x.att, y.att, true, true, true);
  EXPECT_EQ(x.cx, y.cx);
  EXPECT_EQ(x.cy, y.cy);
  EXPECT_EQ(x.cr, y.cr);
}

void ExpectSame(std::int32_t, const TExEntArc& x, const TExEntArc& y) {
  ExpectSameAttr(x.att, y.att, true, true, true);
  EXPECT_EQ(x.cx, y.cx);
  EXPECT_EQ(x.cy, y.cy);
  EXPECT_EQ(x.cr, y.cr);
  EXPECT_EQ(x.sa, y.sa);
  EXPECT_EQ(x.ea, y.ea);
  EXPECT_EQ(x.he, y.he);
  EXPECT_EQ(x.ka, y.ka);
}

void ExpectSame(std::int32_t, const TExEntText& x, const TExEntText& y) {
  ExpectSameAttr(x.att, y.att, true, false, false);
  ExpectSameText(x, y);
}

void ExpectSame(std::int32_t, const TExEntPnt& x, const TExEntPnt& y) {
  ExpectSameAttr(x.att, y.att, true, false, true);
  EXPECT_EQ(x.px, y.px);
  EXPECT_EQ(x.py, y.py);
}

void ExpectSame(std::int32_t, const TExEntMark& x, const TExEntMark& y) {
  ExpectSameAttr(x.att, y.att, true, false, true);
  EXPECT_EQ(x.px, y.px);
  EXPECT_EQ(x.py, y.py);
  EXPECT_EQ(x.bai, y.bai);
  EXPECT_EQ(x.ang, y.ang);
  EXPECT_EQ(x.cod, y.cod);
}

void ExpectSame(std::int32_t, const TExEntDim& x, const TExEntDim& y) {
  EXPECT_EQ(x.att.LGrp, y.att.LGrp);
  EXPECT_EQ(x.att.Lay, y.att.Lay);
  // The attribute lines come before "msg"; reading gives them to the
  // dimension line, which clears them before the text arrives.
  EXPECT_EQ(x.att.Attr, y.lin.att.Attr);
  ExpectSameAttr(x.lin.att, y.lin.att, true, true, true);
  EXPECT_EQ(x.lin.x1, y.lin.x1);
  EXPECT_EQ(x.lin.y1, y.lin.y1);
  EXPECT_EQ(x.lin.x2, y.lin.x2);
  EXPECT_EQ(x.lin.y2, y.lin.y2);
  ExpectSameText(x.txt, y.txt);
}

void ExpectSame(std::int32_t, const TExEntBlk&, const TExEntBlk&) { ADD_FAILURE() << "blocks are never written back"; }

void ExpectSame(std::int32_t, const TExEntSld2& x, const TExEntSld2& y) {
  ExpectSameAttr(x.att, y.att, true, false, true);
  ExpectSameSolidColour(x, y);
  EXPECT_EQ(x.x1, y.x1);
  EXPECT_EQ(x.y1, y.y1);
  EXPECT_EQ(x.x2, y.x2);
  EXPECT_EQ(x.y2, y.y2);
}

void ExpectSame(std::int32_t, const TExEntSld3& x, const TExEntSld3& y) {
  ExpectSameAttr(x.att, y.att, true, false, false);
  ExpectSameSolidColour(x, y);
  EXPECT_EQ(x.x1, y.x1);
  EXPECT_EQ(x.y2, y.y2);
  EXPECT_EQ(x.x3, y.x3);
  EXPECT_EQ(x.y3, y.y3);
}

void ExpectSame(std::int32_t, const TExEntSld4& x, const TExEntSld4& y) {
  ExpectSameAttr(x.att, y.att, true, false, false);
  ExpectSameSolidColour(x, y);
  EXPECT_EQ(x.x1, y.x1);
  EXPECT_EQ(x.y2, y.y2);
  EXPECT_EQ(x.x3, y.x3);
  EXPECT_EQ(x.y4, y.y4);
}

// "sc" and "se"; only "se" carries a width.
void ExpectSame(std::int32_t kind, const TExEntSldC& x, const TExEntSldC& y) {
  ExpectSameAttr(x.att, y.att, true, false, kind == kKindSolidE);
  ExpectSameSolidColour(x, y);
  EXPECT_EQ(x.cx, y.cx);
  EXPECT_EQ(x.cr, y.cr);
  EXPECT_EQ(x.he, y.he);
  EXPECT_EQ(x.ka, y.ka);
  EXPECT_EQ(x.sa, y.sa);
  EXPECT_EQ(x.da, y.da);
  EXPECT_EQ(x.fl, y.fl);
}

// "so" and "sg".
void ExpectSame(std::int32_t, const TExEntSldD& x, const TExEntSldD& y) {
  ExpectSameAttr(x.att, y.att, true, false, false);
  ExpectSameSolidColour(x, y);
  EXPECT_EQ(x.cx, y.cx);
  EXPECT_EQ(x.cr, y.cr);
  EXPECT_EQ(x.he, y.he);
  EXPECT_EQ(x.da, y.da);
  EXPECT_EQ(x.ri, y.ri);
}

// The entity at position i of g and the one at position j of h: the same
// kind, with the same fields.
void ExpectSameEntity(const TGaibuData& g, std::int32_t i, const TGaibuData& h, std::int32_t j) {
  bool compared = false;
  g.VisitEntity(i, [&](std::int32_t kind, const auto& x) {
    h.VisitEntity(j, [&](std::int32_t otherKind, const auto& y) {
      ASSERT_EQ(kind, otherKind);
      if constexpr (std::is_same_v<decltype(x), decltype(y)>) {
        ExpectSame(kind, x, y);
        compared = true;
      }
    });
  });
  EXPECT_TRUE(compared) << "positions " << i << " and " << j;
}

// Writes g back, saves and reads the file into a new object, and compares.
void ExpectRoundTrip(TGaibuData& g, bool polylinePass, bool utf8) {
  test::ScratchDir dir;
  const std::u16string path = dir.Path(u"JWC_TEMP.TXT");
  g.MojiCode = utf8;
  g.StopGaibu();
  g.S_Init();
  if (polylinePass) {
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  } else {
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  }
  ASSERT_TRUE(g.SaveTempFile(path));
  TGaibuData h;
  ASSERT_TRUE(h.OpenTempFile(path));
  EXPECT_EQ(h.MojiCode, utf8);

  const std::vector<Entity> expected = ExpectedOrder(g, polylinePass);
  ASSERT_EQ(static_cast<std::size_t>(h.EntN), expected.size());
  std::int32_t lastNumber = 0, renumbered = 0;
  for (std::int32_t i = 0; i < h.EntN; ++i) {
    SCOPED_TRACE("entity " + std::to_string(i));
    ExpectSameEntity(g, expected[i].position, h, i);
    if (expected[i].kind != kKindLine) continue;
    // Polylines come back numbered 1, 2, … in the order they were written;
    // without the polyline pass their lines come back as free lines.
    std::int32_t crvNo = 0;
    if (polylinePass && expected[i].crvNo > 0) {
      if (expected[i].crvNo != lastNumber) ++renumbered;
      lastNumber = expected[i].crvNo;
      crvNo = renumbered;
    }
    std::int32_t readCrvNo = -1;
    h.VisitEntity(i, [&readCrvNo](std::int32_t, const auto& e) {
      if constexpr (std::is_same_v<std::decay_t<decltype(e)>, TExEntLine>) readCrvNo = e.CrvNo;
    });
    EXPECT_EQ(readCrvNo, crvNo);
  }
}

}  // namespace

TEST(RoundTrip, BuiltEntitiesComeBackTheSame) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (const bool utf8 : {true, false}) {
      for (const bool polylinePass : {false, true}) {
        Generator r(seed);
        TGaibuData g;
        Build(g, r, 60);
        ExpectRoundTrip(g, polylinePass, utf8);
        if (HasFailure()) return;
      }
    }
  }
}

TEST(RoundTrip, ReadEntitiesComeBackTheSame) {
  test::ScratchDir dir;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (const bool utf8 : {true, false}) {
      for (const bool polylinePass : {false, true}) {
        Generator r(seed);
        std::vector<std::u16string> lines;
        const std::u16string file = HostFile(r, 40);
        for (std::size_t start = 0, end; (end = file.find(u'\n', start)) != std::u16string::npos; start = end + 1) {
          lines.push_back(file.substr(start, end - start));
        }
        const std::u16string path = dir.Path(u"host.txt");
        ASSERT_TRUE(platform::RealFileSystem().SaveTextLines(path, lines, utf8));
        TGaibuData g;
        ASSERT_TRUE(g.OpenTempFile(path));
        ExpectRoundTrip(g, polylinePass, utf8);
        if (HasFailure()) return;
      }
    }
  }
}

TEST(RoundTrip, CoordinatesAtTheTopOfTheDoubleRangeSurvive) {
  // Rounded to 15 digits the largest double would be written beyond the
  // range and read back as 0; it comes back as the largest 15-digit number.
  test::ScratchDir dir;
  TGaibuData g;
  ASSERT_TRUE(g.OpenTempFile(dir.Write(u"host.txt", "lw0\r\n1.7976931348623157E308 -1.7976931348623157E308 0 1\r\n")));
  ASSERT_EQ(g.EntLineN, 1);
  ASSERT_EQ(g.EntLine[0].x1, std::numeric_limits<double>::max());
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  const std::u16string path = dir.Path(u"reply.txt");
  ASSERT_TRUE(g.SaveTempFile(path));
  TGaibuData h;
  ASSERT_TRUE(h.OpenTempFile(path));
  ASSERT_EQ(h.EntLineN, 1);
  EXPECT_EQ(h.EntLine[0].x1, 1.79769313486231e308);
  EXPECT_EQ(h.EntLine[0].y1, -1.79769313486231e308);
}
