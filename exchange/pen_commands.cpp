// Pen-state commands: each remembers the value it wrote last and writes a new
// line only when the value changes or its must-resend flag is set.
#include <charconv>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/util/myfunc.h"

#include "host_command.h"
#include "pen_rules.h"

using namespace exchange;

namespace {

// Upper-case hexadecimal digits of the value taken as an unsigned 32-bit number.
std::u16string Hex(std::int32_t value) {
  // A 32-bit value has at most eight hexadecimal digits, so the buffer is large enough and the
  // conversion cannot fail. The cast makes -1 come out as FFFFFFFF.
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(value), 16).ptr;
  std::u16string text;
  for (const char* p = buffer; p < end; ++p) {
    text.push_back(static_cast<char16_t>(*p >= 'a' && *p <= 'f' ? *p - 'a' + 'A' : *p));
  }
  return text;
}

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

// In mode 1 the colour goes through ConvCol before the comparison, so w_Col holds the code as
// sent, not as the caller gave it.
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
  // The width is resolved before the comparison: with CurWid 25, a call with -1 after one with 25
  // sends nothing unless the flag is set.
  wid = PenWidth(wid, CurWid);
  if (!w_FlgWid && wid == w_Wid) return;
  SendMem(u"lw" + IntToText(wid));
  w_Wid = wid;
  w_FlgWid = false;
}

void TGaibuData::S_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col, std::int32_t mode) {
  if (mode == 1) col = ConvCol(col);
  const TTextTypeValues type = TextTypeOrCurrent({mjs, mw, mh, md, col}, {CurMjs, CurMjsW, CurMjsH, CurMjsD, CurMjsC});
  const bool sizesDiffer = type.mw != w_MjsW || type.mh != w_MjsH || type.md != w_MjsD || type.col != w_MjsC;
  // A numbered type is compared by number alone. The free type also compares sizes and colour:
  // repeating type 0 with mw changed from 3 to 4 sends a new line.
  if (!w_FlgMjs && type.mjs == w_Mjs && !(type.mjs == kFreeTextType && sizesDiffer)) return;
  if (type.mjs != kFreeTextType) {
    SendMem(u"cn" + IntToText(type.mjs));
  } else {
    TCommandLine line(u"cn" + IntToText(kFreeTextType));
    line.Num(type.mw).Num(type.mh).Num(type.md).Num(static_cast<double>(type.col));
    // Leaving before any state changes keeps the remembered type that of the last line sent, and a
    // pending resend stays pending.
    if (!line.Finite()) return;
    SendMem(line.Str());
    w_MjsW = type.mw;
    w_MjsH = type.mh;
    w_MjsD = type.md;
    w_MjsC = type.col;
  }
  w_Mjs = type.mjs;
  w_FlgMjs = false;
}

void TGaibuData::S_Mbs(std::int32_t mbs) {
  mbs = CcCode(mbs);
  if (!w_FlgMbs && mbs == w_Mbs) return;
  SendMem(u"cc" + IntToText(mbs));
  w_Mbs = mbs;
  w_FlgMbs = false;
}

void TGaibuData::S_Font(std::u16string_view fnt) {
  const std::u16string font(PenFont(fnt, CurFont));
  if (!w_FlgFont && font == w_Font) return;
  // Only the sent text goes through OneLine; w_Font keeps the resolved name, the form that the
  // next call compares.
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
  col = SolidColour(col);
  // Line and solid colours share the "lc" state, so the line is skipped only while code 10 is in
  // force and the RGB value is unchanged. After S_Col(3) the same solid colour is sent again.
  if (!w_FlgCol && w_Col == kSolidColourCode && !w_FlgSCol && col == w_SlCol) return;
  SendMem(u"lc" + IntToText(kSolidColourCode) + u" " + IntToText(col));
  w_SlCol = col;
  w_Col = kSolidColourCode;
  w_FlgCol = false;
  w_FlgSCol = false;
}

void TGaibuData::S_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b) { S_SCol(SolidColourRGB(r, g, b)); }

void TGaibuData::S_Attr(std::int32_t att) {
  S_Attr((att & 1) != 0, (att & 2) != 0, (att & 4) != 0, (att & 8) != 0, (att & 16) != 0);
}

void TGaibuData::S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5) {
  // Attributes have no remembered value: a call sends a line for every bit left, and none for
  // zero. Bits 8 and 16 together send only "z5".
  const std::int32_t bits =
      AttributeBits((at1 ? 1 : 0) | (at2 ? 2 : 0) | (at3 ? 4 : 0) | (at4 ? 8 : 0) | (at5 ? 16 : 0));
  for (std::int32_t k = 0; k < kAttributeCount; ++k) {
    if ((bits & (1 << k)) != 0) SendMem(AttributeKeyword(k));
  }
}

// Each number is a yes or no, not a mask: S_Attr(2, 0, 0, 0, 0) sends "z1", while S_Attr(2) sends
// "z2".
void TGaibuData::S_Attr(std::int32_t at1, std::int32_t at2, std::int32_t at3, std::int32_t at4, std::int32_t at5) {
  S_Attr(at1 != 0, at2 != 0, at3 != 0, at4 != 0, at5 != 0);
}
