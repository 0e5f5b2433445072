// Pen-state commands: each remembers the value it wrote last and writes a new
// line only when the value changes or its must-resend flag is set.
#include <charconv>

#include "command_line.h"
#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/util/myfunc.h"

namespace {

// Upper-case hexadecimal digits of the value taken as an unsigned 32-bit number.
std::u16string Hex(std::int32_t value) {
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(value), 16).ptr;
  std::u16string text;
  for (const char* p = buffer; p < end; ++p) {
    text.push_back(static_cast<char16_t>(*p >= 'a' && *p <= 'f' ? *p - 'a' + 'A' : *p));
  }
  return text;
}

std::int32_t InRangeOrZero(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value < low || value > high ? 0 : value;
}

constexpr std::int32_t kMaxWidth = 30000;
constexpr std::int32_t kMaxSolidColour = 16777215;
constexpr std::int32_t kSolidColourCode = 10;

}  // namespace

void TGaibuData::S_LGrp(std::int32_t lgrp) {
  if (!w_FlgLGrp && lgrp == w_LGrp) return;
  SendMem(u"lg" + Hex(lgrp));
  w_LGrp = lgrp;
  w_FlgLGrp = false;
  // A layer is counted within its group: after a new group the layer is sent again.
  w_FlgLay = true;
}

void TGaibuData::S_Lay(std::int32_t lay) {
  if (!w_FlgLay && lay == w_Lay) return;
  SendMem(u"ly" + Hex(lay));
  w_Lay = lay;
  w_FlgLay = false;
}

void TGaibuData::S_Col(std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ConvCol(col);
  if (!w_FlgCol && col == w_Col) return;
  SendMem(u"lc" + IntToText(col));
  w_Col = col;
  w_FlgCol = false;
  w_FlgSCol = false;
}

void TGaibuData::S_Ltp(std::int32_t ltp, std::int32_t mode) {
  if (mode == 1) ltp = ConvLtp(ltp);
  if (!w_FlgLtp && ltp == w_Ltp) return;
  SendMem(u"lt" + IntToText(ltp));
  w_Ltp = ltp;
  w_FlgLtp = false;
}

void TGaibuData::S_Wid(std::int32_t wid) {
  // A host that sent no width does not expect one back.
  if (!WidF) return;
  if (wid == -1) wid = CurWid;
  wid = InRangeOrZero(wid, 0, kMaxWidth);
  if (!w_FlgWid && wid == w_Wid) return;
  SendMem(u"lw" + IntToText(wid));
  w_Wid = wid;
  w_FlgWid = false;
}

void TGaibuData::S_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ConvCol(col);
  if (mjs < 0 || mjs > 10) {
    mjs = CurMjs;
    if (CurMjs == 0) {
      mw = CurMjsW;
      mh = CurMjsH;
      md = CurMjsD;
      col = CurMjsC;
    }
  }
  const bool sizesDiffer = mw != w_MjsW || mh != w_MjsH || md != w_MjsD || col != w_MjsC;
  if (!w_FlgMjs && mjs == w_Mjs && !(mjs == 0 && sizesDiffer)) return;
  if (mjs != 0) {
    SendMem(u"cn" + IntToText(mjs));
  } else {
    TCommandLine line(u"cn0");
    line.Num(mw).Num(mh).Num(md).Num(static_cast<double>(col));
    if (!line.Finite()) return;
    SendMem(line.Str());
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
  }
  w_Mjs = mjs;
  w_FlgMjs = false;
}

void TGaibuData::S_Mbs(std::int32_t mbs) {
  mbs = InRangeOrZero(mbs, 0, 8);
  if (!w_FlgMbs && mbs == w_Mbs) return;
  SendMem(u"cc" + IntToText(mbs));
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TGaibuData::S_Font(std::u16string_view fnt) {
  const std::u16string font(fnt.empty() || fnt == u"<>" ? std::u16string_view(CurFont) : fnt);
  if (!w_FlgFont && font == w_Font) return;
  SendMem(u"cn\"$" + OneLine(font));
  w_Font = font;
  w_FlgFont = false;
}

void TGaibuData::S_PCol(std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ConvCol(col);
  if (!w_FlgPCol && col == w_PtCol) return;
  SendMem(u"pn" + IntToText(col));
  w_PtCol = col;
  w_FlgPCol = false;
}

void TGaibuData::S_SCol(std::int32_t col) {
  col = InRangeOrZero(col, 0, kMaxSolidColour);
  if (!w_FlgCol && w_Col == kSolidColourCode && !w_FlgSCol && col == w_SlCol) return;
  SendMem(u"lc10 " + IntToText(col));
  w_SlCol = col;
  w_Col = kSolidColourCode;
  w_FlgCol = false;
  w_FlgSCol = false;
}

void TGaibuData::S_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
  r = InRangeOrZero(r, 0, 255);
  g = InRangeOrZero(g, 0, 255);
  b = InRangeOrZero(b, 0, 255);
  S_SCol(r + 256 * g + 65536 * b);
}

void TGaibuData::S_Attr(std::int32_t att) {
  S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TGaibuData::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  if (at1) SendMem(u"z1");
  if (at2) SendMem(u"z2");
  if (at3) SendMem(u"z3");
  // "z5" wins over "z4": the two are never written together.
  if (at4 && !at5) SendMem(u"z4");
  if (at5) SendMem(u"z5");
}

void TGaibuData::S_Attr(std::int32_t at1, std::int32_t at2, std::int32_t at3, std::int32_t at4,
                        std::int32_t at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}
