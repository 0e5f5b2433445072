/*
 * Feeds single records to ReadTempLine, or several joined by line breaks to Read, and checks the
 * settings that a probe object then holds. The w_ fields follow the latest record, while the Cur
 * fields of layer group, layer, colour, line type, width and text type keep the value of the first
 * one; a w_Flg flag turning false marks that this first record has come. Order therefore matters
 * within one object, and the table-driven tests take a new probe for each case. Snapshot turns the
 * state into text, so that a test can show that a record changed nothing, or nothing outside one
 * table.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "gaibu/exchange/gaibu_data.h"
#include "test_support.h"

using test::GaibuProbe;
using test::U8;

namespace {

// Everything the reader may change, as one comparable text: one line per
// field, and table entries only where they differ from zero or empty.
std::string Snapshot(const GaibuProbe& g) {
  std::ostringstream s;
  // Seventeen significant digits tell any two different doubles apart, so a tiny change of a value
  // cannot vanish in the rounding of the text.
  s.precision(17);
  // The flags print as single digits in a fixed order, so they need no separators.
  s << "flags " << g.w_FlgLGrp << g.w_FlgLay << g.w_FlgCol << g.w_FlgLtp << g.w_FlgWid << g.w_FlgMjs << g.w_FlgMbs
    << g.w_FlgFont << g.w_FlgPCol << g.w_FlgSCol << "\n";
  s << "w_IPNo " << g.w_IPNo << "\nw_LGrp " << g.w_LGrp << "\nw_Lay " << g.w_Lay << "\nw_Col " << g.w_Col << "\nw_Ltp "
    << g.w_Ltp << "\nw_Wid " << g.w_Wid << "\nw_Mjs " << g.w_Mjs << " " << g.w_MjsW << " " << g.w_MjsH << " "
    << g.w_MjsD << " " << g.w_MjsC << "\nw_Mbs " << g.w_Mbs << "\nw_Font " << U8(g.w_Font) << "\nw_Attr " << g.w_Attr
    << "\nw_CrvNo " << g.w_CrvNo << "\nw_CrvFl " << g.w_CrvFl << "\nw_DimFl " << g.w_DimFl << "\nw_PtCol " << g.w_PtCol
    << "\nw_SlCol " << g.w_SlCol << "\n";
  s << "MojiCode " << g.MojiCode << "\nJikukaku " << g.Jikukaku << "\nZumenFile " << U8(g.ZumenFile) << "\nZumen "
    << g.ZumenXsize << " " << g.ZumenYsize << "\nZusun " << g.Zusun << "\nArea " << g.AreaX1 << " " << g.AreaY1 << " "
    << g.AreaX2 << " " << g.AreaY2 << "\nWidF " << g.WidF << "\n";
  s << "Cur " << g.CurLGrp << " " << g.CurLay << " " << g.CurCol << " " << g.CurLtp << " " << g.CurWid << "\nCurMjs "
    << g.CurMjs << " " << g.CurMjsW << " " << g.CurMjsH << " " << g.CurMjsD << " " << g.CurMjsC << "\nCurFont "
    << U8(g.CurFont) << "\n";
  for (std::size_t k = 0; k < g.LGrpScale.size(); ++k) {
    // The baseline of a scale is 1, not zero; printing the index keeps a change in one entry from
    // looking like the same change in another.
    if (g.LGrpScale[k] != 1.0) s << "LGrpScale[" << k << "] " << g.LGrpScale[k] << "\n";
  }
  // The text type records fill the entries from 1 on, so entry 0 is not part of the text. An entry
  // is left out while it holds the baseline 3, 3, 0 and 2.
  for (std::size_t k = 1; k < g.Mojisyu.size(); ++k) {
    const TExMojisyu& m = g.Mojisyu[k];
    if (m.W != 3.0 || m.H != 3.0 || m.D != 0.0 || m.C != 2) {
      s << "Mojisyu[" << k << "] " << m.W << " " << m.H << " " << m.D << " " << m.C << "\n";
    }
  }
  for (std::size_t k = 0; k < g.RGB.size(); ++k) {
    if (g.RGB[k] != 0) s << "RGB[" << k << "] " << g.RGB[k] << "\n";
  }
  // The table size stands beside the count so that a table that grew shows up even when its new
  // entries are blank.
  s << "IPointN " << g.IPointN << " of " << g.IPoints.size() << "\n";
  for (std::size_t k = 0; k < g.IPoints.size(); ++k) {
    const TExIndPoint& p = g.IPoints[k];
    // Any single field is enough to print the entry, so coordinates stored without setting flg are
    // noticed too.
    if (p.flg || p.x != 0 || p.y != 0 || p.sta != 0) {
      s << "IPoints[" << k << "] " << p.flg << " " << p.x << " " << p.y << " " << p.sta << "\n";
    }
  }
  for (std::size_t k = 0; k < g.LGrpStat.size(); ++k) {
    if (g.LGrpStat[k] != 0) s << "LGrpStat[" << k << "] " << g.LGrpStat[k] << "\n";
  }
  for (std::size_t k = 0; k < g.LGrpName.size(); ++k) {
    if (!g.LGrpName[k].empty()) s << "LGrpName[" << k << "] " << U8(g.LGrpName[k]) << "\n";
  }
  for (std::size_t k = 0; k < g.LayStat.size(); ++k) {
    if (g.LayStat[k] != 0) s << "LayStat[" << k << "] " << g.LayStat[k] << "\n";
  }
  for (std::size_t k = 0; k < g.LayName.size(); ++k) {
    if (!g.LayName[k].empty()) s << "LayName[" << k << "] " << U8(g.LayName[k]) << "\n";
  }
  // Of the entity lists only the counts are compared: an added entity shows, a changed field of an
  // existing one does not.
  s << "counts " << g.EntN << " " << g.EntLineN << " " << g.EntCircN << " " << g.EntArcN << " " << g.EntTextN << " "
    << g.EntPntN << " " << g.EntMarkN << " " << g.EntDimN << " " << g.EntBlkN << " " << g.EntSld2N << " " << g.EntSld3N
    << " " << g.EntSld4N << " " << g.EntSldCN << " " << g.EntSldEN << " " << g.EntSldON << " " << g.EntSldGN << "\n";
  // The sun line is a single record without a counter, so its own fields have to show whether it
  // was touched.
  const TExEntLine& sun = g.EntSunLine;
  s << "EntSunLine " << sun.att.Col << " " << sun.x1 << " " << sun.y1 << " " << sun.x2 << " " << sun.y2;
  return s.str();
}

// Ten values "1.5 2.5 ... 10.5" or "1 2 ... 10".
std::u16string Ten(bool fractions) {
  std::u16string s;
  for (int k = 1; k <= 10; ++k) {
    // The blank comes before each value, so the result can be appended directly to a keyword:
    // "hcw" becomes "hcw 1.5 2.5" and so on.
    s += u' ';
    // Ten has two digits and cannot come from adding to u'0', which would give a colon.
    if (k == 10)
      s += u"10";
    else
      s += static_cast<char16_t>(u'0' + k);
    if (fractions) s += u".5";
  }
  return s;
}

}  // namespace

// --- Lines that set nothing --------------------------------------------------

TEST(ReaderSettings, LinesThatFitNoRowChangeNothing) {
  // The rows too short for their keyword avoid exactly three values, because such a row is read as
  // a bare line, as the next test shows. Capital keywords such as "HK" and "Z1" are here because
  // keywords match in lower case.
  const char16_t* lines[] = {
      u"",
      u"    ",
      u"\t \t ",
      u"\x01\x02",
      u"hk",                                      // n < 2
      u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15",  // 15 scales
      u"hzs 420",                                 // n < 3
      u"hcw 1 2 3 4 5 6 7 8 9",                   // nine values
      u"hch 1 2 3 4 5 6 7 8 9",
      u"hcd 1 2 3 4 5 6 7 8 9",
      u"hcc 1 2 3 4 5 6 7 8 9",
      u"hrgb 1 2 3 4 5 6 7",  // seven values
      u"hp5 1",               // n < 3
      u"ci 0 0 5 ",           // a circle with a trailing blank
      u"z0",
      u"z6",
      u"Z1",
      u"z12",
      u"HK 5",
      u"unknown 1 2 3 4 5",
  };
  for (const char16_t* line : lines) {
    // Comparing with an untouched object rather than with a fixed text keeps the test valid when a
    // default value changes.
    GaibuProbe fresh;
    GaibuProbe g;
    g.ReadTempLine(line);
    EXPECT_EQ(Snapshot(g), Snapshot(fresh)) << U8(line);
  }
}

// Records are chosen by keyword and token count together. "hn 1 2 3" lacks the fourth value of an
// area, so its four tokens become x1, y1, x2 and y2 of a line, with "hn" giving x1 = 0.
TEST(ReaderSettings, ARowWithTooFewValuesFallsThroughToTheBareLine) {
  // Four tokens with a keyword whose record needs more: the keyword reads as 0.
  struct Case {
    const char16_t* line;
    double y1, x2, y2;
  };
  const Case cases[] = {
      {u"hn 1 2 3", 1, 2, 3},
      {u"hs 5 6 7", 5, 6, 7},
      {u"hcw 1 2 3", 1, 2, 3},
      {u"hrgb 7 8 9", 7, 8, 9},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.ReadTempLine(c.line);
    ASSERT_EQ(g.EntLineN, 1) << U8(c.line);
    ASSERT_EQ(g.EntN, 1);
    const TExEntLine& line = g.EntLine[0];
    EXPECT_EQ(line.x1, 0.0);
    EXPECT_EQ(line.y1, c.y1);
    EXPECT_EQ(line.x2, c.x2);
    EXPECT_EQ(line.y2, c.y2);
    // The targets of the four keywords must still hold their defaults: the short record may not
    // store the values it has before it falls through.
    EXPECT_EQ(g.AreaX1, 0.0);
    EXPECT_EQ(g.AreaY1, 0.0);
    EXPECT_EQ(g.AreaX2, 0.0);
    EXPECT_EQ(g.AreaY2, 0.0);
    EXPECT_EQ(g.LGrpScale[0], 1.0);
    EXPECT_EQ(g.Mojisyu[1].W, 3.0);
    EXPECT_EQ(g.RGB[1], 0);
  }
}

// --- Host settings -----------------------------------------------------------

TEST(ReaderSettings, FileNameIsTheRestOfTheFirstTokenWithBlanks) {
  struct Case {
    const char16_t* line;
    const char16_t* name;
  };
  // Blanks inside the name survive, double ones too, and so do quotes, but a tab is dropped and
  // "x\ty" becomes "xy". Index 5 counts from the start of the token after leading blanks: in
  // "lcfile=3" it is the "e", which gives "e=3".
  const Case cases[] = {
      {u"file=C:\\my drawings\\plan 2.dat", u"C:\\my drawings\\plan 2.dat"},
      {u"file=", u""},
      {u"file=\"a\"  b", u"\"a\"  b"},
      {u"  file=x\ty", u"xy"},
      // Found anywhere in the first token, the text is still taken from index 5.
      {u"xfile=abc", u"=abc"},
      // The file name record is tried before every other record.
      {u"lcfile=3", u"e=3"},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.ReadTempLine(c.line);
    EXPECT_EQ(g.ZumenFile, c.name) << U8(c.line);
    // Colour still 1 and its flag still set prove that "lcfile=3" was not read as a colour record
    // as well.
    EXPECT_EQ(g.w_Col, 1) << U8(c.line);
    EXPECT_TRUE(g.w_FlgCol);
  }
}

TEST(ReaderSettings, AxisAnglePaperSizeAreaAndPaperLengths) {
  GaibuProbe g;
  // Each keyword here has just the values it needs. The last number, 4e2, shows that an exponent
  // is accepted and gives 400.
  g.Read(u"hk 30.5\nhzs 420 297.5\nhn -1 2.5 3 4e2\nbz");
  EXPECT_EQ(g.Jikukaku, 30.5);
  EXPECT_EQ(g.ZumenXsize, 420.0);
  EXPECT_EQ(g.ZumenYsize, 297.5);
  EXPECT_EQ(g.AreaX1, -1.0);
  EXPECT_EQ(g.AreaY1, 2.5);
  EXPECT_EQ(g.AreaX2, 3.0);
  EXPECT_EQ(g.AreaY2, 400.0);
  EXPECT_TRUE(g.Zusun);
  EXPECT_EQ(g.EntN, 0);

  // Values that are no numbers read as 0; extra values are unused; "bz" takes any count.
  GaibuProbe h;
  h.Read(u"hk abc 7\nhzs x 5 9\nbz 1 2 3");
  EXPECT_EQ(h.Jikukaku, 0.0);
  EXPECT_EQ(h.ZumenXsize, 0.0);
  EXPECT_EQ(h.ZumenYsize, 5.0);
  EXPECT_TRUE(h.Zusun);
  // "hzs x 5 9" and "bz 1 2 3" have four tokens like a bare line, but their own records already
  // accept them, so no entity may appear.
  EXPECT_EQ(h.EntN, 0);
}

TEST(ReaderSettings, LayerGroupScalesNeedAllSixteen) {
  GaibuProbe g;
  g.ReadTempLine(u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0.5");
  // The first scale goes to index 0, so entry k holds k + 1; the text type and RGB tables start at
  // index 1 instead.
  for (int k = 0; k < 15; ++k) EXPECT_EQ(g.LGrpScale[k], k + 1.0) << k;
  EXPECT_EQ(g.LGrpScale[15], 0.5);

  // A seventeenth value is unused.
  g.ReadTempLine(u"hs 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 8 77");
  EXPECT_EQ(g.LGrpScale[0], 9.0);
  EXPECT_EQ(g.LGrpScale[15], 8.0);
}

TEST(ReaderSettings, TextTypeSizesAndColours) {
  GaibuProbe g;
  // Each of the four records fills one field of entries 1 to 10. Fractions and whole numbers
  // alternate, so a value stored in the neighbouring field shows as 1.5 against 1.
  g.ReadTempLine(u"hcw" + Ten(true));
  g.ReadTempLine(u"hch" + Ten(false));
  g.ReadTempLine(u"hcd" + Ten(true));
  g.ReadTempLine(u"hcc" + Ten(false));
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(g.Mojisyu[k].W, k + 0.5) << k;
    EXPECT_EQ(g.Mojisyu[k].H, k) << k;
    EXPECT_EQ(g.Mojisyu[k].D, k + 0.5) << k;
    EXPECT_EQ(g.Mojisyu[k].C, k) << k;
  }
  // Colours are integers: a fraction reads as 0, "$" introduces hexadecimal.
  g.ReadTempLine(u"hcc 1.5 $A 3 4 5 6 7 8 9 10 11");
  EXPECT_EQ(g.Mojisyu[1].C, 0);
  EXPECT_EQ(g.Mojisyu[2].C, 10);
  // The record has eleven values; entry 10 keeps the tenth, which is 10, and the eleventh is
  // unused.
  EXPECT_EQ(g.Mojisyu[10].C, 10);
}

TEST(ReaderSettings, RgbValuesFillTheTableInOrder) {
  GaibuProbe g;
  // Eight values are the fewest that count as a colour table, since a row of seven changes
  // nothing. Value k goes to entry k, and entries past the last value keep their 0.
  g.ReadTempLine(u"hrgb 11 12 13 14 15 16 17 $FF");
  for (int k = 1; k <= 7; ++k) EXPECT_EQ(g.RGB[k], 10 + k) << k;
  EXPECT_EQ(g.RGB[8], 255);
  EXPECT_EQ(g.RGB[9], 0);
}

TEST(ReaderSettings, RgbValuesBeyondThe356thAreIgnored) {
  // The three lengths are the exact limit, one value beyond it and many beyond it. A longer row
  // must still store its first 356 values rather than be refused as a whole.
  for (int values : {356, 357, 420}) {
    GaibuProbe fresh;
    GaibuProbe g;
    std::u16string line = u"hrgb";
    for (int k = 1; k <= values; ++k) {
      line += u' ';
      // The digits are ASCII, so widening each char gives the right UTF-16 unit.
      for (char c : std::to_string(k * 3)) line += static_cast<char16_t>(c);
    }
    g.ReadTempLine(line);
    for (int k = 1; k <= 356; ++k) ASSERT_EQ(g.RGB[k], k * 3) << values << " values, entry " << k;
    // Nothing else changed.
    GaibuProbe expected;
    // Taking over the table from g removes it from the comparison, so the two texts can differ
    // only in some other field.
    expected.RGB = g.RGB;
    EXPECT_EQ(Snapshot(g), Snapshot(expected)) << values;
  }
}

// --- Layer groups and layers -------------------------------------------------

TEST(ReaderSettings, LayerGroupTakesOneHexadecimalDigit) {
  struct Case {
    const char16_t* line;
    std::int32_t group;
  };
  // Only the character right after the keyword counts, in either case: "lg12" is group 1. Anything
  // that is no hexadecimal digit gives 0, and so does "$", which has no prefix meaning here.
  const Case cases[] = {
      {u"lg0", 0}, {u"lg9", 9}, {u"lgA", 10}, {u"lga", 10}, {u"lgF", 15}, {u"lgf", 15},
      {u"lgZ", 0}, {u"lg", 0},  {u"lg-", 0},  {u"lg12", 1}, {u"lgG", 0},  {u"lg$", 0},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    // The preset 7 proves that a result of 0 was written by the record and is not just the
    // default.
    g.w_LGrp = 7;
    g.ReadTempLine(c.line);
    EXPECT_EQ(g.w_LGrp, c.group) << U8(c.line);
    EXPECT_EQ(g.CurLGrp, c.group) << U8(c.line);
    // The flag falls even when the digit was invalid, so such a record still counts as the first
    // one.
    EXPECT_FALSE(g.w_FlgLGrp) << U8(c.line);
  }
}

TEST(ReaderSettings, LayerTakesOneHexadecimalDigit) {
  struct Case {
    const char16_t* line;
    std::int32_t layer;
  };
  // The rule is the one for layer groups: "ly23" is layer 2, and a missing or invalid digit is
  // layer 0.
  const Case cases[] = {{u"ly0", 0}, {u"ly7", 7}, {u"lyB", 11}, {u"lyf", 15}, {u"lyZ", 0}, {u"ly", 0}, {u"ly23", 2}};
  for (const Case& c : cases) {
    GaibuProbe g;
    g.w_Lay = 9;
    g.ReadTempLine(c.line);
    EXPECT_EQ(g.w_Lay, c.layer) << U8(c.line);
    EXPECT_EQ(g.CurLay, c.layer) << U8(c.line);
    EXPECT_FALSE(g.w_FlgLay) << U8(c.line);
  }
}

TEST(ReaderSettings, LayerGroupAndLayerStatesAndNames) {
  GaibuProbe g;
  // State and name records apply to the group and layer in force at that moment. "ly4 1" under
  // group 3 sets layer state 3 * 16 + 4 = 52, and "lyC 7" under group B sets 11 * 16 + 12 = 188.
  // Returning to group 3 lets the last record replace its name "Main level".
  g.Read(u"lg3 2\nlgnMain  level\nly4 1\nlynWalls \"and doors\nlgB 5\nlyC 7\nlynX\nlg3\nlgnRenamed");
  EXPECT_EQ(g.LGrpStat[3], 2);
  EXPECT_EQ(g.LGrpStat[11], 5);
  EXPECT_EQ(g.LayStat[3 * 16 + 4], 1);
  EXPECT_EQ(g.LayStat[11 * 16 + 12], 7);
  EXPECT_EQ(g.LGrpName[3], u"Renamed");
  // The quote that opens the second token is dropped, unlike in a file name, where quotes are
  // kept.
  EXPECT_EQ(g.LayName[3 * 16 + 4], u"Walls and doors");
  EXPECT_EQ(g.LayName[11 * 16 + 12], u"X");
  EXPECT_TRUE(g.LGrpName[11].empty());
  // A state record without a value keeps the state.
  EXPECT_EQ(g.LGrpStat[3], 2);

  // Names join the further tokens with one blank each, after the rest of t0.
  GaibuProbe h;
  h.Read(u"lgn A\tB   C\nlyn");
  // The tab separates tokens here and a run of blanks counts as one separator. Nothing follows
  // "lgn" in its own token, so the name starts with the joining blank.
  EXPECT_EQ(h.LGrpName[0], u" A B C");
  EXPECT_EQ(h.LayName[0], u"");
  // Name records are tried before group and layer records and touch neither.
  EXPECT_TRUE(h.w_FlgLGrp);
  EXPECT_TRUE(h.w_FlgLay);
  EXPECT_EQ(h.w_LGrp, 0);
}

TEST(ReaderSettings, FirstLayerGroupAndLayerBecomeTheCurrentOnes) {
  GaibuProbe g;
  // The pen moves through groups 3, 4 and 0 and layers 5, 6 and 2, while the current values stay
  // at the first ones, 3 and 5.
  g.Read(u"lg3\nly5\nlg4\nly6\nlgZ\nly2");
  EXPECT_EQ(g.CurLGrp, 3);
  EXPECT_EQ(g.CurLay, 5);
  EXPECT_EQ(g.w_LGrp, 0);
  EXPECT_EQ(g.w_Lay, 2);

  // A first record whose digit is no digit still takes group 0 as the current one.
  GaibuProbe h;
  h.Read(u"lgZ\nlg7");
  // The invalid record has used up the one chance to set the current group, so "lg7" moves only
  // the pen.
  EXPECT_EQ(h.CurLGrp, 0);
  EXPECT_EQ(h.w_LGrp, 7);
}

// --- Colour, line type, width, font, text type, cc code ----------------------

TEST(ReaderSettings, OnlyTheFirstRecordOfASettingSetsTheCurrentValue) {
  GaibuProbe g;
  // Each of the four settings comes twice with different values, so the first and the latest value
  // can be told apart.
  g.Read(u"lc5\nlt2\nlw3\ncn4\nlc7\nlt31\nlw0\ncn6");
  EXPECT_EQ(g.CurCol, 5);
  EXPECT_EQ(g.CurLtp, 2);
  EXPECT_EQ(g.CurWid, 3);
  EXPECT_EQ(g.CurMjs, 4);
  EXPECT_EQ(g.w_Col, 7);
  EXPECT_EQ(g.w_Ltp, 31);
  EXPECT_EQ(g.w_Wid, 0);
  EXPECT_EQ(g.w_Mjs, 6);
  // The later "lw0" does not take this back: WidF tells that a width record came, not that the
  // width is above zero.
  EXPECT_TRUE(g.WidF);
  for (bool flag : {g.w_FlgCol, g.w_FlgLtp, g.w_FlgWid, g.w_FlgMjs}) EXPECT_FALSE(flag);
  // The writer's own flags are no business of the reader.
  for (bool flag : {g.w_FlgMbs, g.w_FlgFont, g.w_FlgPCol, g.w_FlgSCol}) EXPECT_TRUE(flag);
}

TEST(ReaderSettings, ColourLineTypeAndWidthValues) {
  struct Case {
    const char16_t* line;
    std::int32_t value;
  };
  // The number is the rest of t0, not limited; what is no number reads as 0.
  const Case cases[] = {{u"lc105", 105}, {u"lc-3", -3}, {u"lc", 0}, {u"lcx", 0}, {u"lc5 9", 5}, {u"lc$10", 16}};
  for (const Case& c : cases) {
    GaibuProbe g;
    g.ReadTempLine(c.line);
    EXPECT_EQ(g.w_Col, c.value) << U8(c.line);
    EXPECT_EQ(g.CurCol, c.value) << U8(c.line);
  }
  GaibuProbe g;
  // A plain check that line type and width are read from the rest of the token in the same way as
  // the colour.
  g.Read(u"lt9\nlw2");
  EXPECT_EQ(g.w_Ltp, 9);
  EXPECT_EQ(g.w_Wid, 2);

  GaibuProbe none;
  none.Read(u"lc3\nlt4");
  EXPECT_FALSE(none.WidF);  // only a width record sets WidF
}

TEST(ReaderSettings, SolidColourComesWithColour10Only) {
  struct Case {
    const char16_t* lines;
    std::int32_t slCol;
  };
  // The colour number decides, not its spelling, so "lc010 5" counts as colour 10. Without a
  // second token the earlier value stays, as in "lc10 123" then "lc10", but a second token that is
  // no number is stored as 0.
  const Case cases[] = {
      {u"lc10 16711935", 16711935}, {u"lc10 $FF00", 0xFF00},    {u"lc10", 0},
      {u"lc10 123\nlc10", 123},     {u"lc10 123\nlc5 77", 123}, {u"lc010 5", 5},
      {u"lc10 5\nlc10 abc", 0},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.Read(c.lines);
    EXPECT_EQ(g.w_SlCol, c.slCol) << U8(c.lines);
  }
}

TEST(ReaderSettings, FontNames) {
  GaibuProbe g;
  // With the quote before "$" the name runs to the end of the line and keeps its double blank.
  g.ReadTempLine(u"cn\"$Plain Sans  Bold");
  EXPECT_EQ(g.w_Font, u"Plain Sans  Bold");
  EXPECT_EQ(g.CurFont, u"Plain Sans  Bold");
  g.ReadTempLine(u"cn\"$Other");
  EXPECT_EQ(g.w_Font, u"Other");
  EXPECT_EQ(g.CurFont, u"Plain Sans  Bold");
  // The font record does not count as a text type record.
  EXPECT_TRUE(g.w_FlgMjs);
  EXPECT_EQ(g.w_Mjs, 1);

  // CurFont takes the first non-empty name; an empty one still sets w_Font.
  GaibuProbe h;
  // The empty first name leaves CurFont open for "First", whereas for numbered settings even an
  // invalid first record fixes the current value.
  h.Read(u"cn$\ncn$First name\ncn$");
  EXPECT_EQ(h.CurFont, u"First");  // without the quote, the blank splits
  EXPECT_EQ(h.w_Font, u"");
}

TEST(ReaderSettings, TextTypeWithFreeSizes) {
  // The first record sets the current text type and, for the free type 0 with
  // four values, its sizes.
  GaibuProbe g;
  // Both records are free types with all four sizes. The first sets pen and current values alike,
  // and the second must leave 4, 5, 0.5 and 7 in the current ones.
  g.Read(u"cn0 4 5 0.5 7\ncn0 8 9 1.5 3");
  EXPECT_EQ(g.CurMjs, 0);
  EXPECT_EQ(g.CurMjsW, 4.0);
  EXPECT_EQ(g.CurMjsH, 5.0);
  EXPECT_EQ(g.CurMjsD, 0.5);
  EXPECT_EQ(g.CurMjsC, 7);
  EXPECT_EQ(g.w_Mjs, 0);
  EXPECT_EQ(g.w_MjsW, 8.0);
  EXPECT_EQ(g.w_MjsH, 9.0);
  EXPECT_EQ(g.w_MjsD, 1.5);
  EXPECT_EQ(g.w_MjsC, 3);

  // Sizes need type 0 and four values; "cn" alone is type 0.
  struct Case {
    const char16_t* line;
    std::int32_t mjs;
  };
  for (const Case& c : {Case{u"cn3 4 5 0.5 7", 3}, Case{u"cn0 4 5 6", 0}, Case{u"cn 4 5", 0}}) {
    GaibuProbe h;
    h.ReadTempLine(c.line);
    EXPECT_EQ(h.CurMjs, c.mjs) << U8(c.line);
    EXPECT_EQ(h.w_Mjs, c.mjs) << U8(c.line);
    EXPECT_FALSE(h.w_FlgMjs);
    // The sizes are taken all together or not at all: "cn0 4 5 6" has three of the four values,
    // and the width stays at its default 2 instead of becoming 4.
    EXPECT_EQ(h.CurMjsW, 2.0) << U8(c.line);
    EXPECT_EQ(h.w_MjsW, 2.0) << U8(c.line);
    EXPECT_EQ(h.w_MjsC, 1) << U8(c.line);
    // "cn0 4 5 6" has four tokens, but the text type record takes it before it could be read as a
    // bare line.
    EXPECT_EQ(h.EntN, 0) << U8(c.line);
  }

  // A later free type changes only the pen state.
  GaibuProbe k;
  k.Read(u"cn2\ncn0 4 5 0.5 7");
  EXPECT_EQ(k.CurMjs, 2);
  EXPECT_EQ(k.CurMjsW, 2.0);
  EXPECT_EQ(k.w_MjsW, 4.0);
}

TEST(ReaderSettings, CcCodeIsOneDigitUpTo8) {
  struct Case {
    const char16_t* line;
    std::int32_t code;
  };
  // One digit is read, so "cc35" gives 3. A digit above 8, a missing one or another character
  // gives 0.
  const Case cases[] = {{u"cc0", 0}, {u"cc3", 3},  {u"cc8", 8}, {u"cc9", 0},
                        {u"cc", 0},  {u"cc35", 3}, {u"ccx", 0}, {u"cc-1", 0}};
  for (const Case& c : cases) {
    GaibuProbe g;
    // A value other than 0 beforehand shows that an invalid code resets the pen state instead of
    // leaving it alone.
    g.w_Mbs = 5;
    g.ReadTempLine(c.line);
    EXPECT_EQ(g.w_Mbs, c.code) << U8(c.line);
  }
}

// --- Attributes, point colour, groups ----------------------------------------

TEST(ReaderSettings, AttributeBitsAccumulateOnce) {
  struct Case {
    const char16_t* lines;
    std::int32_t attr;
  };
  // Record zN sets bit N - 1, and a repeated one changes nothing. For z5, z3, z5, z1 the result is
  // 16 + 4 + 1 = 21, where adding the values would give 37.
  const Case cases[] = {
      {u"z1", 1},
      {u"z1\nz1", 1},
      {u"z2", 2},
      {u"z3", 4},
      {u"z4", 8},
      {u"z5", 16},
      {u"z5\nz3\nz5\nz1 extra", 21},
      {u"z1\nz2\nz3\nz4\nz5", 31},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.Read(c.lines);
    EXPECT_EQ(g.w_Attr, c.attr) << U8(c.lines);
  }
}

TEST(ReaderSettings, PointColourAndGroupFlags) {
  GaibuProbe g;
  g.ReadTempLine(u"pn5");
  EXPECT_EQ(g.w_PtCol, 5);
  g.ReadTempLine(u"pn");
  EXPECT_EQ(g.w_PtCol, 0);

  g.ReadTempLine(u"msg");
  EXPECT_TRUE(g.w_DimFl);
  // Polyline and "msg" groups exclude each other: opening one closes the other, so at most one of
  // the two flags is set.
  g.ReadTempLine(u"pl");
  EXPECT_EQ(g.w_CrvNo, 1);
  EXPECT_TRUE(g.w_CrvFl);
  EXPECT_FALSE(g.w_DimFl);
  // A second "pl" needs no "#" in between. It starts a new group with the next number, which keeps
  // adjoining polylines apart.
  g.ReadTempLine(u"pl");
  EXPECT_EQ(g.w_CrvNo, 2);
  g.ReadTempLine(u"msg");
  EXPECT_TRUE(g.w_DimFl);
  EXPECT_FALSE(g.w_CrvFl);
  g.ReadTempLine(u"pl");
  g.ReadTempLine(u"#");
  EXPECT_FALSE(g.w_CrvFl);
  EXPECT_FALSE(g.w_DimFl);
  EXPECT_EQ(g.w_CrvNo, 3);  // closing a group does not undo its number
  g.ReadTempLine(u"msg");
  g.ReadTempLine(u"#");
  EXPECT_FALSE(g.w_DimFl);
}

TEST(ReaderSettings, SettingRecordsCloseAnOpenPolylineGroup) {
  struct Case {
    const char16_t* line;
    bool staysOpen;
  };
  // Records that change the pen, and "#" and "msg", close the group; attribute bits, names, host
  // settings and indicated points leave it open. After "pl" the flag is set because a new group
  // has begun.
  const Case cases[] = {
      {u"lg1", false},   {u"ly1", false},    {u"lc2", false},    {u"lt2", false}, {u"lw1", false}, {u"cn$F", false},
      {u"cn2", false},   {u"cc1", false},    {u"pn3", false},    {u"#", false},   {u"msg", false}, {u"z1", true},
      {u"lgnA", true},   {u"lynA", true},    {u"hp1 1 1", true}, {u"hhp1", true}, {u"hk 5", true}, {u"bz", true},
      {u"file=a", true}, {u"hzs 1 2", true}, {u"pl", true},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.ReadTempLine(u"pl");
    // The group has to be open first, or the cases that expect a closed one would pass without
    // showing anything.
    ASSERT_TRUE(g.w_CrvFl);
    g.ReadTempLine(c.line);
    EXPECT_EQ(g.w_CrvFl, c.staysOpen) << U8(c.line);
  }
}

// --- Indicated points --------------------------------------------------------

TEST(ReaderSettings, IndicatedPointsWithTheirMarkers) {
  struct Case {
    const char16_t* line;
    std::int32_t number;  // 0: dropped
    std::int32_t sta;
  };
  // Valid numbers are 1 to 99; the others are dropped. The markers "-", "ln", "ci" and "ch" give
  // states 1 to 4. In "hp7-ln" the "ln" wins and the number is cut before it, leaving "7-", which
  // is no number and reads as 0.
  const Case cases[] = {
      {u"hp1 10 20", 1, 0},
      {u"hp3ln 10 20", 3, 2},
      {u"hp2- 10 20", 2, 1},
      {u"hp4ci 10 20", 4, 3},
      {u"hp5ch 10 20", 5, 4},
      {u"hp99 10 20", 99, 0},
      {u"hp12ln 10 20 30", 12, 2},
      {u"hp0 10 20", 0, 0},
      {u"hp100 10 20", 0, 0},
      {u"hp 10 20", 0, 0},
      {u"hpx 10 20", 0, 0},
      {u"hp-1 10 20", 0, 0},
      // A later marker replaces an earlier one, cutting the number at its own position.
      {u"hp7-ln 10 20", 0, 0},
      {u"hp$A 10 20", 10, 0},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.ReadTempLine(c.line);
    if (c.number == 0) {
      EXPECT_EQ(g.IPointN, 0) << U8(c.line);
      // No entry may be flagged, which also catches a rejected number stored under a wrong index.
      for (const TExIndPoint& p : g.IPoints) EXPECT_FALSE(p.flg) << U8(c.line);
      continue;
    }
    EXPECT_EQ(g.IPointN, 1) << U8(c.line);
    const TExIndPoint& p = g.IPoints[c.number];
    EXPECT_TRUE(p.flg) << U8(c.line);
    EXPECT_EQ(p.x, 10.0) << U8(c.line);
    EXPECT_EQ(p.y, 20.0) << U8(c.line);
    EXPECT_EQ(p.sta, c.sta) << U8(c.line);
    // "hp12ln 10 20 30" has the four tokens of a bare line but must count as a point with an
    // unused value.
    EXPECT_EQ(g.EntN, 0) << U8(c.line);
  }
}

TEST(ReaderSettings, AnIndicatedPointGivenTwiceIsOverwrittenAndCountedTwice) {
  GaibuProbe g;
  g.Read(u"hp1 1 2\nhp2 3 4\nhp1ln 5 6");
  // IPointN counts records, not filled entries: three records fill entries 1 and 2 only. It must
  // not be taken as the highest number in use.
  EXPECT_EQ(g.IPointN, 3);
  EXPECT_EQ(g.IPoints[1].x, 5.0);
  EXPECT_EQ(g.IPoints[1].y, 6.0);
  EXPECT_EQ(g.IPoints[1].sta, 2);
  EXPECT_EQ(g.IPoints[2].x, 3.0);
  EXPECT_FALSE(g.IPoints[0].flg);
  EXPECT_FALSE(g.IPoints[3].flg);
}

TEST(ReaderSettings, IndicatedPointNumberOfTheNextEntity) {
  struct Case {
    const char16_t* line;
    std::int32_t number;
  };
  // The number is only remembered here and indexes nothing, so 150 is kept although "hp" stops at
  // 99. "ln", "ci" and "ch" are cut off, but "-" is no marker in this record, so "7-" reads as 0.
  const Case cases[] = {
      {u"hhp5", 5}, {u"hhp12ln", 12}, {u"hhp7ci", 7}, {u"hhp7ch", 7},   {u"hhp7-", 0},
      {u"hhp", 0},  {u"hhpx", 0},     {u"hhp3 9", 3}, {u"hhp150", 150},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.w_IPNo = 44;
    g.ReadTempLine(c.line);
    EXPECT_EQ(g.w_IPNo, c.number) << U8(c.line);
    // The "hp" inside the keyword must not make the record count as an indicated point.
    EXPECT_EQ(g.IPointN, 0) << U8(c.line);
  }
}

// --- Fixed tables ------------------------------------------------------------

TEST(ReaderSettings, RecordsThatWouldIndexOutsideATableAreIgnored) {
  struct Case {
    std::int32_t lGrp, lay;
    const char16_t* line;
  };
  // Group and layer must each be in 0 to 15; checking the combined index is not enough. Group 0
  // with layer 16 gives index 16, which belongs to layer 0 of group 1. The extreme groups would
  // overflow when multiplied by 16, so the range test has to come before the index is computed.
  const Case cases[] = {
      {16, 0, u"lgnName"},      {-1, 0, u"lgnName"},        {16, 0, u"lynName"}, {0, 16, u"lynName"},
      {0, -1, u"lynName"},      {-1, 3, u"lynName"},        {16, 0, u"ly3 5"},   {-1, 0, u"ly3 5"},
      {INT32_MAX, 0, u"ly3 5"}, {INT32_MIN, 0, u"lynName"},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.ReadTempLine(u"pl");  // an open group, which a layer record would close
    g.w_LGrp = c.lGrp;
    g.w_Lay = c.lay;
    // Taken after the presets, this text also holds the open group and the pen layer: a refused
    // record is dropped as a whole, not just its table entry.
    const std::string before = Snapshot(g);
    g.ReadTempLine(c.line);
    EXPECT_EQ(Snapshot(g), before) << c.lGrp << "/" << c.lay << " " << U8(c.line);
  }

  // Without a state value the layer record indexes nothing and applies.
  GaibuProbe g;
  g.w_LGrp = 16;
  g.ReadTempLine(u"ly3");
  EXPECT_EQ(g.w_Lay, 3);
  EXPECT_EQ(g.CurLay, 3);
}
