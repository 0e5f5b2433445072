// The in-memory builder: pen-state setters that write no line and touch no
// must-resend flag, and builders that append entities as the reader does.
#include <array>
#include <cmath>
#include <utility>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/util/myfunc.h"

#include "geometry_tests.h"
#include "pen_rules.h"

using namespace exchange;

namespace {

// Runs a builder and gives the record it added, if any, the attributes at.
template <typename T, typename Build>
void BuildWithAttr(TExList<T>& list, const std::int32_t& count, const TExEntAttr& at, Build build) {
  // count is a reference to the object's own counter, which build() may raise, so the earlier
  // value has to be copied first.
  const std::int32_t before = count;
  build();
  // The new record is at count - 1. When the builder leaves the entity out, count stays the same
  // and that place holds an earlier entity, whose attributes must not be touched.
  if (count > before) list[count - 1].att = at;
}

}  // namespace

// Pen-state setters.

void TGaibuData::A_LGrp(std::int32_t lgrp) { w_LGrp = lgrp; }

void TGaibuData::A_Lay(std::int32_t lay) { w_Lay = lay; }

// Sets the colour for later records. With mode 1, col is a compact number: 1 to 9 stay, 10 becomes
// 101, and 0 or less becomes CurCol. With another mode it is taken as the host's code as it
// stands.
void TGaibuData::A_Col(std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ConvCol(col);
  w_Col = col;
  // Looked up from the converted code, since the display table is keyed by host codes. A code the
  // table lacks gives 0.
  aCol = GetColorDisp(col);
}

// Mode 1 converts as in A_Col but by the line-type rule: 9 stays 9, 10 becomes 11 and 19 becomes
// 31. No display value depends on the line type, so nothing else is updated.
void TGaibuData::A_Ltp(std::int32_t ltp, std::int32_t mode) {
  if (mode == 1) ltp = ConvLtp(ltp);
  w_Ltp = ltp;
}

void TGaibuData::A_Wid(std::int32_t wid) { w_Wid = PenWidth(wid, CurWid); }

void TGaibuData::A_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ConvCol(col);
  // The colour is converted before this call, so that the type is settled on a host code. All five
  // pen fields are then taken from the one result, never from the arguments, which keeps type,
  // sizes and colour matched.
  const TTextTypeValues type = TextTypeOrCurrent({mjs, mw, mh, md, col}, {CurMjs, CurMjsW, CurMjsH, CurMjsD, CurMjsC});
  w_Mjs = type.mjs;
  w_MjsW = type.mw;
  w_MjsH = type.mh;
  w_MjsD = type.md;
  w_MjsC = type.col;
  // Uses the colour of the settled type, which may differ from the col passed in. A_Col, A_Mjs and
  // A_PCol share aCol, so it shows whichever of them ran last.
  aCol = GetColorDisp(type.col);
}

void TGaibuData::A_Mbs(std::int32_t mbs) { w_Mbs = CcCode(mbs); }

// w_Font holds its own copy of the characters, so fnt need not outlive the call.
void TGaibuData::A_Font(std::u16string_view fnt) { w_Font = std::u16string(PenFont(fnt, CurFont)); }

// Points and marks have a pen colour of their own: A_Ten and A_Mark read w_PtCol, and w_Col is
// left alone here.
void TGaibuData::A_PCol(std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ConvCol(col);
  w_PtCol = col;
  aCol = GetColorDisp(col);
}

// The solid colour is kept apart from the other pens, with aSCol in place of aCol. The solid
// builders copy w_SlCol into each record's Color.
void TGaibuData::A_SCol(std::int32_t col) {
  w_SlCol = SolidColour(col);
  aSCol = w_SlCol;
}

void TGaibuData::A_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
  w_SlCol = SolidColourRGB(r, g, b);
  aSCol = w_SlCol;
}

void TGaibuData::A_Attr(std::int32_t att) {
  // Kept as the command writer would write them.
  w_Attr = AttributeBits(att);
}

// Entity builders.

void TGaibuData::A_Line(double ax1, double ay1, double ax2, double ay2) {
  // A left-out entity is noted under the reason given and stores no record. The overloads with
  // explicit attributes rely on the count staying unchanged in that case.
  if (Coincide(ax1, ay1, ax2, ay2)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  // The fields are filled only when StoreEntity hands back a record; a null result ends the call
  // with nothing to fill.
  if (TExEntLine* line = StoreEntity(kKindLine, EntLine, EntLineN)) {
    line->CrvNo = 0;
    line->x1 = ax1;
    line->y1 = ay1;
    line->x2 = ax2;
    line->y2 = ay2;
  }
}

void TGaibuData::A_Ten(double ax, double ay) {
  if (TExEntPnt* point = StoreEntity(kKindPoint, EntPnt, EntPntN)) {
    // Has to follow StoreEntity, as there is no record before it. It gives the point the colour of
    // A_PCol.
    point->att.Col = w_PtCol;
    point->px = ax;
    point->py = ay;
  }
}

void TGaibuData::A_Mark(double ax, double ay, double abai, double aang, std::int32_t acod) {
  if (TExEntMark* mark = StoreEntity(kKindMark, EntMark, EntMarkN)) {
    mark->att.Col = w_PtCol;
    mark->px = ax;
    mark->py = ay;
    // Scale and code go through the same two helpers as in S_Mark, so a stored mark holds the
    // values that command would send.
    mark->bai = MarkScale(abai);
    mark->ang = aang;
    mark->cod = MarkCode(acod);
  }
}

void TGaibuData::A_Circle(double ax, double ay, double ar) {
  if (NotPositive(ar)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  if (TExEntCircle* circle = StoreEntity(kKindCircle, EntCirc, EntCircN)) {
    circle->cx = ax;
    circle->cy = ay;
    circle->cr = ar;
  }
}

void TGaibuData::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) {
  if (NotPositive(ar)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  // A ratio of 0 is stored as 1.0: a call with ar 5 and ah 0 gives cr 5 and he 1. The radius has
  // no such default and was tested above.
  if (IsZero(ah)) ah = 1.0;
  if (TExEntArc* arc = StoreEntity(kKindArc, EntArc, EntArcN)) {
    arc->cx = ax;
    arc->cy = ay;
    arc->cr = ar;
    arc->sa = asa;
    arc->ea = aea;
    arc->he = ah;
    arc->ka = aka;
  }
}

void TGaibuData::A_Text(std::int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am) {
  // ax2 and ay2 are a direction, not an end point: 1, 0 reads left to right. That is why they are
  // tested without ax1 and ay1.
  if (NoDirection(ax2, ay2) || IsBlankText(am)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  if (TExEntText* text = StoreEntity(kKindText, EntText, EntTextN)) {
    text->no = TextKindOrDefault(ano);
    ApplyTextType(*text);
    text->x1 = ax1;
    text->y1 = ay1;
    text->x2 = ax2;
    text->y2 = ay2;
    text->fo = w_Font;
    text->st = std::u16string(am);
  }
}

void TGaibuData::A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
                       std::u16string_view m) {
  // The measured line needs two distinct ends and the text a direction. Blank text is no reason to
  // leave the dimension out, unlike in A_Text.
  if (Coincide(lx1, ly1, lx2, ly2) || NoDirection(tx2, ty2)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  // Made before the record is stored, so that an exception here cannot leave a half-filled
  // dimension in the list.
  std::u16string text = DimensionText(m, lx1, ly1, lx2, ly2);
  if (TExEntDim* dim = StoreEntity(kKindDim, EntDim, EntDimN)) {
    // A dimension is one record holding a line and a text, each with attributes of its own, so
    // both parts need this call.
    SetEntAttr(dim->lin.att);
    dim->lin.CrvNo = 0;
    dim->lin.x1 = lx1;
    dim->lin.y1 = ly1;
    dim->lin.x2 = lx2;
    dim->lin.y2 = ly2;
    SetEntAttr(dim->txt.att);
    dim->txt.no = kDimensionTextKind;
    ApplyTextType(dim->txt);
    dim->txt.x1 = tx1;
    dim->txt.y1 = ty1;
    dim->txt.x2 = tx2;
    dim->txt.y2 = ty2;
    dim->txt.fo = w_Font;
    dim->txt.st = std::move(text);
  }
}

void TGaibuData::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
  if (Coincide(ax1, ay1, ax2, ay2)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  if (TExEntSld2* solid = StoreEntity(kKindSolid2, EntSld2, EntSld2N)) {
    solid->Color = w_SlCol;
    solid->x1 = ax1;
    solid->y1 = ay1;
    solid->x2 = ax2;
    solid->y2 = ay2;
  }
}

void TGaibuData::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  if (Solid3Collapses(ax1, ay1, ax2, ay2, ax3, ay3)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  if (TExEntSld3* solid = StoreEntity(kKindSolid3, EntSld3, EntSld3N)) {
    solid->Color = w_SlCol;
    solid->x1 = ax1;
    solid->y1 = ay1;
    solid->x2 = ax2;
    solid->y2 = ay2;
    solid->x3 = ax3;
    solid->y3 = ay3;
  }
}

void TGaibuData::A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                          double ay4) {
  // The corner count decides the outcome: 4 stores a quadrilateral, 3 stores a triangle in
  // EntSld3, and any other count stores nothing.
  const TSolidCorners c = ReduceSolid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
  if (c.count == 3) {
    // A_Solid3 makes its own collapse test and notes its own omission, so this branch must not
    // call LeaveOut as well.
    A_Solid3(c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2]);
  } else if (c.count != 4) {
    LeaveOut(&TLeftOut::degenerate);
  } else if (TExEntSld4* solid = StoreEntity(kKindSolid4, EntSld4, EntSld4N)) {
    solid->Color = w_SlCol;
    solid->x1 = ax1;
    solid->y1 = ay1;
    solid->x2 = ax2;
    solid->y2 = ay2;
    solid->x3 = ax3;
    solid->y3 = ay3;
    solid->x4 = ax4;
    solid->y4 = ay4;
  }
}

void TGaibuData::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                          std::int32_t acod) {
  if (!IsEllipse(ar, ah) || !IsSolidCCode(acod)) {
    // A bad shape outranks a bad code: when both are wrong the entity counts as degenerate, and
    // outOfRange is used only when the ellipse itself is good.
    LeaveOut(IsEllipse(ar, ah) ? &TLeftOut::outOfRange : &TLeftOut::degenerate);
    return;
  }
  if (TExEntSldC* solid = StoreEntity(kKindSolidC, EntSldC, EntSldCN)) {
    // Sets what the circular solids have in common; the caller adds the one field that differs, fl
    // here and ri for the rings.
    FillCircularSolid(*solid, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    solid->fl = acod;
  }
}

void TGaibuData::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                          std::int32_t acod) {
  if (!IsEllipse(ar, ah) || !IsSolidECode(acod)) {
    LeaveOut(IsEllipse(ar, ah) ? &TLeftOut::outOfRange : &TLeftOut::degenerate);
    return;
  }
  // Shares the record type of A_SolidC but has its own list, counter and code test, so the two
  // must not be mixed.
  if (TExEntSldC* solid = StoreEntity(kKindSolidE, EntSldE, EntSldEN)) {
    FillCircularSolid(*solid, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    solid->fl = acod;
  }
}

void TGaibuData::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari) {
  // The ring test takes the second radius ari together with ar and ah, since whether a ring
  // remains depends on all three.
  if (!IsRing(ar, ah, ari)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  if (TExEntSldD* solid = StoreEntity(kKindSolidO, EntSldO, EntSldON)) {
    FillCircularSolid(*solid, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    solid->ri = ari;
  }
}

void TGaibuData::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari) {
  if (!IsRing(ar, ah, ari)) {
    LeaveOut(&TLeftOut::degenerate);
    return;
  }
  // Differs from A_SolidO only in the kind and in the list and counter it fills.
  if (TExEntSldD* solid = StoreEntity(kKindSolidG, EntSldG, EntSldGN)) {
    FillCircularSolid(*solid, w_SlCol, ax, ay, ar, ah, aka, asa, ada);
    solid->ri = ari;
  }
}

// The same builders with explicit attributes.

void TGaibuData::A_Line(TExEntAttr at, double ax1, double ay1, double ax2, double ay2) {
  // The inner call has no at, so it picks the pen-state overload and does not recurse. The pen
  // itself is unchanged afterwards.
  BuildWithAttr(EntLine, EntLineN, at, [&] { A_Line(ax1, ay1, ax2, ay2); });
}

void TGaibuData::A_Ten(TExEntAttr at, double ax, double ay) {
  // Replaces the whole att, so the colour of at wins over the w_PtCol that the inner call stored.
  BuildWithAttr(EntPnt, EntPntN, at, [&] { A_Ten(ax, ay); });
}

void TGaibuData::A_Mark(TExEntAttr at, double ax, double ay, double abai, double aang, std::int32_t acod) {
  BuildWithAttr(EntMark, EntMarkN, at, [&] { A_Mark(ax, ay, abai, aang, acod); });
}

void TGaibuData::A_Circle(TExEntAttr at, double ax, double ay, double ar) {
  BuildWithAttr(EntCirc, EntCircN, at, [&] { A_Circle(ax, ay, ar); });
}

void TGaibuData::A_Arc(TExEntAttr at, double ax, double ay, double ar, double asa, double aea, double ah, double aka) {
  BuildWithAttr(EntArc, EntArcN, at, [&] { A_Arc(ax, ay, ar, asa, aea, ah, aka); });
}

void TGaibuData::A_Text(TExEntAttr at, std::int32_t ano, double ax1, double ay1, double ax2, double ay2,
                        std::u16string_view am) {
  // Unlike a dimension's text, the text keeps the colour of at whatever its type.
  BuildWithAttr(EntText, EntTextN, at, [&] { A_Text(ano, ax1, ay1, ax2, ay2, am); });
}

void TGaibuData::A_Dim(TExEntAttr at, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1,
                       double tx2, double ty2, std::u16string_view m) {
  // BuildWithAttr sets a single att, but a dimension has three, so the count is compared by hand
  // here.
  const std::int32_t before = EntDimN;
  A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
  // Without this return, a left-out dimension would pass its attributes to the previous one, or
  // index -1 in an empty list.
  if (EntDimN <= before) return;
  TExEntDim& dim = EntDim[EntDimN - 1];
  dim.att = at;
  dim.lin.att = at;
  // Must come before the colour line below, which it would otherwise overwrite with the colour of
  // at.
  dim.txt.att = at;
  // A numbered text type keeps its own colour on the dimension text.
  if (IsNumberedTextType(dim.txt.cn)) dim.txt.att.Col = Mojisyu[static_cast<std::size_t>(dim.txt.cn)].C;
}

void TGaibuData::A_Solid2(TExEntAttr at, double ax1, double ay1, double ax2, double ay2) {
  // Only att is replaced. The solid's Color still comes from w_SlCol, whatever colour at carries;
  // this holds for the other solids too.
  BuildWithAttr(EntSld2, EntSld2N, at, [&] { A_Solid2(ax1, ay1, ax2, ay2); });
}

void TGaibuData::A_Solid3(TExEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
  BuildWithAttr(EntSld3, EntSld3N, at, [&] { A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3); });
}

void TGaibuData::A_Solid4(TExEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3,
                          double ax4, double ay4) {
  // The attributes go to whichever solid is built, also to the three-point
  // solid that stands in for a degenerate quadrilateral.
  BuildWithAttr(EntSld3, EntSld3N, at, [&] {
    // At most one of the two counters grows. If a quadrilateral reduces to a triangle while
    // EntSld3N is 4, EntSld4N stays and EntSld3N becomes 5, so the outer call sets EntSld3[4].att.
    BuildWithAttr(EntSld4, EntSld4N, at, [&] { A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4); });
  });
}

void TGaibuData::A_SolidC(TExEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                          std::int32_t acod) {
  BuildWithAttr(EntSldC, EntSldCN, at, [&] { A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TGaibuData::A_SolidD(TExEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                          std::int32_t acod) {
  // List and counter must be those A_SolidD fills. With the pair of A_SolidC the count would not
  // move and at would be lost.
  BuildWithAttr(EntSldE, EntSldEN, at, [&] { A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod); });
}

void TGaibuData::A_SolidO(TExEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                          double ari) {
  BuildWithAttr(EntSldO, EntSldON, at, [&] { A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari); });
}

void TGaibuData::A_SolidG(TExEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                          double ari) {
  BuildWithAttr(EntSldG, EntSldGN, at, [&] { A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari); });
}
