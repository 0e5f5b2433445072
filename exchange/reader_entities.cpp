// Reading the entity records of the exchange file into the typed lists, with
// the polyline and dimension groups and the reduction of solids whose corners
// coincide.
#include <cmath>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/util/myfunc.h"

#include "pen_rules.h"
#include "tokenizer.h"

using namespace exchange;

namespace {

using Text = std::u16string_view;

// Corners of solids in the reader coincide within this distance per
// coordinate; the differences are taken in extended precision, where the
// difference of two doubles of like size is exact.
constexpr long double kCornerTolerance = 1e-12L;

struct Corner {
  double x, y;
};

// Only a.x and a.y need the cast, since b is then widened by the usual arithmetic conversions.
// Both coordinates must agree: (0, 0) and (5e-13, 0) coincide, (0, 0) and (2e-12, 0) do not. A NaN
// coordinate matches nothing.
bool SameCorner(const Corner& a, const Corner& b) {
  return std::fabs(static_cast<long double>(a.x) - b.x) <= kCornerTolerance &&
         std::fabs(static_cast<long double>(a.y) - b.y) <= kCornerTolerance;
}

}  // namespace

// Clears what holds for one entity only. Layer, colour, line type, width and text type stay in
// force until another record changes them.
void TGaibuData::EndEntity() {
  w_Attr = 0;
  w_IPNo = 0;
  w_CrvFl = false;
  w_DimFl = false;
}

// True means the line was taken as an entity, even when StoreEntity gave no record to fill; false
// lets ReadTokens go on to try it as a bare line.
bool TGaibuData::ReadEntityRecord(const TTokenizer& t) {
  const Text t0 = t[0];
  // Every entity keyword has two characters; a line of numbers stops here.
  if (t0.size() != 2) return false;
  // The count includes the keyword, so a circle with its three values has n == 4 and an arc with
  // its seven has at least 8.
  const std::int32_t n = t.Count();
  auto F = [&t](std::int32_t k) { return TextToFloat(t[k]); };

  if (t0 == u"ci" && n == 4) {
    if (TExEntCircle* circle = StoreEntity(kKindCircle, EntCirc, EntCircN)) {
      circle->cx = F(1);
      circle->cy = F(2);
      circle->cr = F(3);
    }
  } else if (t0 == u"ci" && n >= 8) {
    if (TExEntArc* arc = StoreEntity(kKindArc, EntArc, EntArcN)) {
      arc->cx = F(1);
      arc->cy = F(2);
      arc->cr = F(3);
      arc->sa = F(4);
      arc->ea = F(5);
      arc->he = F(6);
      arc->ka = F(7);
    }
  } else if (const std::int32_t textKind = TextKindOf(t0); textKind >= 0 && n >= 6) {
    // Only inside an open "msg" group does this kind complete a dimension; elsewhere it is an
    // ordinary text.
    if (textKind == kDimensionTextKind && w_DimFl) {
      ReadDimension(t);
    } else {
      ReadText(t, textKind);
    }
    // ReadText and ReadDimension have already called EndEntity.
    return true;
  } else if (t0 == u"pt" && n == 3) {
    if (TExEntPnt* point = StoreEntity(kKindPoint, EntPnt, EntPntN)) {
      // Points and marks take the colour set by "pn" records, so it replaces whatever the record
      // held after StoreEntity.
      point->att.Col = w_PtCol;
      point->px = F(1);
      point->py = F(2);
    }
  } else if (t0 == u"pt" && n >= 6) {
    if (TExEntMark* mark = StoreEntity(kKindMark, EntMark, EntMarkN)) {
      mark->att.Col = w_PtCol;
      mark->px = F(1);
      mark->py = F(2);
      mark->bai = F(3);
      mark->ang = F(4);
      mark->cod = TextToInt(t[5]);
    }
  } else if (t0 == u"BL" && n >= 4) {
    if (TExEntBlk* block = StoreEntity(kKindBlock, EntBlk, EntBlkN)) {
      block->px = F(1);
      block->py = F(2);
      block->nam = t.TakeLast(3, lineStorage_);
    }
  } else if (t0 == u"sl" && (n == 5 || n == 7 || n >= 9)) {
    // Two, three or four corners of two coordinates each, plus the keyword, give 5, 7 or 9 tokens.
    ReadSolid(t);
    return true;
  } else if ((t0 == u"sc" || t0 == u"se") && n >= 9) {
    // The two keywords share a record type but go to separate lists; the conditional runs just one
    // of the StoreEntity calls.
    TExEntSldC* solid =
        t0 == u"sc" ? StoreEntity(kKindSolidC, EntSldC, EntSldCN) : StoreEntity(kKindSolidE, EntSldE, EntSldEN);
    if (solid) {
      FillCircularSolid(*solid, w_SlCol, F(1), F(2), F(3), F(4), F(5), F(6), F(7));
      solid->fl = TextToInt(t[8]);
    }
  } else if ((t0 == u"so" || t0 == u"sg") && n >= 9) {
    TExEntSldD* solid =
        t0 == u"so" ? StoreEntity(kKindSolidO, EntSldO, EntSldON) : StoreEntity(kKindSolidG, EntSldG, EntSldGN);
    if (solid) {
      FillCircularSolid(*solid, w_SlCol, F(1), F(2), F(3), F(4), F(5), F(6), F(7));
      solid->ri = F(8);
    }
  } else {
    return false;
  }
  EndEntity();
  return true;
}

// Shared by plain texts and dimension texts. Type and font come from the current pen state, not
// from the line. TakeLast is handed the line's own storage, so the coordinates are parsed before
// it.
void TGaibuData::FillText(TExEntText& text, const TTokenizer& t, std::int32_t textKind) const {
  text.no = textKind;
  ApplyTextType(text);
  text.x1 = TextToFloat(t[1]);
  text.y1 = TextToFloat(t[2]);
  text.x2 = TextToFloat(t[3]);
  text.y2 = TextToFloat(t[4]);
  text.fo = w_Font;
  text.st = t.TakeLast(5, lineStorage_);
}

void TGaibuData::ReadText(const TTokenizer& t, std::int32_t textKind) {
  if (TExEntText* text = StoreEntity(kKindText, EntText, EntTextN)) FillText(*text, t, textKind);
  EndEntity();
}

// Joins the line that ReadBareLine held in EntSunLine with the text that has now arrived, and
// closes the group through EndEntity.
void TGaibuData::ReadDimension(const TTokenizer& t) {
  if (TExEntDim* dim = StoreEntity(kKindDim, EntDim, EntDimN)) {
    dim->lin.att = EntSunLine.att;
    dim->lin.CrvNo = 0;
    dim->lin.x1 = EntSunLine.x1;
    dim->lin.y1 = EntSunLine.y1;
    dim->lin.x2 = EntSunLine.x2;
    dim->lin.y2 = EntSunLine.y2;
    // The text has attributes of its own, because pen records may stand between the dimension's
    // line and its text.
    SetEntAttr(dim->txt.att);
    FillText(dim->txt, t, kDimensionTextKind);
  }
  EndEntity();
}

void TGaibuData::ReadSolid(const TTokenizer& t) {
  // Corners count from 1 after the keyword: P(3) reads tokens 5 and 6.
  auto P = [&t](std::int32_t k) { return Corner{TextToFloat(t[2 * k - 1]), TextToFloat(t[2 * k])}; };
  auto storeTwo = [this](const Corner& a, const Corner& b) {
    if (TExEntSld2* solid = StoreEntity(kKindSolid2, EntSld2, EntSld2N)) {
      solid->Color = w_SlCol;
      solid->x1 = a.x;
      solid->y1 = a.y;
      solid->x2 = b.x;
      solid->y2 = b.y;
    }
  };
  auto storeThree = [this](const Corner& a, const Corner& b, const Corner& c) {
    if (TExEntSld3* solid = StoreEntity(kKindSolid3, EntSld3, EntSld3N)) {
      solid->Color = w_SlCol;
      solid->x1 = a.x;
      solid->y1 = a.y;
      solid->x2 = b.x;
      solid->y2 = b.y;
      solid->x3 = c.x;
      solid->y3 = c.y;
    }
  };

  const std::int32_t n = t.Count();
  if (n == 5) {
    storeTwo(P(1), P(2));
  } else if (n == 7) {
    const Corner p1 = P(1), p2 = P(2), p3 = P(3);
    if (SameCorner(p1, p2)) {
      storeTwo(p1, p3);
    } else if (SameCorner(p2, p3)) {
      storeTwo(p1, p2);
    } else {
      storeThree(p1, p2, p3);
    }
  } else {
    const Corner p1 = P(1), p2 = P(2), p3 = P(3), p4 = P(4);
    // Three equal corners are tested before pairs, since the pair tests below would also match
    // them and keep a three-corner solid. Corners (0,0), (0,0), (0,0), (5,0) become the two-corner
    // solid (0,0), (5,0).
    if (SameCorner(p1, p2) && SameCorner(p1, p3)) {
      storeTwo(p1, p4);
    } else if (SameCorner(p2, p3) && SameCorner(p2, p4)) {
      storeTwo(p1, p2);
    } else if (SameCorner(p1, p2) && SameCorner(p3, p4)) {
      // Two coinciding pairs also leave two corners: (0,0), (0,0), (4,0), (4,0) is stored as
      // (0,0), (4,0). This too must precede the single-pair tests.
      storeTwo(p1, p3);
    } else if (SameCorner(p4, p1) || SameCorner(p4, p2) || SameCorner(p4, p3)) {
      // From here the later corner of a coinciding pair is dropped and the rest keep their order.
      // With (0,0), (4,0), (4,3), (0,0) the fourth equals the first, leaving the first three.
      storeThree(p1, p2, p3);
    } else if (SameCorner(p3, p1) || SameCorner(p3, p2)) {
      storeThree(p1, p2, p4);
    } else if (SameCorner(p2, p1)) {
      storeThree(p1, p3, p4);
    } else if (TExEntSld4* solid = StoreEntity(kKindSolid4, EntSld4, EntSld4N)) {
      solid->Color = w_SlCol;
      solid->x1 = p1.x;
      solid->y1 = p1.y;
      solid->x2 = p2.x;
      solid->y2 = p2.y;
      solid->x3 = p3.x;
      solid->y3 = p3.y;
      solid->x4 = p4.x;
      solid->y4 = p4.y;
    }
  }
  EndEntity();
}

// There is no keyword, so the coordinates start at token 0 rather than 1.
void TGaibuData::ReadBareLine(const TTokenizer& t) {
  auto F = [&t](std::int32_t k) { return TextToFloat(t[k]); };
  // The line of a dimension is only held here; nothing enters a list until ReadDimension gets the
  // text.
  if (w_DimFl) {
    SetEntAttr(EntSunLine.att);
    EntSunLine.CrvNo = 0;
    EntSunLine.x1 = F(0);
    EntSunLine.y1 = F(1);
    EntSunLine.x2 = F(2);
    EntSunLine.y2 = F(3);
  } else if (TExEntLine* line = StoreEntity(kKindLine, EntLine, EntLineN)) {
    // Each "pl" raises w_CrvNo, so lines of separate polylines carry different numbers; 0 marks a
    // line outside any. A pen record such as "lc" clears w_CrvFl, and the lines after it get 0
    // until the next "pl".
    line->CrvNo = w_CrvFl ? w_CrvNo : 0;
    line->x1 = F(0);
    line->y1 = F(1);
    line->x2 = F(2);
    line->y2 = F(3);
  }
  // The groups stay open: a polyline's lines all carry its number, and a
  // dimension waits for its text.
  w_Attr = 0;
  w_IPNo = 0;
}
