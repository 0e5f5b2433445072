// Reading the host's exchange file: the file, the dispatch of each line by its
// first token, and the records that set the host's settings, the pen state,
// the group flags and the indicated points.
#include <algorithm>
#include <new>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/util/myfunc.h"

#include "pen_rules.h"
#include "tokenizer.h"

using namespace exchange;

namespace {

using Text = std::u16string_view;

bool BeginsWith(Text text, Text prefix) { return text.substr(0, prefix.size()) == prefix; }

// Rows of the dispatch table that set host settings or the pen state; the
// entity rows are tried after them.
enum SettingRow : std::int32_t {
  kRowFileName = 1,
  kRowAxisAngle,
  kRowScales,
  kRowPaperSize,
  kRowTextWidths,
  kRowTextHeights,
  kRowTextDepths,
  kRowTextColours,
  kRowPaperLengths,
  kRowArea,
  kRowRgb,
  kRowLayerGroupName,
  kRowLayerName,
  kRowLayerGroup,
  kRowLayer,
  kRowColour,
  kRowLineType,
  kRowWidth,
  kRowFont,
  kRowTextType,
  kRowCcCode,
  kRowAttribute,
  kRowPointColour,
  kRowPolylineBegins,
  kRowDimensionBegins,
  kRowGroupEnds,
  kRowIndicatedPoint,
  kRowIndicatedPointNumber,
  kRowNone = 0,
};

// The first setting row that fits the line, or kRowNone. Rows are tried in
// a fixed order; only rows whose keyword begins with the token's first
// character can fit, so the order is kept within each first character.
std::int32_t MatchSettingRow(Text t0, std::int32_t n) {
  // An equals sign ends the splitting, so a first token that holds one is
  // the line's only token.
  if (n == 1 && t0.find(u"file=") != Text::npos) return kRowFileName;
  switch (t0.empty() ? u'\0' : t0[0]) {
    case u'h':
      if (t0 == u"hk" && n >= 2) return kRowAxisAngle;
      if (t0 == u"hs" && n >= 17) return kRowScales;
      if (t0 == u"hzs" && n >= 3) return kRowPaperSize;
      if (t0 == u"hcw" && n >= 11) return kRowTextWidths;
      if (t0 == u"hch" && n >= 11) return kRowTextHeights;
      if (t0 == u"hcd" && n >= 11) return kRowTextDepths;
      if (t0 == u"hcc" && n >= 11) return kRowTextColours;
      if (t0 == u"hn" && n >= 5) return kRowArea;
      if (t0 == u"hrgb" && n >= 9) return kRowRgb;
      if (BeginsWith(t0, u"hp") && n >= 3) return kRowIndicatedPoint;
      if (BeginsWith(t0, u"hhp")) return kRowIndicatedPointNumber;
      return kRowNone;
    case u'b':
      return t0 == u"bz" ? kRowPaperLengths : kRowNone;
    case u'l':
      if (BeginsWith(t0, u"lgn")) return kRowLayerGroupName;
      if (BeginsWith(t0, u"lyn")) return kRowLayerName;
      if (BeginsWith(t0, u"lg")) return kRowLayerGroup;
      if (BeginsWith(t0, u"ly")) return kRowLayer;
      if (BeginsWith(t0, u"lc")) return kRowColour;
      if (BeginsWith(t0, u"lt")) return kRowLineType;
      if (BeginsWith(t0, u"lw")) return kRowWidth;
      return kRowNone;
    case u'c':
      if (BeginsWith(t0, u"cn$")) return kRowFont;
      if (BeginsWith(t0, u"cn")) return kRowTextType;
      if (BeginsWith(t0, u"cc")) return kRowCcCode;
      return kRowNone;
    case u'z':
      return AttributeBit(t0) != 0 ? kRowAttribute : kRowNone;
    case u'p':
      if (BeginsWith(t0, u"pn")) return kRowPointColour;
      if (t0 == u"pl") return kRowPolylineBegins;
      return kRowNone;
    case u'm':
      return t0 == u"msg" ? kRowDimensionBegins : kRowNone;
    case u'#':
      return t0 == u"#" ? kRowGroupEnds : kRowNone;
    default:
      return kRowNone;
  }
}

// A layer group or layer number from one hexadecimal digit; anything outside
// 0 to 15 (or no digit at all) becomes 0.
std::int32_t HexDigitNumber(Text t0) {
  std::u16string text = u"$";
  text += TextMid(t0, 2, 1);
  const std::int32_t v = TextToInt(text);
  return v < 0 || v > 15 ? 0 : v;
}

// "lgn"/"lyn" names: the rest of t0, then every further token after one blank.
std::u16string JoinedName(const TTokenizer& t) {
  std::u16string name(TextFrom(t[0], 3));
  for (std::int32_t k = 1; k < t.Count(); ++k) {
    name += u' ';
    name += t[k];
  }
  return name;
}

// One token table for all lines, so that reading allocates once per file.
TTokenizer& Tokens() {
  static thread_local TTokenizer tokens;
  return tokens;
}

}  // namespace

bool TGaibuData::OpenTempFile(const std::u16string& fn, platform::FileSystem& files) {
  MojiCode = false;
  platform::TextLoadResult loaded;
  try {
    if (fn.empty() || !files.FileExists(fn)) {
      lastReadFailure_ = TReadFailure::kUnreadable;
      return false;
    }
    // The token table is looked up once for the file, not once a line: a
    // thread's own object costs a call on Windows.
    TTokenizer& t = Tokens();
    loaded = files.ForEachTextLine(
        fn, [this, &t](platform::TextLine& line) { ReadTempLine(t, line.data(), line.size(), line.Storage()); });
  } catch (const std::bad_alloc&) {
    loaded.ok = false;
    loaded.outOfMemory = true;
  }
  lineStorage_ = nullptr;
  if (!loaded.ok) {
    // Lines are applied as they arrive; a read that fails partway leaves the
    // object as if nothing had been read.
    DataInit();
    lastReadFailure_ = loaded.outOfMemory ? TReadFailure::kOutOfMemory : TReadFailure::kUnreadable;
    return false;
  }
  lastReadFailure_ = TReadFailure::kNone;
  MojiCode = loaded.IsUtf8();
  return true;
}

void TGaibuData::ReadTempLine(std::u16string_view line) {
  TTokenizer& t = Tokens();
  t.Split(line);
  ReadTokens(t);
}

void TGaibuData::ReadTempLine(char16_t* line, std::size_t size, std::u16string* storage) {
  ReadTempLine(Tokens(), line, size, storage);
}

void TGaibuData::ReadTempLine(TTokenizer& t, char16_t* line, std::size_t size, std::u16string* storage) {
  t.Split(line, size);
  lineStorage_ = storage;
  ReadTokens(t);
  lineStorage_ = nullptr;
}

void TGaibuData::ReadTokens(const TTokenizer& t) {
  if (t.Count() == 1 && t[0].empty()) return;

  const std::int32_t row = MatchSettingRow(t[0], t.Count());
  if (row != kRowNone) {
    ReadSettingRecord(t, row);
    return;
  }
  if (ReadEntityRecord(t)) return;
  if (t.Count() == 4) ReadBareLine(t);
}

void TGaibuData::ReadSettingRecord(const TTokenizer& t, std::int32_t row) {
  const Text t0 = t[0];
  const std::int32_t n = t.Count();
  auto F = [&t](std::int32_t k) { return TextToFloat(t[k]); };
  auto I = [&t](std::int32_t k) { return TextToInt(t[k]); };

  switch (row) {
    case kRowFileName:
      ZumenFile = std::u16string(TextFrom(t0, 5));
      break;
    case kRowAxisAngle:
      Jikukaku = F(1);
      break;
    case kRowScales:
      for (std::int32_t k = 0; k < 16; ++k) LGrpScale[k] = F(k + 1);
      break;
    case kRowPaperSize:
      ZumenXsize = F(1);
      ZumenYsize = F(2);
      break;
    case kRowTextWidths:
      for (std::int32_t k = 1; k <= 10; ++k) Mojisyu[k].W = F(k);
      break;
    case kRowTextHeights:
      for (std::int32_t k = 1; k <= 10; ++k) Mojisyu[k].H = F(k);
      break;
    case kRowTextDepths:
      for (std::int32_t k = 1; k <= 10; ++k) Mojisyu[k].D = F(k);
      break;
    case kRowTextColours:
      for (std::int32_t k = 1; k <= 10; ++k) Mojisyu[k].C = I(k);
      break;
    case kRowPaperLengths:
      Zusun = true;
      break;
    case kRowArea:
      AreaX1 = F(1);
      AreaY1 = F(2);
      AreaX2 = F(3);
      AreaY2 = F(4);
      break;
    case kRowRgb:
      // The table holds 356 values; further values on the line are ignored.
      for (std::int32_t k = 1; k <= n - 1 && k < static_cast<std::int32_t>(RGB.size()); ++k) {
        RGB[k] = I(k);
        RGBN = std::max(RGBN, k);
      }
      break;
    case kRowLayerGroupName:
      if (w_LGrp >= 0 && w_LGrp < static_cast<std::int32_t>(LGrpName.size())) LGrpName[w_LGrp] = JoinedName(t);
      break;
    case kRowLayerName: {
      const std::int64_t index = static_cast<std::int64_t>(w_LGrp) * 16 + w_Lay;
      if (w_LGrp >= 0 && w_LGrp < 16 && w_Lay >= 0 && w_Lay < 16 && index < static_cast<std::int64_t>(LayName.size())) {
        LayName[static_cast<std::size_t>(index)] = JoinedName(t);
      }
      break;
    }
    case kRowLayerGroup: {
      const std::int32_t v = HexDigitNumber(t0);
      // A record whose state value would land outside LGrpStat is ignored whole.
      if (n >= 2 && v >= static_cast<std::int32_t>(LGrpStat.size())) break;
      if (w_FlgLGrp) {
        CurLGrp = v;
        w_FlgLGrp = false;
      }
      w_LGrp = v;
      if (n >= 2) LGrpStat[static_cast<std::size_t>(v)] = I(1);
      w_CrvFl = false;
      break;
    }
    case kRowLayer: {
      const std::int32_t v = HexDigitNumber(t0);
      // The state value goes to the entry of the current group; a record that
      // would index outside LayStat (a group outside 0 to 15) is ignored whole.
      const std::size_t index = static_cast<std::size_t>(w_LGrp) * 16 + static_cast<std::size_t>(v);
      if (n >= 2 && (w_LGrp < 0 || w_LGrp > 15 || index >= LayStat.size())) break;
      if (w_FlgLay) {
        CurLay = v;
        w_FlgLay = false;
      }
      w_Lay = v;
      if (n >= 2) LayStat[index] = I(1);
      w_CrvFl = false;
      break;
    }
    case kRowColour: {
      const std::int32_t v = TextToInt(TextFrom(t0, 2));
      if (w_FlgCol) {
        CurCol = v;
        w_FlgCol = false;
      }
      w_Col = v;
      if (v == kSolidColourCode && n >= 2) w_SlCol = I(1);
      w_CrvFl = false;
      break;
    }
    case kRowLineType: {
      const std::int32_t v = TextToInt(TextFrom(t0, 2));
      if (w_FlgLtp) {
        CurLtp = v;
        w_FlgLtp = false;
      }
      w_Ltp = v;
      w_CrvFl = false;
      break;
    }
    case kRowWidth: {
      const std::int32_t v = TextToInt(TextFrom(t0, 2));
      if (w_FlgWid) {
        CurWid = v;
        w_FlgWid = false;
      }
      w_Wid = v;
      WidF = true;
      w_CrvFl = false;
      break;
    }
    case kRowFont: {
      const Text font = TextFrom(t0, 3);
      if (CurFont.empty()) CurFont = std::u16string(font);
      w_Font = std::u16string(font);
      w_CrvFl = false;
      break;
    }
    case kRowTextType: {
      const std::int32_t v = TextToInt(TextFrom(t0, 2));
      const bool freeSizes = v == 0 && n >= 5;
      if (w_FlgMjs) {
        CurMjs = v;
        if (freeSizes) {
          CurMjsW = F(1);
          CurMjsH = F(2);
          CurMjsD = F(3);
          CurMjsC = I(4);
        }
        w_FlgMjs = false;
      }
      w_Mjs = v;
      if (freeSizes) {
        w_MjsW = F(1);
        w_MjsH = F(2);
        w_MjsD = F(3);
        w_MjsC = I(4);
      }
      w_CrvFl = false;
      break;
    }
    case kRowCcCode: {
      w_Mbs = CcCode(TextToInt(TextMid(t0, 2, 1)));
      w_CrvFl = false;
      break;
    }
    case kRowAttribute:
      w_Attr |= AttributeBit(t0);
      break;
    case kRowPointColour:
      w_PtCol = TextToInt(TextFrom(t0, 2));
      w_CrvFl = false;
      break;
    case kRowPolylineBegins:
      // Wraps like 32-bit arithmetic rather than overflow on absurd files.
      w_CrvNo = static_cast<std::int32_t>(static_cast<std::uint32_t>(w_CrvNo) + 1u);
      w_CrvFl = true;
      w_DimFl = false;
      break;
    case kRowDimensionBegins:
      w_DimFl = true;
      w_CrvFl = false;
      break;
    case kRowGroupEnds:
      w_CrvFl = false;
      w_DimFl = false;
      break;
    case kRowIndicatedPoint:
      ReadIndicatedPoint(t);
      break;
    case kRowIndicatedPointNumber:
      ReadIndicatedPointNumber(t);
      break;
    default:
      break;
  }
}

void TGaibuData::ReadIndicatedPoint(const TTokenizer& t) {
  const Text t0 = t[0];
  Text number = TextFrom(t0, 2);
  std::int32_t sta = 0;
  static const Text markers[] = {u"-", u"ln", u"ci", u"ch"};
  for (std::int32_t code = 1; code <= 4; ++code) {
    const std::int32_t p = TextPos(markers[code - 1], t0);
    if (p >= 0) {
      number = TextMid(t0, 2, p - 2);
      sta = code;
    }
  }
  const std::int32_t k = TextToInt(number);
  if (k < 1 || k > 99 || k >= static_cast<std::int32_t>(IPoints.size())) return;
  TExIndPoint& point = IPoints[static_cast<std::size_t>(k)];
  point.flg = true;
  point.x = TextToFloat(t[1]);
  point.y = TextToFloat(t[2]);
  point.sta = sta;
  if (IPointN < INT32_MAX) ++IPointN;
}

void TGaibuData::ReadIndicatedPointNumber(const TTokenizer& t) {
  const Text t0 = t[0];
  std::int32_t e = TextLength(t0);
  static const Text markers[] = {u"ln", u"ci", u"ch"};
  for (const Text marker : markers) {
    const std::int32_t p = TextPos(marker, t0);
    if (p >= 3) e = p - 3;
  }
  w_IPNo = TextToInt(TextMid(t0, 3, e));
}
