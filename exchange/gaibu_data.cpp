// The data model: defaults, the pen-state reset, storage and the entity order.
#include "gaibu/exchange/gaibu_data.h"

#include "gaibu/util/myfunc.h"

#include "pen_rules.h"

using namespace exchange;

// Sets up, empties and tears down the exchange object and holds the small helpers that stamp pen
// state onto entities. Construction runs DataInit, which runs S_Init for the pen and then gives
// every table its full size and every list a count of zero. Entities keep their records in one
// list per kind, while EntNo ties them into a single sequence of kind and index.
const std::u16string kDefaultFont = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";

TGaibuData::TGaibuData() { DataInit(); }

TGaibuData::~TGaibuData() { DataFree(); }

// Leaves the announced point number, attribute bits, curve and dimension state alone; DataInit
// clears those itself.
void TGaibuData::S_Init() {
  w_FlgLGrp = w_FlgLay = w_FlgCol = w_FlgLtp = w_FlgWid = true;
  w_FlgMjs = w_FlgMbs = w_FlgFont = w_FlgPCol = w_FlgSCol = true;
  w_LGrp = 0;
  w_Lay = 0;
  w_Col = 1;
  w_Ltp = 1;
  w_Wid = 0;
  w_Mjs = 1;
  w_MjsW = 2.0;
  w_MjsH = 2.0;
  w_MjsD = 0.0;
  w_MjsC = 1;
  w_Mbs = 0;
  w_Font = kDefaultFont;
  w_PtCol = 1;
  w_SlCol = 0;
}

void TGaibuData::DataInit() {
  S_Init();
  w_IPNo = 0;
  w_Attr = 0;
  w_CrvNo = 0;
  w_CrvFl = false;
  w_DimFl = false;

  MojiCode = false;
  Jikukaku = 0.0;
  ZumenFile.clear();
  LGrpScale.fill(1.0);
  ZumenXsize = 1189.0;
  ZumenYsize = 841.0;
  Mojisyu.fill(TExMojisyu{3.0, 3.0, 0.0, 2});
  RGB.fill(0);
  RGBN = 0;
  Zusun = false;
  AreaX1 = AreaY1 = AreaX2 = AreaY2 = 0.0;
  CurLGrp = 0;
  CurLay = 0;
  CurCol = 1;
  CurLtp = 1;
  CurWid = 0;
  CurMjs = 1;
  CurMjsW = 2.0;
  CurMjsH = 2.0;
  CurMjsD = 0.0;
  CurMjsC = 1;
  CurFont.clear();
  // The tables get their full size here, so they can be indexed again after DataFree has emptied
  // them.
  IPoints.assign(100, TExIndPoint{});
  IPointN = 0;
  WidF = false;
  LGrpStat.assign(16, 0);
  LGrpName.assign(16, std::u16string());
  // Sixteen groups of sixteen layers: group 2, layer 5 is entry 2 * 16 + 5 = 37.
  LayStat.assign(256, 0);
  LayName.assign(256, std::u16string());

  // Each count goes to zero together with its storage, since AppendByGrowthRule takes the next
  // index from the count.
  EntN = 0;
  EntNo.SetLength(0);
  EntLineN = 0;
  EntLine.SetLength(0);
  EntSunLine = TExEntLine{};
  EntSunLine.att.Col = 1;
  EntSunLine.att.Ltp = 1;
  // The other coordinates are zero, so the line has length 1 and its ends do not coincide.
  EntSunLine.x2 = 1.0;
  EntCircN = 0;
  EntCirc.SetLength(0);
  EntArcN = 0;
  EntArc.SetLength(0);
  EntTextN = 0;
  EntText.SetLength(0);
  EntPntN = 0;
  EntPnt.SetLength(0);
  EntMarkN = 0;
  EntMark.SetLength(0);
  EntDimN = 0;
  EntDim.SetLength(0);
  EntBlkN = 0;
  EntBlk.SetLength(0);
  EntSld2N = 0;
  EntSld2.SetLength(0);
  EntSld3N = 0;
  EntSld3.SetLength(0);
  EntSld4N = 0;
  EntSld4.SetLength(0);
  EntSldCN = 0;
  EntSldC.SetLength(0);
  EntSldEN = 0;
  EntSldE.SetLength(0);
  EntSldON = 0;
  EntSldO.SetLength(0);
  EntSldGN = 0;
  EntSldG.SetLength(0);
  t_MemN = 0;
  t_Mem.SetLength(0);
  t_PLineN = 0;
  std::vector<TExPLine>().swap(t_PLine);
  aCol = 0;
  aSCol = 0;
}

void TGaibuData::DataFree() {
  // Swapping with empty lists releases the storage, which clearing does not.
  std::vector<std::int32_t>().swap(LGrpStat);
  std::vector<std::u16string>().swap(LGrpName);
  std::vector<std::int32_t>().swap(LayStat);
  std::vector<std::u16string>().swap(LayName);
  std::vector<TExIndPoint>().swap(IPoints);
  EntNo.SetLength(0);
  EntLine.SetLength(0);
  EntCirc.SetLength(0);
  EntArc.SetLength(0);
  EntText.SetLength(0);
  EntPnt.SetLength(0);
  EntMark.SetLength(0);
  EntDim.SetLength(0);
  EntBlk.SetLength(0);
  EntSld2.SetLength(0);
  EntSld3.SetLength(0);
  EntSld4.SetLength(0);
  EntSldC.SetLength(0);
  EntSldE.SetLength(0);
  EntSldO.SetLength(0);
  EntSldG.SetLength(0);
  t_Mem.SetLength(0);
  std::vector<TExPLine>().swap(t_PLine);
}

// a_no is the zero-based index in the list of kind a_yn; StoreEntity passes that list's count
// before appending the record. EntN must be below INT32_MAX on entry, which StoreEntity checks.
void TGaibuData::SetEntNo(std::int32_t a_yn, std::int32_t a_no) {
  TExEntNo& entry = AppendByGrowthRule(EntNo, EntN);
  entry.yn = a_yn;
  entry.no = a_no;
}

void TGaibuData::SetEntAttr(TExEntAttr& at) const {
  at.IPNo = w_IPNo;
  at.LGrp = w_LGrp;
  at.Lay = w_Lay;
  at.Col = w_Col;
  at.Ltp = w_Ltp;
  at.Wid = w_Wid;
  at.Attr = w_Attr;
}

void TGaibuData::CopyEntAttr(TExEntAttr& a1, const TExEntAttr& a2) const { a1 = a2; }

// Must run after SetEntAttr, whose pen colour the last assignment replaces.
void TGaibuData::ApplyTextType(TExEntText& text) const {
  text.cc = w_Mbs;
  text.cn = w_Mjs;
  const TExMojisyu freeType{w_MjsW, w_MjsH, w_MjsD, w_MjsC};
  // With the defaults, w_Mjs 3 gives Mojisyu[3], size 3.0 and colour 2, while 0 or 12 gives the
  // free type, size 2.0 and colour 1; cn keeps the number either way.
  const TExMojisyu& type = IsNumberedTextType(w_Mjs) ? Mojisyu[static_cast<std::size_t>(w_Mjs)] : freeType;
  text.mw = type.W;
  text.mh = type.H;
  text.md = type.D;
  text.att.Col = type.C;
}
