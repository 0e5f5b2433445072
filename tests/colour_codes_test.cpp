/*
 * Checks how compact colour and line type numbers become host codes, and how host colour codes
 * become packed display colours. Reading a file first sets the current colour and line type, which
 * zero and negative numbers then select. Each test builds its own probe, so no current value
 * carries over between tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "gaibu/exchange/gaibu_data.h"
#include "test_support.h"
#include "gaibu/util/myfunc.h"

using test::GaibuProbe;

TEST(ConvCol, MapsCompactNumbersToHostCodes) {
  GaibuProbe g;
  g.Read(u"lc5\nlc7");  // the first colour of the file is the host's current one
  ASSERT_EQ(g.CurCol, 5);
  struct Case {
    std::int32_t col, code;
  };
  // 1 to 9 stay as they are and from 10 on 91 is added, so 25 gives 116.
  const Case cases[] = {{INT_MIN, 5}, {-5, 5},   {0, 5},    {1, 1},    {9, 9},
                        {10, 101},    {11, 102}, {25, 116}, {26, 117}, {1000, 1091}};
  for (const Case& c : cases) EXPECT_EQ(g.ConvCol(c.col), c.code) << c.col;

  // With nothing read, the current colour is 1.
  GaibuProbe fresh;
  EXPECT_EQ(fresh.ConvCol(0), 1);
  EXPECT_EQ(fresh.ConvCol(-5), 1);
}

TEST(ConvLtp, MapsCompactNumbersToHostCodes) {
  GaibuProbe g;
  g.Read(u"lt3\nlt6");
  ASSERT_EQ(g.CurLtp, 3);
  struct Case {
    std::int32_t ltp, code;
  };
  // 1 to 9 stay, 10 to 18 gain 1 and from 19 on 12 is added, so 19 gives 31.
  const Case cases[] = {{INT_MIN, 3}, {-1, 3},  {0, 3},   {1, 1},   {9, 9},    {10, 11},
                        {17, 18},     {18, 19}, {19, 31}, {20, 32}, {100, 112}};
  for (const Case& c : cases) EXPECT_EQ(g.ConvLtp(c.ltp), c.code) << c.ltp;

  GaibuProbe fresh;
  EXPECT_EQ(fresh.ConvLtp(0), 1);
}

TEST(ConvLtp, NoPositiveNumberReachesTheGapsOfTheHostCodes) {
  GaibuProbe g;
  for (std::int32_t k = 1; k <= 2000; ++k) {
    const std::int32_t ltp = g.ConvLtp(k);
    ASSERT_TRUE(ltp != 10 && !(ltp >= 20 && ltp <= 30)) << k << " gives " << ltp;
    const std::int32_t col = g.ConvCol(k);
    ASSERT_FALSE(col >= 10 && col <= 100) << k << " gives " << col;
  }
}

TEST(GetColorDisp, GivesTheDisplayColourOfEveryCodeInTheTable) {
  struct Case {
    std::int32_t code, red, green, blue;
  };
  const Case table[] = {
      {1, 0, 192, 192},     {2, 0, 0, 0},       {3, 0, 192, 0},      {4, 192, 192, 0},     {5, 192, 0, 192},
      {6, 0, 0, 255},       {7, 0, 128, 128},   {8, 255, 0, 128},    {9, 255, 128, 255},   {101, 0, 0, 0},
      {102, 255, 0, 0},     {103, 0, 255, 0},   {104, 0, 0, 255},    {105, 255, 255, 0},   {106, 255, 0, 255},
      {107, 0, 255, 255},   {108, 0, 0, 0},     {109, 192, 0, 128},  {110, 192, 128, 64},  {111, 255, 128, 0},
      {112, 128, 192, 128}, {113, 0, 128, 255}, {114, 128, 64, 255}, {115, 192, 192, 192}, {116, 128, 128, 128},
  };
  GaibuProbe g;
  std::set<std::int32_t> inTable;
  for (const Case& c : table) {
    // Red is the lowest byte: code 110 gives 192 + 128 * 256 + 64 * 65536 = 0x4080C0.
    EXPECT_EQ(g.GetColorDisp(c.code), c.red + c.green * 256 + c.blue * 65536) << c.code;
    inTable.insert(c.code);
  }
  // Literal values pin the byte order independently of the formula above.
  EXPECT_EQ(g.GetColorDisp(102), 255);
  EXPECT_EQ(g.GetColorDisp(6), 0xFF0000);
  EXPECT_EQ(g.GetColorDisp(110), 0x4080C0);

  // Every other code gives 0.
  for (std::int32_t code = -300; code <= 1000; ++code) {
    // Codes 2, 101 and 108 are black, so a result of 0 alone does not mean an unknown code.
    if (inTable.count(code) == 0) {
      ASSERT_EQ(g.GetColorDisp(code), 0) << code;
    }
  }
  EXPECT_EQ(g.GetColorDisp(INT_MIN), 0);
  EXPECT_EQ(g.GetColorDisp(INT_MAX), 0);
}
