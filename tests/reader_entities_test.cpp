// The entity records of the exchange file: which record makes which entity,
// the attributes each entity takes from the pen state, texts, dimensions,
// polyline groups and the reduction of solids whose corners coincide.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "test_support.h"

using test::GaibuProbe;
using test::U8;

namespace {

using test::AttOf;
using test::EntityOrder;
using test::Order;

void ExpectAttr(const TExEntAttr& at, std::int32_t ipNo, std::int32_t lGrp, std::int32_t lay, std::int32_t col,
                std::int32_t ltp, std::int32_t wid, std::int32_t attr) {
  EXPECT_EQ(at.IPNo, ipNo);
  EXPECT_EQ(at.LGrp, lGrp);
  EXPECT_EQ(at.Lay, lay);
  EXPECT_EQ(at.Col, col);
  EXPECT_EQ(at.Ltp, ltp);
  EXPECT_EQ(at.Wid, wid);
  EXPECT_EQ(at.Attr, attr);
}

// The CrvNo of every stored line, in order.
std::vector<std::int32_t> CurveNumbers(const TGaibuData& g) {
  std::vector<std::int32_t> numbers;
  for (std::int32_t k = 0; k < g.EntLineN; ++k) numbers.push_back(g.EntLine[k].CrvNo);
  return numbers;
}

}  // namespace

TEST(EntityRecords, TokenCountDecidesTheEntity) {
  struct Case {
    const char16_t* line;
    std::vector<std::int32_t> kinds;
  };
  const Case cases[] = {
      {u"ci 1 2 3", {kKindCircle}},
      {u"ci 1 2 3 ", {}},  // the trailing blank makes a fifth token
      {u"ci 1 2 3 4", {}},
      {u"ci 1 2 3 4 5", {}},
      {u"ci 1 2 3 4 5 6", {}},
      {u"ci 1 2 3 4 5 6 7", {kKindArc}},
      {u"ci 1 2 3 4 5 6 7 8", {kKindArc}},
      {u"ci 1 2", {}},
      {u"pt 1 2", {kKindPoint}},
      {u"pt 1 2 3", {kKindLine}},
      {u"pt 1 2 3 4", {}},
      {u"pt 1 2 3 4 5", {kKindMark}},
      {u"pt 1 2 3 4 5 6", {kKindMark}},
      {u"BL 1 2", {}},
      {u"BL 1 2 name", {kKindBlock}},
      {u"BL 1 2 name x", {kKindBlock}},
      {u"sl 1 2 3", {kKindLine}},
      {u"sl 1 2 3 4", {kKindSolid2}},
      {u"sl 1 2 3 4 5", {}},
      {u"sl 1 2 3 4 5 6", {kKindSolid3}},
      {u"sl 1 2 3 4 5 6 7", {}},
      {u"sl 1 2 3 4 5 6 7 8", {kKindSolid4}},
      {u"sl 1 2 3 4 5 6 7 8 9", {kKindSolid4}},
      {u"sc 1 2 3 4 5 6 7", {}},
      {u"sc 1 2 3 4 5 6 7 8", {kKindSolidC}},
      {u"se 1 2 3 4 5 6 7 8", {kKindSolidE}},
      {u"so 1 2 3 4 5 6 7 8", {kKindSolidO}},
      {u"sg 1 2 3 4 5 6 7 8 9", {kKindSolidG}},
      {u"sg 1 2 3", {kKindLine}},
      {u"ch 1 2 3 4", {}},
      {u"ch 1 2 3", {kKindLine}},
      {u"ch 1 2 3 4 x", {kKindText}},
      {u"ch 1 2 3 4 \"", {kKindText}},
      {u"cs 1 2 3 4 x y", {kKindText}},
      {u"1 2 3 4", {kKindLine}},
      {u"xy 1 2 3", {kKindLine}},
      {u"1 2 3", {}},
      {u"1 2 3 4 5", {}},
      {u"CI 1 2 3", {kKindLine}},
  };
  for (const auto& c : cases) {
    GaibuProbe g;
    g.Read(c.line);
    std::vector<std::int32_t> kinds;
    for (const auto& [kind, index] : EntityOrder(g)) kinds.push_back(kind);
    EXPECT_EQ(kinds, c.kinds) << U8(c.line);
  }
}

TEST(EntityRecords, EntityOrderHoldsKindAndIndexWithinTheKind) {
  GaibuProbe g;
  g.Read(
      u"ci 0 0 1\n"
      u"0 0 1 1\n"
      u"ci 0 0 2\n"
      u"ci 0 0 1 0 90 1 0\n"
      u"ch 0 0 1 0 \"a\n"
      u"pt 1 1\n"
      u"pt 1 1 1 0 3\n"
      u"msg\n"
      u"0 0 5 0\n"
      u"cs 0 0 1 0 \"5\n"
      u"BL 0 0 b\n"
      u"sl 0 0 1 1\n"
      u"sl 0 0 1 0 1 1\n"
      u"sl 0 0 1 0 1 1 0 1\n"
      u"sc 0 0 1 1 0 0 360 0\n"
      u"se 0 0 1 1 0 0 360 0\n"
      u"so 0 0 1 1 0 0 360 0.5\n"
      u"sg 0 0 1 1 0 0 360 0.5\n"
      u"ci 0 0 3\n"
      u"1 1 2 2\n");
  const Order expected = {{kKindCircle, 0}, {kKindLine, 0},   {kKindCircle, 1}, {kKindArc, 0},    {kKindText, 0},
                          {kKindPoint, 0},  {kKindMark, 0},   {kKindDim, 0},    {kKindBlock, 0},  {kKindSolid2, 0},
                          {kKindSolid3, 0}, {kKindSolid4, 0}, {kKindSolidC, 0}, {kKindSolidE, 0}, {kKindSolidO, 0},
                          {kKindSolidG, 0}, {kKindCircle, 2}, {kKindLine, 1}};
  EXPECT_EQ(EntityOrder(g), expected);
  EXPECT_EQ(g.EntCircN, 3);
  EXPECT_EQ(g.EntLineN, 2);
  EXPECT_EQ(g.EntTextN, 1);
  EXPECT_EQ(g.EntDimN, 1);
  EXPECT_DOUBLE_EQ(g.EntCirc[2].cr, 3.0);
  EXPECT_DOUBLE_EQ(g.EntLine[1].x2, 2.0);
}

// Every entity takes layer group, layer, line type, width, the attribute bits
// and the announced point number from the pen state; the colour is the pen
// colour except for points and marks (point colour) and texts (text type).
// The bits and the point number belong to one entity only.
TEST(EntityRecords, AttributesComeFromThePenStateAndAnnouncementsLastOneEntity) {
  struct Case {
    const char16_t* record;
    std::int32_t kind;
    std::int32_t col;
  };
  const Case cases[] = {
      {u"ci 1 2 3", kKindCircle, 4},
      {u"ci 1 2 3 0 90 1 0", kKindArc, 4},
      {u"ct 1 2 1 0 \"t", kKindText, 2},  // colour of text type 1
      {u"pt 1 2", kKindPoint, 6},
      {u"pt 1 2 3 0 1", kKindMark, 6},
      {u"BL 1 2 b", kKindBlock, 4},
      {u"sl 1 2 3 4", kKindSolid2, 4},
      {u"sl 1 2 3 4 5 7", kKindSolid3, 4},
      {u"sl 1 2 3 4 5 7 0 9", kKindSolid4, 4},
      {u"sc 1 2 3 1 0 0 90 1", kKindSolidC, 4},
      {u"se 1 2 3 1 0 0 90 1", kKindSolidE, 4},
      {u"so 1 2 3 1 0 0 90 1", kKindSolidO, 4},
      {u"sg 1 2 3 1 0 0 90 1", kKindSolidG, 4},
      {u"1 2 3 4", kKindLine, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.record));
    GaibuProbe g;
    g.Read(u"lgA\nly3\nlc4\nlt2\nlw5\npn6\nz1\nz3\nhhp7\nz3");
    g.Read(c.record);
    EXPECT_EQ(g.w_Attr, 0);
    EXPECT_EQ(g.w_IPNo, 0);
    g.Read(c.record);
    ASSERT_EQ(EntityOrder(g), (Order{{c.kind, 0}, {c.kind, 1}}));
    ExpectAttr(AttOf(g, 0), 7, 10, 3, c.col, 2, 5, 5);
    ExpectAttr(AttOf(g, 1), 0, 10, 3, c.col, 2, 5, 0);
  }
}

TEST(EntityRecords, SettingRecordsKeepTheAnnouncementForTheNextEntity) {
  GaibuProbe g;
  g.Read(u"hhp12\nz2\nlc3\nly1\n#\nci 0 0 1\nci 0 0 2");
  ExpectAttr(g.EntCirc[0].att, 12, 0, 1, 3, 1, 0, 2);
  ExpectAttr(g.EntCirc[1].att, 0, 0, 1, 3, 1, 0, 0);
}

TEST(EntityRecords, CirclesAndArcsTakeTheirValuesInOrder) {
  GaibuProbe g;
  g.Read(u"ci 1.5 -2 3\nci 1 2 3 10 20 0.5 30 99\nci a b c");
  ASSERT_EQ(g.EntCircN, 2);
  EXPECT_DOUBLE_EQ(g.EntCirc[0].cx, 1.5);
  EXPECT_DOUBLE_EQ(g.EntCirc[0].cy, -2.0);
  EXPECT_DOUBLE_EQ(g.EntCirc[0].cr, 3.0);
  // Values that are no numbers read as 0; the circle is stored all the same.
  EXPECT_EQ(g.EntCirc[1].cx, 0.0);
  EXPECT_EQ(g.EntCirc[1].cr, 0.0);
  ASSERT_EQ(g.EntArcN, 1);
  const TExEntArc& arc = g.EntArc[0];
  EXPECT_DOUBLE_EQ(arc.cx, 1.0);
  EXPECT_DOUBLE_EQ(arc.cy, 2.0);
  EXPECT_DOUBLE_EQ(arc.cr, 3.0);
  EXPECT_DOUBLE_EQ(arc.sa, 10.0);
  EXPECT_DOUBLE_EQ(arc.ea, 20.0);
  EXPECT_DOUBLE_EQ(arc.he, 0.5);
  EXPECT_DOUBLE_EQ(arc.ka, 30.0);
}

TEST(EntityRecords, PointsAndMarksUseThePointColour) {
  GaibuProbe g;
  g.Read(u"pt 1 2\npn5\nlc7\npt 3 4\npt 5 6 1.5 45 3\npt 1 2 3");
  ASSERT_EQ(g.EntPntN, 2);
  EXPECT_EQ(g.EntPnt[0].att.Col, 1);  // the default point colour
  EXPECT_DOUBLE_EQ(g.EntPnt[0].px, 1.0);
  EXPECT_DOUBLE_EQ(g.EntPnt[0].py, 2.0);
  EXPECT_EQ(g.EntPnt[1].att.Col, 5);
  EXPECT_DOUBLE_EQ(g.EntPnt[1].px, 3.0);
  EXPECT_DOUBLE_EQ(g.EntPnt[1].py, 4.0);
  ASSERT_EQ(g.EntMarkN, 1);
  const TExEntMark& mark = g.EntMark[0];
  EXPECT_EQ(mark.att.Col, 5);
  EXPECT_DOUBLE_EQ(mark.px, 5.0);
  EXPECT_DOUBLE_EQ(mark.py, 6.0);
  EXPECT_DOUBLE_EQ(mark.bai, 1.5);
  EXPECT_DOUBLE_EQ(mark.ang, 45.0);
  EXPECT_EQ(mark.cod, 3);
  // Three values make a bare line whose first coordinate is the keyword's 0;
  // a line takes the pen colour.
  ASSERT_EQ(g.EntLineN, 1);
  const TExEntLine& line = g.EntLine[0];
  EXPECT_EQ(line.att.Col, 7);
  EXPECT_EQ(line.x1, 0.0);
  EXPECT_DOUBLE_EQ(line.y1, 1.0);
  EXPECT_DOUBLE_EQ(line.x2, 2.0);
  EXPECT_DOUBLE_EQ(line.y2, 3.0);
}

TEST(EntityRecords, BareLinesTakeFourNumbers) {
  GaibuProbe g;
  g.Read(u"1.25 -2 3 4e1\nsl 5 6 7\n0 0 0 0");
  ASSERT_EQ(g.EntLineN, 3);
  EXPECT_EQ(g.EntLine[0].CrvNo, 0);
  EXPECT_DOUBLE_EQ(g.EntLine[0].x1, 1.25);
  EXPECT_DOUBLE_EQ(g.EntLine[0].y1, -2.0);
  EXPECT_DOUBLE_EQ(g.EntLine[0].x2, 3.0);
  EXPECT_DOUBLE_EQ(g.EntLine[0].y2, 40.0);
  EXPECT_EQ(g.EntLine[1].x1, 0.0);
  EXPECT_DOUBLE_EQ(g.EntLine[1].y1, 5.0);
  EXPECT_DOUBLE_EQ(g.EntLine[1].x2, 6.0);
  EXPECT_DOUBLE_EQ(g.EntLine[1].y2, 7.0);
  // A line of zero length is kept.
  EXPECT_EQ(g.EntLine[2].x2, 0.0);
}

TEST(EntityRecords, BlocksKeepTheirNameWithItsBlanks) {
  GaibuProbe g;
  g.Read(u"BL 10 -20 part\nBL 1 2 \"door  left ");
  ASSERT_EQ(g.EntBlkN, 2);
  EXPECT_DOUBLE_EQ(g.EntBlk[0].px, 10.0);
  EXPECT_DOUBLE_EQ(g.EntBlk[0].py, -20.0);
  EXPECT_EQ(g.EntBlk[0].nam, u"part");
  EXPECT_EQ(g.EntBlk[1].nam, u"door  left ");
}

TEST(EntityRecords, CircularSolidsGoToTheListOfTheirKeyword) {
  GaibuProbe g;
  g.Read(
      u"lc10 255\nlc3\n"
      u"sc 1 2 3 4 5 6 7 8\n"
      u"se 11 12 13 14 15 16 17 18\n"
      u"so 21 22 23 24 25 26 27 28.5\n"
      u"sg 31 32 33 34 35 36 37 38.5 99");
  ASSERT_EQ(g.EntSldCN, 1);
  ASSERT_EQ(g.EntSldEN, 1);
  ASSERT_EQ(g.EntSldON, 1);
  ASSERT_EQ(g.EntSldGN, 1);
  const TExEntSldC* sldC[] = {&g.EntSldC[0], &g.EntSldE[0]};
  for (int k = 0; k < 2; ++k) {
    const TExEntSldC& s = *sldC[k];
    const double base = 10.0 * k;
    EXPECT_EQ(s.att.Col, 3);
    EXPECT_EQ(s.Color, 255);
    EXPECT_DOUBLE_EQ(s.cx, base + 1);
    EXPECT_DOUBLE_EQ(s.cy, base + 2);
    EXPECT_DOUBLE_EQ(s.cr, base + 3);
    EXPECT_DOUBLE_EQ(s.he, base + 4);
    EXPECT_DOUBLE_EQ(s.ka, base + 5);
    EXPECT_DOUBLE_EQ(s.sa, base + 6);
    EXPECT_DOUBLE_EQ(s.da, base + 7);
    EXPECT_EQ(s.fl, static_cast<std::int32_t>(base) + 8);
  }
  const TExEntSldD* sldD[] = {&g.EntSldO[0], &g.EntSldG[0]};
  for (int k = 0; k < 2; ++k) {
    const TExEntSldD& s = *sldD[k];
    const double base = 20.0 + 10.0 * k;
    EXPECT_EQ(s.att.Col, 3);
    EXPECT_EQ(s.Color, 255);
    EXPECT_DOUBLE_EQ(s.cx, base + 1);
    EXPECT_DOUBLE_EQ(s.cy, base + 2);
    EXPECT_DOUBLE_EQ(s.cr, base + 3);
    EXPECT_DOUBLE_EQ(s.he, base + 4);
    EXPECT_DOUBLE_EQ(s.ka, base + 5);
    EXPECT_DOUBLE_EQ(s.sa, base + 6);
    EXPECT_DOUBLE_EQ(s.da, base + 7);
    EXPECT_DOUBLE_EQ(s.ri, base + 8.5);
  }
}

// Corner points used below: A, B, C, D are distinct; "A'" lies within the
// corner tolerance of A, "A~" just outside it.
TEST(EntityRecords, SolidCornersReduceByTheirRules) {
  struct Case {
    const char16_t* line;
    std::int32_t kind;
    std::vector<double> stored;  // the stored corners, x and y in turn
  };
  const Case cases[] = {
      // Two points are kept as given, even when they coincide.
      {u"sl 1 2 3 4", kKindSolid2, {1, 2, 3, 4}},
      {u"sl 1 2 1 2", kKindSolid2, {1, 2, 1, 2}},
      // Three points.
      {u"sl 1 2 3 4 5 6", kKindSolid3, {1, 2, 3, 4, 5, 6}},
      {u"sl 1 2 1 2 5 6", kKindSolid2, {1, 2, 5, 6}},  // P1 = P2
      {u"sl 1 2 3 4 3 4", kKindSolid2, {1, 2, 3, 4}},  // P2 = P3
      {u"sl 1 2 1 2 1 2", kKindSolid2, {1, 2, 1, 2}},
      {u"sl 1 2 3 4 1 2", kKindSolid3, {1, 2, 3, 4, 1, 2}},  // P3 = P1 is not looked at
      {u"sl 1 2 1 5 5 6", kKindSolid3, {1, 2, 1, 5, 5, 6}},  // same x only
      {u"sl 1 2 3 2 5 6", kKindSolid3, {1, 2, 3, 2, 5, 6}},  // same y only
      // Tolerance 1e-12 per coordinate, inclusive.
      {u"sl 1 2 1.0000000000001 2 5 6", kKindSolid2, {1, 2, 5, 6}},
      {u"sl 1 2 0.9999999999999 1.9999999999999 5 6", kKindSolid2, {1, 2, 5, 6}},
      {u"sl 0 0 1e-12 -1e-12 5 6", kKindSolid2, {0, 0, 5, 6}},
      {u"sl 1 2 1.00000000001 2 5 6", kKindSolid3, {1, 2, 1.00000000001, 2, 5, 6}},
      {u"sl 1 2 1 1.99999999999 5 6", kKindSolid3, {1, 2, 1, 1.99999999999, 5, 6}},
      {u"sl 0 0 1.1e-12 0 5 6", kKindSolid3, {0, 0, 1.1e-12, 0, 5, 6}},
      // Four points: A = (1, 2), B = (3, 4), C = (5, 6), D = (7, 8).
      {u"sl 1 2 3 4 5 6 7 8", kKindSolid4, {1, 2, 3, 4, 5, 6, 7, 8}},
      {u"sl 1 2 3 4 5 6 7 8 9 9", kKindSolid4, {1, 2, 3, 4, 5, 6, 7, 8}},
      {u"sl 1 2 1 2 1 2 7 8", kKindSolid2, {1, 2, 7, 8}},                      // rule 1: A A A D
      {u"sl 1 2 1 2 1 2 1 2", kKindSolid2, {1, 2, 1, 2}},                      // rule 1: all equal
      {u"sl 1 2 3 4 3 4 3 4", kKindSolid2, {1, 2, 3, 4}},                      // rule 2: A B B B
      {u"sl 1 2 1 2 5 6 5 6", kKindSolid2, {1, 2, 5, 6}},                      // rule 3: A A C C
      {u"sl 1 2 3 4 5 6 1 2", kKindSolid3, {1, 2, 3, 4, 5, 6}},                // rule 4: A B C A
      {u"sl 1 2 3 4 5 6 3 4", kKindSolid3, {1, 2, 3, 4, 5, 6}},                // rule 4: A B C B
      {u"sl 1 2 3 4 5 6 5 6", kKindSolid3, {1, 2, 3, 4, 5, 6}},                // rule 4: A B C C
      {u"sl 1 2 1 2 5 6 1 2", kKindSolid3, {1, 2, 1, 2, 5, 6}},                // rule 4 before 6: A A C A
      {u"sl 1 2 3 4 3 4 1 2", kKindSolid3, {1, 2, 3, 4, 3, 4}},                // rule 4 before 5: A B B A
      {u"sl 1 2 3 4 1 2 3 4", kKindSolid3, {1, 2, 3, 4, 1, 2}},                // rule 4 before 5: A B A B
      {u"sl 1 2 3 4 1 2 7 8", kKindSolid3, {1, 2, 3, 4, 7, 8}},                // rule 5: A B A D
      {u"sl 1 2 3 4 3 4 7 8", kKindSolid3, {1, 2, 3, 4, 7, 8}},                // rule 5: A B B D
      {u"sl 1 2 1 2 5 6 7 8", kKindSolid3, {1, 2, 5, 6, 7, 8}},                // rule 6: A A C D
      {u"sl 1 2 1.0000000000001 2 5 6 7 8", kKindSolid3, {1, 2, 5, 6, 7, 8}},  // A A' C D
      {u"sl 1 2 1 2.00000000001 5 6 7 8", kKindSolid4, {1, 2, 1, 2.00000000001, 5, 6, 7, 8}},  // A A~ C D
      {u"sl 1 2 3 4 5 6 1.0000000000001 1.9999999999999", kKindSolid3, {1, 2, 3, 4, 5, 6}},
      {u"sl 1 2 3 4 5 6 1.00000000001 2", kKindSolid4, {1, 2, 3, 4, 5, 6, 1.00000000001, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.line));
    GaibuProbe g;
    g.Read(u"lc10 77\nlc3");
    g.Read(c.line);
    ASSERT_EQ(EntityOrder(g), (Order{{c.kind, 0}}));
    std::vector<double> stored;
    std::int32_t color = -1;
    std::int32_t col = -1;
    if (c.kind == kKindSolid2) {
      const TExEntSld2& s = g.EntSld2[0];
      stored = {s.x1, s.y1, s.x2, s.y2};
      color = s.Color;
      col = s.att.Col;
    } else if (c.kind == kKindSolid3) {
      const TExEntSld3& s = g.EntSld3[0];
      stored = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
      color = s.Color;
      col = s.att.Col;
    } else {
      const TExEntSld4& s = g.EntSld4[0];
      stored = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
      color = s.Color;
      col = s.att.Col;
    }
    EXPECT_EQ(color, 77);
    EXPECT_EQ(col, 3);
    ASSERT_EQ(stored.size(), c.stored.size());
    for (std::size_t k = 0; k < stored.size(); ++k) EXPECT_DOUBLE_EQ(stored[k], c.stored[k]) << "value " << k;
  }
}

TEST(TextRecords, KeywordGivesTheTextKind) {
  const char16_t* keywords[] = {u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"};
  GaibuProbe g;
  for (const char16_t* keyword : keywords) g.Read(std::u16string(keyword) + u" 0 0 1 0 \"x");
  ASSERT_EQ(g.EntTextN, 10);
  for (std::int32_t k = 0; k < 10; ++k) {
    EXPECT_EQ(g.EntText[k].no, k) << U8(keywords[k]);
    EXPECT_EQ(g.EntNo[k].yn, kKindText);
  }
}

TEST(TextRecords, TakeTextTypeFontAndTheWholeQuotedText) {
  GaibuProbe g;
  g.Read(
      u"hcw 1 2 3.5 4 5 6 7 8 9 10\n"
      u"hch 11 12 13.5 14 15 16 17 18 19 20\n"
      u"hcd 0 0 0.25 0 0 0 0 0 0 0\n"
      u"hcc 1 2 23 4 5 6 7 8 9 10\n"
      u"lc5\n"
      u"cn3\n"
      u"cc4\n"
      u"cn\"$Sans  Serif\n"
      u"ct 10 20 0.5 -1 \"a  b \"c\" = d ");
  ASSERT_EQ(g.EntTextN, 1);
  const TExEntText& text = g.EntText[0];
  EXPECT_EQ(text.no, 6);
  EXPECT_EQ(text.cc, 4);
  EXPECT_EQ(text.cn, 3);
  EXPECT_DOUBLE_EQ(text.mw, 3.5);
  EXPECT_DOUBLE_EQ(text.mh, 13.5);
  EXPECT_DOUBLE_EQ(text.md, 0.25);
  EXPECT_EQ(text.att.Col, 23);  // the text type's colour, not the pen colour 5
  EXPECT_DOUBLE_EQ(text.x1, 10.0);
  EXPECT_DOUBLE_EQ(text.y1, 20.0);
  EXPECT_DOUBLE_EQ(text.x2, 0.5);
  EXPECT_DOUBLE_EQ(text.y2, -1.0);
  EXPECT_EQ(text.fo, u"Sans  Serif");
  EXPECT_EQ(text.st, u"a  b \"c\" = d ");
}

TEST(TextRecords, DefaultTextTypeAndFont) {
  GaibuProbe g;
  g.Read(u"lc5\nch 0 0 1 0 \"");
  ASSERT_EQ(g.EntTextN, 1);
  const TExEntText& text = g.EntText[0];
  EXPECT_EQ(text.cn, 1);
  EXPECT_EQ(text.cc, 0);
  EXPECT_DOUBLE_EQ(text.mw, 3.0);
  EXPECT_DOUBLE_EQ(text.mh, 3.0);
  EXPECT_EQ(text.md, 0.0);
  EXPECT_EQ(text.att.Col, 2);
  EXPECT_EQ(text.fo, kDefaultFont);
  EXPECT_EQ(text.st, u"");
}

TEST(TextRecords, TextTypesOutsideOneToTenUseTheFreeType) {
  struct Case {
    const char16_t* settings;
    std::int32_t cn;
    double mw, mh, md;
    std::int32_t col;
  };
  const Case cases[] = {
      {u"cn0", 0, 2.0, 2.0, 0.0, 1},  // the free type's defaults
      {u"cn0 4 5 0.5 7", 0, 4.0, 5.0, 0.5, 7},
      {u"cn0 4 5 0.5 7\ncn3\ncn0", 0, 4.0, 5.0, 0.5, 7},  // "cn0" alone keeps the sizes
      {u"cn0 4 5 0.5 7\ncn11", 11, 4.0, 5.0, 0.5, 7},
      {u"cn-1", -1, 2.0, 2.0, 0.0, 1},
      {u"cn0 4 5 0.5 7\ncn10", 10, 3.0, 3.0, 0.0, 2},  // type 10 is a host type
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.settings));
    GaibuProbe g;
    g.Read(u"lc6");
    g.Read(c.settings);
    g.Read(u"ch 0 0 1 0 \"x");
    ASSERT_EQ(g.EntTextN, 1);
    const TExEntText& text = g.EntText[0];
    EXPECT_EQ(text.cn, c.cn);
    EXPECT_DOUBLE_EQ(text.mw, c.mw);
    EXPECT_DOUBLE_EQ(text.mh, c.mh);
    EXPECT_DOUBLE_EQ(text.md, c.md);
    EXPECT_EQ(text.att.Col, c.col);
  }
}

TEST(DimensionRecords, GroupLineAndTextMakeOneDimension) {
  GaibuProbe g;
  g.Read(
      u"lc2\n"
      u"lt5\n"
      u"msg\n"
      u"hhp4\n"
      u"z2\n"
      u"1 2 3 4\n"
      u"lc6\n"
      u"lt1\n"
      u"cn2\n"
      u"cc1\n"
      u"cs 5 6 1 0 \"100 mm");
  EXPECT_EQ(EntityOrder(g), (Order{{kKindDim, 0}}));
  EXPECT_EQ(g.EntLineN, 0);
  EXPECT_EQ(g.EntTextN, 0);
  ASSERT_EQ(g.EntDimN, 1);
  const TExEntDim& dim = g.EntDim[0];
  ExpectAttr(dim.att, 0, 0, 0, 6, 1, 0, 0);
  // The line keeps the pen state of its own record.
  ExpectAttr(dim.lin.att, 4, 0, 0, 2, 5, 0, 2);
  EXPECT_EQ(dim.lin.CrvNo, 0);
  EXPECT_DOUBLE_EQ(dim.lin.x1, 1.0);
  EXPECT_DOUBLE_EQ(dim.lin.y1, 2.0);
  EXPECT_DOUBLE_EQ(dim.lin.x2, 3.0);
  EXPECT_DOUBLE_EQ(dim.lin.y2, 4.0);
  // The text is built as a text of kind 2 in its text type's colour.
  ExpectAttr(dim.txt.att, 0, 0, 0, 2, 1, 0, 0);
  EXPECT_EQ(dim.txt.no, 2);
  EXPECT_EQ(dim.txt.cc, 1);
  EXPECT_EQ(dim.txt.cn, 2);
  EXPECT_DOUBLE_EQ(dim.txt.mw, 3.0);
  EXPECT_DOUBLE_EQ(dim.txt.x1, 5.0);
  EXPECT_DOUBLE_EQ(dim.txt.y1, 6.0);
  EXPECT_DOUBLE_EQ(dim.txt.x2, 1.0);
  EXPECT_EQ(dim.txt.fo, kDefaultFont);
  EXPECT_EQ(dim.txt.st, u"100 mm");
  // The line took the announcement; the group is closed by the text.
  EXPECT_FALSE(g.w_DimFl);
  g.Read(u"0 0 1 1");
  EXPECT_EQ(g.EntLineN, 1);
}

TEST(DimensionRecords, TextTakesTheLastHeldLine) {
  GaibuProbe g;
  // No line yet: the default line from (0, 0) to (1, 0).
  g.Read(u"lc4\nmsg\ncs 0 0 1 0 \"a");
  ASSERT_EQ(g.EntDimN, 1);
  ExpectAttr(g.EntDim[0].lin.att, 0, 0, 0, 1, 1, 0, 0);
  EXPECT_EQ(g.EntDim[0].lin.x1, 0.0);
  EXPECT_EQ(g.EntDim[0].lin.y1, 0.0);
  EXPECT_EQ(g.EntDim[0].lin.x2, 1.0);
  EXPECT_EQ(g.EntDim[0].lin.y2, 0.0);
  // A second line replaces the first.
  g.Read(u"msg\n1 1 2 2\n3 3 4 4\ncs 0 0 1 0 \"b");
  ASSERT_EQ(g.EntDimN, 2);
  EXPECT_DOUBLE_EQ(g.EntDim[1].lin.x1, 3.0);
  EXPECT_DOUBLE_EQ(g.EntDim[1].lin.y2, 4.0);
  EXPECT_EQ(g.EntDim[1].lin.att.Col, 4);
  // The held line is never cleared.
  g.Read(u"msg\ncs 0 0 1 0 \"c");
  ASSERT_EQ(g.EntDimN, 3);
  EXPECT_DOUBLE_EQ(g.EntDim[2].lin.x1, 3.0);
  EXPECT_EQ(g.EntLineN, 0);
  EXPECT_EQ(g.EntN, 3);
}

TEST(DimensionRecords, OnlyCsInsideTheGroupIsADimensionText) {
  GaibuProbe g;
  g.Read(
      u"cs 0 0 1 0 \"plain\n"
      u"msg\n"
      u"0 0 5 0\n"
      u"ch 0 0 1 0 \"closes\n"
      u"cs 0 0 1 0 \"plain again\n"
      u"msg\n"
      u"#\n"
      u"cs 0 0 1 0 \"after the end");
  EXPECT_EQ(EntityOrder(g), (Order{{kKindText, 0}, {kKindText, 1}, {kKindText, 2}, {kKindText, 3}}));
  EXPECT_EQ(g.EntText[0].no, 2);
  EXPECT_EQ(g.EntText[1].no, 0);
  EXPECT_EQ(g.EntText[2].no, 2);
  EXPECT_EQ(g.EntText[3].no, 2);
  EXPECT_EQ(g.EntDimN, 0);
  EXPECT_EQ(g.EntLineN, 0);  // the line inside the group was held, not stored
}

TEST(PolylineRecords, LinesCarryTheNumberOfTheOpenGroup) {
  GaibuProbe g;
  g.Read(
      u"pl\n"
      u"0 0 1 0\n"
      u"1 0 1 1\n"
      u"hhp2\n"
      u"z1\n"
      u"1 1 0 1\n"  // neither record closes the group
      u"lc3\n"
      u"0 1 0 0\n"  // a setting record closed it
      u"#\n"
      u"5 5 6 6\n"
      u"pl\n"
      u"0 0 2 0\n"
      u"#\n"
      u"pl\n"
      u"0 0 3 0\n"
      u"ci 0 0 1\n"
      u"0 0 4 0\n"  // an entity record closed it
      u"pl\n"
      u"#\n"
      u"pl\n"
      u"0 0 5 0");
  EXPECT_EQ(CurveNumbers(g), (std::vector<std::int32_t>{1, 1, 1, 0, 0, 2, 3, 0, 5}));
  EXPECT_EQ(g.EntLine[2].att.IPNo, 2);
  EXPECT_EQ(g.EntLine[2].att.Attr, 1);
  EXPECT_EQ(g.EntLine[3].att.Col, 3);
}

TEST(PolylineRecords, SettingRecordsCloseTheGroupOtherRecordsDoNot) {
  struct Case {
    const char16_t* record;
    std::int32_t crvNo;
  };
  const Case cases[] = {
      {u"lg1", 0}, {u"ly1", 0},   {u"lc1", 0},     {u"lt1", 0},      {u"lw1", 0}, {u"cn$Font", 0},
      {u"cn1", 0}, {u"cc1", 0},   {u"pn1", 0},     {u"lgn name", 1}, {u"z5", 1},  {u"hhp3", 1},
      {u"bz", 1},  {u"hk 30", 1}, {u"hp1 0 0", 1}, {u"sl 1 2 3", 1},  // a bare line of the group
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.record));
    GaibuProbe g;
    g.Read(u"pl");
    g.Read(c.record);
    g.Read(u"9 9 8 8");
    ASSERT_GE(g.EntLineN, 1);
    EXPECT_EQ(g.EntLine[g.EntLineN - 1].CrvNo, c.crvNo);
  }
}

TEST(EntityRecords, EveryEntityRecordClosesBothGroupsBareLinesNeither) {
  const char16_t* records[] = {
      u"ci 1 2 3",
      u"ci 1 2 3 0 90 1 0",
      u"ch 1 2 1 0 \"t",
      u"cs 1 2 1 0 \"t",
      u"pt 1 2",
      u"pt 1 2 3 0 1",
      u"BL 1 2 b",
      u"sl 1 2 3 4",
      u"sl 1 2 3 4 5 7",
      u"sl 1 2 1 2 5 7",
      u"sl 1 2 3 4 5 7 0 9",
      u"sl 1 2 1 2 1 2 0 9",
      u"sc 1 2 3 1 0 0 90 1",
      u"se 1 2 3 1 0 0 90 1",
      u"so 1 2 3 1 0 0 90 1",
      u"sg 1 2 3 1 0 0 90 1",
  };
  for (const char16_t* record : records) {
    SCOPED_TRACE(U8(record));
    GaibuProbe g;
    g.Read(u"pl");
    g.Read(record);
    EXPECT_FALSE(g.w_CrvFl);
    g.Read(u"msg");
    g.Read(record);
    EXPECT_FALSE(g.w_DimFl);
    EXPECT_EQ(g.w_CrvNo, 1);
  }
  GaibuProbe g;
  g.Read(u"pl\n0 0 1 1");
  EXPECT_TRUE(g.w_CrvFl);
  g.Read(u"msg\n0 0 1 1");
  EXPECT_TRUE(g.w_DimFl);
}
