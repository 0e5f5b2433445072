// The entity commands: one line (three for a dimension) per entity, nothing
// for degenerate geometry or values that are not finite, and the polyline buffer.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "test_support.h"
#include "gaibu/util/myfunc.h"

using test::GaibuProbe;
using test::U8;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The largest double that does not exceed the tolerance 1e-10 taken in extended
// precision. The double nearest to 1e-10 lies just above it.
const double kBelowTol = std::nextafter(1e-10, 0.0);
const double kAboveTol = 1.0000001e-10;

// A sequence of calls and the lines it writes, joined by " / ".
struct Row {
  const char* call;
  std::function<void(GaibuProbe&)> calls;
  std::string lines;
};

// Runs each row on a fresh object.
void ExpectRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    GaibuProbe g;
    g.S_Init();
    row.calls(g);
    EXPECT_EQ(g.Joined(), row.lines) << row.call;
  }
}

}  // namespace

TEST(EntityCommands, EdgeCases) {
  // Rows marked "then" continue on the object of the row above and compare only
  // the lines that they add.
  struct Step {
    bool then;
    const char* call;
    std::function<void(GaibuProbe&)> calls;
    const char* lines;
  };
  const Step steps[] = {
      {false, "S_Line 0, 0, 10, 5", [](GaibuProbe& g) { g.S_Line(0, 0, 10, 5); }, "0 0 10 5"},
      {false, "S_Line 1, 1, 1, 1", [](GaibuProbe& g) { g.S_Line(1, 1, 1, 1); }, ""},
      {false, "S_Line 1, 1, 1, 1.000001", [](GaibuProbe& g) { g.S_Line(1, 1, 1, 1.000001); }, "1 1 1 1.000001"},
      {false, "S_Ten 3, 4", [](GaibuProbe& g) { g.S_Ten(3, 4); }, "pt 3 4"},
      {false, "S_Mark 3, 4, 0, 45, 12", [](GaibuProbe& g) { g.S_Mark(3, 4, 0, 45, 12); }, "pt 3 4 1 45 -3"},
      {false, "S_Circle with radius 0 or negative",
       [](GaibuProbe& g) {
         g.S_Circle(0, 0, 0);
         g.S_Circle(0, 0, -2);
       },
       ""},
      {false, "S_Circle 5, 5, 2.5", [](GaibuProbe& g) { g.S_Circle(5, 5, 2.5); }, "ci 5 5 2.5"},
      {false, "S_Arc 0, 0, 10, 0, 90, 1, 0", [](GaibuProbe& g) { g.S_Arc(0, 0, 10, 0, 90, 1, 0); },
       "ci 0 0 10 0 90 1 0"},
      {false, "S_Arc with h 0", [](GaibuProbe& g) { g.S_Arc(0, 0, 10, 0, 90, 0, 0); }, ""},
      {false, "S_Text 0 with ab", [](GaibuProbe& g) { g.S_Text(0, 1, 2, 10, 0, u"ab"); }, "ch 1 2 10 0 \"ab"},
      {false, "S_Text 1 with ab", [](GaibuProbe& g) { g.S_Text(1, 1, 2, 10, 0, u"ab"); }, "cv 1 2 10 0 \"ab"},
      {false, "S_Text 10 and -1",
       [](GaibuProbe& g) {
         g.S_Text(10, 1, 2, 10, 0, u"ab");
         g.S_Text(-1, 1, 2, 10, 0, u"ab");
       },
       "ch 1 2 10 0 \"ab / ch 1 2 10 0 \"ab"},
      {false, "S_Text with blanks only", [](GaibuProbe& g) { g.S_Text(0, 1, 2, 10, 0, u" \u3000 \u3000"); }, ""},
      {false, "S_Text with x2 and y2 0", [](GaibuProbe& g) { g.S_Text(0, 1, 2, 0, 0, u"ab"); }, ""},
      {false, "S_Dim 0, 0, 3, 4, 1, 1, 5, 0 with an empty text",
       [](GaibuProbe& g) { g.S_Dim(0, 0, 3, 4, 1, 1, 5, 0, u""); }, "msg / 0 0 3 4 / cs 1 1 5 0 \"5"},
      {false, "S_Dim with a line of zero length", [](GaibuProbe& g) { g.S_Dim(2, 2, 2, 2, 1, 1, 5, 0, u"x"); }, ""},
      {false, "S_Solid2 with equal points", [](GaibuProbe& g) { g.S_Solid2(1, 2, 1, 2); }, ""},
      {false, "S_Solid3 with P3 equal to P1", [](GaibuProbe& g) { g.S_Solid3(0, 0, 10, 0, 0, 0); }, ""},
      {false, "S_Solid4 with P1 = P3", [](GaibuProbe& g) { g.S_Solid4(0, 0, 10, 0, 0, 0, 0, 10); }, ""},
      {false, "S_Solid4 with P3 = P4", [](GaibuProbe& g) { g.S_Solid4(0, 0, 10, 0, 10, 10, 10, 10); },
       "sl 0 0 10 0 10 10"},
      {false, "S_Solid4 with P1 = P2 = P3", [](GaibuProbe& g) { g.S_Solid4(1, 1, 1, 1, 1, 1, 0, 10); }, ""},
      {false, "S_SolidC with cod 1, then -1",
       [](GaibuProbe& g) {
         g.S_SolidC(0, 0, 5, 1, 0, 0, 360, 1);
         g.S_SolidC(0, 0, 5, 1, 0, 0, 360, -1);
       },
       "sc 0 0 5 1 0 0 360 -1"},
      {false, "S_SolidD with cod 5", [](GaibuProbe& g) { g.S_SolidD(0, 0, 5, 1, 0, 0, 360, 5); }, ""},
      {false, "S_SolidO with ri = r", [](GaibuProbe& g) { g.S_SolidO(0, 0, 5, 1, 0, 0, 360, 5); }, ""},
      {false, "S_PLineSet twice, S_PLine",
       [](GaibuProbe& g) {
         g.S_PLineSet(0, 0, 1, 0);
         g.S_PLineSet(1, 0, 1, 1);
         g.S_PLine();
       },
       "pl / 0 0 1 0 / 1 0 1 1 / #"},
      {true, "then S_PLine again", [](GaibuProbe& g) { g.S_PLine(); }, "pl / 0 0 1 0 / 1 0 1 1 / #"},
      {false, "S_PLineReset, one S_PLineSet, S_PLine",
       [](GaibuProbe& g) {
         g.S_PLineReset();
         g.S_PLineSet(2, 3, 4, 5);
         g.S_PLine();
       },
       "2 3 4 5"},
      {false, "S_PLine on an empty buffer", [](GaibuProbe& g) { g.S_PLine(); }, ""},
  };

  std::unique_ptr<GaibuProbe> g;
  for (const Step& step : steps) {
    if (!step.then) {
      g = std::make_unique<GaibuProbe>();
      g->S_Init();
    }
    ASSERT_TRUE(g);
    const std::int32_t before = g->t_MemN;
    step.calls(*g);
    std::string added;
    for (std::int32_t i = before; i < g->t_MemN; ++i) added += (i > before ? " / " : "") + U8(g->t_Mem[i]);
    EXPECT_EQ(added, step.lines) << step.call;
  }
}

TEST(EntityCommands, LineFormatOfEveryCommand) {
  // Distinct values show the order; fractions, negatives and large or small
  // magnitudes show the number format.
  ExpectRows({
      {"S_Line", [](GaibuProbe& g) { g.S_Line(-1.5, 0.1 + 0.2, 1e16, -2.5e-7); }, "-1.5 0.3 1E16 -2.5E-7"},
      {"S_Line, negative zero", [](GaibuProbe& g) { g.S_Line(-0.0, 0, 1.0 / 3, 2); }, "0 0 0.333333333333333 2"},
      {"S_PLineStart, S_PLineEnd",
       [](GaibuProbe& g) {
         g.S_PLineStart();
         g.S_PLineEnd();
         g.S_PLineEnd();
       },
       "pl / # / #"},
      {"S_Ten", [](GaibuProbe& g) { g.S_Ten(-3.25, 1e-4); }, "pt -3.25 0.0001"},
      {"S_Mark", [](GaibuProbe& g) { g.S_Mark(1, 2, 3.5, -45, 7); }, "pt 1 2 3.5 -45 7"},
      {"S_Circle", [](GaibuProbe& g) { g.S_Circle(1, 2, 3); }, "ci 1 2 3"},
      {"S_Arc", [](GaibuProbe& g) { g.S_Arc(1, 2, 3, 4, 5, 6, 7); }, "ci 1 2 3 4 5 6 7"},
      {"S_Arc, flattened and turned", [](GaibuProbe& g) { g.S_Arc(0, 0, 10, 350, 10, -0.5, 30); },
       "ci 0 0 10 350 10 -0.5 30"},
      {"S_Text", [](GaibuProbe& g) { g.S_Text(3, 1, 2, 3, 4, u"text"); }, "cr 1 2 3 4 \"text"},
      {"S_Dim", [](GaibuProbe& g) { g.S_Dim(1, 2, 3, 4, 5, 6, 7, 8, u"D"); }, "msg / 1 2 3 4 / cs 5 6 7 8 \"D"},
      {"S_Solid2", [](GaibuProbe& g) { g.S_Solid2(1, 2, 3, 4); }, "sl 1 2 3 4"},
      {"S_Solid3", [](GaibuProbe& g) { g.S_Solid3(1, 2, 3, 4, 5, 6.5); }, "sl 1 2 3 4 5 6.5"},
      {"S_Solid4", [](GaibuProbe& g) { g.S_Solid4(1, 2, 3, 4, 5, 6, 7, 8); }, "sl 1 2 3 4 5 6 7 8"},
      {"S_SolidC", [](GaibuProbe& g) { g.S_SolidC(1, 2, 3, 4, 5, 6, 7, 100); }, "sc 1 2 3 4 5 6 7 100"},
      {"S_SolidD", [](GaibuProbe& g) { g.S_SolidD(1, 2, 3, 4, 5, 6, 7, 0); }, "se 1 2 3 4 5 6 7 0"},
      {"S_SolidO", [](GaibuProbe& g) { g.S_SolidO(1, 2, 3, 4, 5, 6, 7, 2.5); }, "so 1 2 3 4 5 6 7 2.5"},
      {"S_SolidG", [](GaibuProbe& g) { g.S_SolidG(1, 2, 3, 4, 5, 6, 7, 2.5); }, "sg 1 2 3 4 5 6 7 2.5"},
  });
}

TEST(EntityCommands, TextKeyFollowsTheKind) {
  const char* const keys[] = {"ch", "cv", "cs", "cr", "co", "cp", "ct", "ck", "cz", "c2"};
  for (std::int32_t no = 0; no <= 9; ++no) {
    GaibuProbe g;
    g.S_Text(no, 0, 0, 1, 0, u"a");
    EXPECT_EQ(g.Joined(), std::string(keys[no]) + " 0 0 1 0 \"a") << no;
  }
  for (std::int32_t no : {-1, 10, 11, INT32_MIN, INT32_MAX}) {
    GaibuProbe g;
    g.S_Text(no, 0, 0, 1, 0, u"a");
    EXPECT_EQ(g.Joined(), "ch 0 0 1 0 \"a") << no;
  }
}

TEST(EntityCommands, TextIsWrittenAsGivenOnOneLine) {
  struct Case {
    std::u16string text;
    std::string written;  // empty: nothing written
  };
  const Case cases[] = {
      {u"  padded  ", "  padded  "},
      {u"say \"hi\"", "say \"hi\""},
      {u"\u56F3\u9762 \uFF21", "\u56F3\u9762 \uFF21"},
      {u"\U0001F600", "\U0001F600"},
      {u"x", "x"},
      {u"\u3000x\u3000", "\u3000x\u3000"},
      // Control characters are left out so that the command stays one line.
      {u"a\r\nb", "ab"},
      {u"\ttab\x1B", "tab"},
      {std::u16string(u"n\0ul", 4), "nul"},
      {u"a\x7F", "a\x7F"},
      // The emptiness test sees the original text.
      {u"\r\n\t", ""},
      {u" \u3000", ""},
      {u"", ""},
      // Longer than a line's own room, with control characters on both sides of its edge.
      {std::u16string(150, u'a') + u"\r\n" + std::u16string(300, u'b') + u"\t",
       std::string(150, 'a') + std::string(300, 'b')},
  };
  for (const Case& c : cases) {
    GaibuProbe g;
    g.S_Text(2, 1, 2, 3, 4, c.text);
    EXPECT_EQ(g.Joined(), c.written.empty() ? "" : "cs 1 2 3 4 \"" + c.written) << U8(c.text);
    EXPECT_LE(g.t_MemN, 1);
  }
}

TEST(EntityCommands, DimensionText) {
  ExpectRows({
      {"a given text is written as it is", [](GaibuProbe& g) { g.S_Dim(0, 0, 3, 4, 1, 1, 5, 0, u" 5.0 m "); },
       "msg / 0 0 3 4 / cs 1 1 5 0 \" 5.0 m "},
      {"a blank text becomes the length", [](GaibuProbe& g) { g.S_Dim(3, 4, 0, 0, 1, 1, 5, 0, u" \u3000"); },
       "msg / 3 4 0 0 / cs 1 1 5 0 \"5"},
      {"the length is rounded at the tenth decimal", [](GaibuProbe& g) { g.S_Dim(0, 0, 1, 1, 0, 0, 1, 0, u""); },
       "msg / 0 0 1 1 / cs 0 0 1 0 \"1.4142135624"},
      {"a half at the eleventh decimal rounds up",
       [](GaibuProbe& g) { g.S_Dim(0, 0, 1.00000000005, 0, 0, 0, 1, 0, u""); },
       "msg / 0 0 1.00000000005 0 / cs 0 0 1 0 \"1.0000000001"},
      {"less than a half rounds down", [](GaibuProbe& g) { g.S_Dim(0, 0, 1.00000000004, 0, 0, 0, 1, 0, u""); },
       "msg / 0 0 1.00000000004 0 / cs 0 0 1 0 \"1"},
      {"fifteen digits of the length", [](GaibuProbe& g) { g.S_Dim(0, 0, 0, -1.23456789012345, 0, 0, 1, 0, u""); },
       "msg / 0 0 0 -1.23456789012345 / cs 0 0 1 0 \"1.2345678901"},
      {"control characters are left out", [](GaibuProbe& g) { g.S_Dim(0, 0, 3, 4, 1, 1, 5, 0, u"1\r\n2\t"); },
       "msg / 0 0 3 4 / cs 1 1 5 0 \"12"},
      {"a text of line breaks alone is blank", [](GaibuProbe& g) { g.S_Dim(0, 0, 3, 4, 1, 1, 5, 0, u"\r\n"); },
       "msg / 0 0 3 4 / cs 1 1 5 0 \"5"},
      {"a zero text vector writes nothing", [](GaibuProbe& g) { g.S_Dim(0, 0, 3, 4, 1, 1, 0, 0, u"x"); }, ""},
      {"a text vector along y is enough", [](GaibuProbe& g) { g.S_Dim(0, 0, 3, 4, 1, 1, 0, -2, u"x"); },
       "msg / 0 0 3 4 / cs 1 1 0 -2 \"x"},
  });
}

TEST(EntityCommands, ToleranceOfDegenerateGeometry) {
  // Points coincide when both differences are strictly below the tolerance;
  // values count as zero up to and including it.
  const double b = kBelowTol;
  const double a = kAboveTol;
  const std::string at = U8(FloatToText(a));
  const std::string tol = U8(FloatToText(1e-10));
  ExpectRows({
      {"line: both differences below", [b](GaibuProbe& g) { g.S_Line(0, 0, b, -b); }, ""},
      {"line: x difference at 1e-10", [](GaibuProbe& g) { g.S_Line(0, 0, 1e-10, 0); }, "0 0 " + tol + " 0"},
      {"line: y difference above", [a](GaibuProbe& g) { g.S_Line(0, 0, 0, a); }, "0 0 0 " + at},
      {"line: far from the origin", [](GaibuProbe& g) { g.S_Line(1e6, -1e6, 1e6, -1e6); }, ""},
      {"circle: radius below", [b](GaibuProbe& g) { g.S_Circle(0, 0, b); }, ""},
      {"circle: radius above", [a](GaibuProbe& g) { g.S_Circle(0, 0, a); }, "ci 0 0 " + at},
      {"arc: radius below", [b](GaibuProbe& g) { g.S_Arc(0, 0, b, 0, 90, 1, 0); }, ""},
      {"arc: flattening below, either sign",
       [b](GaibuProbe& g) {
         g.S_Arc(0, 0, 5, 0, 90, b, 0);
         g.S_Arc(0, 0, 5, 0, 90, -b, 0);
       },
       ""},
      {"arc: negative flattening above", [a](GaibuProbe& g) { g.S_Arc(0, 0, 5, 0, 90, -a, 0); },
       "ci 0 0 5 0 90 -" + at + " 0"},
      {"text: vector below in both", [b](GaibuProbe& g) { g.S_Text(0, 0, 0, -b, b, u"t"); }, ""},
      {"text: vector above in x", [a](GaibuProbe& g) { g.S_Text(0, 0, 0, -a, 0, u"t"); }, "ch 0 0 -" + at + " 0 \"t"},
      {"dimension: line below", [b](GaibuProbe& g) { g.S_Dim(b, 5, 0, 5, 0, 0, 1, 0, u"t"); }, ""},
      {"dimension: text vector below", [b](GaibuProbe& g) { g.S_Dim(0, 0, 1, 0, 0, 0, b, -b, u"t"); }, ""},
      {"solid by two points below", [b](GaibuProbe& g) { g.S_Solid2(0, 0, b, b); }, ""},
      {"solid by two points above", [a](GaibuProbe& g) { g.S_Solid2(0, 0, a, 0); }, "sl 0 0 " + at + " 0"},
      {"solid by three points: P2 near P3", [b](GaibuProbe& g) { g.S_Solid3(5, 5, 0, 1, b, 1); }, ""},
      {"solid by three points: P3 near P1", [b](GaibuProbe& g) { g.S_Solid3(0, 0, 1, 1, -b, b); }, ""},
      {"circular solid: radius and flattening",
       [a, b](GaibuProbe& g) {
         g.S_SolidC(0, 0, b, 1, 0, 0, 360, 0);
         g.S_SolidC(0, 0, 1, -b, 0, 0, 360, 0);
         g.S_SolidD(0, 0, b, 1, 0, 0, 360, 0);
         g.S_SolidD(0, 0, 1, b, 0, 0, 360, 0);
         g.S_SolidO(0, 0, b, 1, 0, 0, 360, b / 2);
         g.S_SolidO(0, 0, 1, b, 0, 0, 360, 0.5);
         g.S_SolidG(0, 0, 1, -b, 0, 0, 360, 0.5);
         g.S_SolidC(0, 0, a, -a, 0, 0, 360, 0);
       },
       "sc 0 0 " + at + " -" + at + " 0 0 360 0"},
      {"ring: inner radius at or near zero",
       [b](GaibuProbe& g) {
         g.S_SolidO(0, 0, 1, 1, 0, 0, 360, 0);
         g.S_SolidO(0, 0, 1, 1, 0, 0, 360, b);
         g.S_SolidG(0, 0, 1, 1, 0, 0, 360, -1);
       },
       ""},
      {"ring: inner radius near the outer",
       [](GaibuProbe& g) {
         g.S_SolidO(0, 0, 1, 1, 0, 0, 360, 1 - 5e-11);
         g.S_SolidG(0, 0, 1, 1, 0, 0, 360, 1);
         g.S_SolidG(0, 0, 1, 1, 0, 0, 360, 2);
         g.S_SolidO(0, 0, 1, 1, 0, 0, 360, 1 - 2e-10);
       },
       "so 0 0 1 1 0 0 360 0.9999999998"},
      {"mark: a factor near zero becomes 1",
       [b](GaibuProbe& g) {
         g.S_Mark(0, 0, b, 0, 1);
         g.S_Mark(0, 0, -b, 0, 1);
         g.S_Mark(0, 0, -2, 0, 1);
       },
       "pt 0 0 1 0 1 / pt 0 0 1 0 1 / pt 0 0 -2 0 1"},
  });
}

TEST(EntityCommands, MarkCodesOutsideTheRangeBecomeMinus3) {
  struct Case {
    std::int32_t cod;
    const char* line;
  };
  const Case cases[] = {{-7, "pt 0 0 1 0 -7"}, {11, "pt 0 0 1 0 11"},       {0, "pt 0 0 1 0 0"},
                        {-8, "pt 0 0 1 0 -3"}, {12, "pt 0 0 1 0 -3"},       {INT32_MIN, "pt 0 0 1 0 -3"},
                        {-3, "pt 0 0 1 0 -3"}, {INT32_MAX, "pt 0 0 1 0 -3"}};
  for (const Case& c : cases) {
    GaibuProbe g;
    g.S_Mark(0, 0, 1, 0, c.cod);
    EXPECT_EQ(g.Joined(), c.line) << c.cod;
  }
}

TEST(EntityCommands, CircularSolidCodes) {
  for (std::int32_t cod : {-2, -1, 0, 1, 4, 5, 6, 99, 100, 101}) {
    const bool solidC = cod == 0 || cod == 5 || cod == 100 || cod == -1;
    const bool solidD = cod == 0 || cod == 100;
    GaibuProbe g;
    g.S_SolidC(1, 2, 3, 1, 0, 0, 360, cod);
    g.S_SolidD(1, 2, 3, 1, 0, 0, 360, cod);
    std::string expected;
    if (solidC) expected = "sc 1 2 3 1 0 0 360 " + std::to_string(cod);
    if (solidD) expected += std::string(expected.empty() ? "" : " / ") + "se 1 2 3 1 0 0 360 " + std::to_string(cod);
    EXPECT_EQ(g.Joined(), expected) << cod;
  }
}

TEST(EntityCommands, FourPointSolidRules) {
  // The square P1 (0, 0), P2 (10, 0), P3 (10, 10), P4 (0, 10); a corner that
  // coincides with another lies 5e-11 away from it, so the line shows which of
  // the two survives.
  const double e = 5e-11;
  const std::string eText = U8(FloatToText(e));
  ExpectRows({
      {"1. P1 and P2 coincide: P1, P3, P4", [e](GaibuProbe& g) { g.S_Solid4(0, 0, e, 0, 10, 10, 0, 10); },
       "sl 0 0 10 10 0 10"},
      {"2. P1 and P3 coincide: nothing", [e](GaibuProbe& g) { g.S_Solid4(0, 0, 10, 0, e, e, 0, 10); }, ""},
      {"3. P1 and P4 coincide: P1, P2, P3", [e](GaibuProbe& g) { g.S_Solid4(0, 0, 10, 0, 10, 10, 0, -e); },
       "sl 0 0 10 0 10 10"},
      {"4. P2 and P3 coincide: P1, P2, P4", [e](GaibuProbe& g) { g.S_Solid4(0, 0, 10, 0, 10, e, 0, 10); },
       "sl 0 0 10 0 0 10"},
      {"5. P2 and P4 coincide: nothing", [e](GaibuProbe& g) { g.S_Solid4(0, 0, 10, 0, 10, 10, 10 - e, 0); }, ""},
      {"6. P3 and P4 coincide: P1, P2, P3", [e](GaibuProbe& g) { g.S_Solid4(0, 0, 10, 0, 10, 10, 10, 10 + e); },
       "sl 0 0 10 0 10 10"},
      {"7. four distinct corners", [](GaibuProbe& g) { g.S_Solid4(0, 0, 10, 0, 10, 10, 0, 10); },
       "sl 0 0 10 0 10 10 0 10"},
      {"corners 1e-10 apart are distinct", [](GaibuProbe& g) { g.S_Solid4(0, 0, 1e-10, 0, 10, 10, 0, 10); },
       "sl 0 0 " + U8(FloatToText(1e-10)) + " 0 10 10 0 10"},
      {"P1 = P2 and P3 = P4", [](GaibuProbe& g) { g.S_Solid4(0, 0, 0, 0, 5, 5, 5, 5); }, ""},
      {"P1 = P4 and P2 = P3", [](GaibuProbe& g) { g.S_Solid4(0, 0, 10, 0, 10, 0, 0, 0); }, ""},
      {"P1 = P2 with P3 and P4 apart keeps P1's own coordinates",
       [e](GaibuProbe& g) { g.S_Solid4(e, 0, 0, 0, 10, 10, 0, 10); }, "sl " + eText + " 0 10 10 0 10"},
      {"a crossed outline is written as given", [](GaibuProbe& g) { g.S_Solid4(0, 0, 10, 10, 10, 0, 0, 10); },
       "sl 0 0 10 10 10 0 0 10"},
  });
}

TEST(EntityCommands, ValuesThatAreNotFiniteWriteNothing) {
  struct Command {
    const char* name;
    std::vector<double> args;  // valid values: the command writes its line
    std::function<void(GaibuProbe&, const std::vector<double>&)> call;
  };
  const Command commands[] = {
      {"S_Line", {0, 0, 1, 1}, [](GaibuProbe& g, const std::vector<double>& v) { g.S_Line(v[0], v[1], v[2], v[3]); }},
      {"S_Ten", {1, 2}, [](GaibuProbe& g, const std::vector<double>& v) { g.S_Ten(v[0], v[1]); }},
      {"S_Mark",
       {1, 2, 3, 4},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_Mark(v[0], v[1], v[2], v[3], 1); }},
      {"S_Circle", {1, 2, 3}, [](GaibuProbe& g, const std::vector<double>& v) { g.S_Circle(v[0], v[1], v[2]); }},
      {"S_Arc",
       {1, 2, 3, 0, 90, 1, 0},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6]); }},
      {"S_Text",
       {1, 2, 3, 4},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_Text(0, v[0], v[1], v[2], v[3], u"t"); }},
      {"S_Dim, given text",
       {0, 0, 3, 4, 1, 1, 5, 0},
       [](GaibuProbe& g, const std::vector<double>& v) {
         g.S_Dim(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], u"t");
       }},
      {"S_Dim, length text",
       {0, 0, 3, 4, 1, 1, 5, 0},
       [](GaibuProbe& g, const std::vector<double>& v) {
         g.S_Dim(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], u"");
       }},
      {"S_Solid2",
       {0, 0, 1, 1},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_Solid2(v[0], v[1], v[2], v[3]); }},
      {"S_Solid3",
       {0, 0, 1, 0, 1, 1},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_Solid3(v[0], v[1], v[2], v[3], v[4], v[5]); }},
      {"S_Solid4",
       {0, 0, 1, 0, 1, 1, 0, 1},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }},
      {"S_Solid4 falling back to three corners",
       {0, 0, 0, 0, 1, 1, 0, 1},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_Solid4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }},
      {"S_SolidC",
       {1, 2, 3, 1, 0, 0, 360},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_SolidC(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 0); }},
      {"S_SolidD",
       {1, 2, 3, 1, 0, 0, 360},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_SolidD(v[0], v[1], v[2], v[3], v[4], v[5], v[6], 100); }},
      {"S_SolidO",
       {1, 2, 3, 1, 0, 0, 360, 1},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_SolidO(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }},
      {"S_SolidG",
       {1, 2, 3, 1, 0, 0, 360, 1},
       [](GaibuProbe& g, const std::vector<double>& v) { g.S_SolidG(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); }},
      {"S_PLine of one segment",
       {0, 0, 1, 1},
       [](GaibuProbe& g, const std::vector<double>& v) {
         g.S_PLineSet(v[0], v[1], v[2], v[3]);
         g.S_PLine();
       }},
  };
  for (const Command& c : commands) {
    {
      GaibuProbe g;
      c.call(g, c.args);
      ASSERT_GT(g.t_MemN, 0) << c.name << ": the valid call writes nothing";
    }
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      for (double bad : {kNaN, kInf, -kInf}) {
        std::vector<double> args = c.args;
        args[i] = bad;
        GaibuProbe g;
        c.call(g, args);
        EXPECT_EQ(g.Joined(), "") << c.name << " with " << bad << " as value " << i + 1;
      }
    }
  }

  // Infinite corners that are "equal" do not coincide either.
  GaibuProbe g;
  g.S_Solid4(kInf, 0, kInf, 0, 1, 1, 0, 1);
  g.S_Line(kInf, kInf, kInf, kInf);
  EXPECT_EQ(g.Joined(), "");

  // In a polyline only the segment that is not finite is left out.
  g.S_PLineSet(0, 0, 1, 0);
  g.S_PLineSet(1, 0, kNaN, 1);
  g.S_PLineSet(1, 0, 1, 1);
  g.S_PLine();
  EXPECT_EQ(g.Joined(), "pl / 0 0 1 0 / 1 0 1 1 / #");
}

TEST(EntityCommands, PolylineBuffer) {
  GaibuProbe g;
  g.S_PLine();
  EXPECT_EQ(g.t_MemN, 0);

  // Segments are kept as given, the degenerate ones included.
  g.S_PLineSet(0, 0, 1, 0);
  g.S_PLineSet(1, 0, 1, 0);
  g.S_PLineSet(1, 0, 1, 2.5);
  EXPECT_EQ(g.t_PLineN, 3);
  ASSERT_EQ(g.t_PLine.size(), 3u);
  EXPECT_EQ(g.t_PLine[1].x1, 1.0);
  EXPECT_EQ(g.t_PLine[2].y2, 2.5);

  // A zero-length segment writes no line, but the brackets stay.
  g.S_PLine();
  EXPECT_EQ(g.Joined(), "pl / 0 0 1 0 / 1 0 1 2.5 / #");
  EXPECT_EQ(g.t_PLineN, 3);

  // The output buffer's stop leaves the polyline alone.
  g.StopGaibu();
  g.S_PLine();
  EXPECT_EQ(g.Joined(), "pl / 0 0 1 0 / 1 0 1 2.5 / #");

  // Degenerate segments alone still give the brackets.
  g.StopGaibu();
  g.S_PLineReset();
  EXPECT_EQ(g.t_PLineN, 0);
  EXPECT_TRUE(g.t_PLine.empty());
  EXPECT_EQ(g.t_PLine.capacity(), 0u);
  g.S_PLineSet(3, 3, 3, 3);
  g.S_PLine();
  EXPECT_EQ(g.t_MemN, 0);  // one segment: no brackets, and no line for it
  g.S_PLineSet(4, 4, 4, 4);
  g.S_PLine();
  EXPECT_EQ(g.Joined(), "pl / #");

  // A reset after a filled buffer leaves one new segment alone.
  g.StopGaibu();
  g.S_PLineReset();
  g.S_PLineSet(-1, -2, 3.5, 4);
  g.S_PLine();
  EXPECT_EQ(g.Joined(), "-1 -2 3.5 4");
}

TEST(EntityCommands, LeaveThePenStateAlone) {
  GaibuProbe g;
  g.S_Init();
  g.S_Line(0, 0, 1, 1);
  g.S_Text(0, 0, 0, 1, 0, u"t");
  g.S_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"");
  g.S_SolidC(0, 0, 1, 1, 0, 0, 360, 0);
  g.S_Mark(0, 0, 1, 0, 1);
  for (bool flag : {g.w_FlgLGrp, g.w_FlgLay, g.w_FlgCol, g.w_FlgLtp, g.w_FlgWid, g.w_FlgMjs, g.w_FlgMbs, g.w_FlgFont,
                    g.w_FlgPCol, g.w_FlgSCol}) {
    EXPECT_TRUE(flag);
  }
  EXPECT_EQ(g.w_Col, 1);
  EXPECT_EQ(g.w_PtCol, 1);
  EXPECT_EQ(g.w_SlCol, 0);
  EXPECT_EQ(g.w_Attr, 0);
}

// What the commands and the builders leave out is counted by its reason:
// each row leaves one entity out (or none) for one reason.
TEST(EntityCommands, WhatIsLeftOutIsCountedByItsReason) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  enum Reason { kNone, kDegenerate, kOutOfRange, kNotFinite };
  struct Case {
    const char* name;
    std::function<void(GaibuProbe&)> act;
    Reason reason;
  };
  const Case cases[] = {
      {"a line", [](GaibuProbe& g) { g.S_Line(0, 0, 1, 1); }, kNone},
      {"a line of no length", [](GaibuProbe& g) { g.S_Line(1, 1, 1, 1); }, kDegenerate},
      {"a line to infinity", [](GaibuProbe& g) { g.S_Line(0, 0, kInf, 1); }, kNotFinite},
      {"a point at NaN", [](GaibuProbe& g) { g.S_Ten(kNaN, 0); }, kNotFinite},
      {"a circle without radius", [](GaibuProbe& g) { g.S_Circle(0, 0, 0); }, kDegenerate},
      {"a flat arc", [](GaibuProbe& g) { g.S_Arc(0, 0, 1, 0, 90, 0, 0); }, kDegenerate},
      {"a blank text", [](GaibuProbe& g) { g.S_Text(0, 0, 0, 1, 0, u" \u3000"); }, kDegenerate},
      {"a dimension of no length", [](GaibuProbe& g) { g.S_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"x"); }, kDegenerate},
      {"a dimension at NaN", [](GaibuProbe& g) { g.S_Dim(0, 0, 1, 1, kNaN, 0, 1, 0, u"x"); }, kNotFinite},
      {"a solid by two equal corners", [](GaibuProbe& g) { g.S_Solid2(2, 2, 2, 2); }, kDegenerate},
      {"a solid by three corners, two of them equal", [](GaibuProbe& g) { g.S_Solid3(0, 0, 1, 1, 1, 1); }, kDegenerate},
      {"a solid by four equal corners", [](GaibuProbe& g) { g.S_Solid4(0, 0, 0, 0, 0, 0, 0, 0); }, kDegenerate},
      {"a circular solid with a code out of range", [](GaibuProbe& g) { g.S_SolidC(0, 0, 1, 1, 0, 0, 90, 99); },
       kOutOfRange},
      {"a circular solid without radius and with a bad code",
       [](GaibuProbe& g) { g.S_SolidD(0, 0, 0, 1, 0, 0, 90, 99); }, kDegenerate},
      {"a ring without width", [](GaibuProbe& g) { g.S_SolidO(0, 0, 1, 1, 0, 0, 90, 1); }, kDegenerate},
      {"a built line of no length", [](GaibuProbe& g) { g.A_Line(1, 1, 1, 1); }, kDegenerate},
      {"a built circular solid with a bad code", [](GaibuProbe& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 99); },
       kOutOfRange},
      {"a built text", [](GaibuProbe& g) { g.A_Text(0, 0, 0, 1, 0, u"x"); }, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GaibuProbe g;
    c.act(g);
    const TGaibuData::TLeftOut& left = g.LeftOut();
    EXPECT_EQ(left.degenerate, c.reason == kDegenerate);
    EXPECT_EQ(left.outOfRange, c.reason == kOutOfRange);
    EXPECT_EQ(left.notFinite, c.reason == kNotFinite);
    const bool written = g.t_MemN > 0 || g.EntN > 0;
    EXPECT_EQ(written, c.reason == kNone);
    g.ClearLeftOut();
    EXPECT_EQ(g.LeftOut().degenerate + g.LeftOut().outOfRange + g.LeftOut().notFinite, 0);
  }
}

// Re-emission writes every entity it holds or counts it as left out.
TEST(EntityCommands, ReemissionAccountsForEveryEntity) {
  GaibuProbe g;
  g.A_Line(0, 0, 1, 1);
  g.A_Circle(0, 0, 2);
  g.A_SolidC(0, 0, 1, 1, 0, 0, 90, 5);
  // Held, but not writable: the host's own file may hold such records.
  g.Read(u"ci 0 0 0\nsc 0 0 1 1 0 0 90 77\n0 0 1e308 1e308");
  ASSERT_EQ(g.EntN, 6);
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
  const TGaibuData::TLeftOut& left = g.LeftOut();
  EXPECT_EQ(left.degenerate, 1);
  EXPECT_EQ(left.outOfRange, 1);
  std::int32_t entityLines = 0;
  for (const std::u16string& line : g.Lines()) {
    entityLines += line.rfind(u"ci", 0) == 0 || line.rfind(u"sc", 0) == 0 || (line[0] >= u'0' && line[0] <= u'9');
  }
  EXPECT_EQ(entityLines + left.degenerate + left.outOfRange + left.notFinite, g.EntN);
}
