#include "form.h"

#include <charconv>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "parabola.h"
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
};

TFitWay WayFromIndex(std::int32_t index) {
  if (index == static_cast<std::int32_t>(TFitWay::kFewestLines)) return TFitWay::kFewestLines;
  if (index == static_cast<std::int32_t>(TFitWay::kTangentArcs)) return TFitWay::kTangentArcs;
  return TFitWay::kDivisions;
}

TPointsMeaning MeaningFromIndex(std::int32_t index) {
  if (index == static_cast<std::int32_t>(TPointsMeaning::kTangents)) return TPointsMeaning::kTangents;
  if (index == static_cast<std::int32_t>(TPointsMeaning::kThrough)) return TPointsMeaning::kThrough;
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
      return meaning == TPointsMeaning::kThrough ? u"指示点（通過点・始点・終点）がありません"
                                                 : u"指示点（接線交点・始点・終点）がありません";
    case TRefusal::kCoinciding:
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
  }
  return u"";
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
  view_.SetComboBox1Index(static_cast<int>(meaning));
  ShowMeaning(meaning);
  view_.SetComboBox2Index(static_cast<int>(way));
  view_.SetEdit3Text(FloatToText(tolerance));
  ShowWay(way);
  view_.SetLabelBText(GD->Zusun ? kPaperUnit : kRealUnit);
  view_.SetLabelCText(GD->Zusun ? kPaperUnit : kRealUnit);
  UpdatePreview();
}

void TForm1::ShowMeaning(TPointsMeaning shown) {
  view_.SetCheckBox1Caption(kAuxiliaryCaptions[static_cast<int>(shown)]);
  // The tangents end where they meet: they have no length of their own.
  view_.SetEdit2Enabled(shown != TPointsMeaning::kTangents);
}

void TForm1::ShowWay(TFitWay shown) {
  view_.SetEdit1Enabled(shown == TFitWay::kDivisions);
  view_.SetEdit3Enabled(shown != TFitWay::kDivisions);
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
  return request;
}

TParabolaRequest TForm1::Request() const {
  TParabolaRequest request;
  request.meaning = meaning;
  request.making = TCurveMaking{way, sep, tolerance};
  request.auxiliary = xln;
  request.auxiliaryLength = xlL;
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
    if (refusal != TRefusal::kNone) {
      preview.message = RefusalText(refusal, preview.parabola.meaning);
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
    if (GD && RefusalFor(*GD, request.meaning) != TRefusal::kNone) return;
    if (GD && request.making.way != TFitWay::kDivisions && PreviewParabola().refusal != TRefusal::kNone) return;
    sep = request.making.divisions;
    xln = request.auxiliary;
    xlL = request.auxiliaryLength;
    meaning = request.meaning;
    way = request.making.way;
    // By divisions the tolerance box is greyed: what it holds is kept only
    // when it is a tolerance at all.
    const double typed = request.making.tolerance;
    if (typed > 0 && std::isfinite(typed)) tolerance = typed;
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
}

void TForm1::SaveDatFile() {
  const std::vector<std::u16string> lines = {IntToText(Fmx),
                                             IntToText(Fmy),
                                             IntToText(sep),
                                             BoolToText(xln),
                                             FloatToText(xlL),
                                             IntToText(static_cast<std::int32_t>(meaning)),
                                             IntToText(static_cast<std::int32_t>(way)),
                                             FloatToText(tolerance)};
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
