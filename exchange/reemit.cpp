// Writing the entities held back as drawing commands, with overridden
// attributes; Esc discards everything buffered.
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/util/myfunc.h"

#include "pen_rules.h"

using namespace exchange;

namespace {

// The override when it names a layer group or layer, else the entity's own.
std::int32_t LayerOr(std::int32_t override, std::int32_t own) {
  return override >= 0 && override <= 15 ? override : own;
}

// The override unless it is -1, which keeps the entity's own value.
std::int32_t ValueOr(std::int32_t override, std::int32_t own) { return override != -1 ? override : own; }

// Esc is sampled before every hundredth entity.
constexpr std::int32_t kEscapeInterval = 100;

// The overrides of S_EntAll and S_EntAllp, a1 to a8.
struct TOverrides {
  std::int32_t lgrp, lay, col, ltp, wid, tcol, cc, scol;
};

// Layer group and layer, resolved against the overrides.
void SendLayer(TGaibuData& g, const TExEntAttr& own, const TOverrides& o) {
  g.S_LGrp(LayerOr(o.lgrp, own.LGrp));
  g.S_Lay(LayerOr(o.lay, own.Lay));
}

// Colour, line type and width of the kinds drawn with a line.
void SendLinePen(TGaibuData& g, const TExEntAttr& own, const TOverrides& o) {
  g.S_Col(ValueOr(o.col, own.Col), 0);
  g.S_Ltp(ValueOr(o.ltp, own.Ltp), 0);
  g.S_Wid(ValueOr(o.wid, own.Wid));
}

// Point colour and width of points and marks.
void SendPointPen(TGaibuData& g, const TExEntAttr& own, const TOverrides& o) {
  g.S_PCol(ValueOr(o.col, own.Col), 0);
  g.S_Wid(ValueOr(o.wid, own.Wid));
}

// The solid colour rule: the own colour or the override, the solid colour
// through the solid colour code.
void SendSolidColour(TGaibuData& g, const TExEntAttr& own, std::int32_t ownColour, const TOverrides& o) {
  if (o.col == -1) {
    if (own.Col == kSolidColourCode) {
      g.S_SCol(ownColour);
    } else {
      g.S_Col(own.Col, 0);
    }
  } else if (o.col == kSolidColourCode) {
    g.S_SCol(o.scol);
  } else {
    g.S_Col(o.col, 0);
  }
}

// Text type, "cc" code and font of a text or dimension text; the type is
// free-size in the text colour when that is overridden.
void SendTextPen(TGaibuData& g, const TExEntText& text, const TOverrides& o) {
  if (o.tcol == -1) {
    g.S_Mjs(text.cn, text.mw, text.mh, text.md, text.att.Col, 0);
  } else {
    g.S_Mjs(kFreeTextType, text.mw, text.mh, text.md, o.tcol, 0);
  }
  g.S_Mbs(ValueOr(o.cc, text.cc));
  g.S_Font(text.fo);
}

// One emitter per record type: the pen settings the kind uses, its attribute
// lines and its command.

void Emit(TGaibuData& g, std::int32_t, const TExEntLine& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendLinePen(g, e.att, o);
  g.S_Attr(e.att.Attr);
  g.S_Line(e.x1, e.y1, e.x2, e.y2);
}

void Emit(TGaibuData& g, std::int32_t, const TExEntCircle& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendLinePen(g, e.att, o);
  g.S_Attr(e.att.Attr);
  g.S_Circle(e.cx, e.cy, e.cr);
}

void Emit(TGaibuData& g, std::int32_t, const TExEntArc& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendLinePen(g, e.att, o);
  g.S_Attr(e.att.Attr);
  g.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void Emit(TGaibuData& g, std::int32_t, const TExEntText& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendTextPen(g, e, o);
  g.S_Attr(e.att.Attr);
  g.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void Emit(TGaibuData& g, std::int32_t, const TExEntPnt& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendPointPen(g, e.att, o);
  g.S_Attr(e.att.Attr);
  g.S_Ten(e.px, e.py);
}

void Emit(TGaibuData& g, std::int32_t, const TExEntMark& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendPointPen(g, e.att, o);
  g.S_Attr(e.att.Attr);
  g.S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void Emit(TGaibuData& g, std::int32_t, const TExEntDim& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendLinePen(g, e.lin.att, o);
  SendTextPen(g, e.txt, o);
  // Reading gives the attribute lines in front of "msg" to the dimension line
  // (they are cleared before the text arrives), so a dimension read from a
  // file carries them there; a built one carries them in both places.
  g.S_Attr(e.att.Attr | e.lin.att.Attr);
  g.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2, e.txt.st);
}

// Blocks are not written.
void Emit(TGaibuData&, std::int32_t, const TExEntBlk&, const TOverrides&) {}

void Emit(TGaibuData& g, std::int32_t, const TExEntSld2& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendSolidColour(g, e.att, e.Color, o);
  g.S_Wid(ValueOr(o.wid, e.att.Wid));
  g.S_Attr(e.att.Attr);
  g.S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void Emit(TGaibuData& g, std::int32_t, const TExEntSld3& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendSolidColour(g, e.att, e.Color, o);
  g.S_Attr(e.att.Attr);
  g.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void Emit(TGaibuData& g, std::int32_t, const TExEntSld4& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendSolidColour(g, e.att, e.Color, o);
  g.S_Attr(e.att.Attr);
  g.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

// "sc" and "se"; only "se" carries a width.
void Emit(TGaibuData& g, std::int32_t kind, const TExEntSldC& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendSolidColour(g, e.att, e.Color, o);
  if (kind == kKindSolidE) {
    g.S_Wid(ValueOr(o.wid, e.att.Wid));
    g.S_Attr(e.att.Attr);
    g.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
  } else {
    g.S_Attr(e.att.Attr);
    g.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
  }
}

// "so" and "sg".
void Emit(TGaibuData& g, std::int32_t kind, const TExEntSldD& e, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendSolidColour(g, e.att, e.Color, o);
  g.S_Attr(e.att.Attr);
  if (kind == kKindSolidO) {
    g.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
  } else {
    g.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
  }
}

// The entity at position i of the order, by the emitter of its record type.
void EmitEntity(TGaibuData& g, std::int32_t i, const TOverrides& o) {
  g.VisitEntity(i, [&g, &o](std::int32_t kind, const auto& e) { Emit(g, kind, e, o); });
}

// A line in the polyline pass; p is the position after which the next line of
// the same polyline stands. True while the polyline continues.
bool EmitPolylineLine(TGaibuData& g, const TExEntLine& e, std::int32_t p, std::int32_t& cursor, const TOverrides& o) {
  SendLayer(g, e.att, o);
  SendLinePen(g, e.att, o);
  if (e.CrvNo > 0 && e.CrvNo != cursor) {
    g.S_PLineStart();
    cursor = e.CrvNo;
  }
  g.S_Attr(e.att.Attr);
  g.S_Line(e.x1, e.y1, e.x2, e.y2);

  const std::int64_t next = static_cast<std::int64_t>(p) + 1;
  bool continues = false;
  if (next <= static_cast<std::int64_t>(g.EntN) - 1 && cursor > 0) {
    g.VisitEntity(static_cast<std::int32_t>(next), [&continues, cursor](std::int32_t, const auto& n) {
      if constexpr (std::is_same_v<std::decay_t<decltype(n)>, TExEntLine>) continues = n.CrvNo == cursor;
    });
  }
  if (continues) return true;
  if (cursor > 0) g.S_PLineEnd();
  cursor = 0;
  return false;
}

}  // namespace

void TGaibuData::S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5,
                          std::int32_t a6, std::int32_t a7, std::int32_t a8) {
  const TOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  for (std::int32_t i = 0; i < EntN; ++i) {
    if (i % kEscapeInterval == 0 && escapeKey_->Pressed()) {
      StopGaibu();
      break;
    }
    EmitEntity(*this, i, o);
  }
  // The host goes on in its own current layer group and layer.
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}

void TGaibuData::S_EntAllp(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5,
                           std::int32_t a6, std::int32_t a7, std::int32_t a8) {
  const TOverrides o{a1, a2, a3, a4, a5, a6, a7, a8};
  if (Zusun) SendMem(u"bz");
  std::int32_t cursor = 0;
  std::int32_t largest = 0;
  bool aborted = false;
  // The positions of the polyline lines, with their polyline numbers, for the
  // second pass: one index instead of a scan of the whole order per number.
  std::vector<std::pair<std::int32_t, std::int32_t>> polylineLines;

  for (std::int32_t i = 0; i < EntN; ++i) {
    if (i % kEscapeInterval == 0 && escapeKey_->Pressed()) {
      aborted = true;
      break;
    }
    VisitEntity(i, [&](std::int32_t kind, const auto& e) {
      if constexpr (std::is_same_v<std::decay_t<decltype(e)>, TExEntLine>) {
        if (e.CrvNo > 0) {
          largest = std::max(largest, e.CrvNo);
          polylineLines.emplace_back(e.CrvNo, i);
        } else {
          EmitPolylineLine(*this, e, i, cursor, o);
        }
      } else {
        Emit(*this, kind, e, o);
      }
    });
  }

  if (!aborted && largest > 0) {
    // The reader numbers polylines in the order of their lines, so this is
    // in order already unless the object was built otherwise.
    const auto byNumber = [](const auto& x, const auto& y) { return x.first < y.first; };
    if (!std::is_sorted(polylineLines.begin(), polylineLines.end(), byNumber)) {
      std::stable_sort(polylineLines.begin(), polylineLines.end(), byNumber);
    }
    std::size_t k = 0;
    for (std::int32_t j = 1; j <= largest; ++j) {
      if (escapeKey_->Pressed()) {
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
        VisitEntity(i, [&](std::int32_t, const auto& e) {
          if constexpr (std::is_same_v<std::decay_t<decltype(e)>, TExEntLine>) {
            EmitPolylineLine(*this, e, static_cast<std::int32_t>(std::min<std::int64_t>(p, INT32_MAX)), cursor, o);
          }
        });
      }
    }
  }
  if (aborted) StopGaibu();
  S_LGrp(CurLGrp);
  S_Lay(CurLay);
}
