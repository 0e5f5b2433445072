// The tools' one UTF-16 to UTF-8 conversion for formats with escapes.
#include <gtest/gtest.h>

#include <string>

#include "gaibu/platform/system.h"
#include "test_support.h"
#include "utf8_escape.h"

namespace {

// Writes every special code unit as "<XXXX>", so that the test sees which went where.
std::string Marked(std::u16string_view text, bool (*isSpecial)(char16_t)) {
  std::string out = "[";
  tools::AppendUtf8Escaped(text, out, isSpecial, [](char16_t c, std::string& to) {
    static const char kHex[] = "0123456789ABCDEF";
    to += '<';
    for (const int shift : {12, 8, 4, 0}) to += kHex[(c >> shift) & 0xF];
    to += '>';
  });
  return out + "]";
}

bool None(char16_t) { return false; }
bool Every(char16_t) { return true; }
bool Digits(char16_t c) { return c >= u'0' && c <= u'9'; }

TEST(Utf8Escaped, TextWithoutSpecialUnitsIsThePlatformsUtf8) {
  for (const std::u16string& text :
       {std::u16string(), std::u16string(u"plain"), std::u16string(u"é日本 𝄞"), std::u16string(u"\U0010FFFF\xFFFF")}) {
    EXPECT_EQ(Marked(text, None), "[" + platform::ToUtf8(text) + "]") << test::U8(text);
  }
}

TEST(Utf8Escaped, SpecialUnitsAreHandedOverInPlace) {
  EXPECT_EQ(Marked(u"a1b22c", Digits), "[a<0031>b<0032><0032>c]");
  EXPECT_EQ(Marked(u"1é3", Digits), "[<0031>\xc3\xa9<0033>]");
  // A pair is never special, whatever the format says of its halves.
  EXPECT_EQ(Marked(u"x𝄞", Every), "[<0078>\xf0\x9d\x84\x9e]");
}

TEST(Utf8Escaped, LoneSurrogatesAreAlwaysHandedOver) {
  EXPECT_EQ(Marked(std::u16string{char16_t(0xD800)}, None), "[<D800>]");
  EXPECT_EQ(Marked(std::u16string{u'a', char16_t(0xDC00), char16_t(0xD800)}, None), "[a<DC00><D800>]");
  EXPECT_EQ(Marked(std::u16string{char16_t(0xD800), char16_t(0xD800), char16_t(0xDC00)}, None),
            "[<D800>\xf0\x90\x80\x80]");
  EXPECT_EQ(Marked(std::u16string{char16_t(0xDBFF), u'x'}, None), "[<DBFF>x]");
}

}  // namespace
