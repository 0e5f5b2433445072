// The in-memory builder: setters that change the pen state silently, the
// guards and argument changes of the builders, the attributes each record
// takes, the forms with explicit attributes and the four-point solid rule.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "test_support.h"
#include "gaibu/util/myfunc.h"

using test::GaibuProbe;
using test::U8;

namespace {

using Fields = std::array<std::int32_t, 7>;
using test::AttOf;
using test::EntityOrder;
using test::Order;

Fields F(const TExEntAttr& at) { return {at.IPNo, at.LGrp, at.Lay, at.Col, at.Ltp, at.Wid, at.Attr}; }

TExEntAttr Attr(std::int32_t ipNo, std::int32_t lGrp, std::int32_t lay, std::int32_t col, std::int32_t ltp,
                std::int32_t wid, std::int32_t attr) {
  TExEntAttr at;
  at.IPNo = ipNo;
  at.LGrp = lGrp;
  at.Lay = lay;
  at.Col = col;
  at.Ltp = ltp;
  at.Wid = wid;
  at.Attr = attr;
  return at;
}

// The entities of the kind: the entries of the order that name a record of it.
std::int32_t CountOf(const TGaibuData& g, std::int32_t kind) {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < g.EntN; ++i) {
    g.VisitEntity(i, [&count, kind](std::int32_t k, const auto&) { count += k == kind ? 1 : 0; });
  }
  return count;
}

// The records of all lists together, so that a record stored without its
// entry in the order shows.
std::int64_t RecordCount(const TGaibuData& g) {
  return std::int64_t{g.EntLineN} + g.EntCircN + g.EntArcN + g.EntTextN + g.EntPntN + g.EntMarkN + g.EntDimN +
         g.EntBlkN + g.EntSld2N + g.EntSld3N + g.EntSld4N + g.EntSldCN + g.EntSldEN + g.EntSldON + g.EntSldGN;
}

// A pen state in which every attribute differs from the defaults, and
// numbered text type 3 differs from the free type.
class BuilderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g.A_LGrp(3);
    g.A_Lay(7);
    g.A_Col(5, 0);
    g.A_Ltp(4, 0);
    g.A_Wid(12);
    g.A_Attr(2);
    g.w_IPNo = 6;
    g.A_PCol(8, 0);
    g.A_SCol(0x123456);
    g.A_Mbs(4);
    g.A_Font(u"font");
    g.Mojisyu[3] = TExMojisyu{3.5, 4.5, 0.5, 7};
    g.A_Mjs(0, 1.25, 2.25, 0.25, 9, 0);
  }

  const Fields pen_{6, 3, 7, 5, 4, 12, 2};
  const TExEntAttr at_ = Attr(41, 14, 15, 106, 31, 250, 16);
  GaibuProbe g;
};

using BuilderSetters = BuilderFixture;
using BuilderGuards = BuilderFixture;
using BuilderRecords = BuilderFixture;
using BuilderSecondForm = BuilderFixture;
using BuilderSolid4 = BuilderFixture;

}  // namespace

TEST(BuilderSetterRules, NormaliseTheirArguments) {
  struct Case {
    const char* what;
    std::function<void(GaibuProbe&)> set;
    std::function<std::int32_t(const GaibuProbe&)> field;
    std::int32_t expected;
  };
  auto wid = [](const GaibuProbe& g) { return g.w_Wid; };
  auto mbs = [](const GaibuProbe& g) { return g.w_Mbs; };
  auto attr = [](const GaibuProbe& g) { return g.w_Attr; };
  auto col = [](const GaibuProbe& g) { return g.w_Col; };
  auto ltp = [](const GaibuProbe& g) { return g.w_Ltp; };
  auto pcol = [](const GaibuProbe& g) { return g.w_PtCol; };
  auto scol = [](const GaibuProbe& g) { return g.w_SlCol; };
  auto lgrp = [](const GaibuProbe& g) { return g.w_LGrp; };
  const Case cases[] = {
      {"A_Wid 30000", [](GaibuProbe& g) { g.A_Wid(30000); }, wid, 30000},
      {"A_Wid 30001", [](GaibuProbe& g) { g.A_Wid(30001); }, wid, 0},
      {"A_Wid -2", [](GaibuProbe& g) { g.A_Wid(-2); }, wid, 0},
      {"A_Wid -1 takes CurWid",
       [](GaibuProbe& g) {
         g.CurWid = 17;
         g.A_Wid(-1);
       },
       wid, 17},
      {"A_Wid -1 clamps CurWid",
       [](GaibuProbe& g) {
         g.CurWid = 30001;
         g.A_Wid(-1);
       },
       wid, 0},
      {"A_Wid ignores WidF",
       [](GaibuProbe& g) {
         g.WidF = false;
         g.A_Wid(5);
       },
       wid, 5},
      {"A_Mbs 8", [](GaibuProbe& g) { g.A_Mbs(8); }, mbs, 8},
      {"A_Mbs 9", [](GaibuProbe& g) { g.A_Mbs(9); }, mbs, 0},
      {"A_Mbs -1", [](GaibuProbe& g) { g.A_Mbs(-1); }, mbs, 0},
      {"A_Attr 31 drops 8 beside 16", [](GaibuProbe& g) { g.A_Attr(31); }, attr, 23},
      {"A_Attr 15 keeps 8", [](GaibuProbe& g) { g.A_Attr(15); }, attr, 15},
      {"A_Attr 32", [](GaibuProbe& g) { g.A_Attr(32); }, attr, 0},
      {"A_Attr 40", [](GaibuProbe& g) { g.A_Attr(40); }, attr, 8},
      {"A_Attr -1", [](GaibuProbe& g) { g.A_Attr(-1); }, attr, 23},
      {"A_Col 12 mode 1", [](GaibuProbe& g) { g.A_Col(12, 1); }, col, 103},
      {"A_Col 12 mode 0", [](GaibuProbe& g) { g.A_Col(12, 0); }, col, 12},
      {"A_Col 0 mode 1",
       [](GaibuProbe& g) {
         g.CurCol = 7;
         g.A_Col(0, 1);
       },
       col, 7},
      {"A_Col 0 mode 2",
       [](GaibuProbe& g) {
         g.CurCol = 7;
         g.A_Col(0, 2);
       },
       col, 0},
      {"A_Ltp 10 mode 1", [](GaibuProbe& g) { g.A_Ltp(10, 1); }, ltp, 11},
      {"A_Ltp 19 mode 1", [](GaibuProbe& g) { g.A_Ltp(19, 1); }, ltp, 31},
      {"A_Ltp 10 mode 0", [](GaibuProbe& g) { g.A_Ltp(10, 0); }, ltp, 10},
      {"A_Ltp -1 mode 1",
       [](GaibuProbe& g) {
         g.CurLtp = 3;
         g.A_Ltp(-1, 1);
       },
       ltp, 3},
      {"A_PCol 10 mode 1", [](GaibuProbe& g) { g.A_PCol(10, 1); }, pcol, 101},
      {"A_PCol leaves w_Col", [](GaibuProbe& g) { g.A_PCol(10, 1); }, col, 1},
      {"A_SCol 24 bits", [](GaibuProbe& g) { g.A_SCol(16777215); }, scol, 16777215},
      {"A_SCol above 24 bits", [](GaibuProbe& g) { g.A_SCol(16777216); }, scol, 0},
      {"A_SCol -1", [](GaibuProbe& g) { g.A_SCol(-1); }, scol, 0},
      {"A_SCol leaves w_Col", [](GaibuProbe& g) { g.A_SCol(255); }, col, 1},
      {"A_SColRGB red 300", [](GaibuProbe& g) { g.A_SColRGB(300, 10, 20); }, scol, 10 * 256 + 20 * 65536},
      {"A_SColRGB white", [](GaibuProbe& g) { g.A_SColRGB(255, 255, 255); }, scol, 16777215},
      {"A_SColRGB negatives", [](GaibuProbe& g) { g.A_SColRGB(-1, 256, 1); }, scol, 65536},
      {"A_SColRGB leaves w_Col", [](GaibuProbe& g) { g.A_SColRGB(1, 2, 3); }, col, 1},
      {"A_LGrp does not clamp", [](GaibuProbe& g) { g.A_LGrp(20); }, lgrp, 20},
  };
  for (const auto& c : cases) {
    GaibuProbe g;
    c.set(g);
    EXPECT_EQ(c.field(g), c.expected) << c.what;
  }
}

TEST(BuilderSetterRules, DisplayColoursFollowTheStoredCode) {
  GaibuProbe g;
  g.A_Col(12, 1);  // 103
  EXPECT_EQ(g.aCol, 255 * 256);
  g.A_PCol(2, 0);
  EXPECT_EQ(g.aCol, 0);
  g.A_PCol(11, 1);  // 102
  EXPECT_EQ(g.aCol, 255);
  g.A_Mjs(2, 1, 1, 0, 14, 1);  // 105
  EXPECT_EQ(g.aCol, 255 + 255 * 256);
  g.A_Col(10, 0);  // no display colour
  EXPECT_EQ(g.aCol, 0);

  g.A_SCol(0x0A0B0C);
  EXPECT_EQ(g.aSCol, 0x0A0B0C);
  g.A_SColRGB(300, 10, 20);
  EXPECT_EQ(g.aSCol, 10 * 256 + 20 * 65536);
  g.A_SCol(-5);
  EXPECT_EQ(g.aSCol, 0);
  EXPECT_EQ(g.aCol, 0) << "solid colours leave aCol alone";
}

TEST(BuilderSetterRules, TextTypeTakesTheHostsTypeWhenOutOfRange) {
  struct Case {
    const char* what;
    std::int32_t curMjs;
    std::int32_t mjs, col, mode;
    std::int32_t wMjs;
    double w, h, d;
    std::int32_t wCol;
  };
  // The host's free type is 6.5 x 7.5 x 0.5 in colour 4.
  const Case cases[] = {
      {"numbered type keeps the sizes", 1, 3, 5, 0, 3, 1.5, 2.5, 0.75, 5},
      {"free type", 1, 0, 5, 0, 0, 1.5, 2.5, 0.75, 5},
      {"type 10", 1, 10, 5, 0, 10, 1.5, 2.5, 0.75, 5},
      {"mode 1 maps the colour", 1, 3, 12, 1, 3, 1.5, 2.5, 0.75, 103},
      {"11 takes CurMjs", 4, 11, 5, 0, 4, 1.5, 2.5, 0.75, 5},
      {"-1 takes CurMjs", 4, -1, 5, 0, 4, 1.5, 2.5, 0.75, 5},
      {"CurMjs 0 brings its sizes", 0, 11, 5, 0, 0, 6.5, 7.5, 0.5, 4},
      {"CurMjs 0 replaces a mapped colour", 0, -1, 12, 1, 0, 6.5, 7.5, 0.5, 4},
      {"CurMjs out of range is used as it is", 12, 11, 5, 0, 12, 1.5, 2.5, 0.75, 5},
  };
  for (const auto& c : cases) {
    GaibuProbe g;
    g.CurMjs = c.curMjs;
    g.CurMjsW = 6.5;
    g.CurMjsH = 7.5;
    g.CurMjsD = 0.5;
    g.CurMjsC = 4;
    g.A_Mjs(c.mjs, 1.5, 2.5, 0.75, c.col, c.mode);
    EXPECT_EQ(g.w_Mjs, c.wMjs) << c.what;
    EXPECT_EQ(g.w_MjsW, c.w) << c.what;
    EXPECT_EQ(g.w_MjsH, c.h) << c.what;
    EXPECT_EQ(g.w_MjsD, c.d) << c.what;
    EXPECT_EQ(g.w_MjsC, c.wCol) << c.what;
    EXPECT_EQ(g.aCol, g.GetColorDisp(c.wCol)) << c.what;
  }
}

TEST(BuilderSetterRules, FontFallsBackToTheHostsFont) {
  GaibuProbe g;
  g.CurFont = u"host";
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"", u"host"}, {u"<>", u"host"}, {u"mine", u"mine"}, {u" ", u" "}, {u"<> ", u"<> "}};
  for (const auto& [fnt, expected] : cases) {
    g.A_Font(u"other");
    g.A_Font(fnt);
    EXPECT_EQ(U8(g.w_Font), U8(expected)) << U8(fnt);
  }
}

TEST(BuilderSetterRules, WriteNoLineAndLeaveEveryFlagAlone) {
  for (const bool flag : {false, true}) {
    GaibuProbe g;
    bool* flags[] = {&g.w_FlgLGrp, &g.w_FlgLay, &g.w_FlgCol,  &g.w_FlgLtp,  &g.w_FlgWid,
                     &g.w_FlgMjs,  &g.w_FlgMbs, &g.w_FlgFont, &g.w_FlgPCol, &g.w_FlgSCol};
    for (bool* f : flags) *f = flag;
    g.w_IPNo = 9;
    g.WidF = true;
    g.A_LGrp(2);
    g.A_Lay(3);
    g.A_Col(4, 1);
    g.A_Ltp(5, 1);
    g.A_Wid(6);
    g.A_Mjs(0, 1, 2, 3, 4, 1);
    g.A_Mbs(5);
    g.A_Font(u"f");
    g.A_PCol(6, 1);
    g.A_SCol(7);
    g.A_SColRGB(1, 2, 3);
    g.A_Attr(4);
    for (bool* f : flags) EXPECT_EQ(*f, flag);
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_EQ(g.w_IPNo, 9);
    EXPECT_EQ(g.EntN, 0);
  }
}

TEST(BuilderSetterRules, ColourCommandSeesTheColourSetSilently) {
  GaibuProbe g;
  g.w_FlgCol = false;
  g.A_Col(5, 0);
  g.S_Col(5, 0);
  EXPECT_EQ(g.t_MemN, 0) << g.Joined();
  g.S_Col(1, 0);
  EXPECT_EQ(g.Joined(), "lc1");
}

TEST_F(BuilderGuards, DegenerateGeometryAddsNothing) {
  struct Case {
    const char* what;
    std::int32_t kind;
    std::function<void(GaibuProbe&)> build;
    bool added;
  };
  constexpr double h = 0.5e-10;  // well inside the tolerance
  constexpr double o = 2e-10;    // well outside it
  const Case cases[] = {
      {"line, points within tolerance", kKindLine, [](GaibuProbe& g) { g.A_Line(0, 0, h, -h); }, false},
      {"line, x apart", kKindLine, [](GaibuProbe& g) { g.A_Line(0, 0, o, 0); }, true},
      {"line, y apart", kKindLine, [](GaibuProbe& g) { g.A_Line(0, 0, h, o); }, true},
      {"point, anywhere", kKindPoint, [](GaibuProbe& g) { g.A_Ten(0, 0); }, true},
      {"mark, anything", kKindMark, [](GaibuProbe& g) { g.A_Mark(0, 0, 0, 0, 99); }, true},
      {"circle, radius 0", kKindCircle, [](GaibuProbe& g) { g.A_Circle(0, 0, 0); }, false},
      {"circle, negative radius", kKindCircle, [](GaibuProbe& g) { g.A_Circle(0, 0, -1); }, false},
      {"circle, radius within tolerance", kKindCircle, [](GaibuProbe& g) { g.A_Circle(0, 0, h); }, false},
      {"circle, small radius", kKindCircle, [](GaibuProbe& g) { g.A_Circle(0, 0, o); }, true},
      {"arc, radius 0", kKindArc, [](GaibuProbe& g) { g.A_Arc(0, 0, 0, 0, 90, 1, 0); }, false},
      {"arc, flattening 0", kKindArc, [](GaibuProbe& g) { g.A_Arc(0, 0, 1, 0, 90, 0, 0); }, true},
      {"text, no direction", kKindText, [](GaibuProbe& g) { g.A_Text(0, 1, 1, 0, 0, u"a"); }, false},
      {"text, tiny direction", kKindText, [](GaibuProbe& g) { g.A_Text(0, 1, 1, h, -h, u"a"); }, false},
      {"text, vertical", kKindText, [](GaibuProbe& g) { g.A_Text(0, 1, 1, 0, 1, u"a"); }, true},
      {"text, tiny x", kKindText, [](GaibuProbe& g) { g.A_Text(0, 1, 1, o, 0, u"a"); }, true},
      {"text, empty", kKindText, [](GaibuProbe& g) { g.A_Text(0, 1, 1, 1, 0, u""); }, false},
      {"text, blanks", kKindText, [](GaibuProbe& g) { g.A_Text(0, 1, 1, 1, 0, u" \u3000\t\r\n"); }, false},
      {"dim, line points coincide", kKindDim, [](GaibuProbe& g) { g.A_Dim(1, 1, 1 + h, 1, 0, 0, 1, 0, u"x"); }, false},
      {"dim, no text direction", kKindDim, [](GaibuProbe& g) { g.A_Dim(0, 0, 1, 0, 0, 0, h, h, u"x"); }, false},
      {"dim, blank text", kKindDim, [](GaibuProbe& g) { g.A_Dim(0, 0, 1, 0, 0, 0, 0, 1, u" "); }, true},
      {"solid2, points coincide", kKindSolid2, [](GaibuProbe& g) { g.A_Solid2(2, 2, 2, 2 + h); }, false},
      {"solid2", kKindSolid2, [](GaibuProbe& g) { g.A_Solid2(2, 2, 2, 3); }, true},
      {"solid3, 1 = 2", kKindSolid3, [](GaibuProbe& g) { g.A_Solid3(0, 0, h, 0, 1, 1); }, false},
      {"solid3, 2 = 3", kKindSolid3, [](GaibuProbe& g) { g.A_Solid3(0, 0, 1, 0, 1, h); }, false},
      {"solid3, 3 = 1", kKindSolid3, [](GaibuProbe& g) { g.A_Solid3(0, 0, 1, 0, 0, 0); }, false},
      {"solid3", kKindSolid3, [](GaibuProbe& g) { g.A_Solid3(0, 0, 1, 0, 0, 1); }, true},
      {"sc, code 100", kKindSolidC, [](GaibuProbe& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 100); }, true},
      {"sc, code 5", kKindSolidC, [](GaibuProbe& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 5); }, true},
      {"sc, code 0", kKindSolidC, [](GaibuProbe& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 0); }, true},
      {"sc, code -1", kKindSolidC, [](GaibuProbe& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, -1); }, true},
      {"sc, code 1", kKindSolidC, [](GaibuProbe& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 1); }, false},
      {"sc, radius 0", kKindSolidC, [](GaibuProbe& g) { g.A_SolidC(0, 0, 0, 1, 0, 0, 90, 0); }, false},
      {"sc, flattening 0", kKindSolidC, [](GaibuProbe& g) { g.A_SolidC(0, 0, 1, h, 0, 0, 90, 0); }, false},
      {"sc, negative flattening", kKindSolidC, [](GaibuProbe& g) { g.A_SolidC(0, 0, 1, -1, 0, 0, 90, 0); }, true},
      {"se, code 100", kKindSolidE, [](GaibuProbe& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, 100); }, true},
      {"se, code 0", kKindSolidE, [](GaibuProbe& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, 0); }, true},
      {"se, code 5", kKindSolidE, [](GaibuProbe& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, 5); }, false},
      {"se, code -1", kKindSolidE, [](GaibuProbe& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, -1); }, false},
      {"se, radius 0", kKindSolidE, [](GaibuProbe& g) { g.A_SolidD(0, 0, 0, 1, 0, 0, 90, 0); }, false},
      {"se, flattening 0", kKindSolidE, [](GaibuProbe& g) { g.A_SolidD(0, 0, 1, 0, 0, 0, 90, 0); }, false},
      {"so, inner = outer", kKindSolidO, [](GaibuProbe& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 90, 10); }, false},
      {"so, inner just below outer", kKindSolidO, [](GaibuProbe& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 90, 10 - h); },
       false},
      {"so, inner 9.99", kKindSolidO, [](GaibuProbe& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 90, 9.99); }, true},
      {"so, inner above outer", kKindSolidO, [](GaibuProbe& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 90, 11); }, false},
      {"so, inner within tolerance", kKindSolidO, [](GaibuProbe& g) { g.A_SolidO(0, 0, 10, 1, 0, 0, 90, h); }, false},
      {"so, outer 0", kKindSolidO, [](GaibuProbe& g) { g.A_SolidO(0, 0, 0, 1, 0, 0, 90, -1); }, false},
      {"so, flattening 0", kKindSolidO, [](GaibuProbe& g) { g.A_SolidO(0, 0, 10, 0, 0, 0, 90, 5); }, false},
      {"sg, inner = outer", kKindSolidG, [](GaibuProbe& g) { g.A_SolidG(0, 0, 10, 1, 0, 0, 90, 10); }, false},
      {"sg, inner 9.99", kKindSolidG, [](GaibuProbe& g) { g.A_SolidG(0, 0, 10, 1, 0, 0, 90, 9.99); }, true},
      {"sg, inner 0", kKindSolidG, [](GaibuProbe& g) { g.A_SolidG(0, 0, 10, 1, 0, 0, 90, 0); }, false},
      {"sg, flattening 0", kKindSolidG, [](GaibuProbe& g) { g.A_SolidG(0, 0, 10, -h, 0, 0, 90, 5); }, false},
  };
  for (const auto& c : cases) {
    const std::int32_t entN = g.EntN;
    const std::int64_t records = RecordCount(g);
    const std::int32_t count = CountOf(g, c.kind);
    c.build(g);
    const std::int32_t added = c.added ? 1 : 0;
    EXPECT_EQ(g.EntN, entN + added) << c.what;
    EXPECT_EQ(RecordCount(g), records + added) << c.what;
    ASSERT_EQ(CountOf(g, c.kind), count + added) << c.what;
    if (c.added) {
      EXPECT_EQ(EntityOrder(g).back(), std::make_pair(c.kind, count)) << c.what;
    }
  }
}

TEST_F(BuilderGuards, ExhaustedCountsAddNothing) {
  // Storage stays empty, so a builder that wrote anyway would fault here.
  g.EntLineN = INT32_MAX;
  g.A_Line(0, 0, 1, 1);
  g.A_Line(at_, 0, 0, 1, 1);
  EXPECT_EQ(g.EntLineN, INT32_MAX);
  EXPECT_EQ(g.EntN, 0);

  g.EntSld4N = INT32_MAX;
  g.A_Solid4(at_, 0, 0, 1, 0, 1, 1, 0, 1);
  EXPECT_EQ(g.EntSld4N, INT32_MAX);
  EXPECT_EQ(g.EntSld3N, 0);
  EXPECT_EQ(g.EntN, 0);

  g.EntN = INT32_MAX;
  g.A_Circle(0, 0, 1);
  g.A_Dim(at_, 0, 0, 1, 0, 0, 0, 1, 0, u"");
  EXPECT_EQ(g.EntCircN, 0);
  EXPECT_EQ(g.EntDimN, 0);
  EXPECT_EQ(g.EntN, INT32_MAX);
}

TEST_F(BuilderGuards, ArgumentsOutOfRangeAreReplaced) {
  constexpr double h = 0.5e-10;
  const std::pair<std::int32_t, std::int32_t> codes[] = {{12, -3}, {-8, -3}, {-7, -7}, {11, 11}, {0, 0}};
  for (const auto& [acod, cod] : codes) {
    g.A_Mark(0, 0, 2, 0, acod);
    EXPECT_EQ(g.EntMark[g.EntMarkN - 1].cod, cod) << acod;
  }
  const std::pair<double, double> factors[] = {{0, 1.0}, {-h, 1.0}, {-2, -2}, {2e-10, 2e-10}};
  for (const auto& [abai, bai] : factors) {
    g.A_Mark(0, 0, abai, 0, 1);
    EXPECT_EQ(g.EntMark[g.EntMarkN - 1].bai, bai) << abai;
  }
  for (const auto& [ah, he] : factors) {
    g.A_Arc(0, 0, 1, 0, 90, ah, 0);
    EXPECT_EQ(g.EntArc[g.EntArcN - 1].he, he) << ah;
  }
  const std::pair<std::int32_t, std::int32_t> kinds[] = {{12, 0}, {-1, 0}, {9, 9}, {2, 2}};
  for (const auto& [ano, no] : kinds) {
    g.A_Text(ano, 0, 0, 1, 0, u"t");
    EXPECT_EQ(g.EntText[g.EntTextN - 1].no, no) << ano;
  }
}

TEST_F(BuilderRecords, EveryKindStoresItsFieldsAndThePenAttributes) {
  g.A_Line(1, 2, 3, 4);
  g.A_Ten(5, 6);
  g.A_Mark(7, 8, 1.5, 30, -2);
  g.A_Circle(9, 10, 11);
  g.A_Arc(12, 13, 14, 15, 16, 0.5, 17);
  g.A_Solid2(1, 1, 2, 2);
  g.A_Solid3(1, 1, 2, 2, 3, 1);
  g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
  g.A_SolidC(1, 2, 3, 0.5, 4, 5, 6, 5);
  g.A_SolidD(7, 8, 9, 1.5, 10, 11, 12, 100);
  g.A_SolidO(1, 2, 3, 0.5, 4, 5, 6, 2);
  g.A_SolidG(7, 8, 9, 1.5, 10, 11, 12, 8);

  EXPECT_EQ(EntityOrder(g), (Order{{kKindLine, 0},
                                   {kKindPoint, 0},
                                   {kKindMark, 0},
                                   {kKindCircle, 0},
                                   {kKindArc, 0},
                                   {kKindSolid2, 0},
                                   {kKindSolid3, 0},
                                   {kKindSolid4, 0},
                                   {kKindSolidC, 0},
                                   {kKindSolidE, 0},
                                   {kKindSolidO, 0},
                                   {kKindSolidG, 0}}));
  for (std::int32_t k = 0; k < g.EntN; ++k) {
    Fields expected = pen_;
    // Points and marks carry the point colour in place of the line colour.
    if (g.EntNo[k].yn == kKindPoint || g.EntNo[k].yn == kKindMark) expected[3] = 8;
    EXPECT_EQ(F(AttOf(g, k)), expected) << "kind " << g.EntNo[k].yn;
  }

  const TExEntLine& line = g.EntLine[0];
  EXPECT_EQ(line.CrvNo, 0);
  EXPECT_EQ((std::array<double, 4>{line.x1, line.y1, line.x2, line.y2}), (std::array<double, 4>{1, 2, 3, 4}));
  EXPECT_EQ(g.EntPnt[0].px, 5);
  EXPECT_EQ(g.EntPnt[0].py, 6);
  const TExEntMark& mark = g.EntMark[0];
  EXPECT_EQ((std::array<double, 4>{mark.px, mark.py, mark.bai, mark.ang}), (std::array<double, 4>{7, 8, 1.5, 30}));
  EXPECT_EQ(mark.cod, -2);
  const TExEntCircle& circle = g.EntCirc[0];
  EXPECT_EQ((std::array<double, 3>{circle.cx, circle.cy, circle.cr}), (std::array<double, 3>{9, 10, 11}));
  const TExEntArc& arc = g.EntArc[0];
  EXPECT_EQ((std::array<double, 7>{arc.cx, arc.cy, arc.cr, arc.sa, arc.ea, arc.he, arc.ka}),
            (std::array<double, 7>{12, 13, 14, 15, 16, 0.5, 17}));

  const TExEntSld2& s2 = g.EntSld2[0];
  EXPECT_EQ(s2.Color, 0x123456);
  EXPECT_EQ((std::array<double, 4>{s2.x1, s2.y1, s2.x2, s2.y2}), (std::array<double, 4>{1, 1, 2, 2}));
  const TExEntSld3& s3 = g.EntSld3[0];
  EXPECT_EQ(s3.Color, 0x123456);
  EXPECT_EQ((std::array<double, 6>{s3.x1, s3.y1, s3.x2, s3.y2, s3.x3, s3.y3}),
            (std::array<double, 6>{1, 1, 2, 2, 3, 1}));
  const TExEntSld4& s4 = g.EntSld4[0];
  EXPECT_EQ(s4.Color, 0x123456);
  EXPECT_EQ((std::array<double, 8>{s4.x1, s4.y1, s4.x2, s4.y2, s4.x3, s4.y3, s4.x4, s4.y4}),
            (std::array<double, 8>{0, 0, 1, 0, 1, 1, 0, 1}));
  const TExEntSldC& sc = g.EntSldC[0];
  EXPECT_EQ(sc.Color, 0x123456);
  EXPECT_EQ((std::array<double, 7>{sc.cx, sc.cy, sc.cr, sc.he, sc.ka, sc.sa, sc.da}),
            (std::array<double, 7>{1, 2, 3, 0.5, 4, 5, 6}));
  EXPECT_EQ(sc.fl, 5);
  const TExEntSldC& se = g.EntSldE[0];
  EXPECT_EQ(se.Color, 0x123456);
  EXPECT_EQ((std::array<double, 7>{se.cx, se.cy, se.cr, se.he, se.ka, se.sa, se.da}),
            (std::array<double, 7>{7, 8, 9, 1.5, 10, 11, 12}));
  EXPECT_EQ(se.fl, 100);
  const TExEntSldD& so = g.EntSldO[0];
  EXPECT_EQ(so.Color, 0x123456);
  EXPECT_EQ((std::array<double, 8>{so.cx, so.cy, so.cr, so.he, so.ka, so.sa, so.da, so.ri}),
            (std::array<double, 8>{1, 2, 3, 0.5, 4, 5, 6, 2}));
  const TExEntSldD& sg = g.EntSldG[0];
  EXPECT_EQ(sg.Color, 0x123456);
  EXPECT_EQ((std::array<double, 8>{sg.cx, sg.cy, sg.cr, sg.he, sg.ka, sg.sa, sg.da, sg.ri}),
            (std::array<double, 8>{7, 8, 9, 1.5, 10, 11, 12, 8}));
}

TEST_F(BuilderRecords, BuildersLeaveThePenStateAsItIs) {
  // Unlike the reader, the builder keeps the attribute bits and the point
  // number for every following entity.
  g.A_Line(0, 0, 1, 0);
  g.A_Text(0, 0, 0, 1, 0, u"t");
  g.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"");
  g.A_Solid4(0, 0, 0, 0, 1, 0, 0, 1);
  g.A_Line(0, 0, 2, 0);
  EXPECT_EQ(F(g.EntLine[1].att), pen_);
  EXPECT_EQ(g.w_IPNo, 6);
  EXPECT_EQ(g.w_Attr, 2);
  EXPECT_EQ(g.w_Mjs, 0);
  EXPECT_EQ(g.t_MemN, 0);
}

TEST_F(BuilderRecords, IndexesContinueAfterReadEntities) {
  g.Read(u"ci 0 0 5\n0 0 1 1");
  g.A_Circle(1, 1, 1);
  g.A_Line(0, 0, 1, 0);
  g.A_Line(at_, 0, 0, 0, 0);  // rejected: no index is used up
  g.A_Circle(at_, 2, 2, 2);
  EXPECT_EQ(EntityOrder(g),
            (Order{{kKindCircle, 0}, {kKindLine, 0}, {kKindCircle, 1}, {kKindLine, 1}, {kKindCircle, 2}}));
}

// The storage's size is the list's own affair; what it holds is the promise:
// every record appended, across the growth of the storage.
TEST_F(BuilderRecords, ListsKeepEveryRecordAsTheyGrow) {
  for (std::int32_t k = 0; k <= 2500; ++k) {
    g.A_Line(0, 0, k + 1, 0);
    ASSERT_GE(g.EntLine.Length(), g.EntLineN);
    ASSERT_GE(g.EntNo.Length(), g.EntN);
  }
  EXPECT_EQ(g.EntLineN, 2501);
  EXPECT_EQ(g.EntN, 2501);
  for (std::int32_t k = 0; k < g.EntLineN; ++k) {
    ASSERT_EQ(g.EntLine[k].x2, k + 1) << k;
    ASSERT_EQ(g.EntNo[k].yn, kKindLine) << k;
    ASSERT_EQ(g.EntNo[k].no, k) << k;
  }
}

TEST_F(BuilderRecords, TextTakesSizesAndColourFromItsTextType) {
  struct Case {
    std::int32_t mjs;
    double mw, mh, md;
    std::int32_t col;
  };
  g.Mojisyu[1] = TExMojisyu{1.5, 1.75, 0.125, 101};
  g.Mojisyu[10] = TExMojisyu{10.5, 11.5, 1.5, 110};
  const Case cases[] = {
      {3, 3.5, 4.5, 0.5, 7},    {1, 1.5, 1.75, 0.125, 101}, {10, 10.5, 11.5, 1.5, 110},
      {0, 1.25, 2.25, 0.25, 9}, {11, 1.25, 2.25, 0.25, 9},  {-1, 1.25, 2.25, 0.25, 9},
  };
  for (const auto& c : cases) {
    g.w_Mjs = c.mjs;  // out-of-range types can come from the host's file
    g.A_Text(7, 1, 2, 0.5, 0.25, u"  note ");
    g.A_Dim(0, 0, 1, 0, 5, 6, 0, 1, u"d");
    for (const TExEntText* text : {&g.EntText[g.EntTextN - 1], &g.EntDim[g.EntDimN - 1].txt}) {
      EXPECT_EQ(text->cn, c.mjs);
      EXPECT_EQ(text->cc, 4);
      EXPECT_EQ((std::array<double, 3>{text->mw, text->mh, text->md}), (std::array<double, 3>{c.mw, c.mh, c.md}))
          << c.mjs;
      Fields expected = pen_;
      expected[3] = c.col;
      EXPECT_EQ(F(text->att), expected) << c.mjs;
      EXPECT_EQ(U8(text->fo), "font");
    }
  }
  const TExEntText& text = g.EntText[0];
  EXPECT_EQ(text.no, 7);
  EXPECT_EQ((std::array<double, 4>{text.x1, text.y1, text.x2, text.y2}), (std::array<double, 4>{1, 2, 0.5, 0.25}));
  EXPECT_EQ(U8(text.st), "  note ");
}

TEST_F(BuilderRecords, DimensionHoldsItsLineAndText) {
  g.A_Mjs(3, 0, 0, 0, 0, 0);
  g.A_Dim(1, 2, 4, 6, 5, 6, 0.5, 0.25, u" 12 ");
  const TExEntDim& dim = g.EntDim[0];
  EXPECT_EQ(EntityOrder(g), (Order{{kKindDim, 0}}));
  EXPECT_EQ(F(dim.att), pen_);
  EXPECT_EQ(F(dim.lin.att), pen_);
  EXPECT_EQ(dim.lin.CrvNo, 0);
  EXPECT_EQ((std::array<double, 4>{dim.lin.x1, dim.lin.y1, dim.lin.x2, dim.lin.y2}),
            (std::array<double, 4>{1, 2, 4, 6}));
  EXPECT_EQ(dim.txt.no, 2);
  Fields text = pen_;
  text[3] = 7;  // the colour of text type 3
  EXPECT_EQ(F(dim.txt.att), text);
  EXPECT_EQ((std::array<double, 4>{dim.txt.x1, dim.txt.y1, dim.txt.x2, dim.txt.y2}),
            (std::array<double, 4>{5, 6, 0.5, 0.25}));
  EXPECT_EQ(U8(dim.txt.st), " 12 ");
}

TEST_F(BuilderRecords, BlankDimensionTextBecomesTheLineLength) {
  struct Case {
    double lx2, ly2;
    const char16_t* m;
    const char* text;
  };
  const Case cases[] = {
      {3, 4, u"", "5"},
      {-3, -4, u" \u3000", "5"},
      {0.12345678906, 0, u"", "0.1234567891"},  // ten decimal places
      {0, 2.00000000004, u"\t", "2"},
  };
  for (const auto& c : cases) {
    g.A_Dim(0, 0, c.lx2, c.ly2, 0, 0, 1, 0, c.m);
    ASSERT_GT(g.EntDimN, 0);
    EXPECT_EQ(U8(g.EntDim[g.EntDimN - 1].txt.st), c.text) << c.lx2 << " " << c.ly2;
  }
}

TEST_F(BuilderSecondForm, ExplicitAttributesReplaceThePenState) {
  struct Case {
    std::int32_t kind;
    std::function<void(GaibuProbe&, const TExEntAttr&)> build;
  };
  g.A_Mjs(3, 0, 0, 0, 0, 0);  // a text keeps the colour of at even for a numbered type
  const Case cases[] = {
      {kKindLine, [](GaibuProbe& g, const TExEntAttr& at) { g.A_Line(at, 0, 0, 1, 0); }},
      {kKindPoint, [](GaibuProbe& g, const TExEntAttr& at) { g.A_Ten(at, 0, 0); }},
      {kKindMark, [](GaibuProbe& g, const TExEntAttr& at) { g.A_Mark(at, 0, 0, 1, 0, 1); }},
      {kKindCircle, [](GaibuProbe& g, const TExEntAttr& at) { g.A_Circle(at, 0, 0, 1); }},
      {kKindArc, [](GaibuProbe& g, const TExEntAttr& at) { g.A_Arc(at, 0, 0, 1, 0, 90, 1, 0); }},
      {kKindText, [](GaibuProbe& g, const TExEntAttr& at) { g.A_Text(at, 0, 0, 0, 1, 0, u"t"); }},
      {kKindSolid2, [](GaibuProbe& g, const TExEntAttr& at) { g.A_Solid2(at, 0, 0, 1, 0); }},
      {kKindSolid3, [](GaibuProbe& g, const TExEntAttr& at) { g.A_Solid3(at, 0, 0, 1, 0, 0, 1); }},
      {kKindSolid4, [](GaibuProbe& g, const TExEntAttr& at) { g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1); }},
      {kKindSolidC, [](GaibuProbe& g, const TExEntAttr& at) { g.A_SolidC(at, 0, 0, 1, 1, 0, 0, 90, 0); }},
      {kKindSolidE, [](GaibuProbe& g, const TExEntAttr& at) { g.A_SolidD(at, 0, 0, 1, 1, 0, 0, 90, 0); }},
      {kKindSolidO, [](GaibuProbe& g, const TExEntAttr& at) { g.A_SolidO(at, 0, 0, 2, 1, 0, 0, 90, 1); }},
      {kKindSolidG, [](GaibuProbe& g, const TExEntAttr& at) { g.A_SolidG(at, 0, 0, 2, 1, 0, 0, 90, 1); }},
  };
  for (const auto& c : cases) {
    // Two entities, so that an attribute record written to the wrong index shows.
    TExEntAttr other = at_;
    other.IPNo = 50;
    c.build(g, other);
    c.build(g, at_);
    ASSERT_EQ(CountOf(g, c.kind), 2) << "kind " << c.kind;
    EXPECT_EQ(F(AttOf(g, g.EntN - 2)), F(other)) << "kind " << c.kind;
    EXPECT_EQ(F(AttOf(g, g.EntN - 1)), F(at_)) << "kind " << c.kind;
  }
  EXPECT_EQ(g.w_IPNo, 6) << "the pen state stays as it was";
  EXPECT_EQ(g.w_Col, 5);
}

TEST_F(BuilderSecondForm, RejectedEntityLeavesThePreviousRecordAlone) {
  g.A_Line(0, 0, 1, 0);
  g.A_Line(at_, 0, 0, 0, 0);
  g.A_Text(0, 0, 0, 1, 0, u"t");
  g.A_Text(at_, 0, 0, 0, 1, 0, u" ");
  g.A_SolidO(0, 0, 2, 1, 0, 0, 90, 1);
  g.A_SolidO(at_, 0, 0, 2, 1, 0, 0, 90, 2);
  EXPECT_EQ(g.EntN, 3);
  EXPECT_EQ(F(g.EntLine[0].att), pen_);
  EXPECT_EQ(g.EntText[0].att.Col, 9);
  EXPECT_EQ(F(g.EntSldO[0].att), pen_);
}

TEST_F(BuilderSecondForm, DimensionTextKeepsTheColourOfANumberedType) {
  struct Case {
    std::int32_t mjs;
    std::int32_t textCol;
  };
  const Case cases[] = {{3, 7}, {0, at_.Col}, {11, at_.Col}};
  for (const auto& c : cases) {
    g.w_Mjs = c.mjs;
    g.A_Dim(at_, 0, 0, 1, 0, 0, 0, 1, 0, u"");
    ASSERT_GT(g.EntDimN, 0);
    const TExEntDim& dim = g.EntDim[g.EntDimN - 1];
    EXPECT_EQ(F(dim.att), F(at_)) << c.mjs;
    EXPECT_EQ(F(dim.lin.att), F(at_)) << c.mjs;
    TExEntAttr text = at_;
    text.Col = c.textCol;
    EXPECT_EQ(F(dim.txt.att), F(text)) << c.mjs;
    EXPECT_EQ(U8(dim.txt.st), "1");
  }
}

TEST(BuilderSolid4Rule, DegenerateQuadrilateralsFollowTheFourPointRule) {
  struct P {
    double x, y;
  };
  struct Case {
    const char* what;
    P p1, p2, p3, p4;
    std::int32_t kind;              // 0: nothing added
    std::array<double, 8> corners;  // of the solid added, unused corners 0
  };
  constexpr double h = 0.5e-10;
  const P a{0, 0}, b{4, 0}, c{4, 3}, d{0, 3};
  const Case cases[] = {
      {"distinct", a, b, c, d, kKindSolid4, {0, 0, 4, 0, 4, 3, 0, 3}},
      {"p1 = p2", a, {h, 0}, c, d, kKindSolid3, {0, 0, 4, 3, 0, 3, 0, 0}},
      {"p3 = p1", a, b, {0, h}, d, 0, {}},
      {"p4 = p1", a, b, c, a, kKindSolid3, {0, 0, 4, 0, 4, 3, 0, 0}},
      {"p3 = p2", a, b, b, d, kKindSolid3, {0, 0, 4, 0, 0, 3, 0, 0}},
      {"p4 = p2", a, b, c, {4 - h, h}, 0, {}},
      {"p4 = p3", a, b, c, c, kKindSolid3, {0, 0, 4, 0, 4, 3, 0, 0}},
      {"p1 = p2 = p4: the stand-in is rejected", a, a, c, a, 0, {}},
      {"p1 = p2 and p3 = p4: the stand-in is rejected", a, a, c, c, 0, {}},
      {"p4 = p1 and p3 = p2: the stand-in is rejected", a, b, b, a, 0, {}},
      // Coincidence within tolerance is not transitive: p1 ~ p2 ~ p3 but not
      // p1 ~ p3, so only the first test may decide.
      {"p1 = p2 before p3 = p2", a, {0.6e-10, 0}, {1.2e-10, 0}, d, kKindSolid3, {0, 0, 1.2e-10, 0, 0, 3, 0, 0}},
  };
  for (const auto& t : cases) {
    GaibuProbe g;
    g.A_SCol(77);
    g.A_Solid4(t.p1.x, t.p1.y, t.p2.x, t.p2.y, t.p3.x, t.p3.y, t.p4.x, t.p4.y);
    if (t.kind == 0) {
      EXPECT_EQ(g.EntN, 0) << t.what;
      continue;
    }
    ASSERT_EQ(EntityOrder(g), (Order{{t.kind, 0}})) << t.what;
    if (t.kind == kKindSolid4) {
      const TExEntSld4& s = g.EntSld4[0];
      EXPECT_EQ((std::array<double, 8>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4}), t.corners) << t.what;
      EXPECT_EQ(s.Color, 77);
    } else {
      const TExEntSld3& s = g.EntSld3[0];
      EXPECT_EQ((std::array<double, 8>{s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, 0, 0}), t.corners) << t.what;
      EXPECT_EQ(s.Color, 77);
    }
  }
}

TEST_F(BuilderSolid4, ExplicitAttributesReachTheStandInSolid) {
  g.A_Solid4(at_, 0, 0, 1, 0, 1, 1, 0, 1);
  g.A_Solid4(at_, 0, 0, 0, 0, 1, 1, 0, 1);  // p1 = p2: a three-point solid
  g.A_Solid4(at_, 0, 0, 1, 0, 0, 0, 0, 1);  // p3 = p1: nothing
  g.A_Solid4(at_, 0, 0, 0, 0, 0, 0, 0, 1);  // stand-in rejected: nothing
  EXPECT_EQ(EntityOrder(g), (Order{{kKindSolid4, 0}, {kKindSolid3, 0}}));
  EXPECT_EQ(F(g.EntSld4[0].att), F(at_));
  EXPECT_EQ(F(g.EntSld3[0].att), F(at_));
  EXPECT_EQ(g.EntSld3[0].Color, 0x123456);

  // Earlier solids of either kind keep the attributes they were built with.
  g.A_Solid3(5, 5, 6, 5, 5, 6);
  g.A_Solid4(5, 5, 6, 5, 6, 6, 5, 6);
  g.A_Solid4(at_, 0, 0, 1, 0, 0, 0, 0, 1);
  g.A_Solid4(at_, 0, 0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(F(g.EntSld3[1].att), pen_);
  EXPECT_EQ(F(g.EntSld4[1].att), pen_);
}

// The builder and the writer share their rules: a setter leaves the pen value
// that the command would have written, and an entity built and written back
// gives the line that the entity command writes from the same arguments.
TEST(BuilderAndWriter, SettersKeepWhatTheCommandsWrite) {
  struct Case {
    const char* what;
    std::function<void(GaibuProbe&)> build, write;
  };
  std::vector<Case> cases;
  for (const std::int32_t v : {-100, -1, 0, 5, 8, 9, 255, 256, 30000, 30001, 16777215, 16777216, INT32_MIN}) {
    cases.push_back({"width", [v](GaibuProbe& g) { g.A_Wid(v); }, [v](GaibuProbe& g) { g.S_Wid(v); }});
    cases.push_back({"cc code", [v](GaibuProbe& g) { g.A_Mbs(v); }, [v](GaibuProbe& g) { g.S_Mbs(v); }});
    cases.push_back({"solid colour", [v](GaibuProbe& g) { g.A_SCol(v); }, [v](GaibuProbe& g) { g.S_SCol(v); }});
    cases.push_back(
        {"solid RGB", [v](GaibuProbe& g) { g.A_SColRGB(v, 7, v); }, [v](GaibuProbe& g) { g.S_SColRGB(v, 7, v); }});
    for (const std::int32_t current : {0, 4}) {
      cases.push_back({"text type",
                       [v, current](GaibuProbe& g) {
                         g.CurMjs = current;
                         g.A_Mjs(v, 5, 6, 7, 3, 0);
                       },
                       [v, current](GaibuProbe& g) {
                         g.CurMjs = current;
                         g.S_Mjs(v, 5, 6, 7, 3, 0);
                       }});
    }
  }
  for (const char16_t* font : {u"", u"<>", u"f"}) {
    cases.push_back({"font", [font](GaibuProbe& g) { g.A_Font(font); }, [font](GaibuProbe& g) { g.S_Font(font); }});
  }
  for (const auto& c : cases) {
    GaibuProbe built, written;
    for (GaibuProbe* g : {&built, &written}) {
      g->WidF = true;
      g->CurWid = 30001;
      g->CurMjsW = 1.5;
      g->CurMjsC = 9;
      g->CurFont = u"current";
    }
    c.build(built);
    written.S_Init();
    c.write(written);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(built.w_Wid, written.w_Wid);
    EXPECT_EQ(built.w_Mbs, written.w_Mbs);
    EXPECT_EQ(built.w_SlCol, written.w_SlCol);
    EXPECT_EQ(built.w_Mjs, written.w_Mjs);
    if (written.w_Mjs == 0) {
      EXPECT_EQ((std::array<double, 4>{built.w_MjsW, built.w_MjsH, built.w_MjsD, double(built.w_MjsC)}),
                (std::array<double, 4>{written.w_MjsW, written.w_MjsH, written.w_MjsD, double(written.w_MjsC)}));
    }
    EXPECT_EQ(U8(built.w_Font), U8(written.w_Font));
  }
}

namespace {

// The fields of a record that the cases below set, as text.
std::string Values(const TExEntPnt& e) { return U8(FloatToText(e.px) + u" " + FloatToText(e.py)); }
std::string Values(const TExEntMark& e) {
  return U8(FloatToText(e.px) + u" " + FloatToText(e.py) + u" " + FloatToText(e.bai) + u" " + FloatToText(e.ang) +
            u" " + IntToText(e.cod));
}
std::string Values(const TExEntText& e) {
  return U8(IntToText(e.no) + u" " + FloatToText(e.x1) + u" " + FloatToText(e.y1) + u" " + FloatToText(e.x2) + u" " +
            FloatToText(e.y2) + u" " + e.st);
}
std::string Values(const TExEntDim& e) {
  return U8(FloatToText(e.lin.x1) + u" " + FloatToText(e.lin.y1) + u" " + FloatToText(e.lin.x2) + u" " +
            FloatToText(e.lin.y2)) +
         " / " + Values(e.txt);
}
std::string Values(const TExEntSld3& e) {
  return U8(FloatToText(e.x1) + u" " + FloatToText(e.y1) + u" " + FloatToText(e.x2) + u" " + FloatToText(e.y2) + u" " +
            FloatToText(e.x3) + u" " + FloatToText(e.y3));
}
std::string Values(const TExEntSld4& e) {
  return U8(FloatToText(e.x1) + u" " + FloatToText(e.y1) + u" " + FloatToText(e.x2) + u" " + FloatToText(e.y2) + u" " +
            FloatToText(e.x3) + u" " + FloatToText(e.y3) + u" " + FloatToText(e.x4) + u" " + FloatToText(e.y4));
}
std::string Values(const TExEntSldC& e) {
  return U8(FloatToText(e.cx) + u" " + FloatToText(e.cr) + u" " + FloatToText(e.da) + u" " + IntToText(e.fl));
}
template <typename T>
std::string Values(const T&) {
  return "?";
}

// Every entity as "kind: attribute bits: fields".
std::vector<std::string> Entities(const TGaibuData& g) {
  std::vector<std::string> entities;
  for (std::int32_t i = 0; i < g.EntN; ++i) {
    g.VisitEntity(i, [&entities](std::int32_t kind, const auto& e) {
      entities.push_back(std::to_string(kind) + ": " + std::to_string(e.att.Attr) + ": " + Values(e));
    });
  }
  return entities;
}

}  // namespace

TEST(BuilderAndWriter, BuiltEntitiesAreWhatTheWrittenLinesReadBackAs) {
  struct Case {
    const char* what;
    std::function<void(GaibuProbe&)> build, write;
  };
  constexpr double h = 0.5e-10;
  std::vector<Case> cases;
  for (const std::int32_t att : {0, 1, 8, 16, 24, 31, 40, -1}) {
    cases.push_back({"attributes",
                     [att](GaibuProbe& g) {
                       g.A_Attr(att);
                       g.A_Ten(1, 2);
                     },
                     [att](GaibuProbe& g) {
                       g.S_Attr(att);
                       g.S_Ten(1, 2);
                     }});
  }
  for (const std::int32_t code : {-8, -7, -3, 0, 11, 12}) {
    for (const double scale : {0.0, h, 2.0}) {
      cases.push_back({"mark", [=](GaibuProbe& g) { g.A_Mark(1, 2, scale, 30, code); },
                       [=](GaibuProbe& g) { g.S_Mark(1, 2, scale, 30, code); }});
    }
  }
  for (const std::int32_t kind : {-1, 0, 1, 2, 9, 10}) {
    cases.push_back({"text kind", [kind](GaibuProbe& g) { g.A_Text(kind, 1, 2, 1, 0, u"t"); },
                     [kind](GaibuProbe& g) { g.S_Text(kind, 1, 2, 1, 0, u"t"); }});
  }
  const double a[2] = {0, 0}, b[2] = {4, 0}, c[2] = {4, 3}, d[2] = {0, 3}, near[2] = {h, 0};
  const double* quads[][4] = {{a, b, c, d}, {a, near, c, d}, {a, b, a, d}, {a, b, c, a},
                              {a, b, b, d}, {a, b, c, b},    {a, b, c, c}, {a, a, c, c}};
  for (const auto& q : quads) {
    cases.push_back(
        {"four-point solid",
         [q](GaibuProbe& g) { g.A_Solid4(q[0][0], q[0][1], q[1][0], q[1][1], q[2][0], q[2][1], q[3][0], q[3][1]); },
         [q](GaibuProbe& g) { g.S_Solid4(q[0][0], q[0][1], q[1][0], q[1][1], q[2][0], q[2][1], q[3][0], q[3][1]); }});
  }
  for (const std::int32_t code : {-1, 0, 1, 5, 100}) {
    cases.push_back({"sc code", [code](GaibuProbe& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, code); },
                     [code](GaibuProbe& g) { g.S_SolidC(0, 0, 1, 1, 0, 0, 90, code); }});
    cases.push_back({"se code", [code](GaibuProbe& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 90, code); },
                     [code](GaibuProbe& g) { g.S_SolidD(0, 0, 1, 1, 0, 0, 90, code); }});
  }
  cases.push_back({"blank dimension text", [](GaibuProbe& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 1, 0, u" "); },
                   [](GaibuProbe& g) { g.S_Dim(0, 0, 3, 4, 0, 0, 1, 0, u" "); }});

  for (const auto& t : cases) {
    GaibuProbe built, written, read;
    t.build(built);
    t.write(written);
    for (const std::u16string& line : written.Lines()) read.ReadTempLine(line);
    EXPECT_EQ(Entities(built), Entities(read)) << t.what << ": " << written.Joined();
  }
}
