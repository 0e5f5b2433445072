// Writing read entities back: overrides, the polyline pass and Esc.
#include <gtest/gtest.h>

#include <string>

#include "gaibu/platform/escape_key.h"
#include "test_support.h"

namespace {

using test::GaibuProbe;

// Reads the lines, resets the pen state for writing and clears the buffer.
void Prepare(GaibuProbe& g, std::u16string_view lines) {
  g.Read(lines);
  g.S_Init();
}

constexpr std::int32_t kKeep[8] = {-1, -1, -1, -1, -1, -1, -1, -1};

std::string All(GaibuProbe& g, const std::int32_t (&a)[8] = kKeep) {
  g.S_EntAll(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  return g.Joined();
}

std::string AllP(GaibuProbe& g, const std::int32_t (&a)[8] = kKeep) {
  g.S_EntAllp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
  return g.Joined();
}

// The object's Esc key: counts how often it is looked at, and is down at
// the pressAt-th look only.
class EscapeCounter final : public platform::EscapeKey {
 public:
  explicit EscapeCounter(TGaibuData& g, int pressAt = -1) : pressAt_(pressAt) { g.UseEscapeKey(*this); }
  bool Pressed() override { return ++samples_ == pressAt_; }
  int Samples() const { return samples_; }

 private:
  int pressAt_;
  int samples_ = 0;
};

}  // namespace

TEST(ReEmission, WritesEachKindWithItsOwnPenState) {
  struct Case {
    const char16_t* input;
    const char* output;
  };
  const Case cases[] = {
      {u"", "lg0 / ly0"},
      {u"bz", "bz / lg0 / ly0"},
      {u"lg1\nly2\nlc3\nlt4\n0 0 1 1", "lg1 / ly2 / lc3 / lt4 / 0 0 1 1"},
      {u"lw3\n0 0 1 1", "lg0 / ly0 / lc1 / lt1 / lw3 / 0 0 1 1"},
      {u"z1\nz5\nci 1 2 3", "lg0 / ly0 / lc1 / lt1 / z1 / z5 / ci 1 2 3"},
      {u"ci 1 2 3 0 90 2 5", "lg0 / ly0 / lc1 / lt1 / ci 1 2 3 0 90 2 5"},
      {u"pn4\npt 1 2\npt 1 2 3 45 6", "lg0 / ly0 / pn4 / pt 1 2 / pt 1 2 3 45 6"},
      {u"cn3\ncc2\nch 1 2 1 0 \"a b",
       "lg0 / ly0 / cn3 / cc2 / cn\"$<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF> / ch 1 2 1 0 \"a b"},
      {u"BL 1 2 x", "lg0 / ly0"},
      {u"lc10 255\nsl 0 0 1 1", "lg0 / ly0 / lc10 255 / sl 0 0 1 1"},
      {u"lc5\nsl 0 0 1 0 1 1", "lg0 / ly0 / lc5 / sl 0 0 1 0 1 1"},
      {u"lc10 9\nsc 0 0 5 1 0 0 360 100", "lg0 / ly0 / lc10 9 / sc 0 0 5 1 0 0 360 100"},
  };
  for (const auto& c : cases) {
    GaibuProbe g;
    Prepare(g, c.input);
    EXPECT_EQ(All(g), c.output) << test::U8(c.input);
  }
}

TEST(ReEmission, AppliesTheOverrides) {
  const std::u16string input = u"lg3\nly4\nlc5\nlt2\nlw1\n0 0 1 1\npn6\npt 1 2\ncn2\nch 0 0 1 0 \"t";
  struct Case {
    std::int32_t a[8];
    const char* output;
  };
  const Case cases[] = {
      {{-1, -1, -1, -1, -1, -1, -1, -1}, "lg3 / ly4 / lc5 / lt2 / lw1 / 0 0 1 1 / pn6 / pt 1 2 / cn2"},
      // Layer groups and layers outside 0..15 keep the own ones.
      {{16, 255, -1, -1, -1, -1, -1, -1}, "lg3 / ly4 / lc5 / lt2 / lw1 / 0 0 1 1 / pn6"},
      {{0, 1, 7, 8, 9, -1, -1, -1}, "lg0 / ly1 / lc7 / lt8 / lw9 / 0 0 1 1 / pn7 / pt 1 2"},
      // A text colour makes every text free-size with its own sizes.
      {{-1, -1, -1, -1, -1, 5, 3, -1}, "cn0 3 3 0 5 / cc3"},
  };
  for (const auto& c : cases) {
    GaibuProbe g;
    Prepare(g, input);
    const std::string out = All(g, c.a);
    EXPECT_NE(out.find(c.output), std::string::npos) << out;
  }
}

TEST(ReEmission, FollowsTheSolidColourRule) {
  const std::u16string input = u"lc10 255\nsl 0 0 1 1\nlc4\nsl 0 0 2 2\n0 0 3 3";
  GaibuProbe own;
  Prepare(own, input);
  EXPECT_EQ(All(own), "lg0 / ly0 / lc10 255 / sl 0 0 1 1 / lc4 / sl 0 0 2 2 / lt1 / 0 0 3 3");
  GaibuProbe solid;
  Prepare(solid, input);
  EXPECT_EQ(All(solid, {-1, -1, 10, -1, -1, -1, -1, 99}),
            "lg0 / ly0 / lc10 99 / sl 0 0 1 1 / sl 0 0 2 2 / lt1 / 0 0 3 3");
  GaibuProbe plain;
  Prepare(plain, input);
  EXPECT_EQ(All(plain, {-1, -1, 3, -1, -1, -1, -1, 99}), "lg0 / ly0 / lc3 / sl 0 0 1 1 / sl 0 0 2 2 / lt1 / 0 0 3 3");
}

TEST(ReEmission, WritesDimensionsWithTheLinePartsPenAndTheTextPartsType) {
  GaibuProbe g;
  Prepare(g, u"lc2\nlt3\nmsg\n0 0 3 4\ncn4\ncs 1 1 5 0 \"");
  EXPECT_EQ(All(g),
            "lg0 / ly0 / lc2 / lt3 / cn4 / cc0 / cn\"$<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF> / msg / "
            "0 0 3 4 / cs 1 1 5 0 \"5");
}

TEST(ReEmission, KeepsTheAttributeLinesOfAReadDimension) {
  // The attribute lines stand before "msg" in the file and reach the dimension
  // line, not the dimension; written back they must come again, every time.
  const std::u16string input = u"z1\nz3\nmsg\n0 0 3 4\ncs 1 1 5 0 \"";
  GaibuProbe first;
  Prepare(first, input);
  const std::string expected =
      "lg0 / ly0 / lc1 / lt1 / cn1 / cc0 / cn\"$<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF> / "
      "z1 / z3 / msg / 0 0 3 4 / cs 1 1 5 0 \"5";
  EXPECT_EQ(All(first), expected);
  std::u16string written;
  for (const auto& line : first.Lines()) written += line + u"\n";
  GaibuProbe second;
  Prepare(second, written);
  EXPECT_EQ(All(second), expected);
}

TEST(ReEmission, GroupsPolylinesOnlyInThePolylinePass) {
  const std::u16string input = u"ci 0 0 1\npl\n0 0 1 0\n1 0 1 1\n#\npt 5 5\npl\n2 2 3 3\n#\n9 9 8 8";
  GaibuProbe flat;
  Prepare(flat, input);
  EXPECT_EQ(All(flat), "lg0 / ly0 / lc1 / lt1 / ci 0 0 1 / 0 0 1 0 / 1 0 1 1 / pn1 / pt 5 5 / 2 2 3 3 / 9 9 8 8");
  GaibuProbe grouped;
  Prepare(grouped, input);
  EXPECT_EQ(
      AllP(grouped),
      "lg0 / ly0 / lc1 / lt1 / ci 0 0 1 / pn1 / pt 5 5 / 9 9 8 8 / pl / 0 0 1 0 / 1 0 1 1 / # / pl / 2 2 3 3 / #");
}

TEST(ReEmission, WritesPolylinesInNumberOrderAndTheirLinesInReadingOrder) {
  GaibuProbe g;
  // Polyline 2 is empty (closed by a colour record before any line); a
  // zero-length line inside a polyline still keeps its brackets.
  Prepare(g, u"pl\n0 0 1 1\npl\nlc2\n5 5 6 6\npl\n1 1 1 1\n#");
  EXPECT_EQ(g.EntLine[2].CrvNo, 3);
  EXPECT_EQ(AllP(g), "lg0 / ly0 / lc2 / lt1 / 5 5 6 6 / lc1 / pl / 0 0 1 1 / # / lc2 / pl / #");

  // Numbers out of the lines' order, as an object built in memory may have them.
  GaibuProbe built;
  Prepare(built, u"pl\n0 0 1 0\n#\npl\n5 5 6 6\n7 7 8 8\n#");
  built.EntLine[0].CrvNo = 2;
  built.EntLine[1].CrvNo = built.EntLine[2].CrvNo = 1;
  EXPECT_EQ(AllP(built), "lg0 / ly0 / lc1 / lt1 / pl / 5 5 6 6 / 7 7 8 8 / # / pl / 0 0 1 0 / #");
}

TEST(ReEmission, SamplesEscapeEveryHundredEntitiesAndOncePerPolylineNumber) {
  std::u16string input;
  for (int i = 0; i < 250; ++i) input += u"pt 1 2\n";
  {
    GaibuProbe g;
    Prepare(g, input);
    EscapeCounter escape(g);
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(escape.Samples(), 3);
  }
  {
    GaibuProbe g;
    Prepare(g, input + u"pl\n0 0 1 1\npl\npl\n2 2 3 3");
    EscapeCounter escape(g);
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    EXPECT_EQ(escape.Samples(), 3 + 3);
  }
}

TEST(ReEmission, EscapeDiscardsTheWholeBuffer) {
  for (int pressAt : {1, 2}) {
    std::u16string input = u"bz\n";
    for (int i = 0; i < 150; ++i) input += u"pt 1 2\n";
    GaibuProbe g;
    Prepare(g, input);
    g.SendMem(u"h#before");
    EscapeCounter escape(g, pressAt);
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    // Only the final layer group and layer remain, by the change-only rule.
    EXPECT_EQ(g.Joined(), pressAt == 1 ? "lg0 / ly0" : "") << pressAt;
  }
  GaibuProbe g;
  Prepare(g, u"pl\n0 0 1 1\n#\npl\n1 1 2 2\n#");
  EscapeCounter escape(g, 3);  // at the second polyline number
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  EXPECT_EQ(g.Joined(), "");  // layer group and layer were already written, then discarded
}

TEST(ReEmission, WritesNoWidthWhenTheHostSentNone) {
  GaibuProbe g;
  Prepare(g, u"0 0 1 1");
  EXPECT_EQ(All(g, {-1, -1, -1, -1, 7, -1, -1, -1}), "lg0 / ly0 / lc1 / lt1 / 0 0 1 1");
}
