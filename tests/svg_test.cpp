// The SVG picture: one element per entity, colours, dashes, arcs, the view,
// values that are not finite, the file written in pieces and XML escaping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "svg_scan.h"
#include "test_support.h"
#include "svg_document.h"
#include "xml_escape.h"

namespace {

using test::Attr;
using test::ClassCounts;
using test::DrawingView;
using test::Element;
using test::Elements;
using test::Numbers;
using test::View;

// Every coordinate the object holds: ends, centres, corners, reference points.
std::vector<std::pair<double, double>> Coordinates(const TGaibuData& g) {
  std::vector<std::pair<double, double>> p;
  for (int i = 0; i < g.EntLineN; ++i) {
    p.insert(p.end(), {{g.EntLine[i].x1, g.EntLine[i].y1}, {g.EntLine[i].x2, g.EntLine[i].y2}});
  }
  for (int i = 0; i < g.EntCircN; ++i) {
    const TExEntCircle& c = g.EntCirc[i];
    p.insert(p.end(), {{c.cx - c.cr, c.cy - c.cr}, {c.cx + c.cr, c.cy + c.cr}});
  }
  for (int i = 0; i < g.EntArcN; ++i) p.push_back({g.EntArc[i].cx, g.EntArc[i].cy});
  for (int i = 0; i < g.EntTextN; ++i) p.push_back({g.EntText[i].x1, g.EntText[i].y1});
  for (int i = 0; i < g.EntPntN; ++i) p.push_back({g.EntPnt[i].px, g.EntPnt[i].py});
  for (int i = 0; i < g.EntMarkN; ++i) p.push_back({g.EntMark[i].px, g.EntMark[i].py});
  for (int i = 0; i < g.EntDimN; ++i) {
    const TExEntDim& d = g.EntDim[i];
    p.insert(p.end(), {{d.lin.x1, d.lin.y1}, {d.lin.x2, d.lin.y2}, {d.txt.x1, d.txt.y1}});
  }
  for (int i = 0; i < g.EntBlkN; ++i) p.push_back({g.EntBlk[i].px, g.EntBlk[i].py});
  for (int i = 0; i < g.EntSld2N; ++i) {
    p.insert(p.end(), {{g.EntSld2[i].x1, g.EntSld2[i].y1}, {g.EntSld2[i].x2, g.EntSld2[i].y2}});
  }
  for (int i = 0; i < g.EntSld3N; ++i) {
    const TExEntSld3& s = g.EntSld3[i];
    p.insert(p.end(), {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}});
  }
  for (int i = 0; i < g.EntSld4N; ++i) {
    const TExEntSld4& s = g.EntSld4[i];
    p.insert(p.end(), {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}, {s.x4, s.y4}});
  }
  for (int i = 0; i < g.EntSldCN; ++i) p.push_back({g.EntSldC[i].cx, g.EntSldC[i].cy});
  for (int i = 0; i < g.EntSldEN; ++i) p.push_back({g.EntSldE[i].cx, g.EntSldE[i].cy});
  for (int i = 0; i < g.EntSldON; ++i) p.push_back({g.EntSldO[i].cx, g.EntSldO[i].cy});
  for (int i = 0; i < g.EntSldGN; ++i) p.push_back({g.EntSldG[i].cx, g.EntSldG[i].cy});
  for (const TExIndPoint& ip : g.IPoints) {
    if (ip.flg) p.push_back({ip.x, ip.y});
  }
  return p;
}

std::string Render(const TGaibuData& g, std::int32_t width = 1000) {
  tools::SvgOptions options;
  options.width = width;
  options.name = u"test.txt";
  return tools::RenderSvg(g, options);
}

const Element* First(const std::vector<Element>& elements, const std::string& cls) {
  for (const Element& e : elements) {
    if (e.cls == cls) return &e;
  }
  return nullptr;
}

TEST(SvgPicture, OneElementPerEntityOfEveryKind) {
  TGaibuData g;
  ASSERT_TRUE(g.OpenTempFile(test::Fixture(u"svg_every_kind.txt")));
  const std::string svg = Render(g);
  const std::map<std::string, int> counts = ClassCounts(svg);
  auto count = [&counts](const std::string& cls) {
    const auto it = counts.find(cls);
    return it == counts.end() ? 0 : it->second;
  };
  // The fixture holds three free lines and two polylines of three and two lines.
  ASSERT_EQ(g.EntLineN, 8);
  EXPECT_EQ(count("line"), 3);
  EXPECT_EQ(count("polyline"), 2);
  const struct {
    const char* cls;
    std::int32_t held;
  } kinds[] = {{"circle", g.EntCircN},   {"arc", g.EntArcN},       {"text", g.EntTextN},
               {"point", g.EntPntN},     {"mark", g.EntMarkN},     {"dim", g.EntDimN},
               {"block", g.EntBlkN},     {"solid2", g.EntSld2N},   {"solid3", g.EntSld3N},
               {"solid4", g.EntSld4N},   {"solid-sc", g.EntSldCN}, {"solid-se", g.EntSldEN},
               {"solid-so", g.EntSldON}, {"solid-sg", g.EntSldGN}, {"ipoint", 3}};
  for (const auto& kind : kinds) {
    EXPECT_GE(kind.held, 1) << kind.cls << ": the fixture should hold one";
    EXPECT_EQ(count(kind.cls), kind.held) << kind.cls;
  }

  const std::vector<Element> elements = Elements(svg);
  const Element* polyline = First(elements, "polyline");
  ASSERT_NE(polyline, nullptr);
  EXPECT_EQ(Attr(polyline->attrs, "d"), "M0 100L20 120L40 100L60 120");

  // The title names the file and counts the kinds.
  const std::string title = svg.substr(svg.find("class=\"title\""), 400);
  EXPECT_NE(title.find("test.txt"), std::string::npos);
  EXPECT_NE(title.find("8 lines (2 polylines)"), std::string::npos);
  EXPECT_NE(title.find("1 sg solid"), std::string::npos);
  EXPECT_NE(title.find("3 indicated points"), std::string::npos);
}

// Groups numbered out of order, as an object built in memory may have them:
// each is still drawn whole, where its first line stands.
TEST(SvgPicture, PolylineGroupsOutOfOrderAreGatheredByNumber) {
  test::GaibuProbe g;
  g.Read(u"0 0 10 0\n10 0 10 10\n20 0 30 0\n30 0 30 10");
  const std::int32_t groups[] = {2, 1, 2, 1};
  for (std::int32_t i = 0; i < 4; ++i) g.EntLine[i].CrvNo = groups[i];
  std::vector<std::string> paths;
  for (const Element& e : Elements(Render(g))) {
    if (e.cls == "polyline") paths.push_back(Attr(e.attrs, "d"));
  }
  EXPECT_EQ(paths, (std::vector<std::string>{"M0 0L10 0M20 0L30 0", "M10 0L10 10M30 0L30 10"}));
}

// Pen colours, solid colours and dashes, by the attributes of single entities.
TEST(SvgPicture, ColoursAndLineTypes) {
  const struct {
    std::int32_t col, ltp;
    const char* stroke;
    const char* cls;
  } lines[] = {
      {2, 1, "#000000", "line"},     {101, 1, "#000000", "line"}, {102, 2, "#ff0000", "line d2"},
      {1, 9, "#00c0c0", "line d9"},  {0, 1, "#404040", "line"},   {117, 12, "#404040", "line d0"},
      {-3, 0, "#404040", "line d0"},
  };
  for (const auto& c : lines) {
    TGaibuData g;
    TExEntAttr at;
    at.Col = c.col;
    at.Ltp = c.ltp;
    g.A_Line(at, 0, 0, 10, 5);
    const std::vector<Element> elements = Elements(Render(g));
    const Element* line = First(elements, "line");
    ASSERT_NE(line, nullptr) << c.col;
    EXPECT_EQ(Attr(line->attrs, "stroke"), c.stroke) << c.col;
    EXPECT_EQ(Attr(line->attrs, "class"), c.cls) << c.col;
  }

  // Under the colour code 10 a solid has its own colour value, red in the lowest byte.
  TGaibuData g;
  g.A_SColRGB(255, 128, 0);
  TExEntAttr own;
  own.Col = 10;
  g.A_Solid3(own, 0, 0, 10, 0, 5, 5);
  TExEntAttr pen;
  pen.Col = 3;
  g.A_Solid4(pen, 0, 0, 10, 0, 10, 10, 0, 10);
  const std::vector<Element> elements = Elements(Render(g));
  ASSERT_NE(First(elements, "solid3"), nullptr);
  ASSERT_NE(First(elements, "solid4"), nullptr);
  EXPECT_EQ(Attr(First(elements, "solid3")->attrs, "fill"), "#ff8000");
  EXPECT_EQ(Attr(First(elements, "solid4")->attrs, "fill"), "#00c000");
}

// Arcs of ellipses: ends from the tilt and the flattening, flags from the span.
TEST(SvgPicture, ArcPaths) {
  const struct {
    double sa, ea, he, ka;
    std::vector<double> expected;  // path numbers: start, then per arc rx ry tilt large sweep x y
  } cases[] = {
      // A quarter turned by 90 degrees: from the tilt direction to the short axis.
      {0, 90, 0.5, 90, {10, 24, 4, 2, 90, 0, 1, 8, 20}},
      {0, 270, 1, 0, {14, 20, 4, 4, 0, 1, 1, 10, 16}},
      // Negative flattening mirrors the ellipse: the sweep turns.
      {0, 90, -1, 0, {14, 20, 4, 4, 0, 0, 0, 10, 16}},
      // Equal angles are the whole ellipse, in two halves.
      {30,
       30,
       1,
       0,
       {13.464101615137754, 22, 4, 4, 0, 0, 1, 6.535898384862246, 18, 4, 4, 0, 0, 1, 13.464101615137754, 22}},
      // Angles beyond a turn: 350 to 10 is a short arc through 0.
      {350, 10, 1, 0, {13.939231012048833, 19.305407289332278, 4, 4, 0, 0, 1, 13.939231012048833, 20.694592710667722}},
  };
  for (const auto& c : cases) {
    TGaibuData g;
    g.A_Arc(10, 20, 4, c.sa, c.ea, c.he, c.ka);
    const std::vector<Element> elements = Elements(Render(g));
    const Element* arc = First(elements, "arc");
    ASSERT_NE(arc, nullptr);
    const std::vector<double> got = Numbers(Attr(arc->attrs, "d"));
    ASSERT_EQ(got.size(), c.expected.size()) << Attr(arc->attrs, "d");
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k], c.expected[k], 1e-9) << "value " << k << " of " << Attr(arc->attrs, "d");
    }
    // The view holds the arc's far side too, not only its ends.
    const View view = DrawingView(Render(g));
    if (c.sa == 0 && c.ea == 270 && c.he == 1) {
      EXPECT_TRUE(view.Contains(6, 20));
      EXPECT_TRUE(view.Contains(10, 24));
    }
  }
}

// The view holds every coordinate; strokes keep one pixel at any size.
TEST(SvgPicture, ViewHoldsEveryCoordinate) {
  TGaibuData fixture;
  ASSERT_TRUE(fixture.OpenTempFile(test::Fixture(u"svg_every_kind.txt")));
  const View fixtureView = DrawingView(Render(fixture));
  for (const auto& [x, y] : Coordinates(fixture)) {
    EXPECT_TRUE(fixtureView.Contains(x, y)) << x << " " << y;
  }

  for (const double size : {1e-7, 1.0, 3e8}) {
    TGaibuData g;
    g.A_Line(-size, 2 * size, 5 * size, 7 * size);
    g.A_Circle(10 * size, -3 * size, size);
    g.A_Ten(-4 * size, 0);
    const std::string svg = Render(g, 800);
    const View view = DrawingView(svg);
    for (const auto& [x, y] : Coordinates(g)) {
      EXPECT_TRUE(view.Contains(x, y)) << size << ": " << x << " " << y;
    }
    // Not much more than the drawing: it spans 15 sizes across.
    EXPECT_LT(view.w, 20 * size) << size;
    // Strokes without vector-effect: one and a half pixels in drawing units.
    const std::size_t rule = svg.find(".dr{stroke-width:");
    ASSERT_NE(rule, std::string::npos);
    const std::vector<double> width = Numbers(svg.substr(rule + 17, 30));
    ASSERT_FALSE(width.empty());
    EXPECT_NEAR(width[0] * 800 / view.w, 1.5, 1e-9) << size;
  }

  // One point alone and one horizontal line still make a view with area.
  TGaibuData single;
  single.A_Ten(1e6, 1e6);
  single.A_Line(1e6, 1e6, 1e6 + 100, 1e6);
  const View view = DrawingView(Render(single));
  EXPECT_GT(view.h, 0);
  EXPECT_TRUE(view.Contains(1e6, 1e6));
}

TEST(SvgPicture, EntitiesThatAreNotFiniteAreLeftOut) {
  TGaibuData g;
  g.A_Line(0, 0, 10, 10);
  g.A_Line(0, 0, 20, 20);
  g.A_Circle(5, 5, 1);
  g.A_Text(0, 1, 1, 1, 0, u"t");
  g.EntLine[1].x2 = std::numeric_limits<double>::infinity();
  g.EntCirc[0].cr = std::numeric_limits<double>::quiet_NaN();
  g.EntText[0].y1 = -std::numeric_limits<double>::infinity();
  const std::string svg = Render(g);
  const std::map<std::string, int> counts = ClassCounts(svg);
  EXPECT_EQ(counts.count("circle"), 0u);
  EXPECT_EQ(counts.count("text"), 0u);
  EXPECT_EQ(counts.at("line"), 1);
  EXPECT_EQ(svg.find("inf"), std::string::npos);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  const View view = DrawingView(svg);
  EXPECT_LT(view.w, 20);

  // Nothing drawable at all: a note in place of the drawing.
  g.EntLine[0].y1 = std::numeric_limits<double>::quiet_NaN();
  const std::string none = Render(g);
  EXPECT_EQ(ClassCounts(none).count("note"), 1u);
  EXPECT_EQ(none.find("id=\"drawing\""), std::string::npos);
}

// The file is written in pieces; together they are the picture.
TEST(SvgPicture, FileInPiecesEqualsRenderedPicture) {
  TGaibuData g;
  for (int i = 0; i < 30000; ++i) g.A_Line(i, i % 7, i + 0.5, (i % 11) / 3.0);
  test::ScratchDir dir;
  tools::SvgOptions options;
  ASSERT_TRUE(tools::WriteSvgFile(g, options, dir.Path(u"big.svg")));
  const std::string expected = tools::RenderSvg(g, options);
  EXPECT_GT(expected.size(), std::size_t{2} << 20);
  EXPECT_TRUE(test::ReadBytes(dir.Path(u"big.svg")) == expected);
  EXPECT_FALSE(tools::WriteSvgFile(g, options, dir.Path(u"no-such-folder/big.svg")));
}

TEST(SvgPicture, XmlEscaping) {
  const struct {
    std::u16string text;
    std::string xml;
  } cases[] = {
      {u"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {std::u16string(u"x\u0001\u001F\u0000y", 5), "xy"},
      {u"tab\tcr\rlf\n", "tab\tcr\rlf\n"},
      {u"lone\xD800 low\xDC00 end\xD83D", "lone low end"},
      {u"pair\xD83D\xDE00", "pair\xF0\x9F\x98\x80"},
      {u"non\xFFFE\xFFFF", "non"},
      {u"\u65E5\u672C \u00E9 \uFFFD", "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA9 \xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string out;
    tools::AppendXmlEscaped(c.text, out);
    EXPECT_EQ(out, c.xml) << test::U8(c.text);
  }

  // Through the picture: a text, a block name and the title.
  TGaibuData g;
  g.A_Text(0, 0, 0, 1, 0, u"<b>&\u0007");
  g.ZumenFile = u"a&b";
  const std::string svg = Render(g);
  EXPECT_NE(svg.find(">&lt;b&gt;&amp;</text>"), std::string::npos);
  EXPECT_NE(svg.find("(a&amp;b)"), std::string::npos);
  EXPECT_EQ(svg.find('\x07'), std::string::npos);
}

}  // namespace
