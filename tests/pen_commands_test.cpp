// The pen-state commands: their lines, the change-only rule with the ten
// must-resend flags, and the normalisation of their arguments.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "test_support.h"

using test::GaibuProbe;
using test::U8;

namespace {

// Used to check that S_Mjs refuses sizes that are not finite, both as arguments and as the host's
// current values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A sequence of calls and the lines it writes, joined by " / ".
struct Row {
  // Printed when the comparison fails, so it should identify the row by itself.
  const char* situation;
  std::function<void(GaibuProbe&)> calls;
  // An empty text means that the calls must write nothing.
  const char* lines;
};

// Runs each row on a fresh object right after S_Init.
void ExpectRows(const std::vector<Row>& rows) {
  // S_Init leaves the ten flags set, so the first accepted command of a kind writes its line even
  // when its value equals the stored one. A shared object would let one row's remembered state
  // silence the next row's lines.
  for (const Row& row : rows) {
    GaibuProbe g;
    g.S_Init();
    // S_Wid writes nothing while WidF is false, so rows that expect an lw line depend on this.
    g.WidF = true;
    row.calls(g);
    EXPECT_EQ(g.Joined(), row.lines) << row.situation;
  }
}

// The ten must-resend flags in the order LGrp, Lay, Col, Ltp, Wid, Mjs, Mbs,
// Font, PCol, SCol.
using Flags = std::array<bool, 10>;

// The order here has to match kNames in FlagText, since a flag is named by its position alone.
// Swapping two entries in one place would report the wrong flag.
Flags FlagsOf(const GaibuProbe& g) {
  return {g.w_FlgLGrp, g.w_FlgLay, g.w_FlgCol,  g.w_FlgLtp,  g.w_FlgWid,
          g.w_FlgMjs,  g.w_FlgMbs, g.w_FlgFont, g.w_FlgPCol, g.w_FlgSCol};
}

// Turns the set flags into names separated by blanks, so that a failed comparison shows which
// flags differ. With Lay and Col set it gives "Lay Col", and with no flag set it gives an empty
// text.
std::string FlagText(const Flags& flags) {
  static const char* const kNames[] = {"LGrp", "Lay", "Col", "Ltp", "Wid", "Mjs", "Mbs", "Font", "PCol", "SCol"};
  std::string text;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i]) text += std::string(text.empty() ? "" : " ") + kNames[i];
  }
  return text;
}

}  // namespace

TEST(PenCommands, SituationsAfterInit) {
  // Rows marked "then" continue on the object of the row above and compare only
  // the lines that they add.
  struct Step {
    // True keeps the object and its remembered state from the row above, so the position of such a
    // row in the table matters.
    bool then;
    const char* situation;
    std::function<void(GaibuProbe&)> calls;
    const char* lines;
  };
  const Step steps[] = {
      {false, "S_LGrp 0", [](GaibuProbe& g) { g.S_LGrp(0); }, "lg0"},
      {false, "S_LGrp 3, S_Lay 2, S_LGrp 3, S_Lay 2",
       [](GaibuProbe& g) {
         // The second pair repeats the remembered group and layer, so four calls give two lines.
         g.S_LGrp(3);
         g.S_Lay(2);
         g.S_LGrp(3);
         g.S_Lay(2);
       },
       "lg3 / ly2"},
      {true, "then S_LGrp 4, S_Lay 2",
       [](GaibuProbe& g) {
         // The layer is still 2, but the new group line sets the layer flag again, and ly2 has to
         // follow a second time.
         g.S_LGrp(4);
         g.S_Lay(2);
       },
       "lg4 / ly2"},
      {false, "S_LGrp 10, S_Lay 15",
       [](GaibuProbe& g) {
         // Both numbers are written in hexadecimal, 10 as A and 15 as F.
         g.S_LGrp(10);
         g.S_Lay(15);
       },
       "lgA / lyF"},
      {false, "S_Col 12 mode 1", [](GaibuProbe& g) { g.S_Col(12, 1); }, "lc103"},
      {false, "S_Col 0 mode 1",
       [](GaibuProbe& g) {
         // With mode 1 the value 0 stands for the host's current colour, here 7. With mode 0, in
         // the row below, 0 is written as it is.
         g.CurCol = 7;
         g.S_Col(0, 1);
       },
       "lc7"},
      {false, "S_Col 0 mode 0", [](GaibuProbe& g) { g.S_Col(0, 0); }, "lc0"},
      {false, "S_Wid while WidF is false",
       [](GaibuProbe& g) {
         g.WidF = false;
         g.CurWid = 5;
         // The list mixes widths in range, at the limit, beyond it, and -1 for the current width.
         // None may write, because the WidF check comes before the value matters.
         for (std::int32_t wid : {0, 5, -1, 30000, 30001, -5}) g.S_Wid(wid);
       },
       ""},
      {false, "S_Wid 30001, S_Wid -5",
       [](GaibuProbe& g) {
         // 30001 becomes 0 and is written because the flag is still set. -5 becomes 0 too, which
         // is now the remembered width, so no second line follows.
         g.S_Wid(30001);
         g.S_Wid(-5);
       },
       "lw0"},
      {false, "S_Wid 30000", [](GaibuProbe& g) { g.S_Wid(30000); }, "lw30000"},
      {false, "S_Mbs 9", [](GaibuProbe& g) { g.S_Mbs(9); }, "cc0"},
      {false, "S_Mjs 0, 2.5, 2.5, 0, 3, 0 twice",
       [](GaibuProbe& g) {
         g.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
         g.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
       },
       "cn0 2.5 2.5 0 3"},
      {true, "then the same with md 0.5", [](GaibuProbe& g) { g.S_Mjs(0, 2.5, 2.5, 0.5, 3, 0); }, "cn0 2.5 2.5 0.5 3"},
      {false, "S_Mjs 4 with any sizes, twice",
       [](GaibuProbe& g) {
         // A numbered type is compared by its number alone, so the different sizes of the second
         // call do not cause another line.
         g.S_Mjs(4, 1, 2, 3, 4, 0);
         g.S_Mjs(4, 7, 8, 9, 6, 0);
       },
       "cn4"},
      {false, "S_Mjs 11 while CurMjs is 0",
       [](GaibuProbe& g) {
         // 11 lies outside 0 to 10, so the host's current type is used. As that is the free type
         // 0, its sizes and colour replace the four arguments of 1 as well.
         g.CurMjs = 0;
         g.CurMjsW = 4.5;
         g.CurMjsH = 5;
         g.CurMjsD = 0.25;
         g.CurMjsC = 6;
         g.S_Mjs(11, 1, 1, 1, 1, 0);
       },
       "cn0 4.5 5 0.25 6"},
      {false, "S_Font empty, then S_Font <>",
       [](GaibuProbe& g) {
         // Both the empty text and <> stand for the current font. The second call therefore
         // resolves to the font just written and adds nothing.
         g.CurFont = u"<\u660E\u671D>";
         g.S_Font(u"");
         g.S_Font(u"<>");
       },
       "cn\"$<\u660E\u671D>"},
      {false, "S_Col 5, S_SCol 255",
       [](GaibuProbe& g) {
         g.S_Col(5, 0);
         g.S_SCol(255);
       },
       "lc5 / lc10 255"},
      {false, "S_SCol 255, S_Col 5, S_SCol 255",
       [](GaibuProbe& g) {
         // The solid colour is 255 both times, but S_Col 5 moved the line colour away from 10, so
         // lc10 255 must be sent again.
         g.S_SCol(255);
         g.S_Col(5, 0);
         g.S_SCol(255);
       },
       "lc10 255 / lc5 / lc10 255"},
      {false, "S_SCol -5", [](GaibuProbe& g) { g.S_SCol(-5); }, "lc10 0"},
      {false, "S_Col 10 mode 0, S_SCol 0",
       [](GaibuProbe& g) {
         // S_Col 10 also clears the solid colour's flag, and the solid colour stored by S_Init is
         // 0. S_SCol 0 then finds line colour 10, solid colour 0 and no flag set, so it writes
         // nothing.
         g.S_Col(10, 0);
         g.S_SCol(0);
       },
       "lc10"},
      {false, "S_SColRGB 0, 0, 255", [](GaibuProbe& g) { g.S_SColRGB(0, 0, 255); }, "lc10 16711680"},
      {false, "S_SColRGB 256, 0, 0", [](GaibuProbe& g) { g.S_SColRGB(256, 0, 0); }, "lc10 0"},
      {false, "S_Col 5, S_SColRGB 0, 0, 0",
       [](GaibuProbe& g) {
         g.S_Col(5, 0);
         g.S_SColRGB(0, 0, 0);
       },
       "lc5 / lc10 0"},
      {false, "S_Col 5, S_SColRGB 255, 0, 0, S_Col 5",
       [](GaibuProbe& g) {
         // The solid colour changed the remembered line colour to 10, which is why the second
         // S_Col 5 writes again.
         g.S_Col(5, 0);
         g.S_SColRGB(255, 0, 0);
         g.S_Col(5, 0);
       },
       "lc5 / lc10 255 / lc5"},
      {false, "S_Attr 24", [](GaibuProbe& g) { g.S_Attr(24); }, "z5"},
      {false, "S_Attr 8 twice",
       [](GaibuProbe& g) {
         // Attributes are not remembered, so a repeated call repeats its line, unlike the
         // pen-state commands above.
         g.S_Attr(8);
         g.S_Attr(8);
       },
       "z4 / z4"},
      {false, "S_Attr 31", [](GaibuProbe& g) { g.S_Attr(31); }, "z1 / z2 / z3 / z5"},
      {false, "S_Attr true, false, true, true, false", [](GaibuProbe& g) { g.S_Attr(true, false, true, true, false); },
       "z1 / z3 / z4"},
  };

  // Declared outside the loop so that a "then" row finds the object of the row above.
  std::unique_ptr<GaibuProbe> g;
  std::int32_t before = 0;
  for (const Step& step : steps) {
    if (!step.then) {
      g = std::make_unique<GaibuProbe>();
      g->S_Init();
      g->WidF = true;
    }
    // A table that began with a "then" row would have no object yet; the test stops here before
    // the pointer is used.
    ASSERT_TRUE(g);
    // The number of lines before the calls marks where this row's own lines begin. After "lg3 /
    // ly2" it is 2, so the "then" row compares just t_Mem[2] and t_Mem[3], "lg4 / ly2".
    before = g->t_MemN;
    step.calls(*g);
    std::string added;
    for (std::int32_t i = before; i < g->t_MemN; ++i) added += (i > before ? " / " : "") + U8(g->t_Mem[i]);
    EXPECT_EQ(added, step.lines) << step.situation;
  }
}

TEST(PenCommands, LayerGroupAndLayerAreHexadecimalAndUnclamped) {
  ExpectRows({
      {"0 to 15 give one digit",
       [](GaibuProbe& g) {
         // The group changes at each step and so sets the layer flag again.
         for (std::int32_t v : {0, 9, 11, 15}) {
           g.S_LGrp(v);
           g.S_Lay(v);
         }
       },
       "lg0 / ly0 / lg9 / ly9 / lgB / lyB / lgF / lyF"},
      {"16 and 255",
       [](GaibuProbe& g) {
         g.S_LGrp(16);
         g.S_Lay(255);
       },
       "lg10 / lyFF"},
      {"-1 is eight F digits",
       [](GaibuProbe& g) {
         // Negative numbers are written as their 32-bit two's complement pattern, hence FFFFFFFF
         // for -1.
         g.S_LGrp(-1);
         g.S_Lay(-1);
       },
       "lgFFFFFFFF / lyFFFFFFFF"},
      {"the extremes",
       [](GaibuProbe& g) {
         g.S_LGrp(INT32_MIN);
         g.S_Lay(INT32_MAX);
       },
       "lg80000000 / ly7FFFFFFF"},
      {"a repeated layer without a new group writes nothing",
       [](GaibuProbe& g) {
         g.S_Lay(3);
         g.S_Lay(3);
         g.S_Lay(4);
       },
       "ly3 / ly4"},
      {"a repeated group sets no layer flag",
       [](GaibuProbe& g) {
         g.S_LGrp(2);
         g.S_Lay(5);
         g.S_LGrp(2);
         g.S_Lay(5);
       },
       "lg2 / ly5"},
  });
}

TEST(PenCommands, ColourLineTypeAndPointColourFollowTheChangeOnlyRule) {
  ExpectRows({
      {"line colour: the mapped value is what is remembered",
       [](GaibuProbe& g) {
         // Mode 1 maps 12 to 103, and 103 is what is stored, so S_Col 103 with mode 0 writes
         // nothing. Mode 1 leaves 3 as it is, and mode 0 passes -4 through without a range check.
         g.S_Col(12, 1);
         g.S_Col(103, 0);
         g.S_Col(3, 1);
         g.S_Col(-4, 0);
       },
       "lc103 / lc3 / lc-4"},
      {"line type: decimal, mapped with mode 1",
       [](GaibuProbe& g) {
         // Mode 1 maps 12 to 13 and 20 to 32, and 0 gives the current line type 6. The last call
         // arrives at 6 again and is silent.
         g.CurLtp = 6;
         g.S_Ltp(1, 0);
         g.S_Ltp(1, 0);
         g.S_Ltp(12, 1);
         g.S_Ltp(20, 1);
         g.S_Ltp(0, 1);
         g.S_Ltp(6, 2);
       },
       "lt1 / lt13 / lt32 / lt6"},
      {"point colour",
       [](GaibuProbe& g) {
         // The point colour uses the same mapping as the line colour: 12 becomes 103, and 0
         // becomes the host's current colour 8, which the last call then repeats.
         g.CurCol = 8;
         g.S_PCol(1, 0);
         g.S_PCol(1, 0);
         g.S_PCol(12, 1);
         g.S_PCol(0, 1);
         g.S_PCol(8, 0);
       },
       "pn1 / pn103 / pn8"},
      {"the point colour is apart from the line colour",
       [](GaibuProbe& g) {
         // The third call is silent because S_PCol leaves the remembered line colour alone.
         g.S_Col(3, 0);
         g.S_PCol(3, 0);
         g.S_Col(3, 0);
       },
       "lc3 / pn3"},
      {"text Mbs code: 0 to 8 kept, others become 0",
       [](GaibuProbe& g) {
         // -1 becomes 0 before the comparison, so the S_Mbs 0 after it is already in force and
         // writes nothing.
         g.S_Mbs(8);
         g.S_Mbs(8);
         g.S_Mbs(-1);
         g.S_Mbs(0);
         g.S_Mbs(3);
       },
       "cc8 / cc0 / cc3"},
  });
}

TEST(PenCommands, WidthNeedsAWidthRecordFromTheHost) {
  GaibuProbe g;
  g.S_Init();
  g.WidF = false;
  g.CurWid = 7;
  g.S_Wid(-1);
  g.S_Wid(12);
  EXPECT_EQ(g.Joined(), "");
  EXPECT_TRUE(g.w_FlgWid);  // nothing at all changes
  EXPECT_EQ(g.w_Wid, 0);

  g.WidF = true;
  // -1 resolves to 7 before the comparison, so the explicit 7 on the next line is a repeat.
  g.S_Wid(-1);  // the host's current width
  g.S_Wid(7);
  g.S_Wid(0);
  EXPECT_EQ(g.Joined(), "lw7 / lw0");

  ExpectRows({
      {"a current width out of range becomes 0",
       [](GaibuProbe& g) {
         // The range check also covers the width taken from the host, not just the argument.
         g.CurWid = 30001;
         g.S_Wid(-1);
       },
       "lw0"},
      {"a current width of 30000 is kept",
       [](GaibuProbe& g) {
         g.CurWid = 30000;
         g.S_Wid(-1);
         g.S_Wid(30000);
       },
       "lw30000"},
      {"-2 is out of range, not the current width",
       [](GaibuProbe& g) {
         // -1 is the one negative value that asks for the current width. -2 gives 0 here, not 9.
         g.CurWid = 9;
         g.S_Wid(5);
         g.S_Wid(-2);
       },
       "lw5 / lw0"},
  });
}

TEST(PenCommands, TextTypeRules) {
  ExpectRows({
      {"a colour given by mode 1 is mapped", [](GaibuProbe& g) { g.S_Mjs(0, 3, 4, 0.5, 12, 1); }, "cn0 3 4 0.5 103"},
      {"the colour alone makes a free type line",
       [](GaibuProbe& g) {
         g.S_Mjs(0, 2, 2, 0, 1, 0);
         g.S_Mjs(0, 2, 2, 0, 1, 0);
         g.S_Mjs(0, 2, 2, 0, 2, 0);
       },
       "cn0 2 2 0 1 / cn0 2 2 0 2"},
      {"sizes are compared exactly",
       [](GaibuProbe& g) {
         // 1e-15 is more than the spacing of doubles near 2.5, so the three calls differ in value,
         // yet the written digits read the same. Three equal lines show that the comparison uses
         // the doubles and not their text.
         g.S_Mjs(0, 2.5, 2.5, 0, 3, 0);
         g.S_Mjs(0, 2.5 + 1e-15, 2.5, 0, 3, 0);
         g.S_Mjs(0, 2.5 + 1e-15, 2.5 - 1e-15, 0, 3, 0);
       },
       "cn0 2.5 2.5 0 3 / cn0 2.5 2.5 0 3 / cn0 2.5 2.5 0 3"},
      {"a numbered type keeps the free sizes",
       [](GaibuProbe& g) {
         // The 9s given with type 7 are not stored. The third call therefore matches the kept
         // sizes 5, 6, 1 and 4, and is written only because the type goes from 7 back to 0.
         g.S_Mjs(0, 5, 6, 1, 4, 0);
         g.S_Mjs(7, 9, 9, 9, 9, 0);
         g.S_Mjs(0, 5, 6, 1, 4, 0);  // written: the type changed back
         g.S_Mjs(0, 5, 6, 1, 4, 0);
       },
       "cn0 5 6 1 4 / cn7 / cn0 5 6 1 4"},
      {"a change of type alone writes the free type line",
       [](GaibuProbe& g) {
         g.S_Mjs(1, 0, 0, 0, 0, 0);
         g.S_Mjs(0, 2, 2, 0, 1, 0);
       },
       "cn1 / cn0 2 2 0 1"},
      {"numbered types 1 and 10",
       [](GaibuProbe& g) {
         g.S_Mjs(1, 0, 0, 0, 0, 0);
         g.S_Mjs(10, 0, 0, 0, 0, 0);
       },
       "cn1 / cn10"},
      {"out of range: the current numbered type",
       [](GaibuProbe& g) {
         // -1 and 11 both resolve to the current type 3, and the explicit 3 is the same again, so
         // one line covers the three calls.
         g.CurMjs = 3;
         g.S_Mjs(-1, 1, 1, 1, 1, 0);
         g.S_Mjs(11, 5, 5, 5, 5, 0);
         g.S_Mjs(3, 0, 0, 0, 0, 0);
       },
       "cn3"},
      {"out of range with a free current type replaces even a mapped colour",
       [](GaibuProbe& g) {
         // Mode 1 would turn 12 into 103, but the current values win as a whole, and the line ends
         // in the current colour 5.
         g.CurMjs = 0;
         g.CurMjsW = 1.5;
         g.CurMjsH = 2.5;
         g.CurMjsD = 0.5;
         g.CurMjsC = 5;
         g.S_Mjs(-1, 9, 9, 9, 12, 1);
       },
       "cn0 1.5 2.5 0.5 5"},
      {"a current type outside 0 to 10 is used unchanged",
       [](GaibuProbe& g) {
         // The range check applies to the argument and is not repeated on the current type, so 12
         // reaches the line.
         g.CurMjs = 12;
         g.S_Mjs(11, 1, 1, 1, 1, 0);
       },
       "cn12"},
      {"the colour is written as a number",
       [](GaibuProbe& g) {
         g.S_Mjs(0, 1, 1, 0, -1, 0);
         g.S_Mjs(0, 1, 1, 0, 123456789, 0);
       },
       "cn0 1 1 0 -1 / cn0 1 1 0 123456789"},
      {"sizes that are not finite write nothing",
       [](GaibuProbe& g) {
         // Each of the three sizes is tried in turn with a value that is not finite. The last call
         // still writes, as the refused ones left the flag set.
         g.S_Mjs(0, kNaN, 2, 0, 1, 0);
         g.S_Mjs(0, 2, kInf, 0, 1, 0);
         g.S_Mjs(0, 2, 2, -kInf, 1, 0);
         g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
       },
       "cn0 2.5 2.5 0 1"},
      {"current sizes that are not finite write nothing",
       [](GaibuProbe& g) {
         // The arguments are finite here; the refusal comes from the current size that replaces
         // them, so the check has to follow the replacement.
         g.CurMjs = 0;
         g.CurMjsW = kNaN;
         g.S_Mjs(11, 1, 1, 1, 1, 0);
       },
       ""},
  });

  // A refused call leaves the state as it was.
  GaibuProbe g;
  g.S_Init();
  g.S_Mjs(0, kNaN, 2, 0, 1, 0);
  // These are the values S_Init set: the flag raised, type 1 and a first size of 2. Storing any
  // part of a refused call could suppress a later line that the host still needs.
  EXPECT_TRUE(g.w_FlgMjs);
  EXPECT_EQ(g.w_Mjs, 1);
  EXPECT_EQ(g.w_MjsW, 2.0);

  // The stored values after a free type line, and after a numbered one.
  g.S_Mjs(0, 3.5, 4.5, 0.5, 12, 1);
  EXPECT_FALSE(g.w_FlgMjs);
  EXPECT_EQ(g.w_Mjs, 0);
  EXPECT_EQ(g.w_MjsW, 3.5);
  EXPECT_EQ(g.w_MjsH, 4.5);
  EXPECT_EQ(g.w_MjsD, 0.5);
  // The mapped colour is stored, not the 12 that was passed.
  EXPECT_EQ(g.w_MjsC, 103);
  g.S_Mjs(5, 1, 1, 1, 1, 0);
  EXPECT_EQ(g.w_Mjs, 5);
  // A numbered type updates w_Mjs and leaves the free sizes and colour from the call before, which
  // a later free type line is compared with.
  EXPECT_EQ(g.w_MjsW, 3.5);
  EXPECT_EQ(g.w_MjsC, 103);
}

TEST(PenCommands, FontRules) {
  // Kept in a named string because the row holds just a pointer to its characters; a temporary
  // would be gone before ExpectRows compares it.
  const std::string defaultLine = "cn\"$<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";
  ExpectRows({
      {"the flag forces the starting font",
       [](GaibuProbe& g) {
         g.S_Font(u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
         g.S_Font(u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
       },
       defaultLine.c_str()},
      {"the comparison is exact and case-sensitive",
       [](GaibuProbe& g) {
         // A change of case or one trailing blank counts as another font, so three of the four
         // calls write.
         g.S_Font(u"<Serif>");
         g.S_Font(u"<Serif>");
         g.S_Font(u"<serif>");
         g.S_Font(u"<serif> ");
       },
       "cn\"$<Serif> / cn\"$<serif> / cn\"$<serif> "},
      {"only the empty text and <> take the current font",
       [](GaibuProbe& g) {
         // A blank alone and "< >" are taken as font names and written as they stand. The final <>
         // returns to the host's font, which is a change from "< >" and so gives a line.
         g.CurFont = u"<Host>";
         g.S_Font(u"<Serif>");
         g.S_Font(u"");
         g.S_Font(u" ");
         g.S_Font(u"< >");
         g.S_Font(u"<>");
       },
       "cn\"$<Serif> / cn\"$<Host> / cn\"$  / cn\"$< > / cn\"$<Host>"},
      {"the current font is compared like any other",
       [](GaibuProbe& g) {
         g.CurFont = u"<Host>";
         g.S_Font(u"<Host>");
         g.S_Font(u"<>");
       },
       "cn\"$<Host>"},
      {"control characters are left out of the line",
       [](GaibuProbe& g) {
         // A line break kept in the name would split the command in two. The repeated name,
         // control characters included, still counts as unchanged.
         g.S_Font(u"<A\r\nB\tC>");
         g.S_Font(u"<A\r\nB\tC>");
       },
       "cn\"$<ABC>"},
  });
}

TEST(PenCommands, SolidColourRules) {
  ExpectRows({
      {"the largest colour, then one beyond",
       [](GaibuProbe& g) {
         // 16777215 is 256 * 256 * 256 - 1, the largest value of three 8-bit components. One more
         // becomes 0.
         g.S_SCol(16777215);
         g.S_SCol(16777216);
       },
       "lc10 16777215 / lc10 0"},
      {"repeated solid colours write once",
       [](GaibuProbe& g) {
         // 77, 0, 0 combines to the same number 77, and both functions share the remembered solid
         // colour.
         g.S_SCol(77);
         g.S_SCol(77);
         g.S_SColRGB(77, 0, 0);
       },
       "lc10 77"},
      {"components are combined as r + 256 g + 65536 b",
       [](GaibuProbe& g) {
         // 1 + 256 * 2 + 65536 * 3 is 197121. In the last call -1 and 256 each become 0 by
         // themselves while 255 is kept, giving 256 * 255 = 65280.
         g.S_SColRGB(1, 2, 3);
         g.S_SColRGB(255, 255, 255);
         g.S_SColRGB(-1, 255, 256);
       },
       "lc10 197121 / lc10 16777215 / lc10 65280"},
      {"after a solid colour the line colour 10 is in force",
       [](GaibuProbe& g) {
         // The first call writes because of the flags, and the next two find line colour 10 and
         // solid colour 0 in force. After lc2 the same solid colour has to be sent again.
         g.S_SColRGB(0, 0, 0);
         g.S_Col(10, 0);
         g.S_SCol(0);
         g.S_Col(2, 0);
         g.S_SCol(0);
       },
       "lc10 0 / lc2 / lc10 0"},
      {"the solid colour sets the line colour to 10",
       [](GaibuProbe& g) {
         g.S_SCol(5);
         g.S_Col(10, 0);
         g.S_Col(1, 0);
       },
       "lc10 5 / lc1"},
  });
}

TEST(PenCommands, EachConditionAloneWritesTheSolidColour) {
  struct Case {
    const char* condition;
    std::function<void(GaibuProbe&)> change;
    std::int32_t col;
    const char* lines;
  };
  const Case cases[] = {
      {"nothing differs", [](GaibuProbe&) {}, 5, ""},
      {"the solid colour's flag", [](GaibuProbe& g) { g.w_FlgSCol = true; }, 5, "lc10 5"},
      {"the line colour's flag", [](GaibuProbe& g) { g.w_FlgCol = true; }, 5, "lc10 5"},
      {"a line colour other than 10", [](GaibuProbe& g) { g.w_Col = 3; }, 5, "lc10 5"},
      {"another solid colour", [](GaibuProbe&) {}, 6, "lc10 6"},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    // S_Init is left out on purpose: the state is set by hand so that S_SCol 5 would write
    // nothing, and each case then disturbs one condition.
    g.w_FlgCol = false;
    g.w_FlgSCol = false;
    g.w_Col = 10;
    g.w_SlCol = 5;
    c.change(g);
    g.S_SCol(c.col);
    EXPECT_EQ(g.Joined(), c.lines) << c.condition;
    // Whichever condition caused the line, the state must end the same: both flags cleared and the
    // line colour at 10.
    EXPECT_FALSE(g.w_FlgCol) << c.condition;
    EXPECT_FALSE(g.w_FlgSCol) << c.condition;
    EXPECT_EQ(g.w_Col, 10) << c.condition;
  }
}

TEST(PenCommands, AttributeOverloads) {
  ExpectRows({
      {"no bits", [](GaibuProbe& g) { g.S_Attr(0); }, ""},
      {"bits above 16 are ignored",
       [](GaibuProbe& g) {
         // Only the lowest five bits count: 32 gives no line, and 66 is 64 + 2, which leaves z2.
         // Where bits 8 and 16 are both set, as in the -1 row, z5 is written and z4 is dropped.
         g.S_Attr(32);
         g.S_Attr(64 + 2);
       },
       "z2"},
      {"every bit", [](GaibuProbe& g) { g.S_Attr(-1); }, "z1 / z2 / z3 / z5"},
      {"bit 8 alone", [](GaibuProbe& g) { g.S_Attr(8 + 1); }, "z1 / z4"},
      {"five Booleans, z5 wins", [](GaibuProbe& g) { g.S_Attr(false, true, false, true, true); }, "z2 / z5"},
      {"five Booleans all set", [](GaibuProbe& g) { g.S_Attr(true, true, true, true, true); }, "z1 / z2 / z3 / z5"},
      {"five integers: non-zero is set", [](GaibuProbe& g) { g.S_Attr(std::int32_t{2}, 0, -1, 7, 0); }, "z1 / z3 / z4"},
      {"five integers, z5 wins", [](GaibuProbe& g) { g.S_Attr(std::int32_t{0}, 0, 0, 1, 5); }, "z5"},
      {"five integers all zero", [](GaibuProbe& g) { g.S_Attr(std::int32_t{0}, 0, 0, 0, 0); }, ""},
  });

  // The attribute lines keep no state.
  GaibuProbe g;
  g.S_Init();
  // Taken after S_Init, when the ten flags are set, so a flag that S_Attr cleared by mistake would
  // show in the comparison.
  const Flags before = FlagsOf(g);
  g.S_Attr(31);
  g.S_Attr(true, true, true, true, true);
  EXPECT_EQ(FlagText(FlagsOf(g)), FlagText(before));
  EXPECT_EQ(g.w_Attr, 0);
}

TEST(PenCommands, FlagsAfterEachCommand) {
  struct Case {
    const char* command;
    std::function<void(GaibuProbe&)> call;
    // S_Col and the two solid colour functions clear both Col and SCol, while the other writing
    // commands clear their own flag alone. A new flag dependency between commands has to be
    // entered here.
    const char* flagsAfter;  // the flags still set, starting from all ten
  };
  const Case cases[] = {
      {"S_LGrp", [](GaibuProbe& g) { g.S_LGrp(1); }, "Lay Col Ltp Wid Mjs Mbs Font PCol SCol"},
      {"S_Lay", [](GaibuProbe& g) { g.S_Lay(1); }, "LGrp Col Ltp Wid Mjs Mbs Font PCol SCol"},
      {"S_Col", [](GaibuProbe& g) { g.S_Col(1, 0); }, "LGrp Lay Ltp Wid Mjs Mbs Font PCol"},
      {"S_Ltp", [](GaibuProbe& g) { g.S_Ltp(1, 0); }, "LGrp Lay Col Wid Mjs Mbs Font PCol SCol"},
      {"S_Wid", [](GaibuProbe& g) { g.S_Wid(0); }, "LGrp Lay Col Ltp Mjs Mbs Font PCol SCol"},
      {"S_Mjs", [](GaibuProbe& g) { g.S_Mjs(1, 0, 0, 0, 0, 0); }, "LGrp Lay Col Ltp Wid Mbs Font PCol SCol"},
      {"S_Mbs", [](GaibuProbe& g) { g.S_Mbs(0); }, "LGrp Lay Col Ltp Wid Mjs Font PCol SCol"},
      {"S_Font", [](GaibuProbe& g) { g.S_Font(u"<F>"); }, "LGrp Lay Col Ltp Wid Mjs Mbs PCol SCol"},
      {"S_PCol", [](GaibuProbe& g) { g.S_PCol(1, 0); }, "LGrp Lay Col Ltp Wid Mjs Mbs Font SCol"},
      {"S_SCol", [](GaibuProbe& g) { g.S_SCol(0); }, "LGrp Lay Ltp Wid Mjs Mbs Font PCol"},
      {"S_SColRGB", [](GaibuProbe& g) { g.S_SColRGB(0, 0, 0); }, "LGrp Lay Ltp Wid Mjs Mbs Font PCol"},
      {"S_Wid without a width record",
       [](GaibuProbe& g) {
         g.WidF = false;
         // Without a width record the call is ignored altogether, so its own flag stays set too.
         g.S_Wid(0);
       },
       "LGrp Lay Col Ltp Wid Mjs Mbs Font PCol SCol"},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.S_Init();
    g.WidF = true;
    c.call(g);
    EXPECT_EQ(FlagText(FlagsOf(g)), c.flagsAfter) << c.command;
  }

  // The layer group sets the layer flag again after a layer line cleared it,
  // but only when it writes.
  GaibuProbe g;
  g.S_Init();
  g.S_LGrp(1);
  g.S_Lay(1);
  EXPECT_FALSE(g.w_FlgLay);
  // Group 1 is already in force, so this call writes nothing and must leave the layer flag
  // cleared.
  g.S_LGrp(1);
  EXPECT_FALSE(g.w_FlgLay);
  g.S_LGrp(2);
  EXPECT_TRUE(g.w_FlgLay);

  // The solid colours move the line colour to 10; the line colour clears the
  // solid colour's flag.
  g.S_Init();
  g.S_SCol(300);
  EXPECT_EQ(g.w_Col, 10);
  EXPECT_EQ(g.w_SlCol, 300);
  // 1 + 256 * 1 is 257, stored as the combined number and not as components.
  g.S_SColRGB(1, 1, 0);
  EXPECT_EQ(g.w_SlCol, 257);
  g.S_Init();
  g.S_Col(5, 0);
  EXPECT_FALSE(g.w_FlgSCol);
  // The 0 comes from the S_Init just before, which discarded 257. S_Col clears the flag without
  // touching the stored solid colour; a following S_SCol 0 is still written because the line
  // colour is then 5, not 10.
  EXPECT_EQ(g.w_SlCol, 0);
}
