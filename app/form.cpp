#include "form.h"

#include <charconv>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "parabola.h"
#include "shape_readout.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/util/myfunc.h"

const char16_t* const kAppTitle = u"Zento\uFF0D\u653E\u7269\u7DDA\u4F5C\u56F3";

namespace {

const std::u16string kExchangeFileName = u"JWC_TEMP.TXT";
const std::u16string kPaperUnit = u"\u56F3\u5BF8mm";                // 図寸mm
const std::u16string kRealUnit = u"\u5B9F\u5BF8mm";                 // 実寸mm
const std::u16string kWorking = u"\u51E6\u7406\u4E2D\u3067\u3059";  // 処理中です
const std::u16string kLineCount = u"\u7DDA\u6570 ";                 // 線数
const std::u16string kArcCount = u"\u5186\u5F27\u6570 ";            // 円弧数
const std::u16string kToleranceNotHeld = u"この許容誤差は保てません";
const std::u16string kDeviation = u"\u6700\u5927\u8AA4\u5DEE ";  // 最大誤差
const std::u16string kNoPoints =
    u"\u6307\u793A\u70B9\uFF08\u9802\u70B9\u30FB\u59CB\u70B9\u30FB\u7D42\u70B9\uFF09\u304C\u3042\u308A\u307E\u305B\u3093";
// 指示点（頂点・始点・終点）がありません
const std::u16string kWritingFile = u"\u30D5\u30A1\u30A4\u30EB\u751F\u6210\u4E2D\u3067\u3059";  // ファイル生成中です

constexpr double kMinAxisLength = 0.001;

// The check box's caption for each meaning of point 1: the axis at the
// vertex, the tangents at both ends, the horizontal tangent at the vertex.
const std::u16string kAuxiliaryCaptions[] = {
    u"\u6C34\u5E73\u8EF8\u4F5C\u56F3\uFF08\u88DC\u52A9\u7DDA\u8272\uFF09",  // 水平軸作図（補助線色）
    u"\u63A5\u7DDA\u4F5C\u56F3\uFF08\u88DC\u52A9\u7DDA\u8272\uFF09",        // 接線作図（補助線色）
    u"\u9802\u70B9\u306E\u6C34\u5E73\u7DDA\u4F5C\u56F3\uFF08\u88DC\u52A9\u7DDA\u8272\uFF09",  // 頂点の水平線作図（補助線色）
    u"接線作図（補助線色）",
};

// What the road's boxes hold before anything is stored: a curve 100 m long,
// heights at the stations' scale, no labels, nothing known of the VIP.
const TRoadRequest kDefaultRoad;

// A box that may be left blank: its number, or nothing when it is blank or
// holds no number.
std::optional<double> OptionalNumber(const std::u16string& text) {
  double value = 0;
  if (!WholeNumber(StripBlanks(text), value)) return std::nullopt;
  return value;
}

std::u16string OptionalText(const std::optional<double>& value) { return value ? FloatToText(*value) : u""; }

// The offset's box: blank for none, else its number; a text that is no
// number reads as not a number, which refuses the curve with the reason.
double OffsetFromText(const std::u16string& text) {
  const std::u16string stripped = StripBlanks(text);
  if (stripped.empty()) return 0;
  double value = 0;
  return WholeNumber(stripped, value) ? value : std::nan("");
}

TOffsetSide SideFromIndex(std::int32_t index) {
  if (index == static_cast<std::int32_t>(TOffsetSide::kInside)) return TOffsetSide::kInside;
  if (index == static_cast<std::int32_t>(TOffsetSide::kBoth)) return TOffsetSide::kBoth;
  return TOffsetSide::kOutside;
}

int SpeedIndexOf(std::int32_t speed) {
  for (int k = 0; k < 9; ++k) {
    if (kDesignSpeeds[k] == speed) return k;
  }
  return 0;
}

TFitWay WayFromIndex(std::int32_t index) {
  if (index == static_cast<std::int32_t>(TFitWay::kFewestLines)) return TFitWay::kFewestLines;
  if (index == static_cast<std::int32_t>(TFitWay::kTangentArcs)) return TFitWay::kTangentArcs;
  return TFitWay::kDivisions;
}

TPointsMeaning MeaningFromIndex(std::int32_t index) {
  if (index == static_cast<std::int32_t>(TPointsMeaning::kTangents)) return TPointsMeaning::kTangents;
  if (index == static_cast<std::int32_t>(TPointsMeaning::kThrough)) return TPointsMeaning::kThrough;
  if (index == static_cast<std::int32_t>(TPointsMeaning::kVip)) return TPointsMeaning::kVip;
  return TPointsMeaning::kVertex;
}

// The value rounded to the given number of significant digits (in decimal),
// as the readout shows it.
double RoundToSignificantDigits(double value, int digits) {
  if (!std::isfinite(value) || value == 0) return value;
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
  double rounded = value;
  std::from_chars(text, written.ptr, rounded);
  return rounded;
}

}  // namespace

bool PointsMeaningFromWord(const std::u16string& word, TPointsMeaning& meaning) {
  if (word == u"vertex") {
    meaning = TPointsMeaning::kVertex;
  } else if (word == u"tangents") {
    meaning = TPointsMeaning::kTangents;
  } else if (word == u"through") {
    meaning = TPointsMeaning::kThrough;
  } else if (word == u"vip") {
    meaning = TPointsMeaning::kVip;
  } else {
    return false;
  }
  return true;
}

std::u16string RefusalText(TRefusal refusal, TPointsMeaning meaning) {
  switch (refusal) {
    case TRefusal::kNone:
      return u"";
    case TRefusal::kPointsMissing:
      if (meaning == TPointsMeaning::kVip)
        return u"指示点（勾配変化点・手前の勾配線上の点・先の勾配線上の点）がありません";
      return meaning == TPointsMeaning::kThrough ? u"指示点（通過点・始点・終点）がありません"
                                                 : u"指示点（接線交点・始点・終点）がありません";
    case TRefusal::kCoinciding:
      if (meaning == TPointsMeaning::kVip) {
        return u"点が重なっています。勾配変化点と勾配線上の点は別々に指示し、曲線は描ける長さにしてください。";
      }
      return u"2つの点が重なっています。接線交点・始点・終点は別々の点を指示してください。";
    case TRefusal::kCollinear:
      return u"3点が一直線上にあります。接線交点は始点と終点を結ぶ線の外に指示してください。";
    case TRefusal::kSameX:
      return u"x座標が同じ点があります。軸が鉛直の放物線は、x座標の異なる3点を通ります。";
    case TRefusal::kNotBetween:
      return u"通過点が始点と終点の間（x方向）にありません。";
    case TRefusal::kOutOfRange:
      return u"座標が大きすぎて作図できません。";
    case TRefusal::kToleranceNotPositive:
      return u"許容誤差には正の数を入力してください。";
    case TRefusal::kToleranceTooFine:
      return u"この許容誤差は保てません。線分・円弧が10000を超えるか、数値の精度より細かくなります。";
    case TRefusal::kGradeUpright:
      return u"勾配線が鉛直です。勾配線上の点は勾配変化点と測点（x座標）の異なる点を指示してください。";
    case TRefusal::kNotBothSides:
      return u"点2と点3が勾配変化点の前後にありません。点2は手前（左）、点3は先（右）の勾配線上に指示してください。";
    case TRefusal::kGradesEqual:
      return u"2つの勾配が等しく、縦断曲線がありません。";
    case TRefusal::kCurveSizeNotPositive:
      return u"曲線長・曲線半径には正の数を入力してください。";
    case TRefusal::kExaggerationNotPositive:
      return u"縦倍率には正の数を入力してください。";
    case TRefusal::kOffsetNotPositive:
      return u"オフセット距離には正の数を入力してください（空欄・0 はオフセットなし）。";
    case TRefusal::kOffsetOfStraight:
      return u"曲線が直線のため、オフセットの内外がありません。";
    case TRefusal::kOffsetBeyondRadius:
      return u"オフセットが曲率半径を超えます";
  }
  return u"";
}

std::u16string ParabolaRefusalText(const TParabola& parabola) {
  std::u16string text = RefusalText(parabola.refusal, parabola.meaning);
  if (parabola.refusal == TRefusal::kOffsetBeyondRadius) {
    text += u"（区間の最小曲率半径 " + FixedText(parabola.smallestRadius, 3) + u"）。内側のオフセットは描けません。";
  }
  return text;
}

bool WholeNumber(std::u16string_view text, double& value) {
  std::string ascii;
  for (const char16_t c : text) {
    if (c >= 0x80) return false;
    ascii.push_back(static_cast<char>(c));
  }
  double read = 0;
  const auto end = std::from_chars(ascii.data(), ascii.data() + ascii.size(), read);
  if (ascii.empty() || end.ec != std::errc() || end.ptr != ascii.data() + ascii.size() || !std::isfinite(read)) {
    return false;
  }
  value = read;
  return true;
}

const std::int32_t kDesignSpeeds[9] = {0, 120, 100, 80, 60, 50, 40, 30, 20};

std::u16string ShapeReadout(const TParabola& parabola) {
  // f and ρ, then the vertex and the focus, then the lengths: a line each,
  // so that large coordinates still fit.
  const std::vector<std::u16string> parts = ShapeTexts(parabola);
  std::u16string text;
  std::size_t first = 0;
  if (parabola.bends && parts.size() >= 4) {
    text = parts[0] + u"\u3000" + parts[3] + u"\n" + parts[1] + u"\u3000" + parts[2] + u"\n";
    first = 4;
  }
  for (std::size_t k = first; k < parts.size(); ++k) text += (k > first ? u"\u3000" : u"") + parts[k];
  return text;
}

std::u16string RoadReadout(const TVerticalCurve& curve, const TRoadRequest& road) {
  std::u16string text = u"VCL=" + FixedText(curve.length, 3) + u" VCR=" + RadiusText(curve.radius) + u" M=" +
                        FixedText(curve.middleOrdinate, 3) + (curve.crest ? u" 凸形" : u" 凹形");
  text += u"\ni1=" + GradeText(curve.i1) + u" i2=" + GradeText(curve.i2);
  const auto place = [&](const std::u16string& name, long double station, long double height) {
    if (!road.station && !road.elevation) return;
    text += u"\n" + name;
    if (road.station) text += u" " + StationText(*road.station + station, road.pegs);
    if (road.elevation) text += u" EL " + FixedText(*road.elevation + height, 3);
  };
  place(u"BVC", curve.BvcStation(), curve.BvcHeight());
  place(u"EVC", curve.EvcStation(), curve.EvcHeight());
  if (curve.hasTurningPoint) {
    place(curve.crest ? u"最高点" : u"最低点", curve.turningStation, curve.turningHeight);
  }
  if (RoadStandardFor(road.designSpeed)) {
    text += u"\n" + RadiusVerdictText(curve, road.designSpeed);
    text += u"\n" + LengthVerdictText(curve, road.designSpeed);
  }
  if (curve.beyondGradePoints) text += u"\n曲線が勾配線の点を越えます";
  return text;
}

TForm1::TForm1(TFormView& view, std::u16string executablePath, platform::FileSystem& files)
    : view_(view), executablePath_(std::move(executablePath)), files_(files) {}

TForm1::~TForm1() = default;

void TForm1::FormShow() {
  AppDir = platform::FolderOf(executablePath_);
  DatFile = platform::ChangeFileExt(executablePath_, u".dat");
  OpenDatFile();
  if (StartMeaning) meaning = *StartMeaning;
  // Applied as stored, before the window is first drawn; a position off the
  // screen is the user's own.
  view_.SetWindowPosition(Fmx, Fmy);
  view_.SetLabelMText(u"");
  OKflag = false;
  GD = std::make_unique<TGaibuData>();
  GD->OpenTempFile(AppDir + kExchangeFileName, files_);
  GD->S_Init();
  view_.SetEdit1Text(IntToText(sep));
  view_.SetCheckBox1Checked(xln);
  view_.SetEdit2Text(FloatToText(xlL));
  TShapeBoxes shape;
  shape.offset = offset.distance > 0 ? FloatToText(offset.distance) : u"";
  shape.side = static_cast<int>(offset.side);
  shape.closing = offset.closing;
  shape.focus = focus;
  shape.labels = road.labels;
  view_.SetShapeBoxes(shape);
  view_.SetComboBox1Index(static_cast<int>(meaning));
  ShowMeaning(meaning);
  view_.SetComboBox2Index(static_cast<int>(way));
  view_.SetEdit3Text(FloatToText(tolerance));
  ShowWay(way);
  TRoadBoxes boxes;
  boxes.sizeBy = static_cast<int>(road.sizeBy);
  boxes.size = FloatToText(road.size);
  boxes.exaggeration = FloatToText(road.exaggeration);
  boxes.station = OptionalText(road.station);
  boxes.elevation = OptionalText(road.elevation);
  boxes.pegs = road.pegs;
  boxes.speedIndex = SpeedIndexOf(road.designSpeed);
  view_.SetRoadBoxes(boxes);
  view_.SetLabelBText(GD->Zusun ? kPaperUnit : kRealUnit);
  view_.SetLabelCText(GD->Zusun ? kPaperUnit : kRealUnit);
  view_.SetLabelDText(GD->Zusun ? kPaperUnit : kRealUnit);
  UpdatePreview();
}

void TForm1::ShowMeaning(TPointsMeaning shown) {
  view_.SetCheckBox1Caption(kAuxiliaryCaptions[static_cast<int>(shown)]);
  // The tangents end where they meet: they have no length of their own; the
  // focus's cross and the directrix take the length by every meaning.
  view_.SetEdit2Enabled((shown != TPointsMeaning::kTangents && shown != TPointsMeaning::kVip) ||
                        view_.ShapeBoxes().focus);
  view_.ShowRoadBoxes(shown == TPointsMeaning::kVip);
}

void TForm1::ShowWay(TFitWay shown) {
  view_.SetEdit1Enabled(shown == TFitWay::kDivisions);
  view_.SetEdit3Enabled(shown != TFitWay::kDivisions);
}

void TForm1::ShapeBoxChange() {
  if (!GD || closed_) return;
  ShowMeaning(MeaningFromIndex(view_.ComboBox1Index()));
  UpdatePreview();
}

void TForm1::ComboBox2Change() {
  if (!GD || closed_) return;
  ShowWay(WayFromIndex(view_.ComboBox2Index()));
  UpdatePreview();
}

void TForm1::ComboBox1Change() {
  if (!GD || closed_) return;
  ShowMeaning(MeaningFromIndex(view_.ComboBox1Index()));
  UpdatePreview();
}

TParabolaRequest TForm1::ReadBoxes() const {
  TParabolaRequest request;
  request.meaning = MeaningFromIndex(view_.ComboBox1Index());
  request.making.way = WayFromIndex(view_.ComboBox2Index());
  std::int32_t divisions = TextToInt(view_.Edit1Text());
  if (divisions < kFewestDivisions) divisions = kFewestDivisions;
  if (divisions > kMostDivisions) divisions = kMostDivisions;
  request.making.divisions = divisions;
  // Not clamped: a tolerance that is not a positive number refuses the curve.
  request.making.tolerance = TextToFloat(view_.Edit3Text());
  request.auxiliary = view_.CheckBox1Checked();
  request.auxiliaryLength = std::fabs(TextToFloat(view_.Edit2Text()));
  if (request.auxiliaryLength < kMinAxisLength) request.auxiliaryLength = kMinAxisLength;
  // Not clamped either: a size or an exaggeration that is no positive number
  // refuses the curve; a station or elevation that is no number is not known.
  const TRoadBoxes boxes = view_.RoadBoxes();
  request.road.sizeBy = boxes.sizeBy == 1 ? TCurveSize::kRadius : TCurveSize::kLength;
  request.road.size = TextToFloat(boxes.size);
  request.road.exaggeration = TextToFloat(boxes.exaggeration);
  request.road.station = OptionalNumber(boxes.station);
  request.road.elevation = OptionalNumber(boxes.elevation);
  request.road.pegs = boxes.pegs;
  request.road.designSpeed = kDesignSpeeds[boxes.speedIndex >= 0 && boxes.speedIndex < 9 ? boxes.speedIndex : 0];
  const TShapeBoxes shape = view_.ShapeBoxes();
  request.offset.distance = OffsetFromText(shape.offset);
  request.offset.side = SideFromIndex(shape.side);
  request.offset.closing = shape.closing;
  request.focus = shape.focus;
  request.road.labels = shape.labels;
  return request;
}

TParabolaRequest TForm1::Request() const {
  TParabolaRequest request;
  request.meaning = meaning;
  request.making = TCurveMaking{way, sep, tolerance};
  request.auxiliary = xln;
  request.auxiliaryLength = xlL;
  request.road = road;
  request.offset = offset;
  request.focus = focus;
  return request;
}

TParabola TForm1::PreviewParabola() const {
  if (!GD) return TParabola{};
  return ConstructParabola(*GD, ReadBoxes());
}

void TForm1::UpdatePreview() {
  if (!GD || closed_) return;
  try {
    TPreview preview;
    preview.parabola = PreviewParabola();
    const TRefusal refusal = preview.parabola.refusal;
    // No such parabola: the preview says why, and OK stays greyed until the
    // meaning is changed; Cancel and Esc still close.
    view_.SetButton1Enabled(refusal == TRefusal::kNone);
    // By the VIP the road's readout gives the curve's values, or says why
    // there is no curve where they would stand.
    std::u16string roadReadout;
    if (preview.parabola.meaning == TPointsMeaning::kVip) {
      roadReadout = refusal == TRefusal::kNone ? RoadReadout(preview.parabola.road, ReadBoxes().road)
                                               : RefusalText(refusal, TPointsMeaning::kVip);
    }
    view_.SetRoadReadoutText(roadReadout);
    view_.SetShapeReadoutText(
        refusal == TRefusal::kNone && preview.parabola.points.AllGiven() ? ShapeReadout(preview.parabola) : u"");
    if (refusal != TRefusal::kNone) {
      preview.message = ParabolaRefusalText(preview.parabola);
      // A tolerance that cannot be held is said where the count would stand,
      // briefly: the picture says why.
      view_.SetReadoutText(refusal == TRefusal::kToleranceTooFine ? kToleranceNotHeld : u"");
      view_.ShowPreview(preview);
      return;
    }
    if (!preview.parabola.points.AllGiven()) preview.message = kNoPoints;
    const double deviation = RoundToSignificantDigits(LargestDeviation(preview.parabola), 4);
    const bool byArcs = !preview.parabola.arcs.empty();
    const std::int32_t count =
        byArcs ? static_cast<std::int32_t>(preview.parabola.arcs.size()) : WrittenLineCount(preview.parabola);
    view_.SetReadoutText((byArcs ? kArcCount : kLineCount) + IntToText(count) + u"\u3000" + kDeviation +
                         FloatToText(deviation) + u" " + (GD->Zusun ? kPaperUnit : kRealUnit));
    view_.ShowPreview(preview);
  } catch (const std::bad_alloc&) {
    // Without memory for the preview the dialog still works; OK decides.
    view_.SetReadoutText(u"");
  }
}

void TForm1::Button1Click() {
  try {
    const TParabolaRequest request = ReadBoxes();
    // Enter presses OK even where the button is greyed: no such parabola, nothing to draw.
    if (GD && RefusalFor(*GD, request) != TRefusal::kNone) return;
    // Within a tolerance, or with an offset, the construction may refuse
    // points that make a curve.
    const bool mayRefuse = request.making.way != TFitWay::kDivisions || request.offset.distance != 0;
    if (GD && mayRefuse && PreviewParabola().refusal != TRefusal::kNone) return;
    sep = request.making.divisions;
    xln = request.auxiliary;
    xlL = request.auxiliaryLength;
    meaning = request.meaning;
    way = request.making.way;
    // By divisions the tolerance box is greyed: what it holds is kept only
    // when it is a tolerance at all.
    const double typed = request.making.tolerance;
    if (typed > 0 && std::isfinite(typed)) tolerance = typed;
    // The road's values are kept when they make a curve (by the VIP, OK is
    // greyed otherwise) or at least are what such values can be.
    const TRoadRequest& typedRoad = request.road;
    road.sizeBy = typedRoad.sizeBy;
    if (typedRoad.size > 0 && std::isfinite(typedRoad.size)) road.size = typedRoad.size;
    if (typedRoad.exaggeration > 0 && std::isfinite(typedRoad.exaggeration)) road.exaggeration = typedRoad.exaggeration;
    road.labels = typedRoad.labels;
    road.station = typedRoad.station;
    road.elevation = typedRoad.elevation;
    road.pegs = typedRoad.pegs;
    road.designSpeed = typedRoad.designSpeed;
    // OK is greyed for an offset that is no number: what reaches here is
    // none (0) or a distance to draw.
    offset = request.offset;
    if (!(offset.distance > 0) || !std::isfinite(offset.distance)) offset.distance = 0;
    focus = request.focus;
    OKflag = true;
  } catch (const std::bad_alloc&) {
    // Values that could not be read are not drawn: the form closes as on Cancel.
    OKflag = false;
  }
  Close();
}

void TForm1::Button2Click() {
  OKflag = false;
  Close();
}

void TForm1::Close() {
  if (closed_) return;
  closed_ = true;
  FormClose();
  view_.DestroyWindow();
}

void TForm1::FormClose() {
  if (OKflag && GD) {
    try {
      RunGaibuProc();
    } catch (const std::bad_alloc&) {
      // The curve could not be made whole: the reply asks for nothing ("hq"),
      // and when even that cannot be saved, the save leaves no reply at all,
      // so that the host never reads its own request back as one.
      GD->StopGaibu();
      GD->SaveTempFile(AppDir + kExchangeFileName, files_);
    }
    Fmx = view_.WindowLeft();
    Fmy = view_.WindowTop();
    try {
      SaveDatFile();
    } catch (const std::bad_alloc&) {
      // The earlier settings stay as they were.
    }
  }
  GD.reset();
}

void TForm1::OpenDatFile() {
  Fmx = 50;
  Fmy = 50;
  sep = 7;
  xln = true;
  xlL = 100.0;
  meaning = TPointsMeaning::kVertex;
  way = TFitWay::kDivisions;
  tolerance = kDefaultTolerance;
  road = kDefaultRoad;
  offset = TOffsetRequest{};
  focus = false;
  if (DatFile.empty() || !files_.FileExists(DatFile)) return;
  std::vector<std::u16string> lines;
  if (!files_.LoadTextLines(DatFile, lines).ok) return;
  // A line that does not convert gives 0 or false, not the default.
  if (lines.size() > 0) Fmx = TextToInt(lines[0]);
  if (lines.size() > 1) Fmy = TextToInt(lines[1]);
  if (lines.size() > 2) sep = TextToInt(lines[2]);
  if (lines.size() > 3) xln = TextToBool(lines[3]);
  if (lines.size() > 4) xlL = TextToFloat(lines[4]);
  // Files of earlier versions have no sixth line; an unknown value reads as the vertex.
  if (lines.size() > 5) meaning = MeaningFromIndex(TextToInt(lines[5]));
  // Nor the seventh and eighth: they read as divisions with the default
  // tolerance, as does an unknown way or a tolerance that is no positive number.
  if (lines.size() > 6) way = WayFromIndex(TextToInt(lines[6]));
  if (lines.size() > 7) {
    const double stored = TextToFloat(lines[7]);
    if (stored > 0 && std::isfinite(stored)) tolerance = stored;
  }
  // The road's lines came after these; files without them read as the
  // defaults, and so does a size or exaggeration that is no positive
  // number, a station or elevation that is no number, or an unknown speed.
  if (lines.size() > 8) road.sizeBy = TextToInt(lines[8]) == 1 ? TCurveSize::kRadius : TCurveSize::kLength;
  if (lines.size() > 9) {
    const double stored = TextToFloat(lines[9]);
    if (stored > 0 && std::isfinite(stored)) road.size = stored;
  }
  if (lines.size() > 10) {
    const double stored = TextToFloat(lines[10]);
    if (stored > 0 && std::isfinite(stored)) road.exaggeration = stored;
  }
  if (lines.size() > 11) road.labels = TextToBool(lines[11]);
  if (lines.size() > 12) road.station = OptionalNumber(lines[12]);
  if (lines.size() > 13) road.elevation = OptionalNumber(lines[13]);
  if (lines.size() > 14) road.pegs = TextToBool(lines[14]);
  if (lines.size() > 15) road.designSpeed = kDesignSpeeds[SpeedIndexOf(TextToInt(lines[15]))];
  // The offset's lines came after the road's; files without them have no
  // offset, and so does a distance that is no positive number.
  if (lines.size() > 16) {
    const double stored = TextToFloat(lines[16]);
    if (stored > 0 && std::isfinite(stored)) offset.distance = stored;
  }
  if (lines.size() > 17) offset.side = SideFromIndex(TextToInt(lines[17]));
  if (lines.size() > 18) offset.closing = TextToBool(lines[18]);
  if (lines.size() > 19) focus = TextToBool(lines[19]);
}

void TForm1::SaveDatFile() {
  const std::vector<std::u16string> lines = {IntToText(Fmx),
                                             IntToText(Fmy),
                                             IntToText(sep),
                                             BoolToText(xln),
                                             FloatToText(xlL),
                                             IntToText(static_cast<std::int32_t>(meaning)),
                                             IntToText(static_cast<std::int32_t>(way)),
                                             FloatToText(tolerance),
                                             IntToText(static_cast<std::int32_t>(road.sizeBy)),
                                             FloatToText(road.size),
                                             FloatToText(road.exaggeration),
                                             BoolToText(road.labels),
                                             OptionalText(road.station),
                                             OptionalText(road.elevation),
                                             BoolToText(road.pegs),
                                             IntToText(road.designSpeed),
                                             FloatToText(offset.distance),
                                             IntToText(static_cast<std::int32_t>(offset.side)),
                                             BoolToText(offset.closing),
                                             BoolToText(focus)};
  // Replaced only when written whole: a failed save keeps the earlier settings.
  files_.SaveTextLines(DatFile, lines, true, platform::SaveMode::kReplace);
}

void TForm1::RunGaibuProc() {
  if (!GD) return;
  view_.SetLabelMText(kWorking);
  AppendParabolaCommands(*GD, ConstructParabola(*GD, Request()));
  view_.SetLabelMText(kWritingFile);
  GD->SaveTempFile(AppDir + kExchangeFileName, files_);
}
