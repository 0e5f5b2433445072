// Writing the entities held back as drawing commands, with overridden
// attributes; Esc discards everything buffered.
#include <algorithm>
#include <utility>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/util/myfunc.h"

namespace {

// The override when it names a layer group or layer, else the entity's own.
std::int32_t LayerOr(std::int32_t override, std::int32_t own) { return override >= 0 && override <= 15 ? override : own; }

// The override unless it is -1, which keeps the entity's own value.
std::int32_t ValueOr(std::int32_t override, std::int32_t own) { return override != -1 ? override : own; }

constexpr std::int32_t kSolidColourCode = 10;
// Esc is sampled before every hundredth entity.
constexpr std::int32_t kEscapeInterval = 100;

}  // namespace

bool TGaibuData::ValidEntry(std::int32_t i) const {
  if (i < 0 || i >= EntN || i >= EntNo.Length()) return false;
  const TExEntNo& entry = EntNo[i];
  auto inside = [&entry](std::int32_t count, std::int32_t length) {
    return entry.no >= 0 && entry.no < count && entry.no < length;
  };
  switch (entry.yn) {
    case kKindLine: return inside(EntLineN, EntLine.Length());
    case kKindCircle: return inside(EntCircN, EntCirc.Length());
    case kKindArc: return inside(EntArcN, EntArc.Length());
    case kKindText: return inside(EntTextN, EntText.Length());
    case kKindPoint: return inside(EntPntN, EntPnt.Length());
    case kKindMark: return inside(EntMarkN, EntMark.Length());
    case kKindDim: return inside(EntDimN, EntDim.Length());
    case kKindBlock: return inside(EntBlkN, EntBlk.Length());
    case kKindSolid2: return inside(EntSld2N, EntSld2.Length());
    case kKindSolid3: return inside(EntSld3N, EntSld3.Length());
    case kKindSolid4: return inside(EntSld4N, EntSld4.Length());
    case kKindSolidC: return inside(EntSldCN, EntSldC.Length());
    case kKindSolidE: return inside(EntSldEN, EntSldE.Length());
    case kKindSolidO: return inside(EntSldON, EntSldO.Length());
    case kKindSolidG: return inside(EntSldGN, EntSldG.Length());
    default: return false;
  }
}

void TGaibuData::SendLayer(const TExEntAttr& own, std::int32_t lgrp, std::int32_t lay) {
  S_LGrp(LayerOr(lgrp, own.LGrp));
  S_Lay(LayerOr(lay, own.Lay));
}

void TGaibuData::SendSolidColour(const TExEntAttr& own, std::int32_t ownColour, std::int32_t col,
                                 std::int32_t scol) {
  if (col == -1) {
    if (own.Col == kSolidColourCode) {
      S_SCol(ownColour);
    } else {
      S_Col(own.Col, 0);
    }
  } else if (col == kSolidColourCode) {
    S_SCol(scol);
  } else {
    S_Col(col, 0);
  }
}

void TGaibuData::SendTextType(const TExEntText& text, std::int32_t tcol) {
  if (tcol == -1) {
    S_Mjs(text.cn, text.mw, text.mh, text.md, text.att.Col, 0);
  } else {
    S_Mjs(0, text.mw, text.mh, text.md, tcol, 0);
  }
}

void TGaibuData::S_EntLine(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                           std::int32_t ltp, std::int32_t wid) {
  const TExEntLine& e = EntLine[no];
  SendLayer(e.att, lgrp, lay);
  S_Col(ValueOr(col, e.att.Col), 0);
  S_Ltp(ValueOr(ltp, e.att.Ltp), 0);
  S_Wid(ValueOr(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Line(e.x1, e.y1, e.x2, e.y2);
}

bool TGaibuData::S_EntLinep(std::int32_t no, std::int32_t p, std::int32_t& cursor, std::int32_t lgrp,
                            std::int32_t lay, std::int32_t col, std::int32_t ltp, std::int32_t wid) {
  const TExEntLine& e = EntLine[no];
  SendLayer(e.att, lgrp, lay);
  S_Col(ValueOr(col, e.att.Col), 0);
  S_Ltp(ValueOr(ltp, e.att.Ltp), 0);
  S_Wid(ValueOr(wid, e.att.Wid));
  if (e.CrvNo > 0 && e.CrvNo != cursor) {
    S_PLineStart();
    cursor = e.CrvNo;
  }
  S_Attr(e.att.Attr);
  S_Line(e.x1, e.y1, e.x2, e.y2);

  const std::int64_t next = static_cast<std::int64_t>(p) + 1;
  if (next <= static_cast<std::int64_t>(EntN) - 1 && cursor > 0 && ValidEntry(static_cast<std::int32_t>(next))) {
    const TExEntNo& entry = EntNo[static_cast<std::int32_t>(next)];
    if (entry.yn == kKindLine && EntLine[entry.no].CrvNo == cursor) return true;
  }
  if (cursor > 0) S_PLineEnd();
  cursor = 0;
  return false;
}

void TGaibuData::S_EntCircle(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                             std::int32_t ltp, std::int32_t wid) {
  const TExEntCircle& e = EntCirc[no];
  SendLayer(e.att, lgrp, lay);
  S_Col(ValueOr(col, e.att.Col), 0);
  S_Ltp(ValueOr(ltp, e.att.Ltp), 0);
  S_Wid(ValueOr(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Circle(e.cx, e.cy, e.cr);
}

void TGaibuData::S_EntArc(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                          std::int32_t ltp, std::int32_t wid) {
  const TExEntArc& e = EntArc[no];
  SendLayer(e.att, lgrp, lay);
  S_Col(ValueOr(col, e.att.Col), 0);
  S_Ltp(ValueOr(ltp, e.att.Ltp), 0);
  S_Wid(ValueOr(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void TGaibuData::S_EntText(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t tcol,
                           std::int32_t mbs) {
  const TExEntText& e = EntText[no];
  SendLayer(e.att, lgrp, lay);
  SendTextType(e, tcol);
  S_Mbs(ValueOr(mbs, e.cc));
  S_Font(e.fo);
  S_Attr(e.att.Attr);
  S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void TGaibuData::S_EntTen(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                          std::int32_t wid) {
  const TExEntPnt& e = EntPnt[no];
  SendLayer(e.att, lgrp, lay);
  S_PCol(ValueOr(col, e.att.Col), 0);
  S_Wid(ValueOr(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Ten(e.px, e.py);
}

void TGaibuData::S_EntMark(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                           std::int32_t wid) {
  const TExEntMark& e = EntMark[no];
  SendLayer(e.att, lgrp, lay);
  S_PCol(ValueOr(col, e.att.Col), 0);
  S_Wid(ValueOr(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void TGaibuData::S_EntDim(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                          std::int32_t ltp, std::int32_t wid, std::int32_t tcol, std::int32_t mbs) {
  const TExEntDim& e = EntDim[no];
  SendLayer(e.att, lgrp, lay);
  S_Col(ValueOr(col, e.lin.att.Col), 0);
  S_Ltp(ValueOr(ltp, e.lin.att.Ltp), 0);
  S_Wid(ValueOr(wid, e.lin.att.Wid));
  SendTextType(e.txt, tcol);
  S_Mbs(ValueOr(mbs, e.txt.cc));
  S_Font(e.txt.fo);
  // Reading gives the attribute lines in front of "msg" to the dimension line
  // (they are cleared before the text arrives), so a dimension read from a
  // file carries them there; a built one carries them in both places.
  S_Attr(e.att.Attr | e.lin.att.Attr);
  S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

void TGaibuData::S_EntSolid2(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                             std::int32_t scol, std::int32_t wid) {
  const TExEntSld2& e = EntSld2[no];
  SendLayer(e.att, lgrp, lay);
  SendSolidColour(e.att, e.Color, col, scol);
  S_Wid(ValueOr(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void TGaibuData::S_EntSolid3(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                             std::int32_t scol) {
  const TExEntSld3& e = EntSld3[no];
  SendLayer(e.att, lgrp, lay);
  SendSolidColour(e.att, e.Color, col, scol);
  S_Attr(e.att.Attr);
  S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void TGaibuData::S_EntSolid4(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                             std::int32_t scol) {
  const TExEntSld4& e = EntSld4[no];
  SendLayer(e.att, lgrp, lay);
  SendSolidColour(e.att, e.Color, col, scol);
  S_Attr(e.att.Attr);
  S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void TGaibuData::S_EntSolidC(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                             std::int32_t scol) {
  const TExEntSldC& e = EntSldC[no];
  SendLayer(e.att, lgrp, lay);
  SendSolidColour(e.att, e.Color, col, scol);
  S_Attr(e.att.Attr);
  S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TGaibuData::S_EntSolidD(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                             std::int32_t scol, std::int32_t wid) {
  const TExEntSldC& e = EntSldE[no];
  SendLayer(e.att, lgrp, lay);
  SendSolidColour(e.att, e.Color, col, scol);
  S_Wid(ValueOr(wid, e.att.Wid));
  S_Attr(e.att.Attr);
  S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TGaibuData::S_EntSolidO(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                             std::int32_t scol) {
  const TExEntSldD& e = EntSldO[no];
  SendLayer(e.att, lgrp, lay);
  SendSolidColour(e.att, e.Color, col, scol);
  S_Attr(e.att.Attr);
  S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void TGaibuData::S_EntSolidG(std::int32_t no, std::int32_t lgrp, std::int32_t lay, std::int32_t col,
                             std::int32_t scol) {
  const TExEntSldD& e = EntSldG[no];
  SendLayer(e.att, lgrp, lay);
  SendSolidColour(e.att, e.Color, col, scol);
  S_Attr(e.att.Attr);
  S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void TGaibuData::EmitEntity(std::int32_t i, const std::int32_t (&a)[8]) {
  if (!ValidEntry(i)) return;
  const TExEntNo& entry = EntNo[i];
  const std::int32_t no = entry.no;
  switch (entry.yn) {
    case kKindLine: S_EntLine(no, a[0], a[1], a[2], a[3], a[4]); break;
    case kKindCircle: S_EntCircle(no, a[0], a[1], a[2], a[3], a[4]); break;
    case kKindArc: S_EntArc(no, a[0], a[1], a[2], a[3], a[4]); break;
    case kKindText: S_EntText(no, a[0], a[1], a[5], a[6]); break;
    case kKindPoint: S_EntTen(no, a[0], a[1], a[2], a[4]); break;
    case kKindMark: S_EntMark(no, a[0], a[1], a[2], a[4]); break;
    case kKindDim: S_EntDim(no, a[0], a[1], a[2], a[3], a[4], a[5], a[6]); break;
    case kKindSolid2: S_EntSolid2(no, a[0], a[1], a[2], a[7], a[4]); break;
    case kKindSolid3: S_EntSolid3(no, a[0], a[1], a[2], a[7]); break;
    case kKindSolid4: S_EntSolid4(no, a[0], a[1], a[2], a[7]); break;
    case kKindSolidC: S_EntSolidC(no, a[0], a[1], a[2], a[7]); break;
    case kKindSolidE: S_EntSolidD(no, a[0], a[1], a[2], a[7], a[4]); break;
    case kKindSolidO: S_EntSolidO(no, a[0], a[1], a[2], a[7]); break;
    case kKindSolidG: S_EntSolidG(no, a[0], a[1], a[2], a[7]); break;
    default: break;  // blocks are not written
  }
}

void TGaibuData::S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5,
                          std::int32_t a6, std::int32_t a7, std::int32_t a8) {
  const std::int32_t a[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  for (std::int32_t i = 0; i < EntN; ++i) {
    if (i % kEscapeInterval == 0 && EscapePressed()) {
      StopGaibu();
      break;
    }
    EmitEntity(i, a);
  }
  // The host goes on in its own current layer group and layer.
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

void TGaibuData::S_EntAllp(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4,
                           std::int32_t a5, std::int32_t a6, std::int32_t a7, std::int32_t a8) {
  const std::int32_t a[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  std::int32_t cursor = 0;
  std::int32_t largest = 0;
  bool aborted = false;
  // The positions of the polyline lines, with their polyline numbers, for the
  // second pass: one index instead of a scan of the whole order per number.
  std::vector<std::pair<std::int32_t, std::int32_t>> polylineLines;

  for (std::int32_t i = 0; i < EntN; ++i) {
    if (i % kEscapeInterval == 0 && EscapePressed()) {
      aborted = true;
      break;
    }
    if (!ValidEntry(i)) continue;
    const TExEntNo& entry = EntNo[i];
    if (entry.yn != kKindLine) {
      EmitEntity(i, a);
      continue;
    }
    const std::int32_t crvNo = EntLine[entry.no].CrvNo;
    if (crvNo > 0) {
      largest = std::max(largest, crvNo);
      polylineLines.emplace_back(crvNo, i);
    } else {
      S_EntLinep(entry.no, i, cursor, a1, a2, a3, a4, a5);
    }
  }

  if (!aborted && largest > 0) {
    std::stable_sort(polylineLines.begin(), polylineLines.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::size_t k = 0;
    for (std::int32_t j = 1; j <= largest; ++j) {
      if (EscapePressed()) {
        aborted = true;
        break;
      }
      cursor = 0;
      for (; k < polylineLines.size() && polylineLines[k].first == j; ++k) {
        const std::int32_t i = polylineLines[k].second;
        const bool last = k + 1 >= polylineLines.size() || polylineLines[k + 1].first != j;
        // The position just before the next line of the same polyline, or past
        // the end for its last line.
        const std::int64_t p = last ? static_cast<std::int64_t>(EntN) + 1 : polylineLines[k + 1].second - 1;
        S_EntLinep(EntNo[i].no, static_cast<std::int32_t>(std::min<std::int64_t>(p, INT32_MAX)), cursor, a1, a2,
                   a3, a4, a5);
      }
    }
  }
  if (aborted) StopGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}
