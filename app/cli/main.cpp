// The headless front end: runs the dialog's show, OK and close on a folder,
// with the dialog's three values given on the command line, for scripts and
// batch runs on machines without a display.
//
//   parabola_cli [--points MEANING] FOLDER DIVISIONS AXIS LENGTH
//   parabola_cli [--points MEANING] --report FOLDER DIVISIONS AXIS LENGTH
//   parabola_cli [--points MEANING] [--report] --tolerance E FOLDER AXIS LENGTH
//   parabola_cli [--points MEANING] [--report] --fewest E FOLDER AXIS LENGTH
//   parabola_cli [--points MEANING] [--report] --arcs E FOLDER AXIS LENGTH
//   parabola_cli --points vip --vcl L | --vcr R [--exaggeration V] [--station S
//                --elevation H] [--pegs] [--speed KMH] ...
//   parabola_cli ... [--offset D [--side SIDE] [--close]] [--focus] [--labels] ...
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "form.h"
#include "headless_view.h"
#include "parabola.h"
#include "shape_readout.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/version.h"
#include "gaibu/util/myfunc.h"

namespace {

// The dialog's executable, whose place the front end takes: its settings file
// and exchange file lie beside it in the folder.
const std::u16string kDialogExecutable = u"parabola.exe";

// One text serves both --help and every usage error. Its limits are plain words that follow no
// constant: the 0.001 of LENGTH, for one, is kMinAxisLength in form.cpp, so a change there has to
// be repeated here by hand.
const char kUsage[] =
    "usage: parabola_cli [--points MEANING] FOLDER DIVISIONS AXIS LENGTH\n"
    "       parabola_cli [--points MEANING] --report FOLDER DIVISIONS AXIS LENGTH\n"
    "       parabola_cli [--points MEANING] [--report] --tolerance E FOLDER AXIS LENGTH\n"
    "       parabola_cli [--points MEANING] [--report] --fewest E FOLDER AXIS LENGTH\n"
    "       parabola_cli [--points MEANING] [--report] --arcs E FOLDER AXIS LENGTH\n"
    "       parabola_cli --points vip (--vcl L | --vcr R) [--exaggeration V]\n"
    "                    [--station S] [--elevation H] [--pegs] [--speed KMH]\n"
    "                    [--report] [--tolerance E | --fewest E | --arcs E] FOLDER ...\n"
    "       parabola_cli ... [--offset D [--side outside|inside|both] [--close]]\n"
    "                    [--focus] [--labels] FOLDER ...\n"
    "\n"
    "Does what the dialog does when OK is pressed: reads FOLDER/JWC_TEMP.TXT (the\n"
    "host's exchange file with the indicated points 1, 2 start and 3 end),\n"
    "writes the parabola's commands over it, and stores the values in\n"
    "FOLDER/parabola.dat, the dialog's settings file.\n"
    "\n"
    "  MEANING    what point 1 is (default vertex):\n"
    "             vertex    the vertex of the parabola\n"
    "             tangents  where the tangents at the start and at the end meet\n"
    "                       (a vertical curve between two grade lines)\n"
    "             through   a point the curve passes between the start and the end\n"
    "                       in x, the axis upright (y = ax^2 + bx + c)\n"
    "             vip       a road's vertical curve: point 1 is where the grade\n"
    "                       lines meet (VIP), point 2 a point of the incoming grade\n"
    "                       line, point 3 one of the outgoing; stations run along x\n"
    "  DIVISIONS  number of segments, 3 to 10000; read as the dialog reads its box:\n"
    "             other numbers are clamped, a text that is no number gives 3\n"
    "  AXIS       1 or 0: draw the auxiliary lines in colour 9 or not: the axis\n"
    "             through the vertex, the two tangents (tangents), or the\n"
    "             horizontal tangent at the vertex (through)\n"
    "  LENGTH     length of the axis or horizontal tangent: its absolute value, at\n"
    "             least 0.001 (not used by tangents); with --focus also the\n"
    "             length of the focus's cross and of the directrix\n"
    "\n"
    "By the VIP the curve is given by its length (--vcl L, metres) or its radius\n"
    "(--vcr R, metres; L = R x |i1 - i2|) and runs from L/2 before the VIP to L/2\n"
    "after it along the grade lines. The drawing has 1000 units per metre at real\n"
    "size, 1000 over the layer group's scale on paper (\"bz\"); heights are drawn\n"
    "--exaggeration V times that (default 1). --labels writes the profile's labels\n"
    "(VIP, VCL, VCR, M, the grades, BVC, EVC) in the current text type; --station S\n"
    "and --elevation H, the VIP's in metres, add the stations and elevations of the\n"
    "BVC, VIP, EVC and the high or low point, as pegs every 20 m with --pegs\n"
    "(No.7+8.000). --speed KMH (120, 100, 80, 60, 50, 40, 30 or 20) checks R and L\n"
    "against the road standard's smallest values; a curve below them is drawn.\n"
    "With --report the curve's values follow, one per line as \"name value\": vcl,\n"
    "vcr, grade_in, grade_out (per cent), m, curve (crest or sag), bvc_x, bvc_y,\n"
    "evc_x, evc_y, beyond (1 when the curve reaches past point 2 or 3), the\n"
    "stations and elevations known (bvc_station, ..., high_ or low_elevation), and\n"
    "speed, smallest_radius, radius, smallest_length, length (ok or below).\n"
    "AXIS draws the two tangents; LENGTH is not used but with --focus.\n"
    "\n"
    "--offset D draws the curve's offset by D (drawing units, positive) after it,\n"
    "in its colour and made the same way (in equal steps the curve's corners moved\n"
    "along its normals; within a tolerance fitted to the exact offset, both ways):\n"
    "--side outside (the default, away from the focus), inside or both. An inside\n"
    "offset that reaches the smallest radius of curvature on the curve is refused.\n"
    "--close adds the closing lines across both ends (an arch's springing lines).\n"
    "--focus draws the focus (a cross of LENGTH), the directrix (LENGTH long) and\n"
    "the axis from the vertex through the focus with the auxiliary lines.\n"
    "--labels writes, in the current text type, the focal length, the vertex, the\n"
    "focus, the radius at the vertex and the lengths beside the curve (by the VIP:\n"
    "the profile's labels).\n"
    "\n"
    "--report writes nothing: it prints the number of lines OK would write for the\n"
    "curve (\"lines N\") and their largest distance from the exact parabola in the\n"
    "drawing's unit (\"deviation E\"); for each offset its count (lines_outside N,\n"
    "arcs_inside N, ...) and, within a tolerance, its deviation (deviation_outside\n"
    "E, ...); by the VIP the curve's values; then focal_length, vertex_x, vertex_y,\n"
    "focus_x, focus_y, vertex_radius (where the curve bends), curve_length, and\n"
    "outside_length and inside_length of the offsets drawn.\n"
    "--tolerance E takes the fewest divisions, from 3 to 10000, whose lines all\n"
    "stand at most E from the exact parabola (10000 when none do), and does what\n"
    "OK does with them, storing that number as the divisions; with --report it\n"
    "prints \"divisions D\" before the report and writes nothing. E is a positive\n"
    "number in the drawing's unit.\n"
    "--fewest E draws the fewest lines with corners on the curve that all stand at\n"
    "most E from it; --arcs E draws circles' arcs, each tangent to the next and\n"
    "to the curve at both ends, every point of them within E of the curve and\n"
    "every point of the curve within E of them. Both store the way and E in the\n"
    "settings file; with --report they print \"lines N\" or \"arcs N\" and the\n"
    "\"deviation E\" of what OK would write, and write nothing. A tolerance that\n"
    "needs more than 10000 lines or arcs cannot be held: the reason is printed.\n"
    "\n"
    "--help shows this text, --version the version. Exit code 0 when done, 1 when\n"
    "no parabola of the MEANING passes the points or the tolerance cannot be held\n"
    "(the reason is printed) or there\n"
    "is not enough memory to read JWC_TEMP.TXT (nothing is written then), 2 for bad\n"
    "arguments (nothing is written either).\n";

// Why no parabola of the meaning passes the points, for the message.
const char* RefusalReason(TRefusal refusal) {
  // There is no default case: kNone and a value without a case both fall through to the empty text
  // at the end. A new TRefusal needs its case here, or the message would be the program's name
  // with no reason after it.
  switch (refusal) {
    case TRefusal::kNone:
      break;
    case TRefusal::kPointsMissing:
      return "JWC_TEMP.TXT does not give all three indicated points";
    case TRefusal::kCoinciding:
      return "two of the points coincide: where the tangents meet, the start and the end must be three points";
    case TRefusal::kCollinear:
      return "the three points lie on one line: no parabola has end tangents that meet at point 1";
    case TRefusal::kSameX:
      return "two of the points share an x: a parabola with an upright axis passes points of three different x";
    case TRefusal::kNotBetween:
      return "point 1 does not lie between the start and the end in x";
    case TRefusal::kOutOfRange:
      return "the points lie beyond the range of numbers that can be drawn";
    case TRefusal::kToleranceNotPositive:
      return "the tolerance is not a positive number";
    case TRefusal::kToleranceTooFine:
      return "the tolerance cannot be held: it needs more than 10000 lines or arcs, or is finer than the numbers";
    case TRefusal::kGradeUpright:
      return "a grade line is upright: points 2 and 3 must differ from the VIP in x (station)";
    case TRefusal::kNotBothSides:
      return "points 2 and 3 are not before and after the VIP in station: point 2 left of it, point 3 right";
    case TRefusal::kGradesEqual:
      return "the two grades are equal: there is no vertical curve";
    case TRefusal::kCurveSizeNotPositive:
      return "the curve's length or radius is not a positive number";
    case TRefusal::kExaggerationNotPositive:
      return "the vertical exaggeration is not a positive number";
    case TRefusal::kOffsetNotPositive:
      return "the offset is not a positive number";
    case TRefusal::kOffsetOfStraight:
      return "the curve is straight: an offset has no outside or inside";
    case TRefusal::kOffsetBeyondRadius:
      return "the inside offset reaches the smallest radius of curvature on the span";
  }
  return "";
}

// Why the parabola is refused, with the radius an inside offset reaches.
void PrintRefusal(const TParabola& parabola) {
  // The radius is known only once the curve has been constructed, so this refusal is told from the
  // whole TParabola and not from the TRefusal alone. ParabolaRefusalText gives the dialog's user
  // the same number.
  if (parabola.refusal == TRefusal::kOffsetBeyondRadius) {
    std::fprintf(stderr, "parabola_cli: %s, %s\n", RefusalReason(parabola.refusal),
                 platform::ToUtf8(FixedText(parabola.smallestRadius, 3)).c_str());
    return;
  }
  std::fprintf(stderr, "parabola_cli: %s\n", RefusalReason(parabola.refusal));
}

// The road's values as the command line gave them, and their texts for the
// dialog's boxes.
struct RoadArguments {
  bool any = false;        // any road option was given
  bool sizeGiven = false;  // --vcl or --vcr
  // The value cannot show whether the option was given, since "--exaggeration 1" equals the
  // default; hence a flag of its own to catch a repeat.
  bool exaggerationGiven = false;
  // The numbers in request are used directly by Run, for the early refusal and the search for
  // divisions, and by the report. The texts in boxes go to the view, where the form reads them
  // again. RoadOption sets both together; a value put in only one would be judged differently from
  // how it is drawn.
  TRoadRequest request;
  TRoadBoxes boxes = WithoutExaggeration();

  // Heights at the stations' scale unless --exaggeration says otherwise.
  static TRoadBoxes WithoutExaggeration() {
    TRoadBoxes boxes;
    // Run hands the view the whole set of road boxes, replacing what FormShow took from the
    // settings file, so a stored exaggeration does not carry over. A blank here would be read as
    // no positive number and refuse the curve.
    boxes.exaggeration = u"1";
    return boxes;
  }
};

// Reads the road option at args[at] (and its value); 0 when it is none of
// them, else the number of arguments it took, or -1 after a usage error.
int RoadOption(const std::vector<std::u16string>& args, std::size_t at, RoadArguments& road, const char*& problem) {
  const std::u16string& option = args[at];
  const bool takesValue = option == u"--vcl" || option == u"--vcr" || option == u"--exaggeration" ||
                          option == u"--station" || option == u"--elevation" || option == u"--speed";
  // Nothing in road has been touched yet, so the caller can go on and offer the same argument to
  // ShapeOption.
  if (!takesValue && option != u"--pegs") return 0;
  // Noted for Run, which checks it against the meaning only after all options are read; --pegs may
  // therefore stand before --points vip.
  road.any = true;
  if (option == u"--pegs") {
    // The assignment binds tighter than the comma: problem gets the message and the function
    // returns -1. The other usage errors here and in ShapeOption are returned the same way.
    if (road.request.pegs) return problem = "unknown or repeated option", -1;
    road.request.pegs = road.boxes.pegs = true;
    return 1;
  }
  if (at + 1 >= args.size())
    return problem = "--vcl, --vcr, --exaggeration, --station, --elevation and --speed need a value", -1;
  const std::u16string& text = args[at + 1];
  double value = 0;
  // In spite of its name WholeNumber takes decimals; what it demands is that the whole text is one
  // finite number. "12.5", "-3" and "1e3" pass, while "12m", "+5" and a following option such as
  // "--pegs" do not.
  if (!WholeNumber(text, value)) return problem = "the value of a road option is not a number", -1;
  if (option == u"--vcl" || option == u"--vcr") {
    // One flag covers both options, so "--vcl 100 --vcr 2000" is refused just as a repeated --vcl
    // is. The sign is not looked at here: a size of zero or less is a matter for the refusal of
    // the curve, not a usage error.
    if (road.sizeGiven) return problem = "give one of --vcl and --vcr, once", -1;
    road.sizeGiven = true;
    road.request.sizeBy = option == u"--vcr" ? TCurveSize::kRadius : TCurveSize::kLength;
    road.request.size = value;
    // ReadBoxes takes 1 as the radius and any other index as the length, so the enumerators'
    // values have to agree with the index of the box.
    road.boxes.sizeBy = static_cast<int>(road.request.sizeBy);
    road.boxes.size = text;
  } else if (option == u"--exaggeration") {
    if (road.exaggerationGiven) return problem = "unknown or repeated option", -1;
    road.exaggerationGiven = true;
    road.request.exaggeration = value;
    road.boxes.exaggeration = text;
  } else if (option == u"--station" || option == u"--elevation") {
    std::optional<double>& known = option == u"--station" ? road.request.station : road.request.elevation;
    // The optional itself tells whether the option was given, so a station or elevation of 0
    // counts as known and cannot be given twice.
    if (known) return problem = "unknown or repeated option", -1;
    known = value;
    (option == u"--station" ? road.boxes.station : road.boxes.elevation) = text;
  } else {
    int index = 0;
    // Entry 0 of the table stands for no speed, so the search starts at 1 and "--speed 0" is
    // refused with the unknown speeds. For 60 the loop ends with index 4, which is both the place
    // in kDesignSpeeds and the index of the speed box; 60.5 equals no entry and leaves 0.
    for (int k = 1; k < 9; ++k) {
      if (value == kDesignSpeeds[k]) index = k;
    }
    if (index == 0 || road.request.designSpeed != 0) {
      return problem = "KMH is none of 120, 100, 80, 60, 50, 40, 30 and 20 (or --speed is repeated)", -1;
    }
    road.request.designSpeed = kDesignSpeeds[index];
    road.boxes.speedIndex = index;
  }
  return 2;
}

// The offsets, the focus and the labels as the command line gave them, as
// the dialog's boxes would hold them.
struct ShapeArguments {
  // The side needs a flag because its default is itself one of the choices; Run also uses both
  // flags to refuse --side without --offset.
  bool offsetGiven = false, sideGiven = false;
  TShapeBoxes boxes;
};

// Reads the option of the offsets, the focus or the labels at args[at] (and
// its value); 0 when it is none of them, else the number of arguments it
// took, or -1 after a usage error.
int ShapeOption(const std::vector<std::u16string>& args, std::size_t at, ShapeArguments& shape, const char*& problem) {
  const std::u16string& option = args[at];
  if (option == u"--close" || option == u"--focus" || option == u"--labels") {
    // The reference picks the box that belongs to the option, and the box doubles as the mark of a
    // repeat: once true, the same option is an error.
    bool& flag = option == u"--close"   ? shape.boxes.closing
                 : option == u"--focus" ? shape.boxes.focus
                                        : shape.boxes.labels;
    if (flag) return problem = "unknown or repeated option", -1;
    flag = true;
    return 1;
  }
  if (option != u"--offset" && option != u"--side") return 0;
  if (at + 1 >= args.size()) return problem = "--offset and --side need a value", -1;
  const std::u16string& text = args[at + 1];
  if (option == u"--offset") {
    double value = 0;
    if (shape.offsetGiven) return problem = "unknown or repeated option", -1;
    // Zero has to be stopped here, because further on it would not be refused: ReadBoxes and
    // Button1Click take a distance of 0 as no offset, and the curve would be drawn without one.
    if (!WholeNumber(text, value) || !(value > 0)) return problem = "the offset D is not a positive number", -1;
    shape.offsetGiven = true;
    shape.boxes.offset = text;
    return 2;
  }
  if (shape.sideGiven) return problem = "unknown or repeated option", -1;
  // The place in this list becomes the index of the side box, which SideFromIndex compares with
  // the values of TOffsetSide. "inside" gives 1 and "both" gives 2, so the order must follow the
  // enumerators.
  static const char16_t* const kSides[] = {u"outside", u"inside", u"both"};
  for (int k = 0; k < 3; ++k) {
    if (text == kSides[k]) {
      shape.boxes.side = k;
      shape.sideGiven = true;
      return 2;
    }
  }
  return problem = "SIDE is none of outside, inside and both", -1;
}

// The lines --report prints: the count and the deviation, then by the VIP
// the curve's values.
void PrintReport(const TParabola& parabola, const TRoadRequest& road) {
  // Whether arcs were made decides the word and the count, as in the dialog's readout. The
  // deviation is printed as computed here, whereas the readout rounds it to four significant
  // digits.
  const bool byArcs = !parabola.arcs.empty();
  std::printf("%s %d\ndeviation %s\n", byArcs ? "arcs" : "lines",
              static_cast<int>(byArcs ? parabola.arcs.size() : WrittenLineCount(parabola)),
              platform::ToUtf8(FloatToText(LargestDeviation(parabola))).c_str());
  // Each offset's count, and its deviation where it is fitted.
  for (const TOffsetCurve& offset : parabola.offsets) {
    // The distance of a constructed offset carries its side in its sign, unlike the positive D of
    // the command line: above 0 is outside, otherwise inside.
    const char* side = offset.distance > 0 ? "outside" : "inside";
    std::int32_t count = static_cast<std::int32_t>(offset.arcs.size());
    if (offset.arcs.empty()) {
      // Only lines that would be written are counted, so the number can be smaller than the size
      // of the vector. For an offset made of arcs this loop is skipped and the count is that of
      // the arcs.
      for (const TParabolaLine& line : offset.lines) count += IsWrittenLine(line);
    }
    std::printf("%s_%s %d\n", offset.arcs.empty() ? "lines" : "arcs", side, static_cast<int>(count));
    // The option --tolerance leaves the way at kDivisions, so its offsets, made in equal steps,
    // get a count and no deviation line; --fewest and --arcs give both.
    if (parabola.way != TFitWay::kDivisions) {
      std::printf("deviation_%s %s\n", side, platform::ToUtf8(FloatToText(offset.deviation)).c_str());
    }
  }
  std::vector<TReportLine> lines;
  // This assignment replaces the vector, so it has to stand before the loop that appends the
  // shape's lines.
  if (parabola.meaning == TPointsMeaning::kVip) lines = RoadReport(parabola.road, road);
  for (TReportLine& line : ShapeReport(parabola)) lines.push_back(std::move(line));
  for (const TReportLine& line : lines) {
    std::printf("%s %s\n", line.name.c_str(), platform::ToUtf8(line.value).c_str());
  }
}

// A null problem means that help was asked for: the text goes to stdout and the result is 0.
// Otherwise the message and the text go to stderr and the result is 2, which keeps usage errors
// out of a report that a script reads from stdout.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "parabola_cli: %s\n\n", problem);
  std::fputs(kUsage, problem ? stderr : stdout);
  return problem ? 2 : 0;
}

// Works in stages: read the options, check how they combine, take the positional values, show the
// form, judge the points, fill the boxes, then press OK or Cancel. The form never gets the numbers
// parsed here; it reads the view's boxes as it would a user's typing. Each return after FormShow
// closes the form first, through Button1Click or Button2Click. The result is the exit code: 0, 1
// or 2 as the usage text describes.
int Run(const std::vector<std::u16string>& args) {
  // Help is recognised only as the sole argument; beside others, --help falls through to the
  // unknown options.
  if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) return Usage(nullptr);
  bool report = false;
  bool byTolerance = false;
  bool meaningGiven = false;
  TFitWay way = TFitWay::kDivisions;
  std::u16string toleranceText;
  TPointsMeaning meaning = TPointsMeaning::kVertex;
  double tolerance = 0;
  RoadArguments road;
  ShapeArguments shape;
  std::size_t first = 0;
  // Options end at the first argument that does not begin with "--". One placed after FOLDER is
  // counted among the positional values and makes their number wrong.
  while (first < args.size() && args[first].rfind(u"--", 0) == 0) {
    const char* problem = nullptr;
    int taken = RoadOption(args, first, road, problem);
    if (taken == 0) taken = ShapeOption(args, first, shape, problem);
    if (taken < 0) return Usage(problem);
    if (taken > 0) {
      first += static_cast<std::size_t>(taken);
    } else if (args[first] == u"--report" && !report) {
      // A second --report does not match the condition above and ends in the last branch as a
      // repeated option; --points and the tolerance options work the same way.
      report = true;
      ++first;
    } else if (args[first] == u"--points" && !meaningGiven) {
      if (first + 1 >= args.size()) return Usage("--points needs a MEANING");
      if (!PointsMeaningFromWord(args[first + 1], meaning)) {
        return Usage("MEANING is none of vertex, tangents, through and vip");
      }
      meaningGiven = true;
      first += 2;
    } else if ((args[first] == u"--tolerance" || args[first] == u"--fewest" || args[first] == u"--arcs") &&
               !byTolerance) {
      if (first + 1 >= args.size()) return Usage("--tolerance, --fewest and --arcs need a value E");
      // For --tolerance the way stays kDivisions, because E only serves to find a number of equal
      // steps; byTolerance is what tells that case from plain DIVISIONS.
      if (args[first] == u"--fewest") way = TFitWay::kFewestLines;
      if (args[first] == u"--arcs") way = TFitWay::kTangentArcs;
      // The text is kept beside the number: --fewest and --arcs put it into the tolerance box as
      // typed, while --tolerance needs the number for its search.
      toleranceText = args[first + 1];
      tolerance = TextToFloat(args[first + 1]);
      // TextToFloat gives 0 for a text that is no number or lies beyond the range.
      if (!(tolerance > 0) || !std::isfinite(tolerance)) {
        std::fprintf(stderr, "parabola_cli: the tolerance E must be a positive number, not \"%s\"\n",
                     platform::ToUtf8(args[first + 1]).c_str());
        return 2;
      }
      byTolerance = true;
      first += 2;
    } else {
      return Usage("unknown or repeated option");
    }
  }
  // The combinations are checked only now, so that the options may come in any order.
  if (meaning == TPointsMeaning::kVip && !road.sizeGiven) return Usage("--points vip needs --vcl L or --vcr R");
  if (meaning != TPointsMeaning::kVip && road.any) return Usage("the road's options go with --points vip");
  if ((shape.sideGiven || shape.boxes.closing) && !shape.offsetGiven) {
    return Usage("--side and --close go with --offset D");
  }
  // FOLDER, DIVISIONS (unless by tolerance), AXIS and LENGTH.
  const std::vector<std::u16string> values(args.begin() + static_cast<std::ptrdiff_t>(first), args.end());
  if (values.size() != (byTolerance ? 3u : 4u)) {
    return Usage(byTolerance ? "expected FOLDER AXIS LENGTH after the tolerance" : "expected four arguments");
  }
  std::u16string folder = values[0];
  // Without DIVISIONS the later values move up by one. "--tolerance 0.5 work 1 100" leaves work,
  // 1, 100 and the axis is values[1]; "work 50 1 100" has it at values[2].
  const std::u16string& axis = values[byTolerance ? 1 : 2];
  const std::u16string& length = values[byTolerance ? 2 : 3];
  // The test for an empty text also guards the call of back() below, which needs at least one
  // character.
  if (folder.empty() || !platform::RealFileSystem().FolderExists(folder)) return Usage("FOLDER is not a folder");
  if (axis != u"0" && axis != u"1") return Usage("AXIS is neither 1 nor 0");

  const char16_t separator = platform::PathSeparator();
  // File names are joined straight to the folder. Without the separator "work" would become
  // "workparabola.exe", and the form would look for its files in the folder above.
  if (folder.back() != separator && folder.back() != u'/') folder.push_back(separator);
  THeadlessView view;
  // The form uses this path to derive its places: the folder for JWC_TEMP.TXT and, with the
  // extension changed, parabola.dat. It keeps a reference to the view, which is therefore declared
  // first and outlives it.
  TForm1 form(view, folder + kDialogExecutable);
  // Has to be set before FormShow, which applies it over the meaning stored in the settings file.
  // As it is always set, a run without --points means vertex whatever was stored last.
  form.StartMeaning = meaning;
  // Reads the settings and the exchange file and fills every box with the stored values, so the
  // boxes can be set from the command line only after this call.
  form.FormShow();
  if (form.GD && form.GD->LastReadFailure() == TGaibuData::TReadFailure::kOutOfMemory) {
    // Nothing is written: the exchange file stays as the host left it.
    std::fprintf(stderr, "parabola_cli: not enough memory to read %s\n",
                 platform::DisplayPath(folder + u"JWC_TEMP.TXT").c_str());
    // Cancel clears OKflag before closing, so FormClose skips both the reply and the settings and
    // only releases GD.
    form.Button2Click();
    return 1;
  }
  TParabolaRequest request;
  request.meaning = meaning;
  request.road = road.request;
  // --labels is read with the shape options but travels in the road's request, as it does in
  // ReadBoxes.
  request.road.labels = shape.boxes.labels;
  // Only the meaning and the road's values are filled in so far, so this judges the points and the
  // road; a fit or an offset is judged further down on the constructed curve.
  const TRefusal refusal = form.GD ? RefusalFor(*form.GD, request) : TRefusal::kNone;
  if (refusal != TRefusal::kNone) {
    // Nothing is written: neither the reply nor the settings.
    std::fprintf(stderr, "parabola_cli: %s\n", RefusalReason(refusal));
    form.Button2Click();
    return 1;
  }
  // The values go into the boxes as the user would type them.
  view.SetCheckBox1Checked(axis == u"1");
  // Passed on unchecked: ReadBoxes takes the absolute value and the lower limit, so "-50" draws 50
  // and a text that is no number draws 0.001.
  view.SetEdit2Text(length);
  // Set in every run, or the way stored by an earlier one would still stand in the box.
  view.SetComboBox2Index(static_cast<int>(way));
  // With the other meanings the road boxes keep what FormShow put there, so a run by vertex does
  // not wipe the stored road values.
  if (meaning == TPointsMeaning::kVip) view.SetRoadBoxes(road.boxes);
  // Set even when no shape option was given, so that an offset or focus left in the settings file
  // is not drawn unasked.
  view.SetShapeBoxes(shape.boxes);
  if (way != TFitWay::kDivisions) {
    view.SetEdit3Text(toleranceText);
  } else if (byTolerance) {
    const std::int32_t divisions = form.GD ? DivisionsForTolerance(*form.GD, request, tolerance) : kMostDivisions;
    // Only the number found goes into a box; E itself does not, and the tolerance box keeps its
    // stored value.
    view.SetEdit1Text(IntToText(divisions));
    if (report) std::printf("divisions %d\n", static_cast<int>(divisions));
  } else {
    // Goes in as typed; ReadBoxes converts and clamps it, so "2" is drawn with 3 divisions.
    view.SetEdit1Text(values[1]);
  }
  // A fit within a tolerance is refused by what it makes, and an offset may
  // refuse a curve that is drawn without one; equal steps were judged above.
  const bool mayRefuse = way != TFitWay::kDivisions || shape.offsetGiven;
  if (mayRefuse || report) {
    // Constructs the curve from the boxes, the same source OK reads, so all of them must be filled
    // by now.
    const TParabola parabola = form.PreviewParabola();
    // This check cannot be left to Button1Click, which on a refusal returns without a word and
    // without closing; Run would then end with 0 though nothing was drawn.
    if (mayRefuse && parabola.refusal != TRefusal::kNone) {
      PrintRefusal(parabola);
      form.Button2Click();
      return 1;
    }
    if (report) {
      PrintReport(parabola, road.request);
      form.Button2Click();  // closes as Cancel does: nothing is written
      return 0;
    }
  }
  // OK reads the boxes once more, keeps their values in the form and closes it; FormClose then
  // writes the commands to JWC_TEMP.TXT and after them the settings to parabola.dat.
  form.Button1Click();
  return 0;
}

}  // namespace

// Run expects the arguments without the program's name: its args[0] is already the first option or
// FOLDER.
GAIBU_MAIN("parabola_cli", GAIBU_VERSION, Run)
