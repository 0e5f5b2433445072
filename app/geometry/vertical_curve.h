// A road's vertical curve (縦断曲線) as the profile's drafter gives it: the
// point where two grade lines meet (VIP), a point on each grade line, and the
// curve's length L or radius R; with the profile drawn at a number of drawing
// units per metre of station and its heights exaggerated V times. From these
// come the grades, the curve's start (BVC) and end (EVC), the middle ordinate,
// the high or low point, the road standard's verdict and the profile's labels.
// Stations and heights here are metres; points are the drawing's. No window
// and no file here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gaibu/util/myfunc.h"
#include "parabola_arc.h"

/// How the curve's size is given. The numbers are those of the settings file.
enum class TCurveSize : std::int32_t {
  kLength = 0,  ///< its length L (VCL), along the stations
  kRadius = 1,  ///< its radius R (VCR), L = R·|i1 − i2|
};

/// The road's values the user chose.
struct TRoadRequest {
  TCurveSize sizeBy = TCurveSize::kLength;
  double size = 100;        ///< L or R in metres
  double exaggeration = 1;  ///< V: heights are drawn V times the stations' scale
  /// The labels after the curve: by the VIP the profile's, by the other
  /// meanings the curve's shape (focal length, vertex, focus, lengths).
  bool labels = false;
  std::optional<double> station;    ///< the VIP's station in metres, when known
  std::optional<double> elevation;  ///< the VIP's elevation in metres, when known
  bool pegs = false;                ///< stations as pegs every 20 m (No.n+d) instead of metres
  std::int32_t designSpeed = 0;     ///< km/h of the road standard's table; 0 checks none
};

/// A text type's sizes in drawing units: the width of a full-width
/// character (a half-width one takes half), the height, and the spacing
/// between two characters.
struct TTextSize {
  double width = 3, height = 3, spacing = 0;
};

/// What the host's drawing makes of metres and of the text type.
struct TProfileDrawing {
  double unitsPerMetre = 1000;  ///< drawing units per metre of station
  TTextSize text;
};

/// The curve worked out from the VIP, the grade lines and the size.
struct TVerticalCurve {
  long double i1 = 0, i2 = 0;      ///< the grades before and after the VIP, as fractions
  long double length = 0;          ///< L in metres
  long double radius = 0;          ///< R in metres
  long double middleOrdinate = 0;  ///< M = L·|i1 − i2| / 8: from the VIP to the curve, in metres
  bool crest = false;              ///< the grade falls at the VIP (凸形); else a sag (凹形)
  /// The curve's start, the VIP and its end in the drawing.
  TPointD bvc, vip, evc;
  /// The high point of a crest or the low point of a sag, where it lies
  /// strictly between the BVC and the EVC.
  bool hasTurningPoint = false;
  long double turningStation = 0;  ///< from the VIP, metres
  long double turningHeight = 0;   ///< from the VIP's elevation, metres
  TPointD turning;
  /// The curve reaches beyond an indicated point of a grade line (the BVC
  /// before point 2 or the EVC after point 3); it is drawn all the same.
  bool beyondGradePoints = false;
  double exaggeration = 1;
  double unitsPerMetre = 1000;

  long double BvcStation() const { return -length / 2; }  ///< from the VIP
  long double EvcStation() const { return length / 2; }
  long double BvcHeight() const { return -i1 * length / 2; }  ///< from the VIP's elevation
  long double EvcHeight() const { return i2 * length / 2; }
  /// The profile's height at a drawing x: the first grade line before the
  /// BVC, the curve up to the EVC, the second grade line after it.
  long double ProfileY(long double x) const;
  /// The two grade lines as drawn through the VIP, extended.
  long double GradeLinesY(long double x) const;
};

/// The vertical curve of the VIP, a point of the incoming and of the
/// outgoing grade line, the request and the drawing's scale; why not, when
/// there is none: a size or an exaggeration that is no positive number, a
/// point on the VIP, an upright grade line, the points not before and after
/// the VIP in station (x), grades equal within 1e-9, or numbers beyond the
/// doubles.
TRefusal VerticalCurveOf(const TPointD& vip, const TPointD& incoming, const TPointD& outgoing, const TRoadRequest& road,
                         double unitsPerMetre, TVerticalCurve& curve);

/// The road standard's smallest values for a design speed.
struct TDesignSpeedMinimum {
  std::int32_t speed;             ///< km/h
  double crestRadius, sagRadius;  ///< smallest R of a crest and of a sag, m
  double length;                  ///< smallest L, m
};

/// The table by design speed, fastest first.
extern const TDesignSpeedMinimum kRoadStandard[8];

/// The table's row for a design speed; null for 0 and for speeds not in it.
const TDesignSpeedMinimum* RoadStandardFor(std::int32_t speed);

/// Whether the curve's R and L, as their texts show them, reach the
/// smallest values of the design speed (equal passes).
struct TStandardVerdict {
  bool checked = false;  ///< a design speed of the table was chosen
  bool radiusMet = true, lengthMet = true;
  double smallestRadius = 0, smallestLength = 0;
};
TStandardVerdict CheckRoadStandard(const TVerticalCurve& curve, std::int32_t speed);

/// The verdict in words, one text for R and one for L:
/// "R=700 < 800（凸形・50km/h）", "L=56.000 ≧ 40（50km/h）"; empty when unchecked.
std::u16string RadiusVerdictText(const TVerticalCurve& curve, std::int32_t speed);
std::u16string LengthVerdictText(const TVerticalCurve& curve, std::int32_t speed);

/// Numbers as the labels and the report write them, with a full stop.
std::u16string FixedText(long double value, int decimals);
/// A station: "STA 148.000", or as pegs every 20 m "No.7+8.000" (the peg at
/// or before the station, so that the plus is never negative).
std::u16string StationText(long double station, bool pegs);
/// A grade as a signed percentage: "+2.000%", "-3.000%".
std::u16string GradeText(long double grade);
/// A radius as a whole number when it is one at three decimals, else with three.
std::u16string RadiusText(long double radius);

/// A text of the profile, horizontal, at its bottom-left corner; its box is
/// width by height.
struct TLabel {
  TPointD at;
  std::u16string text;
  double width = 0, height = 0;
};

/// The width of a text in a text type: full-width characters the type's
/// width, half-width ones half of it, and the spacing between two.
double LabelWidth(std::u16string_view text, const TTextSize& size);

/// The profile's labels, placed as a drafter would, away from the curve: at
/// the VIP (VIP, its station and elevation when known, VCL, VCR, M), on each
/// grade line between its point and the VIP (its grade), at the BVC and the
/// EVC (their names, stations and elevations when known) and at the high or
/// low point when the VIP's station or elevation is known. A group that
/// would overlap an earlier one moves away from the curve until it does not.
std::vector<TLabel> ProfileLabels(const TVerticalCurve& curve, const TRoadRequest& road, const TPointD& incoming,
                                  const TPointD& outgoing, const TTextSize& size);

/// One line of the report: a name for scripts and its value.
struct TReportLine {
  std::string name;
  std::u16string value;
};

/// The curve's values one per line: vcl, vcr, grade_in and grade_out (in per
/// cent), m, curve (crest or sag), the BVC and EVC in the drawing (bvc_x,
/// bvc_y, evc_x, evc_y), beyond (1 when the curve reaches past a grade line's
/// point); the stations and elevations of the BVC, VIP, EVC and high or low
/// point in metres when the VIP's are known; and the standard's verdict for a
/// design speed (speed, smallest_radius, radius ok or below, smallest_length,
/// length ok or below).
std::vector<TReportLine> RoadReport(const TVerticalCurve& curve, const TRoadRequest& road);
