#include "tokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

using exchange::TTokenizer;

using test::U8;

namespace {

std::vector<std::u16string> Tokens(const TTokenizer& t) {
  std::vector<std::u16string> tokens;
  for (std::int32_t k = 0; k < t.Count(); ++k) tokens.emplace_back(t[k]);
  return tokens;
}

std::string Show(const std::vector<std::u16string>& tokens) {
  std::string text;
  for (const auto& token : tokens) text += "[" + U8(token) + "]";
  return text;
}

// Token k of the long lines below: "t" and its index.
std::u16string NumberedToken(int k) {
  std::u16string token = u"t";
  for (char c : std::to_string(k)) token += static_cast<char16_t>(c);
  return token;
}

// n numbered tokens separated by single blanks.
std::u16string Numbered(int n) {
  std::u16string line;
  for (int k = 0; k < n; ++k) line += (k > 0 ? u" " : u"") + NumberedToken(k);
  return line;
}

}  // namespace

TEST(Tokenizer, CutsLinesByTheSplittingRules) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> tokens;
  };
  const Case cases[] = {
      // Blanks and tabs separate; leading blanks and runs make no empty tokens.
      {u"ci 1 2 3", {u"ci", u"1", u"2", u"3"}},
      {u"ci\t1\t\t2", {u"ci", u"1", u"2"}},
      {u"   ci  \t 1", {u"ci", u"1"}},
      // A blank at the end leaves an empty last token that counts.
      {u"ci 1 2 3 ", {u"ci", u"1", u"2", u"3", u""}},
      {u"ab \t  ", {u"ab", u""}},
      // Empty and blank-only lines are one empty token.
      {u"", {u""}},
      {u"   ", {u""}},
      {u"\t \t", {u""}},
      // A double quote is dropped and ends splitting: the rest, with blanks,
      // tabs dropped, further quotes and equals signs kept, is one token.
      {u"cn\"$Plain Sans 2", {u"cn$Plain Sans 2"}},
      {u"a \"b  c\" d=e", {u"a", u"b  c\" d=e"}},
      {u"a \" b", {u"a", u" b"}},
      {u"a\" b\tc ", {u"a bc "}},
      {u"\"", {u""}},
      // An equals sign is kept and ends splitting.
      {u"file=C:\\my dir\\a b.txt", {u"file=C:\\my dir\\a b.txt"}},
      {u"a = b \"c\"", {u"a", u"= b \"c\""}},
      {u"x=\"y", {u"x=\"y"}},
      // Control characters are dropped and separate nothing.
      {u"a\x01"
       u"b c\x1F",
       {u"ab", u"c"}},
      {std::u16string(u"a\0b c", 5), {u"ab", u"c"}},
      {u"a\rb\n", {u"ab"}},
      {u"\x01 a", {u"a"}},
      {u"\"a\x02"
       u"b",
       {u"ab"}},
      // U+007F and everything above printable ASCII joins the token.
      {u"a\x7F"
       u"b",
       {u"a\x7F"
        u"b"}},
      {u"\u3042\u3044 \u3046", {u"\u3042\u3044", u"\u3046"}},
      // The full-width space is no separator.
      {u"ab\u3000cd ef", {u"ab\u3000cd", u"ef"}},
      {u"\u3000 a", {u"\u3000", u"a"}},
      // Half-width katakana, at both ends of their range and beside it.
      {u"\uFF61\uFF71 \uFF9F\uFF60\uFFA0", {u"\uFF61\uFF71", u"\uFF9F\uFF60\uFFA0"}},
      // Surrogate pairs stay whole; lone surrogates are kept as they are.
      {u"\U0001F600 x\U00020000y", {u"\U0001F600", u"x\U00020000y"}},
      {u"a\xD83D b\xDE00 \xDE00\xD83D", {u"a\xD83D", u"b\xDE00", u"\xDE00\xD83D"}},
      {u"\xD83D\"a b",
       {u"\xD83D"
        u"a b"}},
  };
  TTokenizer t;
  for (const Case& c : cases) {
    t.Split(c.line);
    EXPECT_EQ(t.Count(), static_cast<std::int32_t>(c.tokens.size())) << U8(c.line);
    EXPECT_EQ(Show(Tokens(t)), Show(c.tokens)) << U8(c.line);
  }
}

// The splitting rules written out character by character, as plainly as they
// read, to hold the tokenizer against on lines of every mix of characters.
std::vector<std::u16string> ModelTokens(const std::u16string& line) {
  std::vector<std::u16string> tokens(1);
  std::size_t i = 0;
  for (; i < line.size(); ++i) {
    const char16_t c = line[i];
    if (c == u'"' || c == u'=') {
      if (c == u'=') tokens.back() += c;
      for (++i; i < line.size(); ++i) {
        if (line[i] >= u' ') tokens.back() += line[i];
      }
      break;
    }
    if (c == u' ' || c == u'\t') {
      if (!tokens.back().empty()) {
        if (tokens.size() == TTokenizer::kMaxTokens) break;
        tokens.emplace_back();
      }
    } else if (c > u' ') {
      tokens.back() += c;
    }
  }
  return tokens;
}

TEST(Tokenizer, SplitsAsTheRulesReadOnLinesOfEveryMix) {
  // Every character class often, and mostly numbers and blanks with now and
  // then another class, as the lines of a file are; up to 80 characters, so
  // that lines shorter and longer than a short line's quick way take part.
  const std::u16string alphabets[] = {
      u"ab  \t\"=\x01\x1F\u3042\xD83D\xDE00.-7",
      u"0123456789.-   0123456789.-   0123456789.- \"=\x01\t\u3042",
  };
  std::uint64_t state = 11;
  auto next = [&state]() { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  TTokenizer t;
  for (const std::u16string& alphabet : alphabets) {
    for (int i = 0; i < 50000; ++i) {
      std::u16string line;
      const std::size_t length = next() % 81;
      for (std::size_t k = 0; k < length; ++k) line += alphabet[next() % alphabet.size()];
      t.Split(line);
      ASSERT_EQ(Show(Tokens(t)), Show(ModelTokens(line))) << U8(line);
    }
  }
  // Lines around the table's end.
  for (int extra = 0; extra < 3; ++extra) {
    std::u16string line = Numbered(399 + extra) + u" \x01 \"x=y\x02z";
    t.Split(line);
    ASSERT_EQ(Show(Tokens(t)), Show(ModelTokens(line))) << extra;
  }
}

TEST(Tokenizer, TokensBeyondTheCountAreEmpty) {
  TTokenizer t;
  t.Split(u"lc5 7");
  ASSERT_EQ(t.Count(), 2);
  EXPECT_TRUE(t[2].empty());
  EXPECT_TRUE(t[399].empty());
  EXPECT_TRUE(t[400].empty());
  EXPECT_TRUE(t[-1].empty());
}

TEST(Tokenizer, KeepsTheFirst400TokensOfALongerLine) {
  struct Case {
    std::u16string line;
    std::int32_t count;
    std::u16string last;  // token count - 1
  };
  const Case cases[] = {
      {Numbered(399), 399, NumberedToken(398)},
      {Numbered(400), 400, NumberedToken(399)},
      {Numbered(400) + u" ", 400, NumberedToken(399)},  // no room for the empty 401st token
      {Numbered(401), 400, NumberedToken(399)},
      {Numbered(1000), 400, NumberedToken(399)},
      {Numbered(400) + u" \"x y", 400, NumberedToken(399)},
      {Numbered(400) + u" =", 400, NumberedToken(399)},
      {Numbered(399) + u"   \t  ", 400, u""},  // the trailing blank's empty token is the 400th
  };
  TTokenizer t;
  for (const Case& c : cases) {
    t.Split(c.line);
    ASSERT_EQ(t.Count(), c.count) << U8(c.line.substr(c.line.size() - 20));
    for (std::int32_t k = 0; k < c.count - 1; ++k) ASSERT_EQ(std::u16string(t[k]), NumberedToken(k)) << k;
    EXPECT_EQ(std::u16string(t[c.count - 1]), c.last);
    EXPECT_TRUE(t[400].empty());
  }

  // The table starts afresh on the next line.
  t.Split(u"a b");
  EXPECT_EQ(t.Count(), 2);
  EXPECT_EQ(std::u16string(t[1]), u"b");
}
