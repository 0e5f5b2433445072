// Fuzzes the road's vertical curve by the VIP: a VIP and a point on each
// grade line (road-like, from a station, an elevation, grades and distances,
// or raw coordinates of any kind), a length or a radius, an exaggeration,
// drawing units per metre, the VIP's station and elevation, pegs, a design
// speed and a text size, all from the input. Each is built on its own and
// through the parabola's construction, and checked:
//  - a refusal is one of the reasons the inputs give (a size or an
//    exaggeration that is no positive number, a drawing scale or a point
//    that is not finite, a point on the VIP, an upright grade line, points
//    not before and after the VIP, grades equal within 1e-9), or out of
//    range where the curve leaves the doubles; grades clearly apart with
//    every number in range are never refused; a refused construction draws
//    nothing;
//  - an accepted curve has every number finite; its grades, length, radius,
//    middle ordinate, crest, high or low point (none where a grade is level:
//    the curve levels at its end) and reach past the points equal what this
//    target works out on its own; its BVC and EVC lie on their grade lines
//    at half the length from the VIP (to 1e-9 of the curve's size); it is
//    drawn as the end tangents' curve whose control point is the VIP, from
//    exactly the BVC to exactly the EVC, every corner on y(x) of the road;
//  - the labels' numbers (stations, in pegs or not, elevations, VCL, VCR, M,
//    grades) read back equal what this target works out; the labels come in
//    their places' groups; their widths are the text type's; no two overlap
//    where the doubles can tell them apart;
//  - the standard's verdict and its texts agree with the table written here,
//    and the report's length and reach with this target's.
// The input's layout (missing bytes read as zero):
//   byte 0      bit 0: by radius; 1: pegs; 2: labels; 3: the VIP's station
//               known; 4: its elevation known; 5: road-like points; bits 6
//               and 7 both set: a point is missing
//   byte 1      the design speed, from a table
//   byte 2      divisions - 1, modulo 64
//   byte 3      which point is missing, modulo 3
//   byte 4      the scale of well-scaled values, 10^(byte % 25 - 12)
//   byte 5      the offset of well-scaled values, from a table
//   then        units per metre, exaggeration and size, each a kind byte and
//               its payload (see Pick)
//   then        road-like: the VIP's station (int16 / 8) and elevation
//               (int16 / 100), point 2's distance (8 - byte) and point 3's
//               (byte - 8) in metres, the grades (int8 / 1000 each), and a
//               byte that makes them equal when a multiple of 8; otherwise
//               the six coordinates (see fuzz::Coordinate)
//   then        the VIP's station and elevation (fuzz::Coordinate), the
//               text's width, height and spacing (see Pick)
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "parabola_construction.h"
#include "point_input.h"

namespace {

using Real = long double;
using fuzz::RelativeArea;

using fuzz::Check;
using fuzz::Finite;
using fuzz::Input;
using fuzz::Same;
using fuzz::Scale;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

constexpr double kSpecial[] = {0.0,      -0.0,     1.0,   -1.0,   kNaN,  kInf,  -kInf, DBL_MAX, -DBL_MAX, DBL_MIN,
                               -DBL_MIN, 4.9e-324, 1e308, -1e308, 1e300, 1e154, 1e15,  1e-300,  0.5,      1e9};
constexpr double kOffset[] = {0, 0, 0, 0, 100, -2500, 1e6, -3e7, 1e9, 1e12, 1e15, -1e15, 1e100, 1e-100, 1e300, -1e300};
constexpr double kUnits[] = {1000, 2, 1, 1000.0 / 3, 0.5, 10, 1e-3, 1e6, 1e-300, 1e300, 0, -1, kNaN, kInf, DBL_MIN};
constexpr double kExaggerations[] = {1,     10,   5, 20,    2,    0.5,  100,  1e-6,  1e6,
                                     1e-30, 1e30, 0, -10.0, kNaN, kInf, -0.0, 1e-300};
constexpr double kSizes[] = {120, 2400, 700,  56,   100,   1e-9,     1e9,     1e-300, 1e300,
                             0,   -120, kNaN, kInf, -kInf, 4.9e-324, DBL_MAX, 40,     800};
constexpr double kTexts[] = {3000, 3, 2.5, 10000, 12000, 0.3, 300, 0, 1e-3, 1e6, -3, kNaN, kInf, 1e-300, 1e300};
constexpr std::int32_t kSpeeds[] = {0,
                                    20,
                                    30,
                                    40,
                                    50,
                                    60,
                                    80,
                                    100,
                                    120,
                                    70,
                                    -50,
                                    1000,
                                    std::numeric_limits<std::int32_t>::max(),
                                    std::numeric_limits<std::int32_t>::min(),
                                    25,
                                    10};

// The road standard's smallest radius of a crest and of a sag and smallest
// length, by design speed.
struct Minimum {
  std::int32_t speed;
  double crest, sag, length;
};
constexpr Minimum kStandard[] = {{120, 11000, 4000, 100}, {100, 6500, 3000, 85}, {80, 3000, 2000, 70},
                                 {60, 1400, 1000, 50},    {50, 800, 700, 40},    {40, 450, 450, 35},
                                 {30, 250, 250, 25},      {20, 100, 100, 20}};

// A value of a table, a raw double, or (for sizes) a well-scaled one.
template <std::size_t N>
double Pick(Input& in, const double (&table)[N], bool scaled = false) {
  const std::uint8_t kind = in.Byte();
  if (kind % 8 == 7) return in.Raw<double>();
  if (scaled && kind % 8 >= 4) return (1 + static_cast<double>(in.Raw<std::uint16_t>())) / 16;
  return table[in.Byte() % N];
}

bool Positive(double value) { return value > 0 && std::isfinite(value); }

std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (const char16_t c : text) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return narrow;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Whether text starts with prefix, and the rest after it.
bool Starts(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The number a text writes from `from` to exactly where the suffix starts.
Real NumberIn(const std::u16string& text, std::size_t from, const std::u16string& suffix = u"") {
  Check(text.size() >= from + suffix.size());
  Check(text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0);
  const std::string digits = Narrow(text.substr(from, text.size() - from - suffix.size()));
  Check(!digits.empty() && digits.find_first_not_of("+-.0123456789nfai") == std::string::npos);
  char* end = nullptr;
  const Real value = std::strtold(digits.c_str(), &end);
  Check(end == digits.c_str() + digits.size());
  return value;
}

// A number written for an expected value: within the tolerance, or the
// doubles' infinity where the value lies beyond them.
void CheckNear(Real got, Real expected, Real tolerance) {
  if (std::isnan(expected)) {
    Check(std::isnan(got));
    return;
  }
  if (std::fabs(expected) > DBL_MAX * (1 - 1e-15L) && std::isinf(got)) {
    Check((got > 0) == (expected > 0));
    return;
  }
  Check(std::fabs(got - expected) <= tolerance);
}

// What a text to three decimals may be off: half a thousandth, the rounding
// of the value's terms (their sizes summed), and a double's last place.
Real Written(Real terms) { return 0.0005L * (1 + 1e-9L) + 1e-14L * terms; }

// The road as this target works it out from the points, in extended precision.
struct Road {
  Real i1 = 0, i2 = 0, change = 0, slack = 0;  // slack: how far i1 − i2 may be off
  Real length = 0, radius = 0, middle = 0;
  Real turning = 0;  // from the BVC, metres
  Real bvcX = 0, bvcY = 0, evcX = 0, evcY = 0;
  Real u = 1, v = 1;
  Real vipX = 0, vipY = 0;
  Real pointsMagnitude = 0;  // the largest coordinate of the three points, in size

  // The relative doubt of what follows from i1 − i2, which this target
  // and the code may round apart.
  Real Doubt() const { return 2 * slack / change; }
  Real Height(Real x) const { return -i1 * length / 2 + i1 * x + (i2 - i1) * x * x / (2 * length); }
  // The drawing's y of the curve at a drawing x between BVC and EVC.
  Real CurveY(Real x) const {
    const Real d = (x - bvcX) / u;
    return vipY + Height(d) * v * u;
  }
};

Real Distance(Real ax, Real ay, Real bx, Real by) { return std::hypot(bx - ax, by - ay); }

// How far a point of the drawing may lie from where it belongs: 1e-9 of the
// curve's size and the rounding of its coordinates and the VIP's to doubles.
Real Allowed(Real size, const TPointD& p, const TPointD& vip) {
  return 1e-9L * size +
         8 * DBL_EPSILON *
             (std::fabs(static_cast<Real>(p.x)) + std::fabs(static_cast<Real>(p.y)) +
              std::fabs(static_cast<Real>(vip.x)) + std::fabs(static_cast<Real>(vip.y))) +
         4 * std::numeric_limits<double>::denorm_min();
}

// The distance of p from the line through a and b.
Real FromLine(const TPointD& p, const TPointD& a, const TPointD& b) {
  const Real dx = static_cast<Real>(b.x) - a.x, dy = static_cast<Real>(b.y) - a.y;
  const Real px = static_cast<Real>(p.x) - a.x, py = static_cast<Real>(p.y) - a.y;
  return std::fabs(px * dy - py * dx) / std::hypot(dx, dy);
}

// The same bits, NaN included: the points as given are kept as given.
bool SameBits(const TPointD& a, const TPointD& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool FiniteDouble(Real value) { return std::isfinite(static_cast<double>(value)); }

// A station's text: "STA 148.000", or "No.7+8.000" in pegs while the
// thousandths can be counted.
void CheckStation(const std::u16string& text, Real expected, Real tolerance, bool pegs) {
  if (Starts(text, u"No.")) {
    Check(pegs);
    const std::size_t plus = text.find(u'+', 4);
    Check(plus != std::u16string::npos);
    const std::string peg = Narrow(text.substr(3, plus - 3));
    char* end = nullptr;
    const long long number = std::strtoll(peg.c_str(), &end, 10);
    Check(!peg.empty() && end == peg.c_str() + peg.size());
    const Real rest = NumberIn(text, plus + 1);
    Check(rest >= 0 && rest < 20);
    CheckNear(static_cast<Real>(number) * 20 + rest, expected, tolerance);
    return;
  }
  Check(Starts(text, u"STA "));
  // Pegs give way to metres only where the thousandths cannot be counted.
  const Real written = NumberIn(text, 4);
  if (pegs) Check(!(std::fabs(written) < 1e12L));
  CheckNear(written, expected, tolerance);
}

// The lines of one place: its name, then its station and elevation when known.
struct Place {
  std::u16string name;
  Real station, stationTerms, height, heightTerms;
};

void CheckPlace(const std::vector<TLabel>& labels, std::size_t& k, const Place& place, const TRoadRequest& road) {
  Check(k < labels.size() && labels[k].text == place.name);
  ++k;
  if (road.station) {
    Check(k < labels.size());
    CheckStation(labels[k].text, *road.station + place.station, Written(std::fabs(*road.station) + place.stationTerms),
                 road.pegs);
    ++k;
  }
  if (road.elevation) {
    Check(k < labels.size() && Starts(labels[k].text, u"EL "));
    CheckNear(NumberIn(labels[k].text, 3), *road.elevation + place.height,
              Written(std::fabs(*road.elevation) + place.heightTerms));
    ++k;
  }
}

void CheckValueLabel(const std::vector<TLabel>& labels, std::size_t& k, const std::u16string& prefix, Real expected,
                     Real terms, const std::u16string& suffix = u"") {
  Check(k < labels.size() && Starts(labels[k].text, prefix));
  CheckNear(NumberIn(labels[k].text, prefix.size(), suffix), expected, Written(terms));
  ++k;
}

// The labels: their texts in their groups against this target's numbers,
// their sizes, and no two overlapping where the doubles can tell.
void CheckLabels(const std::vector<TLabel>& labels, const TVerticalCurve& curve, const Road& r,
                 const TRoadRequest& road, const TTextSize& text) {
  std::size_t k = 0;
  // Terms that may be off by the doubt as well as by their own rounding.
  const Real d = 1 + 1e14L * r.Doubt();
  const Real grades = (std::fabs(r.i1) + std::fabs(r.i2)) * r.length * d;
  CheckPlace(labels, k, {u"VIP", 0, 0, 0, 0}, road);
  CheckValueLabel(labels, k, u"VCL=", r.length, r.length * d);
  CheckValueLabel(labels, k, u"VCR=", r.radius, r.radius * d);
  CheckValueLabel(labels, k, u"M=", r.middle, r.middle * d + grades);
  CheckValueLabel(labels, k, u"i=", r.i1 * 100, std::fabs(r.i1) * 100, u"%");
  CheckValueLabel(labels, k, u"i=", r.i2 * 100, std::fabs(r.i2) * 100, u"%");
  CheckPlace(labels, k, {u"BVC", -r.length / 2, r.length * d, -r.i1 * r.length / 2, grades}, road);
  CheckPlace(labels, k, {u"EVC", r.length / 2, r.length * d, r.i2 * r.length / 2, grades}, road);
  if (curve.hasTurningPoint && (road.station || road.elevation)) {
    CheckPlace(
        labels, k,
        {curve.crest ? u"最高点" : u"最低点", -r.length / 2 + r.turning, r.length * d, r.Height(r.turning), grades},
        road);
  }
  Check(k == labels.size());

  // Sizes and places only for a text type of sizes the drawing can hold.
  if (!Positive(text.width) || !Positive(text.height) || !(text.spacing >= 0) || !std::isfinite(text.spacing)) return;
  if (text.width > 1e290 || text.height > 1e290 || text.spacing > 1e290) return;
  Real magnitude = 0;
  for (const TLabel& label : labels) {
    Check(label.height == text.height);
    Real width = 0;
    for (const char16_t c : label.text) width += c < 0x80 ? text.width / 2.0L : text.width;
    width += static_cast<Real>(text.spacing) * (label.text.size() - 1);
    Check(std::fabs(label.width - width) <= 1e-12L * width + std::numeric_limits<double>::denorm_min());
    magnitude = std::fmax(magnitude, std::fmax(std::fabs(static_cast<Real>(label.at.x)) + label.width,
                                               std::fabs(static_cast<Real>(label.at.y)) + label.height));
  }
  // The labels stand clear of the grade lines across their width, which
  // steep enough lines carry beyond the doubles: there they cannot be placed.
  const Real coordinates = std::fmax(std::fmax(std::fabs(r.bvcX), std::fabs(r.bvcY)),
                                     std::fmax(std::fmax(std::fabs(r.evcX), std::fabs(r.evcY)), r.pointsMagnitude));
  const Real slopes = (std::fabs(r.i1) + std::fabs(r.i2)) * r.v;
  const Real reach = (1 + slopes) * (coordinates + 40 * (static_cast<Real>(text.width) + text.spacing)) +
                     100 * static_cast<Real>(text.height);
  if (reach > 1e290L) return;
  for (const TLabel& label : labels) Check(Finite(label.at));
  // Where a text is no taller than the doubles' resolution at its place,
  // its rows cannot be told apart.
  if (text.height < 1e-9L * magnitude) return;
  const Real slack = 8 * DBL_EPSILON * magnitude;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const TLabel& a = labels[i];
      const TLabel& b = labels[j];
      const bool overlap = static_cast<Real>(a.at.x) < static_cast<Real>(b.at.x) + b.width - slack &&
                           static_cast<Real>(b.at.x) < static_cast<Real>(a.at.x) + a.width - slack &&
                           static_cast<Real>(a.at.y) < static_cast<Real>(b.at.y) + b.height - slack &&
                           static_cast<Real>(b.at.y) < static_cast<Real>(a.at.y) + a.height - slack;
      Check(!overlap);
    }
  }
}

// The standard's verdict and its texts against the table written here.
void CheckStandard(const TVerticalCurve& curve, const Road& r, std::int32_t speed, bool clearCrest) {
  const Minimum* row = nullptr;
  for (const Minimum& m : kStandard) {
    if (m.speed == speed) row = &m;
  }
  const TStandardVerdict verdict = CheckRoadStandard(curve, speed);
  Check(verdict.checked == (row != nullptr));
  if (!row) {
    Check(RadiusVerdictText(curve, speed).empty() && LengthVerdictText(curve, speed).empty());
    return;
  }
  if (clearCrest) Check(verdict.smallestRadius == (r.i1 > r.i2 ? row->crest : row->sag));
  Check(verdict.smallestRadius == row->crest || verdict.smallestRadius == row->sag);
  Check(verdict.smallestLength == row->length);
  // Written to the thousandth: 0.0004 below the smallest still shows it.
  const Real radiusOff = r.radius * (1e-12L + r.Doubt());
  const Real lengthOff = r.length * (1e-12L + r.Doubt());
  if (r.radius >= verdict.smallestRadius - 0.0004L + radiusOff) Check(verdict.radiusMet);
  if (r.radius < verdict.smallestRadius - 0.0006L - radiusOff) Check(!verdict.radiusMet);
  if (r.length >= verdict.smallestLength - 0.0004L + lengthOff) Check(verdict.lengthMet);
  if (r.length < verdict.smallestLength - 0.0006L - lengthOff) Check(!verdict.lengthMet);

  const std::u16string tail = Wide(std::to_string(speed)) + u"km/h）";
  const std::u16string radiusText = RadiusVerdictText(curve, speed);
  const std::u16string radiusEnd = (verdict.radiusMet ? u" ≧ " : u" < ") +
                                   Wide(std::to_string(static_cast<long>(verdict.smallestRadius))) +
                                   (curve.crest ? u"（凸形・" : u"（凹形・") + tail;
  Check(Starts(radiusText, u"R="));
  CheckNear(NumberIn(radiusText, 2, radiusEnd), r.radius, Written(r.radius * (1 + 1e14L * r.Doubt())));
  const std::u16string lengthText = LengthVerdictText(curve, speed);
  const std::u16string lengthEnd = (verdict.lengthMet ? u" ≧ " : u" < ") +
                                   Wide(std::to_string(static_cast<long>(verdict.smallestLength))) + u"（" + tail;
  Check(Starts(lengthText, u"L="));
  CheckNear(NumberIn(lengthText, 2, lengthEnd), r.length, Written(r.length * (1 + 1e14L * r.Doubt())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const std::uint8_t flags = in.Byte();
  const std::int32_t speed = kSpeeds[in.Byte() % (sizeof kSpeeds / sizeof kSpeeds[0])];
  const std::int32_t divisions = 1 + in.Byte() % 64;
  const int missing = (flags & 0xC0) == 0xC0 ? in.Byte() % 3 : (in.Byte(), -1);
  Scale scale;
  scale.unit = std::pow(10.0, in.Byte() % 25 - 12);
  scale.offset = kOffset[in.Byte() % (sizeof kOffset / sizeof kOffset[0])];
  const double units = Pick(in, kUnits);
  TRoadRequest road;
  road.sizeBy = flags & 1 ? TCurveSize::kRadius : TCurveSize::kLength;
  road.exaggeration = Pick(in, kExaggerations);
  road.size = Pick(in, kSizes, true);
  road.pegs = flags & 2;
  road.labels = flags & 4;
  road.designSpeed = speed;

  TPointD vip, incoming, outgoing;
  if (flags & 32) {
    const double station = in.Raw<std::int16_t>() / 8.0, elevation = in.Raw<std::int16_t>() / 100.0;
    const double before = 8.0 - in.Byte(), after = in.Byte() - 8.0;
    const double g1 = in.Raw<std::int8_t>() / 1000.0;
    double g2 = in.Raw<std::int8_t>() / 1000.0;
    if (in.Byte() % 8 == 0) g2 = g1;
    const auto at = [&](double s, double e) { return TPointD{s * units, e * road.exaggeration * units}; };
    vip = at(station, elevation);
    incoming = at(station + before, elevation + g1 * before);
    outgoing = at(station + after, elevation + g2 * after);
  } else {
    vip = {fuzz::Coordinate(in, scale, kSpecial), fuzz::Coordinate(in, scale, kSpecial)};
    incoming = {fuzz::Coordinate(in, scale, kSpecial), fuzz::Coordinate(in, scale, kSpecial)};
    outgoing = {fuzz::Coordinate(in, scale, kSpecial), fuzz::Coordinate(in, scale, kSpecial)};
  }
  const double station = fuzz::Coordinate(in, scale, kSpecial);
  const double elevation = fuzz::Coordinate(in, scale, kSpecial);
  if (flags & 8) road.station = station;
  if (flags & 16) road.elevation = elevation;
  TProfileDrawing drawing;
  drawing.unitsPerMetre = units;
  drawing.text = {Pick(in, kTexts), Pick(in, kTexts), Pick(in, kTexts)};

  TIndicatedPoints points;
  points.point1 = vip;
  points.start = incoming;
  points.end = outgoing;
  for (int k = 0; k < 3; ++k) points.given[k] = k != missing;
  TParabolaRequest request;
  request.meaning = TPointsMeaning::kVip;
  request.making.divisions = divisions;
  request.road = road;
  const TParabola parabola = BuildParabola(points, request, drawing);
  Check(parabola.meaning == TPointsMeaning::kVip);
  Check(SameBits(parabola.points.point1, vip) && SameBits(parabola.points.start, incoming) &&
        SameBits(parabola.points.end, outgoing));
  if (parabola.refusal != TRefusal::kNone) {
    Check(parabola.curve.empty() && parabola.auxiliary.empty() && parabola.labels.empty() && parabola.arcs.empty());
  }
  if (missing >= 0) {
    Check(parabola.refusal == TRefusal::kPointsMissing);
    return 0;
  }

  TVerticalCurve curve;
  const TRefusal refusal = VerticalCurveOf(vip, incoming, outgoing, road, units, curve);

  // The reasons the inputs give.
  std::vector<TRefusal> reasons;
  if (!Positive(road.size)) reasons.push_back(TRefusal::kCurveSizeNotPositive);
  if (!Positive(road.exaggeration)) reasons.push_back(TRefusal::kExaggerationNotPositive);
  if (!Positive(units) || !Finite(vip) || !Finite(incoming) || !Finite(outgoing)) {
    reasons.push_back(TRefusal::kOutOfRange);
  }
  if (Same(vip, incoming) || Same(vip, outgoing)) reasons.push_back(TRefusal::kCoinciding);
  if (incoming.x == vip.x || outgoing.x == vip.x) reasons.push_back(TRefusal::kGradeUpright);
  if (!(incoming.x < vip.x && vip.x < outgoing.x)) reasons.push_back(TRefusal::kNotBothSides);
  if (!reasons.empty()) {
    bool given = false;
    for (const TRefusal reason : reasons) given = given || refusal == reason;
    Check(given);
    Check(parabola.refusal == refusal);
    return 0;
  }

  // The road on this target's own terms: u cancels from the grades.
  Road r;
  r.u = units;
  r.v = road.exaggeration;
  r.vipX = vip.x;
  r.vipY = vip.y;
  for (const TPointD& p : {vip, incoming, outgoing}) {
    r.pointsMagnitude = std::fmax(r.pointsMagnitude, std::fmax(std::fabs(static_cast<Real>(p.x)), std::fabs(p.y)));
  }
  r.i1 = (static_cast<Real>(incoming.y) - vip.y) / (static_cast<Real>(incoming.x) - vip.x) / r.v;
  r.i2 = (static_cast<Real>(outgoing.y) - vip.y) / (static_cast<Real>(outgoing.x) - vip.x) / r.v;
  r.change = std::fabs(r.i1 - r.i2);
  r.slack = 1e-17L * (std::fabs(r.i1) + std::fabs(r.i2));
  if (r.change + r.slack < 1e-9L) {
    Check(refusal == TRefusal::kGradesEqual && parabola.refusal == refusal);
    return 0;
  }
  // Grades at the threshold within their rounding: either way, and the
  // curve's numbers then follow the rounding rather than the points.
  if (r.change - r.slack <= 1e-9L) {
    Check(refusal == TRefusal::kGradesEqual || refusal == TRefusal::kNone || refusal == TRefusal::kOutOfRange);
    return 0;
  }
  if (road.sizeBy == TCurveSize::kRadius) {
    r.radius = road.size;
    r.length = r.radius * r.change;
  } else {
    r.length = road.size;
    r.radius = r.length / r.change;
  }
  r.middle = r.length * r.change / 8;
  const Real half = r.length / 2;
  r.bvcX = r.vipX - half * r.u;
  r.bvcY = r.vipY - r.i1 * half * r.v * r.u;
  r.evcX = r.vipX + half * r.u;
  r.evcY = r.vipY + r.i2 * half * r.v * r.u;
  r.turning = r.i1 * r.length / (r.i1 - r.i2);
  const Real relative = 1e-12L + r.Doubt();
  // Every value in metres must be a double too: the grades, the middle
  // ordinate and the heights of the ends and of the turning point.
  const bool inRange = std::fabs(r.length) < 1e300L && std::fabs(r.radius) < 1e300L && std::fabs(r.bvcX) < 1e300L &&
                       std::fabs(r.bvcY) < 1e300L && std::fabs(r.evcX) < 1e300L && std::fabs(r.evcY) < 1e300L &&
                       std::fabs(r.i1) < 1e300L && std::fabs(r.i2) < 1e300L && std::fabs(r.middle) < 1e300L &&
                       std::fabs(r.i1 * half) < 1e300L && std::fabs(r.i2 * half) < 1e300L &&
                       std::fabs(r.i1 * r.turning) < 1e300L;
  if (refusal != TRefusal::kNone) {
    Check(refusal == TRefusal::kOutOfRange && !inRange);
    Check(parabola.refusal == refusal);
    return 0;
  }

  // Accepted: every number finite, and each equal to this target's.
  Check(FiniteDouble(curve.i1) && FiniteDouble(curve.i2) && FiniteDouble(curve.length) && FiniteDouble(curve.radius) &&
        FiniteDouble(curve.middleOrdinate));
  Check(Finite(curve.bvc) && Finite(curve.evc) && Same(curve.vip, vip));
  Check(std::fabs(curve.i1 - r.i1) <= 1e-15L * std::fabs(r.i1));
  Check(std::fabs(curve.i2 - r.i2) <= 1e-15L * std::fabs(r.i2));
  Check(std::fabs(curve.length - r.length) <= relative * r.length);
  Check(std::fabs(curve.radius - r.radius) <= relative * r.radius);
  Check(std::fabs(curve.middleOrdinate - r.middle) <= relative * r.middle);
  if (r.change > 2 * r.slack) Check(curve.crest == (r.i1 > r.i2));
  Check(curve.exaggeration == road.exaggeration && curve.unitsPerMetre == units);

  // The BVC and the EVC on their grade lines, half the length from the VIP.
  const Real extent =
      std::fmax(Distance(r.bvcX, r.bvcY, r.vipX, r.vipY),
                std::fmax(Distance(r.evcX, r.evcY, r.vipX, r.vipY), Distance(r.bvcX, r.bvcY, r.evcX, r.evcY)));
  Check(FromLine(curve.bvc, vip, incoming) <= Allowed(extent, curve.bvc, vip));
  Check(FromLine(curve.evc, vip, outgoing) <= Allowed(extent, curve.evc, vip));
  // Where the curve is by its radius, its length follows the doubt of i1 − i2.
  const Real doubtful = extent * (1 + 1e9L * r.Doubt());
  Check(Distance(curve.bvc.x, curve.bvc.y, r.bvcX, r.bvcY) <= Allowed(doubtful, curve.bvc, vip));
  Check(Distance(curve.evc.x, curve.evc.y, r.evcX, r.evcY) <= Allowed(doubtful, curve.evc, vip));

  // The high or low point, where the curve levels strictly between its ends.
  const Real margin = (1e-9L + r.Doubt()) * r.length;
  if (r.turning > margin && r.turning < r.length - margin) Check(curve.hasTurningPoint);
  if (r.turning < -margin || r.turning > r.length + margin) Check(!curve.hasTurningPoint);
  // A level grade levels the curve at its end, not inside it.
  if (incoming.y == vip.y || outgoing.y == vip.y) Check(!curve.hasTurningPoint);
  if (curve.hasTurningPoint) {
    Check(FiniteDouble(curve.turningStation) && FiniteDouble(curve.turningHeight) && Finite(curve.turning));
    const Real grades = (std::fabs(r.i1) + std::fabs(r.i2)) * r.length;
    Check(std::fabs(curve.turningStation - (r.turning - half)) <= relative * r.length);
    Check(std::fabs(curve.turningHeight - r.Height(r.turning)) <= relative * grades);
  }

  // Past point 2 or point 3, where the stations clearly say so.
  const Real before = (static_cast<Real>(incoming.x) - vip.x) / r.u,
             after = (static_cast<Real>(outgoing.x) - vip.x) / r.u;
  const Real reach = 1e-12L * (r.length + std::fabs(before) + std::fabs(after));
  if (half > -before + reach || half > after + reach) Check(curve.beyondGradePoints);
  if (half < -before - reach && half < after - reach) Check(!curve.beyondGradePoints);

  const bool clearCrest = r.change > 2 * r.slack;
  CheckStandard(curve, r, speed, clearCrest);
  for (const TReportLine& line : RoadReport(curve, road)) {
    if (line.name == "vcl") CheckNear(NumberIn(line.value, 0), r.length, Written(r.length * (1 + 1e14L * r.Doubt())));
    if (line.name == "beyond") Check(line.value == (curve.beyondGradePoints ? u"1" : u"0"));
    if (line.name == "curve") Check(line.value == (curve.crest ? u"crest" : u"sag"));
  }

  const std::vector<TLabel> labels = ProfileLabels(curve, road, incoming, outgoing, drawing.text);
  CheckLabels(labels, curve, r, road, drawing.text);

  // Drawn as the end tangents' curve from the BVC through the VIP to the EVC,
  // unless the drawing cannot tell its points apart or from one line.
  if (parabola.refusal != TRefusal::kNone) {
    const TRefusal p = parabola.refusal;
    const bool together = Same(curve.bvc, vip) || Same(curve.evc, vip) || Same(curve.bvc, curve.evc);
    Check((p == TRefusal::kCoinciding && together) ||
          (p == TRefusal::kGradesEqual && RelativeArea(vip, curve.bvc, curve.evc) <= 1e-11L) ||
          (p == TRefusal::kOutOfRange && extent > 1e300L));
    return 0;
  }
  Check(Same(parabola.road.bvc, curve.bvc) && Same(parabola.road.evc, curve.evc) && parabola.road.i1 == curve.i1 &&
        parabola.road.i2 == curve.i2 && parabola.road.length == curve.length);
  const TParabolaArc arc = parabola.exact.Arc();
  Check(arc.sx == curve.bvc.x && arc.sy == curve.bvc.y && arc.ex == curve.evc.x && arc.ey == curve.evc.y);
  Check(arc.tx == vip.x && arc.ty == vip.y);
  const std::vector<TParabolaLine>& lines = parabola.curve;
  Check(lines.size() == static_cast<std::size_t>(divisions) || lines.size() == static_cast<std::size_t>(divisions) + 1);
  Check(Same(lines.front().from, curve.bvc) && Same(lines.back().to, curve.evc));
  const Real steepest = std::fmax(std::fabs(r.i1), std::fabs(r.i2)) * r.v;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TPointD& corner = lines[i].to;
    Check(Finite(corner));
    if (i > 0) Check(Same(lines[i].from, lines[i - 1].to));
    const Real allowed = Allowed(doubtful, corner, vip);
    Check(corner.x >= r.bvcX - allowed && corner.x <= r.evcX + allowed);
    // Off y(x) by no more than the allowance across the steepest slope: a
    // corner's x may be rounded where the curve is steepest.
    Check(std::fabs(corner.y - r.CurveY(corner.x)) <= allowed * (1 + steepest));
  }
  if (road.labels) {
    Check(parabola.labels.size() == labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      Check(parabola.labels[i].text == labels[i].text && SameBits(parabola.labels[i].at, labels[i].at));
    }
  } else {
    Check(parabola.labels.empty());
  }
  return 0;
}
