#include "vertical_curve.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

using Real = long double;

// Grades closer than this make no curve: the grade lines are one line.
constexpr Real kSameGrade = 1e-9L;
// The stations' pegs are this many metres apart.
constexpr std::int64_t kPegThousandths = 20000;
// Thousandths beyond this are no longer counted exactly by the integers used.
constexpr Real kExactThousandths = 9e15L;

bool Finite(const TPointD& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool Same(const TPointD& a, const TPointD& b) { return a.x == b.x && a.y == b.y; }

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A count of thousandths as a decimal with three places: 148000 is "148.000".
std::u16string ThousandthsText(std::int64_t thousandths) {
  const bool negative = thousandths < 0;
  const std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(thousandths + 1)) + 1 : static_cast<std::uint64_t>(thousandths);
  std::string fraction = std::to_string(magnitude % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return Ascii((negative ? "-" : "") + std::to_string(magnitude / 1000) + "." + fraction);
}

// The value in thousandths, rounded half away from zero; false beyond what
// the integers count exactly.
bool Thousandths(Real value, std::int64_t& thousandths) {
  const Real scaled = std::round(value * 1000);
  if (!(std::fabs(scaled) < kExactThousandths)) return false;
  thousandths = static_cast<std::int64_t>(scaled);
  return true;
}

// The largest or smallest of f over [left, right], looked for at both ends
// and at the breaks inside, where the profile's pieces meet or turn.
template <typename F>
Real Extreme(F f, Real left, Real right, std::initializer_list<Real> breaks, bool largest) {
  Real best = f(left);
  const auto take = [&](Real x) {
    const Real y = f(x);
    best = largest ? std::max(best, y) : std::min(best, y);
  };
  take(right);
  for (const Real x : breaks) {
    if (left < x && x < right) take(x);
  }
  return best;
}

// A group of labels that stay together: the lines of one place.
struct LabelGroup {
  std::vector<TLabel> lines;
  bool up = true;  // moves up, away from what lies beneath it, or down
  Real left = 0, bottom = 0, right = 0, top = 0;

  void Bounds() {
    left = bottom = HUGE_VALL;
    right = top = -HUGE_VALL;
    for (const TLabel& label : lines) {
      left = std::min<Real>(left, label.at.x);
      right = std::max<Real>(right, static_cast<Real>(label.at.x) + label.width);
      bottom = std::min<Real>(bottom, label.at.y);
      top = std::max<Real>(top, static_cast<Real>(label.at.y) + label.height);
    }
  }
  bool Overlaps(const LabelGroup& other) const {
    return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
  }
  void Shift(Real dy) {
    for (TLabel& label : lines) label.at.y = static_cast<double>(label.at.y + dy);
    Bounds();
  }
};

// Lines of text centred on x, read from the top down, above the height
// `base` (up) or below it, half a text height apart.
LabelGroup Stack(const std::vector<std::u16string>& texts, Real x, Real base, bool up, const TTextSize& size) {
  LabelGroup group;
  group.up = up;
  const Real height = size.height, pitch = 1.5L * size.height;
  const Real count = static_cast<Real>(texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    TLabel label;
    label.text = texts[k];
    label.width = LabelWidth(texts[k], size);
    label.height = size.height;
    const Real row = static_cast<Real>(k);
    const Real bottom = up ? base + (count - 1 - row) * pitch : base - row * pitch - height;
    label.at = {static_cast<double>(x - static_cast<Real>(label.width) / 2), static_cast<double>(bottom)};
    group.lines.push_back(label);
  }
  group.Bounds();
  return group;
}

Real WidestOf(const std::vector<std::u16string>& texts, const TTextSize& size) {
  Real widest = 0;
  for (const std::u16string& text : texts) widest = std::max<Real>(widest, LabelWidth(text, size));
  return widest;
}

}  // namespace

long double TVerticalCurve::ProfileY(long double x) const {
  const Real s1 = i1 * exaggeration, s2 = i2 * exaggeration;  // the grades as slopes of the drawing
  if (x <= bvc.x) return vip.y + s1 * (x - vip.x);
  if (x >= evc.x) return vip.y + s2 * (x - vip.x);
  const Real d = x - bvc.x, span = static_cast<Real>(evc.x) - bvc.x;
  return bvc.y + s1 * d + (s2 - s1) * d * d / (2 * span);
}

long double TVerticalCurve::GradeLinesY(long double x) const {
  return vip.y + (x < vip.x ? i1 : i2) * exaggeration * (x - vip.x);
}

TRefusal VerticalCurveOf(const TPointD& vip, const TPointD& incoming, const TPointD& outgoing, const TRoadRequest& road,
                         double unitsPerMetre, TVerticalCurve& curve) {
  if (!(road.size > 0) || !std::isfinite(road.size)) return TRefusal::kCurveSizeNotPositive;
  if (!(road.exaggeration > 0) || !std::isfinite(road.exaggeration)) return TRefusal::kExaggerationNotPositive;
  if (!(unitsPerMetre > 0) || !std::isfinite(unitsPerMetre)) return TRefusal::kOutOfRange;
  if (!Finite(vip) || !Finite(incoming) || !Finite(outgoing)) return TRefusal::kOutOfRange;
  if (Same(vip, incoming) || Same(vip, outgoing)) return TRefusal::kCoinciding;
  if (incoming.x == vip.x || outgoing.x == vip.x) return TRefusal::kGradeUpright;
  if (!(incoming.x < vip.x && vip.x < outgoing.x)) return TRefusal::kNotBothSides;
  TVerticalCurve c;
  c.exaggeration = road.exaggeration;
  c.unitsPerMetre = unitsPerMetre;
  const Real u = unitsPerMetre, heightUnits = static_cast<Real>(road.exaggeration) * u;
  // Stations and heights from the VIP in metres; the grade is rise over run.
  c.i1 = ((static_cast<Real>(incoming.y) - vip.y) / heightUnits) / ((static_cast<Real>(incoming.x) - vip.x) / u);
  c.i2 = ((static_cast<Real>(outgoing.y) - vip.y) / heightUnits) / ((static_cast<Real>(outgoing.x) - vip.x) / u);
  if (!std::isfinite(c.i1) || !std::isfinite(c.i2)) return TRefusal::kOutOfRange;
  const Real change = std::fabs(c.i1 - c.i2);
  if (change <= kSameGrade) return TRefusal::kGradesEqual;
  if (road.sizeBy == TCurveSize::kRadius) {
    c.radius = road.size;
    c.length = c.radius * change;
  } else {
    c.length = road.size;
    c.radius = c.length / change;
  }
  c.middleOrdinate = c.length * change / 8;
  c.crest = c.i1 > c.i2;
  const Real half = c.length / 2;
  c.vip = vip;
  c.bvc = {static_cast<double>(vip.x - half * u), static_cast<double>(vip.y - c.i1 * half * heightUnits)};
  c.evc = {static_cast<double>(vip.x + half * u), static_cast<double>(vip.y + c.i2 * half * heightUnits)};
  if (!Finite(c.bvc) || !Finite(c.evc) || !std::isfinite(c.radius) || !std::isfinite(c.length)) {
    return TRefusal::kOutOfRange;
  }
  // The slope i1 + (i2 − i1)·x/L of the curve is naught strictly between its
  // ends exactly when the grades have opposite signs; judged on the signs, as
  // the division may round a turning point on an end (a level grade) inside.
  const Real turning = c.i1 * c.length / (c.i1 - c.i2);
  if ((c.i1 > 0 && c.i2 < 0) || (c.i1 < 0 && c.i2 > 0)) {
    c.hasTurningPoint = true;
    c.turningStation = -half + turning;
    c.turningHeight = c.BvcHeight() + c.i1 * turning / 2;
    c.turning = {static_cast<double>(vip.x + c.turningStation * u),
                 static_cast<double>(vip.y + c.turningHeight * heightUnits)};
  }
  // Every value in metres is written and reported as a double.
  for (const Real value : {c.i1, c.i2, c.length, c.radius, c.middleOrdinate, c.BvcHeight(), c.EvcHeight(),
                           c.turningStation, c.turningHeight}) {
    if (!std::isfinite(static_cast<double>(value))) return TRefusal::kOutOfRange;
  }
  if (!Finite(c.turning)) return TRefusal::kOutOfRange;
  const Real incomingStation = (static_cast<Real>(incoming.x) - vip.x) / u;
  const Real outgoingStation = (static_cast<Real>(outgoing.x) - vip.x) / u;
  c.beyondGradePoints = -half < incomingStation || half > outgoingStation;
  curve = c;
  return TRefusal::kNone;
}

const TDesignSpeedMinimum kRoadStandard[8] = {
    {120, 11000, 4000, 100}, {100, 6500, 3000, 85}, {80, 3000, 2000, 70}, {60, 1400, 1000, 50},
    {50, 800, 700, 40},      {40, 450, 450, 35},    {30, 250, 250, 25},   {20, 100, 100, 20},
};

const TDesignSpeedMinimum* RoadStandardFor(std::int32_t speed) {
  for (const TDesignSpeedMinimum& row : kRoadStandard) {
    if (row.speed == speed) return &row;
  }
  return nullptr;
}

TStandardVerdict CheckRoadStandard(const TVerticalCurve& curve, std::int32_t speed) {
  TStandardVerdict verdict;
  const TDesignSpeedMinimum* row = RoadStandardFor(speed);
  if (!row) return verdict;
  verdict.checked = true;
  verdict.smallestRadius = curve.crest ? row->crestRadius : row->sagRadius;
  verdict.smallestLength = row->length;
  // Judged on the values as written, to the thousandth: a radius of 700 made
  // from a length is 700 however the division rounds.
  const auto written = [](Real value) { return std::round(value * 1000) / 1000; };
  verdict.radiusMet = written(curve.radius) >= verdict.smallestRadius;
  verdict.lengthMet = written(curve.length) >= verdict.smallestLength;
  return verdict;
}

std::u16string RadiusVerdictText(const TVerticalCurve& curve, std::int32_t speed) {
  const TStandardVerdict verdict = CheckRoadStandard(curve, speed);
  if (!verdict.checked) return u"";
  return u"R=" + RadiusText(curve.radius) + (verdict.radiusMet ? u" ≧ " : u" < ") + RadiusText(verdict.smallestRadius) +
         (curve.crest ? u"（凸形・" : u"（凹形・") + Ascii(std::to_string(speed)) + u"km/h）";
}

std::u16string LengthVerdictText(const TVerticalCurve& curve, std::int32_t speed) {
  const TStandardVerdict verdict = CheckRoadStandard(curve, speed);
  if (!verdict.checked) return u"";
  return u"L=" + FixedText(curve.length, 3) + (verdict.lengthMet ? u" ≧ " : u" < ") +
         RadiusText(verdict.smallestLength) + u"（" + Ascii(std::to_string(speed)) + u"km/h）";
}

std::u16string FixedText(long double value, int decimals) {
  if (!std::isfinite(value)) return value != value ? u"nan" : value < 0 ? u"-inf" : u"inf";
  std::int64_t thousandths = 0;
  if (decimals == 3 && Thousandths(value, thousandths)) return ThousandthsText(thousandths);
  // Beyond the integers, or other places: the double's digits.
  char text[400];
  const auto written = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed,
                                     std::clamp(decimals, 0, 20));
  return written.ec == std::errc() ? Ascii(std::string(text, written.ptr)) : u"";
}

std::u16string StationText(long double station, bool pegs) {
  std::int64_t thousandths = 0;
  if (!Thousandths(station, thousandths)) return u"STA " + FixedText(station, 3);
  if (!pegs) return u"STA " + ThousandthsText(thousandths);
  // The peg at or before the station: floor division, so that a negative
  // station is a negative peg plus a positive distance.
  std::int64_t peg = thousandths / kPegThousandths;
  if (thousandths % kPegThousandths < 0) --peg;
  const std::int64_t plus = thousandths - peg * kPegThousandths;
  return u"No." + Ascii(std::to_string(peg)) + u"+" + ThousandthsText(plus);
}

std::u16string GradeText(long double grade) {
  const std::u16string text = FixedText(grade * 100, 3);
  return (text.empty() || text[0] == u'-' ? u"" : u"+") + text + u"%";
}

std::u16string RadiusText(long double radius) {
  std::int64_t thousandths = 0;
  if (Thousandths(radius, thousandths) && thousandths % 1000 == 0) return Ascii(std::to_string(thousandths / 1000));
  return FixedText(radius, 3);
}

double LabelWidth(std::u16string_view text, const TTextSize& size) {
  Real width = 0;
  std::int32_t characters = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::u16string_view unit = text.substr(k, 1);
    if (SurrogateKind(unit) == 2) continue;  // the second half of a pair: one character
    width += IsHalfWidthChar(unit) ? static_cast<Real>(size.width) / 2 : size.width;
    ++characters;
  }
  if (characters > 1) width += static_cast<Real>(size.spacing) * (characters - 1);
  return static_cast<double>(width);
}

std::vector<TLabel> ProfileLabels(const TVerticalCurve& curve, const TRoadRequest& road, const TPointD& incoming,
                                  const TPointD& outgoing, const TTextSize& size) {
  const Real gap = static_cast<Real>(size.height) / 2;
  const auto profile = [&curve](Real x) { return curve.ProfileY(x); };
  const auto gradeLines = [&curve](Real x) { return curve.GradeLinesY(x); };
  const Real turningX = curve.hasTurningPoint ? curve.turning.x : curve.vip.x;
  // Texts of a place: its name, its station and elevation when known.
  const auto placeTexts = [&road](std::u16string name, Real station, Real height) {
    std::vector<std::u16string> texts{std::move(name)};
    if (road.station) texts.push_back(StationText(*road.station + station, road.pegs));
    if (road.elevation) texts.push_back(u"EL " + FixedText(*road.elevation + height, 3));
    return texts;
  };
  // A stack centred on x, clear of what f draws beneath (or above) its width.
  const auto place = [&](const std::vector<std::u16string>& texts, Real x, bool up, auto f) {
    const Real half = WidestOf(texts, size) / 2;
    const Real edge = Extreme(f, x - half, x + half, {curve.vip.x, curve.bvc.x, curve.evc.x, turningX}, up);
    return Stack(texts, x, up ? edge + gap : edge - gap, up, size);
  };
  // A crest's VIP and grade lines lie above the curve, so their labels go
  // above them and the curve's below it; a sag's the other way round.
  const bool over = curve.crest;
  std::vector<LabelGroup> groups;
  std::vector<std::u16string> vipTexts = placeTexts(u"VIP", 0, 0);
  vipTexts.push_back(u"VCL=" + FixedText(curve.length, 3));
  vipTexts.push_back(u"VCR=" + RadiusText(curve.radius));
  vipTexts.push_back(u"M=" + FixedText(curve.middleOrdinate, 3));
  groups.push_back(place(vipTexts, curve.vip.x, over, gradeLines));
  groups.push_back(
      place({u"i=" + GradeText(curve.i1)}, (static_cast<Real>(incoming.x) + curve.vip.x) / 2, over, gradeLines));
  groups.push_back(
      place({u"i=" + GradeText(curve.i2)}, (static_cast<Real>(outgoing.x) + curve.vip.x) / 2, over, gradeLines));
  groups.push_back(place(placeTexts(u"BVC", curve.BvcStation(), curve.BvcHeight()), curve.bvc.x, !over, profile));
  groups.push_back(place(placeTexts(u"EVC", curve.EvcStation(), curve.EvcHeight()), curve.evc.x, !over, profile));
  if (curve.hasTurningPoint && (road.station || road.elevation)) {
    groups.push_back(place(placeTexts(curve.crest ? u"最高点" : u"最低点", curve.turningStation, curve.turningHeight),
                           curve.turning.x, !over, profile));
  }
  // A group that overlaps one placed before it moves away from the curve,
  // past it; as it only moves one way, it passes each earlier group once.
  for (std::size_t k = 1; k < groups.size(); ++k) {
    for (std::size_t moves = 0; moves < k; ++moves) {
      const auto hit = std::find_if(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(k),
                                    [&](const LabelGroup& earlier) { return groups[k].Overlaps(earlier); });
      if (hit == groups.begin() + static_cast<std::ptrdiff_t>(k)) break;
      const Real shift = groups[k].up ? hit->top + gap - groups[k].bottom : hit->bottom - gap - groups[k].top;
      if (!std::isfinite(shift)) break;
      groups[k].Shift(shift);
    }
  }
  std::vector<TLabel> labels;
  for (const LabelGroup& group : groups) labels.insert(labels.end(), group.lines.begin(), group.lines.end());
  return labels;
}

std::vector<TReportLine> RoadReport(const TVerticalCurve& curve, const TRoadRequest& road) {
  std::vector<TReportLine> lines;
  const auto add = [&lines](const char* name, std::u16string value) { lines.push_back({name, std::move(value)}); };
  add("vcl", FixedText(curve.length, 3));
  add("vcr", RadiusText(curve.radius));
  // The grades in per cent as the labels write them, without the "%".
  const auto percent = [](Real grade) {
    std::u16string text = GradeText(grade);
    text.pop_back();
    return text;
  };
  add("grade_in", percent(curve.i1));
  add("grade_out", percent(curve.i2));
  add("m", FixedText(curve.middleOrdinate, 3));
  add("curve", curve.crest ? u"crest" : u"sag");
  add("bvc_x", FloatToText(curve.bvc.x));
  add("bvc_y", FloatToText(curve.bvc.y));
  add("evc_x", FloatToText(curve.evc.x));
  add("evc_y", FloatToText(curve.evc.y));
  add("beyond", curve.beyondGradePoints ? u"1" : u"0");
  const char* turning = curve.crest ? "high" : "low";
  const auto place = [&](const std::string& name, Real station, Real height) {
    if (road.station) lines.push_back({name + "_station", FixedText(*road.station + station, 3)});
    if (road.elevation) lines.push_back({name + "_elevation", FixedText(*road.elevation + height, 3)});
  };
  place("bvc", curve.BvcStation(), curve.BvcHeight());
  place("vip", 0, 0);
  place("evc", curve.EvcStation(), curve.EvcHeight());
  if (curve.hasTurningPoint) place(turning, curve.turningStation, curve.turningHeight);
  const TStandardVerdict verdict = CheckRoadStandard(curve, road.designSpeed);
  if (verdict.checked) {
    add("speed", Ascii(std::to_string(road.designSpeed)));
    add("smallest_radius", RadiusText(verdict.smallestRadius));
    add("radius", verdict.radiusMet ? u"ok" : u"below");
    add("smallest_length", RadiusText(verdict.smallestLength));
    add("length", verdict.lengthMet ? u"ok" : u"below");
  }
  return lines;
}
