// The pen and entity rules that the command writer and the builder (and, for
// the keywords, the reader) share, so that an entity built in memory is the
// one the writer would have written and the reader read back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The exchange library's own names, out of the way of a tool author's.
namespace exchange {

// Limits of the pen values.

/// Widths run from 0 to this; anything else becomes 0.
constexpr std::int32_t kMaxWidth = 30000;
/// The width that stands for the host's current width.
constexpr std::int32_t kCurrentWidth = -1;
/// Solid colours are RGB values from 0 to this; anything else becomes 0.
constexpr std::int32_t kMaxSolidColour = 0xFFFFFF;
/// One component of an RGB value runs from 0 to this; anything else becomes 0.
constexpr std::int32_t kMaxColourComponent = 255;
/// The colour code under which a solid takes its own RGB colour ("lc10 RGB").
constexpr std::int32_t kSolidColourCode = 10;
/// "cc" codes run from 0 to this; anything else becomes 0.
constexpr std::int32_t kMaxCcCode = 8;

/// The value when it lies in low to high, else 0.
std::int32_t InRangeOrZero(std::int32_t value, std::int32_t low, std::int32_t high);

/// The width to use: the current one for kCurrentWidth, 0 outside the limits.
std::int32_t PenWidth(std::int32_t wid, std::int32_t current);
/// The solid colour to use: 0 outside the limits.
std::int32_t SolidColour(std::int32_t col);
/// The solid colour of three components, each 0 outside its limits.
std::int32_t SolidColourRGB(std::int32_t r, std::int32_t g, std::int32_t b);
/// The "cc" code to use: 0 outside the limits.
std::int32_t CcCode(std::int32_t mbs);
/// The font to use: the current one for an empty name and for "<>".
std::u16string_view PenFont(std::u16string_view fnt, std::u16string_view current);

// Text types.

/// The free text type, whose sizes and colour are given with it.
constexpr std::int32_t kFreeTextType = 0;
/// The host's numbered text types are 1 to this.
constexpr std::int32_t kTextTypeCount = 10;

/// Whether the number names one of the host's numbered text types.
bool IsNumberedTextType(std::int32_t mjs);

/// A text type with the sizes and colour that go with a free type.
struct TTextTypeValues {
  std::int32_t mjs;
  double mw, mh, md;
  std::int32_t col;
};

/// The text type to use: a number outside 0 to kTextTypeCount falls back to
/// the host's current type, with the current free sizes and colour when that
/// is the free type.
TTextTypeValues TextTypeOrCurrent(const TTextTypeValues& wanted, const TTextTypeValues& current);

// Attribute lines "z1" to "z5", bits 1, 2, 4, 8 and 16.

constexpr std::int32_t kAttributeCount = 5;

/// The attribute bits that go out: those of "z1" to "z5", with "z5" winning
/// over "z4", so that the two never stand together.
std::int32_t AttributeBits(std::int32_t att);
/// The keyword of attribute line k, 0 to kAttributeCount - 1.
std::u16string_view AttributeKeyword(std::int32_t k);
/// The bit of an attribute keyword, 0 for any other token.
std::int32_t AttributeBit(std::u16string_view token);

// Marks.

/// Mark codes run from kMinMarkCode to kMaxMarkCode; anything else becomes kFallbackMarkCode.
constexpr std::int32_t kMinMarkCode = -7;
constexpr std::int32_t kMaxMarkCode = 11;
constexpr std::int32_t kFallbackMarkCode = -3;

std::int32_t MarkCode(std::int32_t cod);
/// The size factor to use: 1 for a factor that counts as zero.
double MarkScale(double bai);

// Texts and dimensions.

/// Text kinds 0 to kTextKindCount - 1, keywords "ch", "cv", … "c2".
constexpr std::int32_t kTextKindCount = 10;
/// The kind of a dimension's text: always "cs".
constexpr std::int32_t kDimensionTextKind = 2;

/// The text kind to use: 0 for a kind outside the table.
std::int32_t TextKindOrDefault(std::int32_t no);
/// The keyword of a text kind, that of kind 0 outside the table.
std::u16string_view TextKeyword(std::int32_t no);
/// The text kind of a keyword, -1 for any other token.
std::int32_t TextKindOf(std::u16string_view token);
/// Whether a text is empty or blanks only: such a text is not drawn.
bool IsBlankText(std::u16string_view text);
/// The text of a dimension: its own, or the length of its line when blank.
std::u16string DimensionText(std::u16string_view m, double lx1, double ly1, double lx2, double ly2);

// Solids.

/// Codes that a circular solid "sc" and "se" may carry.
bool IsSolidCCode(std::int32_t cod);
bool IsSolidECode(std::int32_t cod);

/// Fills the fields that every circular solid ("sc", "se", "so", "sg") has.
template <typename T>
void FillCircularSolid(T& solid, std::int32_t colour, double cx, double cy, double r, double h, double ka, double sa,
                       double da) {
  solid.Color = colour;
  solid.cx = cx;
  solid.cy = cy;
  solid.cr = r;
  solid.he = h;
  solid.ka = ka;
  solid.sa = sa;
  solid.da = da;
}

/// The corners a four-point solid leaves: four when none coincide, three when
/// neighbouring corners coincide, none when opposite corners do.
struct TSolidCorners {
  std::int32_t count = 0;
  double x[4] = {}, y[4] = {};
};

/// The four-point solid rule; which corner a degenerate quadrilateral loses
/// depends on the order of the tests.
TSolidCorners ReduceSolid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
/// Whether a three-point solid has two corners that coincide: it is not drawn.
bool Solid3Collapses(double x1, double y1, double x2, double y2, double x3, double y3);

}  // namespace exchange
