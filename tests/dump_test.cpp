// The JSON dump (read back by a small JSON reader of the test's own) and the
// command line of exchange_dump, run in-process.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "gaibu/platform/system.h"
#include "test_support.h"
#include "tool_stream.h"
#include "exchange_dump.h"
#include "json_writer.h"

namespace {

using test::Stream;
using tools::ExchangeJson;

// ---------------------------------------------------------------------------
// A strict JSON reader: any syntax error fails the test that parses.

struct Json {
  enum Type { kNull, kBool, kNumber, kString, kArray, kObject } type = kNull;
  bool boolean = false;
  std::string number;  // as written, so that its exact value can be checked
  std::u16string string;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;  // in written order

  const Json& operator[](const std::string& key) const {
    for (const auto& member : members) {
      if (member.first == key) return member.second;
    }
    ADD_FAILURE() << "no key " << key;
    static const Json missing;
    return missing;
  }
  const Json& operator[](std::size_t i) const { return items.at(i); }
  double Num() const {
    EXPECT_EQ(type, kNumber);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == number.data() + number.size()) << number;
    return value;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& member : members) keys.push_back(member.first);
    return keys;
  }
};

class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : s_(text) {}

  bool Parse(Json& value) {
    if (!Value(value)) return false;
    Blank();
    return i_ == s_.size();
  }

 private:
  void Blank() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  bool Eat(char c) {
    Blank();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool Literal(const char* word) {
    const std::size_t n = std::strlen(word);
    if (s_.compare(i_, n, word) != 0) return false;
    i_ += n;
    return true;
  }
  bool Value(Json& v) {
    Blank();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return Object(v);
    if (c == '[') return Array(v);
    if (c == '"') {
      v.type = Json::kString;
      return String(v.string);
    }
    if (Literal("null")) return v.type = Json::kNull, true;
    if (Literal("true")) return v.type = Json::kBool, v.boolean = true, true;
    if (Literal("false")) return v.type = Json::kBool, v.boolean = false, true;
    return Number(v);
  }
  bool Number(Json& v) {
    // The JSON grammar: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
    const std::size_t start = i_;
    auto digits = [this] {
      const std::size_t from = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ > from;
    };
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    if (i_ < s_.size() && s_[i_] == '0') {
      ++i_;
    } else if (!digits()) {
      return false;
    }
    if (i_ < s_.size() && s_[i_] == '.' && (++i_, !digits())) return false;
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) return false;
    }
    v.type = Json::kNumber;
    v.number = s_.substr(start, i_ - start);
    // from_chars takes no leading plus but does take everything else here.
    return true;
  }
  bool Hex4(char16_t& unit) {
    if (i_ + 4 > s_.size()) return false;
    unsigned value = 0;
    const auto result = std::from_chars(s_.data() + i_, s_.data() + i_ + 4, value, 16);
    if (result.ptr != s_.data() + i_ + 4) return false;
    i_ += 4;
    unit = static_cast<char16_t>(value);
    return true;
  }
  bool String(std::u16string& out) {
    ++i_;             // the opening quote
    std::string raw;  // UTF-8 between escapes
    auto flush = [&] {
      out += platform::FromUtf8(raw);
      raw.clear();
    };
    while (i_ < s_.size()) {
      const unsigned char c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') {
        flush();
        return true;
      }
      if (c < 0x20) return false;
      if (c != '\\') {
        raw += static_cast<char>(c);
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      const char* simple = "\"\\/bfnrt";
      const char* mapped = "\"\\/\b\f\n\r\t";
      if (const char* p = std::strchr(simple, e); p && e) {
        raw += mapped[p - simple];
      } else if (e == 'u') {
        flush();
        char16_t unit;
        if (!Hex4(unit)) return false;
        out += unit;
      } else {
        return false;
      }
    }
    return false;
  }
  bool Array(Json& v) {
    v.type = Json::kArray;
    ++i_;
    if (Eat(']')) return true;
    do {
      v.items.emplace_back();
      if (!Value(v.items.back())) return false;
    } while (Eat(','));
    return Eat(']');
  }
  bool Object(Json& v) {
    v.type = Json::kObject;
    ++i_;
    if (Eat('}')) return true;
    do {
      Blank();
      if (i_ >= s_.size() || s_[i_] != '"') return false;
      std::u16string key;
      if (!String(key) || !Eat(':')) return false;
      v.members.emplace_back(platform::ToUtf8(key), Json());
      if (!Value(v.members.back().second)) return false;
    } while (Eat(','));
    return Eat('}');
  }

  const std::string& s_;
  std::size_t i_ = 0;
};

Json Parse(const std::string& text) {
  Json value;
  EXPECT_TRUE(JsonReader(text).Parse(value)) << text.substr(0, 2000);
  return value;
}

Json DumpOf(const std::u16string& path) {
  TGaibuData g;
  EXPECT_TRUE(g.OpenTempFile(path)) << test::U8(path);
  return Parse(ExchangeJson(g));
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---------------------------------------------------------------------------

TEST(DumpJson, EveryKindFixtureGivesEveryFieldUnderItsName) {
  const Json j = DumpOf(test::Fixture(u"every_kind.txt"));
  const std::vector<std::string> topKeys = {
      "MojiCode", "Jikukaku", "ZumenFile", "LGrpScale", "ZumenXsize", "ZumenYsize", "Mojisyu", "RGB",      "Zusun",
      "AreaX1",   "AreaY1",   "AreaX2",    "AreaY2",    "CurLGrp",    "CurLay",     "CurCol",  "CurLtp",   "CurWid",
      "CurMjs",   "CurMjsW",  "CurMjsH",   "CurMjsD",   "CurMjsC",    "CurFont",    "WidF",    "LGrpStat", "LGrpName",
      "LayStat",  "LayName",  "IPointN",   "IPoints",   "EntN",       "entities"};
  EXPECT_EQ(j.Keys(), topKeys);

  // Settings as the file gives them.
  EXPECT_TRUE(j["MojiCode"].boolean);
  EXPECT_EQ(j["ZumenFile"].string, u"C:\\work\\all \"kinds\".drawing");
  EXPECT_EQ(j["LGrpScale"].items.size(), 16u);
  EXPECT_EQ(j["LGrpScale"][15].Num(), 0.1);
  EXPECT_EQ(j["Mojisyu"].items.size(), 10u);
  EXPECT_EQ(j["Mojisyu"][0]["H"].Num(), 1.5);
  EXPECT_EQ(j["Mojisyu"][9]["D"].Num(), 0.25);
  EXPECT_EQ(j["Mojisyu"][9]["C"].Num(), 10);
  std::vector<double> rgb;
  for (const Json& v : j["RGB"].items) rgb.push_back(v.Num());
  EXPECT_EQ(rgb, (std::vector<double>{255, 0, 65280, 0, 0, 0, 0, 16711680}));
  EXPECT_EQ(j["AreaX2"].Num(), 30.5);
  EXPECT_EQ(j["CurMjs"].Num(), 0);
  EXPECT_EQ(j["CurMjsC"].Num(), 6);
  EXPECT_EQ(j["CurFont"].string, u"ＭＳ 明朝");
  EXPECT_TRUE(j["WidF"].boolean);
  ASSERT_EQ(j["LGrpName"].items.size(), 1u);
  EXPECT_EQ(j["LGrpName"][0]["index"].Num(), 1);
  EXPECT_EQ(j["LGrpName"][0]["value"].string, u"Group one");
  ASSERT_EQ(j["LayName"].items.size(), 1u);
  EXPECT_EQ(j["LayName"][0]["index"].Num(), 1 * 16 + 2);
  EXPECT_EQ(j["LayName"][0]["value"].string, u"Wall\\side 壁");
  ASSERT_EQ(j["LayStat"].items.size(), 1u);
  EXPECT_EQ(j["LayStat"][0]["value"].Num(), 3);

  const Json& points = j["IPoints"];
  ASSERT_EQ(points.items.size(), 4u);
  EXPECT_EQ(points[1].Keys(), (std::vector<std::string>{"number", "x", "y", "sta"}));
  EXPECT_EQ(points[1]["sta"].Num(), 1);
  EXPECT_EQ(points[2]["x"].Num(), 1e300);
  EXPECT_TRUE(SameBits(points[2]["y"].Num(), -0.0));
  EXPECT_EQ(points[3]["number"].Num(), 99);
  EXPECT_EQ(points[3]["sta"].Num(), 4);

  // Each kind once (lines three times), with the record's fields in declared order.
  const std::vector<std::string> line = {"CrvNo", "x1", "y1", "x2", "y2"};
  const std::vector<std::string> text = {"no", "cc", "cn", "mw", "mh", "md", "x1", "y1", "x2", "y2", "fo", "st"};
  const std::vector<std::string> sldC = {"Color", "cx", "cy", "cr", "he", "ka", "sa", "da", "fl"};
  const std::vector<std::string> sldD = {"Color", "cx", "cy", "cr", "he", "ka", "sa", "da", "ri"};
  const struct {
    int kind;
    std::vector<std::string> fields;
  } expected[] = {
      {1, line},
      {1, line},
      {1, line},
      {2, {"cx", "cy", "cr"}},
      {3, {"cx", "cy", "cr", "sa", "ea", "he", "ka"}},
      {4, text},
      {5, {"px", "py"}},
      {6, {"px", "py", "bai", "ang", "cod"}},
      {7, {"lin", "txt"}},
      {8, {"px", "py", "nam"}},
      {9, {"Color", "x1", "y1", "x2", "y2"}},
      {10, {"Color", "x1", "y1", "x2", "y2", "x3", "y3"}},
      {11, {"Color", "x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"}},
      {12, sldC},
      {13, sldC},
      {14, sldD},
      {15, sldD},
  };
  const Json& entities = j["entities"];
  ASSERT_EQ(entities.items.size(), std::size(expected));
  EXPECT_EQ(j["EntN"].Num(), std::size(expected));
  const std::vector<std::string> attKeys = {"IPNo", "LGrp", "Lay", "Col", "Ltp", "Wid", "Attr"};
  for (std::size_t i = 0; i < entities.items.size(); ++i) {
    SCOPED_TRACE("entity " + std::to_string(i));
    std::vector<std::string> keys = {"kind", "index", "att"};
    keys.insert(keys.end(), expected[i].fields.begin(), expected[i].fields.end());
    EXPECT_EQ(entities[i].Keys(), keys);
    EXPECT_EQ(entities[i]["kind"].Num(), expected[i].kind);
    EXPECT_EQ(entities[i]["index"].Num(), expected[i].kind == 1 ? i : 0);
    EXPECT_EQ(entities[i]["att"].Keys(), attKeys);
  }

  // Values that only the right record and attribute can give.
  EXPECT_EQ(entities[0]["att"]["IPNo"].Num(), 1);
  EXPECT_EQ(entities[0]["att"]["Attr"].Num(), 1 | 4);
  EXPECT_EQ(entities[0]["y2"].Num(), 4.5);
  EXPECT_EQ(entities[1]["att"]["Attr"].Num(), 0);
  EXPECT_EQ(entities[1]["CrvNo"].Num(), 1);
  EXPECT_EQ(entities[2]["CrvNo"].Num(), 1);
  EXPECT_EQ(entities[4]["ea"].Num(), 90);
  EXPECT_EQ(entities[5]["att"]["Col"].Num(), 6);
  EXPECT_EQ(entities[5]["mh"].Num(), 3.5);
  EXPECT_EQ(entities[5]["fo"].string, u"ＭＳ 明朝");
  EXPECT_EQ(entities[5]["st"].string, u"Text \"quoted\" \\ 𝄞 日本");
  EXPECT_EQ(entities[6]["att"]["Col"].Num(), 4);
  EXPECT_EQ(entities[7]["cod"].Num(), 3);
  const Json& dim = entities[8];
  EXPECT_EQ(dim["lin"].Keys(), (std::vector<std::string>{"att", "CrvNo", "x1", "y1", "x2", "y2"}));
  EXPECT_EQ(dim["lin"]["x2"].Num(), 100);
  std::vector<std::string> textKeys = {"att"};
  textKeys.insert(textKeys.end(), text.begin(), text.end());
  EXPECT_EQ(dim["txt"].Keys(), textKeys);
  EXPECT_EQ(dim["txt"]["no"].Num(), 2);
  EXPECT_EQ(dim["txt"]["st"].string, u"100");
  EXPECT_EQ(entities[9]["nam"].string, u"blockname");
  EXPECT_EQ(entities[11]["y3"].Num(), 1);
  EXPECT_EQ(entities[12]["x4"].Num(), 0);
  EXPECT_EQ(entities[12]["y4"].Num(), 1);
  for (std::size_t i = 10; i < entities.items.size(); ++i) {
    EXPECT_EQ(entities[i]["Color"].Num(), 16711935) << i;
    EXPECT_EQ(entities[i]["att"]["Col"].Num(), 10) << i;
  }
  EXPECT_EQ(entities[14]["fl"].Num(), 2);
  EXPECT_EQ(entities[16]["ri"].Num(), 2.5);
}

TEST(DumpJson, SamplesAgreeAcrossEncodingsAndWithTheObject) {
  const std::u16string names[] = {u"sample_utf8.txt", u"sample_cp932.txt", u"sample_utf16le.txt", u"sample_utf16be.txt",
                                  u"every_kind.txt"};
  std::string ansiJson;
  for (const std::u16string& name : names) {
    SCOPED_TRACE(test::U8(name));
    TGaibuData g;
    ASSERT_TRUE(g.OpenTempFile(test::Fixture(name)));
    const std::string text = ExchangeJson(g);
    const Json j = Parse(text);
    EXPECT_EQ(j["MojiCode"].boolean, g.MojiCode);
    EXPECT_EQ(j["ZumenFile"].string, g.ZumenFile);
    EXPECT_EQ(j["Zusun"].boolean, g.Zusun);
    EXPECT_EQ(j["CurLGrp"].Num(), g.CurLGrp);
    EXPECT_EQ(j["CurLay"].Num(), g.CurLay);
    EXPECT_EQ(j["IPointN"].Num(), g.IPointN);
    for (const Json& p : j["IPoints"].items) {
      const TExIndPoint& held = g.IPoints.at(static_cast<std::size_t>(p["number"].Num()));
      EXPECT_TRUE(held.flg);
      EXPECT_TRUE(SameBits(p["x"].Num(), held.x));
      EXPECT_TRUE(SameBits(p["y"].Num(), held.y));
    }
    ASSERT_EQ(j["entities"].items.size(), static_cast<std::size_t>(g.EntN));
    for (std::int32_t i = 0; i < g.EntN; ++i) {
      const Json& e = j["entities"][static_cast<std::size_t>(i)];
      EXPECT_EQ(e["kind"].Num(), g.EntNo[i].yn);
      EXPECT_EQ(e["index"].Num(), g.EntNo[i].no);
      const TExEntAttr att = test::AttOf(g, i);
      EXPECT_EQ(e["att"]["Col"].Num(), att.Col);
      EXPECT_EQ(e["att"]["Lay"].Num(), att.Lay);
      EXPECT_EQ(e["att"]["Wid"].Num(), att.Wid);
    }
    // The three files without UTF-8 hold the same drawing, so their dumps are
    // the same bytes; the UTF-8 one differs only in MojiCode.
    if (name == u"sample_utf8.txt") {
      const std::string flag = "\"MojiCode\":true";
      ASSERT_NE(text.find(flag), std::string::npos);
      ansiJson = text;
      ansiJson.replace(ansiJson.find(flag), flag.size(), "\"MojiCode\":false");
    } else if (name != u"every_kind.txt") {
      EXPECT_EQ(text, ansiJson);
    }
  }
}

TEST(DumpJson, NumbersReadBackExactlyAndNonFiniteAsNull) {
  const double values[] = {0.1,
                           1.0 / 3,
                           -0.0,
                           5e-324,
                           2.2250738585072014e-308,
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::max(),
                           1e21,
                           1e22,
                           123456789012345678.0,
                           9007199254740993.0,
                           0.30000000000000004,
                           -1234.5678e-10};
  TGaibuData g;
  for (const double v : values) g.A_Line(v, -v, 1.0, 2.0);
  // The reader never stores these, but a builder caller might.
  g.A_Circle(0, 0, 1);
  g.EntCirc[0].cx = std::nan("");
  g.EntCirc[0].cy = std::numeric_limits<double>::infinity();
  g.EntCirc[0].cr = -std::numeric_limits<double>::infinity();
  g.Jikukaku = std::nan("");

  const Json j = Parse(ExchangeJson(g));
  const Json& entities = j["entities"];
  ASSERT_EQ(entities.items.size(), std::size(values) + 1);
  for (std::size_t i = 0; i < std::size(values); ++i) {
    EXPECT_TRUE(SameBits(entities[i]["x1"].Num(), values[i])) << entities[i]["x1"].number;
    EXPECT_TRUE(SameBits(entities[i]["y1"].Num(), -values[i])) << entities[i]["y1"].number;
  }
  const Json& circle = entities[std::size(values)];
  for (const char* key : {"cx", "cy", "cr"}) EXPECT_EQ(circle[key].type, Json::kNull) << key;
  EXPECT_EQ(j["Jikukaku"].type, Json::kNull);
  // The shortest form: no trailing digits beyond what identifies the value.
  EXPECT_EQ(entities[0]["x1"].number, "0.1");
  EXPECT_EQ(entities[2]["x1"].number, "-0");
}

TEST(DumpJson, StringEscapes) {
  const struct {
    std::u16string text;
    std::string json;
  } cases[] = {
      {u"", "\"\""},
      {u"plain", "\"plain\""},
      {u"a\"b\\c/d", "\"a\\\"b\\\\c/d\""},
      {std::u16string(u"\0\x01\t\n\r\x1f", 6), "\"\\u0000\\u0001\\u0009\\u000a\\u000d\\u001f\""},
      {u"\x7f ~", "\"\x7f ~\""},
      {u"é日本", "\"\xc3\xa9\xe6\x97\xa5\xe6\x9c\xac\""},
      {u"\xfffd\xffff", "\"\xef\xbf\xbd\xef\xbf\xbf\""},
      {u"𝄞", "\"\xf0\x9d\x84\x9e\""},  // a pair: one 4-byte character
      {u"\U0010FFFF", "\"\xf4\x8f\xbf\xbf\""},
      {std::u16string(1, char16_t(0xD800)), "\"\\ud800\""},                        // lone high at the end
      {std::u16string{char16_t(0xDBFF), u'x'}, "\"\\udbffx\""},                    // high before a non-surrogate
      {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\"\\udc00\\ud800\""},  // low before high
      {std::u16string{char16_t(0xD800), char16_t(0xD800), char16_t(0xDC00)}, "\"\\ud800\xf0\x90\x80\x80\""},
  };
  for (const auto& c : cases) {
    std::string out;
    tools::AppendJsonString(c.text, out);
    EXPECT_EQ(out, c.json) << test::U8(c.text);
    // Read back, the escapes give the same UTF-16 code units.
    Json parsed;
    ASSERT_TRUE(JsonReader(out).Parse(parsed)) << out;
    EXPECT_EQ(parsed.string, c.text) << out;
  }
}

TEST(DumpJson, StreamedInChunksEqualsTheString) {
  // Enough entities for several chunks, with text that crosses chunk borders.
  TGaibuData g;
  for (int i = 0; i < 8000; ++i) {
    g.A_Line(i * 0.1, -i, i + 0.5, 1e-7 * i);
    g.A_Text(i % 10, i, i, 1, 0, u"テキスト \"" + std::u16string(static_cast<std::size_t>(i % 7), u'x'));
  }
  const std::string expected = ExchangeJson(g);
  ASSERT_GT(expected.size(), 2u << 20);
  Stream out;
  ASSERT_TRUE(tools::WriteExchangeJson(g, out.get()));
  EXPECT_TRUE(out.Text() == expected);
}

TEST(DumpCli, ExitCodesAndMessages) {
  test::ScratchDir dir;
  const std::u16string fixture = test::Fixture(u"every_kind.txt");
  const std::u16string missing = dir.Path(u"missing.txt");
  const std::u16string folder = dir.Path(u"sub");
  std::filesystem::create_directory(std::filesystem::path(folder));
  const std::u16string empty = dir.Write(u"empty.txt", "");
  const struct {
    std::vector<std::u16string> args;
    int code;
    const char* message;  // expected in the error stream
  } cases[] = {
      {{fixture}, 0, ""},
      {{u"--", fixture}, 0, ""},
      {{empty}, 0, ""},
      {{u"--help"}, 0, ""},
      {{fixture, u"--help"}, 0, ""},
      {{}, 2, "expected one FILE"},
      {{fixture, fixture}, 2, "expected one FILE"},
      {{u"--json", fixture}, 2, "unknown option --json"},
      {{missing}, 1, "no such file"},
      {{folder}, 1, "is a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : test::U8(c.args[0]));
    Stream out, err;
    EXPECT_EQ(tools::RunDump(c.args, out.get(), err.get()), c.code);
    const std::string outText = out.Text(), errText = err.Text();
    EXPECT_NE(errText.find(c.message), std::string::npos) << errText;
    if (c.code == 2) {
      EXPECT_NE(errText.find("usage: exchange_dump"), std::string::npos);
    }
    if (c.code != 0) {
      EXPECT_EQ(outText, "");
    } else {
      EXPECT_EQ(errText, "");
    }
    if (c.code == 0 && c.args[0] != u"--help" && c.args.back() != u"--help") {
      Json j;
      EXPECT_TRUE(JsonReader(outText).Parse(j));
    }
  }
}

}  // namespace
