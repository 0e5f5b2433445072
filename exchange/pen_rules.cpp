/*
 * Settles which value is really used when a pen width, colour, font, text type, attribute, mark,
 * dimension text or solid is asked for. The functions keep no state: the host's current values
 * come in as arguments, and unusable input is replaced without any report. The pen setters resolve
 * a value here first and then compare the result with the one they remember. Two keyword tables
 * serve both directions, from number to keyword and back.
 */
#include "pen_rules.h"

#include <cmath>

#include "geometry_tests.h"
#include "gaibu/util/myfunc.h"

namespace exchange {

namespace {

// The position in the table is the text kind, so the order is fixed: kDimensionTextKind 2 must
// stay "cs".
constexpr std::u16string_view kTextKeywords[kTextKindCount] = {u"ch", u"cv", u"cs", u"cr", u"co",
                                                               u"cp", u"ct", u"ck", u"cz", u"c2"};
constexpr std::u16string_view kAttributeKeywords[kAttributeCount] = {u"z1", u"z2", u"z3", u"z4", u"z5"};
constexpr std::int32_t kAttrZ4 = 8;
constexpr std::int32_t kAttrZ5 = 16;
constexpr std::int32_t kAllAttributes = (1 << kAttributeCount) - 1;

}  // namespace

std::int32_t InRangeOrZero(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value < low || value > high ? 0 : value;
}

// The current width passes the same range test: -1 with a current width of 40000 gives 0.
std::int32_t PenWidth(std::int32_t wid, std::int32_t current) {
  return InRangeOrZero(wid == kCurrentWidth ? current : wid, 0, kMaxWidth);
}

std::int32_t SolidColour(std::int32_t col) { return InRangeOrZero(col, 0, kMaxSolidColour); }

// Red takes the lowest byte: 255, 128, 0 gives 255 + 32768 = 33023. A bad component loses only its
// own share, so 300, 0, 1 gives 65536.
std::int32_t SolidColourRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
  return InRangeOrZero(r, 0, kMaxColourComponent) + 256 * InRangeOrZero(g, 0, kMaxColourComponent) +
         65536 * InRangeOrZero(b, 0, kMaxColourComponent);
}

std::int32_t CcCode(std::int32_t mbs) { return InRangeOrZero(mbs, 0, kMaxCcCode); }

// The result is a view of one of the arguments and is valid only as long as that argument's
// characters are.
std::u16string_view PenFont(std::u16string_view fnt, std::u16string_view current) {
  return fnt.empty() || fnt == u"<>" ? current : fnt;
}

bool IsNumberedTextType(std::int32_t mjs) { return mjs >= 1 && mjs <= kTextTypeCount; }

// Wanted type 12 with current type 4 gives number 4 but keeps the wanted sizes and colour; with
// current type 0 the whole current set is returned.
TTextTypeValues TextTypeOrCurrent(const TTextTypeValues& wanted, const TTextTypeValues& current) {
  if (wanted.mjs >= kFreeTextType && wanted.mjs <= kTextTypeCount) return wanted;
  if (current.mjs == kFreeTextType) return current;
  TTextTypeValues type = wanted;
  type.mjs = current.mjs;
  return type;
}

// Bits above 16 are dropped first: 40 (32 + 8) gives 8, and 24 (16 + 8) gives 16.
std::int32_t AttributeBits(std::int32_t att) {
  std::int32_t bits = att & kAllAttributes;
  if ((bits & kAttrZ5) != 0) bits &= ~kAttrZ4;
  return bits;
}

std::u16string_view AttributeKeyword(std::int32_t k) { return kAttributeKeywords[k]; }

std::int32_t AttributeBit(std::u16string_view token) {
  for (std::int32_t k = 0; k < kAttributeCount; ++k) {
    if (token == kAttributeKeywords[k]) return 1 << k;
  }
  return 0;
}

std::int32_t MarkCode(std::int32_t cod) { return cod < kMinMarkCode || cod > kMaxMarkCode ? kFallbackMarkCode : cod; }

double MarkScale(double bai) { return IsZero(bai) ? 1.0 : bai; }

std::int32_t TextKindOrDefault(std::int32_t no) { return no >= 0 && no < kTextKindCount ? no : 0; }

std::u16string_view TextKeyword(std::int32_t no) { return kTextKeywords[TextKindOrDefault(no)]; }

std::int32_t TextKindOf(std::u16string_view token) {
  for (std::int32_t kind = 0; kind < kTextKindCount; ++kind) {
    if (token == kTextKeywords[kind]) return kind;
  }
  return -1;
}

bool IsBlankText(std::u16string_view text) { return StripBlanks(text).empty(); }

std::u16string DimensionLengthText(double lx1, double ly1, double lx2, double ly2) {
  const long double length = PointDistance(lx1, ly1, lx2, ly2);
  // Rounds to the nearest multiple of 1e-10; adding a half before cutting off is enough because a
  // length is not negative.
  const long double steps = std::trunc(length / 1e-10L + 0.5L);
  return FloatToText(static_cast<double>(steps * 1e-10L));
}

std::u16string DimensionText(std::u16string_view m, double lx1, double ly1, double lx2, double ly2) {
  return IsBlankText(m) ? DimensionLengthText(lx1, ly1, lx2, ly2) : std::u16string(m);
}

bool IsSolidCCode(std::int32_t cod) { return cod == 0 || cod == 5 || cod == 100 || cod == -1; }

bool IsSolidECode(std::int32_t cod) { return cod == 0 || cod == 100; }

namespace {

TSolidCorners Corners(double x1, double y1, double x2, double y2, double x3, double y3) {
  TSolidCorners corners;
  corners.count = 3;
  corners.x[0] = x1;
  corners.y[0] = y1;
  corners.x[1] = x2;
  corners.y[1] = y2;
  corners.x[2] = x3;
  corners.y[2] = y3;
  return corners;
}

}  // namespace

// Only the first matching test acts. If corners 1 and 2 coincide and so do 3 and 4, the result is
// 1, 3, 4, still with two equal corners, which Solid3Collapses detects.
TSolidCorners ReduceSolid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
  // Neighbouring corners that coincide leave a triangle; opposite ones leave nothing.
  if (Coincide(x1, y1, x2, y2)) return Corners(x1, y1, x3, y3, x4, y4);
  if (Coincide(x1, y1, x3, y3)) return {};
  if (Coincide(x1, y1, x4, y4)) return Corners(x1, y1, x2, y2, x3, y3);
  if (Coincide(x2, y2, x3, y3)) return Corners(x1, y1, x2, y2, x4, y4);
  if (Coincide(x2, y2, x4, y4)) return {};
  if (Coincide(x3, y3, x4, y4)) return Corners(x1, y1, x2, y2, x3, y3);
  TSolidCorners corners = Corners(x1, y1, x2, y2, x3, y3);
  corners.count = 4;
  corners.x[3] = x4;
  corners.y[3] = y4;
  return corners;
}

// Only coinciding corners count: three distinct corners on one line give false.
bool Solid3Collapses(double x1, double y1, double x2, double y2, double x3, double y3) {
  return Coincide(x1, y1, x2, y2) || Coincide(x2, y2, x3, y3) || Coincide(x3, y3, x1, y1);
}

}  // namespace exchange
