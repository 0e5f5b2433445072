// The exchange object: everything the tool learns from the host's exchange
// file, the pen state that reader and writers carry from line to line, and
// the command lines written back.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/exchange/ex_list.h"
#include "gaibu/exchange/records.h"
#include "gaibu/platform/escape_key.h"
#include "gaibu/platform/file_system.h"

/// Entity kind codes of TExEntNo::yn.
enum TExKind : std::int32_t {
  kKindLine = 1,
  kKindCircle = 2,
  kKindArc = 3,
  kKindText = 4,
  kKindPoint = 5,
  kKindMark = 6,
  kKindDim = 7,
  kKindBlock = 8,
  kKindSolid2 = 9,
  kKindSolid3 = 10,
  kKindSolid4 = 11,
  kKindSolidC = 12,
  kKindSolidE = 13,
  kKindSolidO = 14,
  kKindSolidG = 15,
};

namespace exchange {
class TCommandLine;
class TTokenizer;
}  // namespace exchange

class TGaibuData {
 public:
  /// Creates the object with every field at its default.
  TGaibuData();
  virtual ~TGaibuData();
  TGaibuData(const TGaibuData&) = delete;
  TGaibuData& operator=(const TGaibuData&) = delete;

  /// Sets every field to its default and releases the lists' storage.
  void DataInit();
  /// Releases the storage of every list and table, leaving the counts as they
  /// are: only DataInit or destruction may follow.
  void DataFree();

  /// Appends (a_yn, a_no) to the entity order.
  void SetEntNo(std::int32_t a_yn, std::int32_t a_no);

  /// Calls visit(kind, record) with the kind code and the record behind
  /// position i of the entity order (record types: TExEntLine for kind 1,
  /// TExEntCircle 2, TExEntArc 3, TExEntText 4, TExEntPnt 5, TExEntMark 6,
  /// TExEntDim 7, TExEntBlk 8, TExEntSld2 9, TExEntSld3 10, TExEntSld4 11,
  /// TExEntSldC 12 and 13, TExEntSldD 14 and 15) and returns true; returns
  /// false without calling it when i is outside the order or its entry names
  /// no existing record.
  template <typename Visit>
  bool VisitEntity(std::int32_t i, Visit&& visit) const {
    return VisitEntityOf(*this, i, visit);
  }
  /// The same with a mutable record.
  template <typename Visit>
  bool VisitEntity(std::int32_t i, Visit&& visit) {
    return VisitEntityOf(*this, i, visit);
  }

  /// Fills at from the pen state; changes nothing in the object.
  void SetEntAttr(TExEntAttr& at) const;

  /// Reads the exchange file at the full path fn, adding to what the object
  /// holds (the defaults are set once, when the object is made): read each
  /// file into a fresh object. True when the file was read to its end. A
  /// missing file changes nothing but the encoding of the reply; a file that
  /// cannot be read to its end, or is too large for the memory there is,
  /// returns the whole object to its defaults. The file is read from files
  /// (tests hand in a file system of their own).
  bool OpenTempFile(const std::u16string& fn, platform::FileSystem& files = platform::RealFileSystem());

  /// Why the last OpenTempFile returned false.
  enum class TReadFailure { kNone, kUnreadable, kOutOfMemory };
  TReadFailure LastReadFailure() const { return lastReadFailure_; }

  /// Display colour (RGB value) of a host colour code; 0 for codes outside the table.
  std::int32_t GetColorDisp(std::int32_t col) const;

  /// Copies all seven attribute fields of a2 into a1.
  void CopyEntAttr(TExEntAttr& a1, const TExEntAttr& a2) const;

  // Output buffer and file save.

  /// Discards every buffered line; the pen state stays as it is.
  void StopGaibu();
  /// Writes the buffered lines (or "hq" when there are none), each followed by
  /// CR LF, over the file fn: UTF-8 with the mark when MojiCode, else the ANSI
  /// code page. The file is written in place, and a failed save deletes it, so
  /// that the host never takes its own request for the reply (a device or a
  /// pipe is never deleted). True only when the whole file was written.
  bool SaveTempFile(const std::u16string& fn, platform::FileSystem& files = platform::RealFileSystem());
  /// Writes the same lines as SaveTempFile into a file of the tool's own
  /// choosing: under a temporary name beside fn, moved over fn only when
  /// complete, so that a failed save leaves an earlier file whole and no
  /// partial file. A link at fn is followed and stays. True only when the
  /// whole file was written and is in its place.
  bool SaveCommandFile(const std::u16string& fn, platform::FileSystem& files = platform::RealFileSystem());
  /// Resets the write-side pen state and sets all ten must-resend flags.
  void S_Init();
  /// Appends s to the buffer as one line, unchanged.
  void SendMem(std::u16string_view s);
  /// Appends "h#" followed by s.
  void S_Comment(std::u16string_view s);
  /// Appends "hn" with the four area values.
  void S_Area();

  // Pen-state commands: each writes its line only when the value changes or
  // its must-resend flag is set. A mode of 1 maps a compact colour or line-type
  // number to the host's code.

  void S_LGrp(std::int32_t lgrp);
  void S_Lay(std::int32_t lay);
  void S_Col(std::int32_t col, std::int32_t mode);
  void S_Ltp(std::int32_t ltp, std::int32_t mode);
  void S_Wid(std::int32_t wid);
  void S_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col, std::int32_t mode);
  void S_Mbs(std::int32_t mbs);
  void S_Font(std::u16string_view fnt);
  void S_PCol(std::int32_t col, std::int32_t mode);
  void S_SCol(std::int32_t col);
  void S_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b);
  /// The attribute lines "z1" to "z5" for the next entity; no state, written on every call.
  void S_Attr(std::int32_t att);
  void S_Attr(bool at1, bool at2, bool at3, bool at4, bool at5);
  void S_Attr(std::int32_t at1, std::int32_t at2, std::int32_t at3, std::int32_t at4, std::int32_t at5);

  // Entity commands: each writes nothing for degenerate geometry, and nothing
  // for values that are not finite.

  void S_Line(double x1, double y1, double x2, double y2);
  /// Whether S_Line writes a line between these ends: they lie apart and
  /// every value is finite.
  static bool WritesLine(double x1, double y1, double x2, double y2);
  void S_PLineStart();
  void S_PLineEnd();
  /// Writes the buffered polyline segments, bracketed by "pl" and "#" when there are two or more.
  void S_PLine();
  void S_PLineReset();
  void S_PLineSet(double px1, double py1, double px2, double py2);
  void S_Ten(double x, double y);
  void S_Mark(double x, double y, double bai, double ang, std::int32_t cod);
  void S_Circle(double x, double y, double r);
  void S_Arc(double x, double y, double r, double sa, double ea, double h, double ka);
  void S_Text(std::int32_t no, double x1, double y1, double x2, double y2, std::u16string_view m);
  void S_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
             std::u16string_view m);
  void S_Solid2(double x1, double y1, double x2, double y2);
  void S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3);
  void S_Solid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
  void S_SolidC(double x, double y, double r, double h, double ka, double sa, double da, std::int32_t cod);
  void S_SolidD(double x, double y, double r, double h, double ka, double sa, double da, std::int32_t cod);
  void S_SolidO(double x, double y, double r, double h, double ka, double sa, double da, double ri);
  void S_SolidG(double x, double y, double r, double h, double ka, double sa, double da, double ri);

  // Re-emission of the entities held: a1 layer group, a2 layer (outside 0..15
  // keeps each entity's own), a3 colour, a4 line type, a5 width, a6 text colour,
  // a7 "cc" code (-1 keeps the own value), a8 solid colour (used when a3 is 10).
  // Esc discards everything buffered: the key UseEscapeKey names, the
  // keyboard's until then.

  /// The key that stops a re-emission; it must outlive its use here.
  void UseEscapeKey(platform::EscapeKey& key) { escapeKey_ = &key; }

  void S_EntAll(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5, std::int32_t a6,
                std::int32_t a7, std::int32_t a8);
  /// As S_EntAll, but the lines of each polyline are written together between "pl" and "#".
  void S_EntAllp(std::int32_t a1, std::int32_t a2, std::int32_t a3, std::int32_t a4, std::int32_t a5, std::int32_t a6,
                 std::int32_t a7, std::int32_t a8);

  /// The entities that the entity commands (and so the re-emission) and the
  /// builders left out, by reason, since the object was made or ClearLeftOut:
  /// degenerate geometry (a line of no length, a circle without radius, a
  /// blank text, a solid whose corners collapse, …), a code outside its range
  /// (a circular solid's), and, for the commands, a value that is not finite.
  /// When more than one reason applies, the first in this order counts.
  struct TLeftOut {
    std::int32_t degenerate = 0;
    std::int32_t outOfRange = 0;
    std::int32_t notFinite = 0;
  };
  const TLeftOut& LeftOut() const { return leftOut_; }
  void ClearLeftOut() { leftOut_ = TLeftOut{}; }

  // In-memory builder: the setters change the pen state without writing a
  // line; the builders append one entity each, like the reader.

  void A_LGrp(std::int32_t lgrp);
  void A_Lay(std::int32_t lay);
  void A_Col(std::int32_t col, std::int32_t mode);
  void A_Ltp(std::int32_t ltp, std::int32_t mode);
  void A_Wid(std::int32_t wid);
  void A_Mjs(std::int32_t mjs, double mw, double mh, double md, std::int32_t col, std::int32_t mode);
  void A_Mbs(std::int32_t mbs);
  void A_Font(std::u16string_view fnt);
  void A_PCol(std::int32_t col, std::int32_t mode);
  void A_SCol(std::int32_t col);
  void A_SColRGB(std::int32_t r, std::int32_t g, std::int32_t b);
  void A_Attr(std::int32_t att);

  void A_Line(double ax1, double ay1, double ax2, double ay2);
  void A_Ten(double ax, double ay);
  void A_Mark(double ax, double ay, double abai, double aang, std::int32_t acod);
  void A_Circle(double ax, double ay, double ar);
  void A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  void A_Text(std::int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am);
  void A_Dim(double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2, double ty2,
             std::u16string_view m);
  void A_Solid2(double ax1, double ay1, double ax2, double ay2);
  void A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  void A_Solid4(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4, double ay4);
  void A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa, double ada, std::int32_t acod);
  void A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa, double ada, std::int32_t acod);
  void A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);
  void A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa, double ada, double ari);

  // The same builders with an explicit attribute record in place of the pen state's.
  void A_Line(TExEntAttr at, double ax1, double ay1, double ax2, double ay2);
  void A_Ten(TExEntAttr at, double ax, double ay);
  void A_Mark(TExEntAttr at, double ax, double ay, double abai, double aang, std::int32_t acod);
  void A_Circle(TExEntAttr at, double ax, double ay, double ar);
  void A_Arc(TExEntAttr at, double ax, double ay, double ar, double asa, double aea, double ah, double aka);
  void A_Text(TExEntAttr at, std::int32_t ano, double ax1, double ay1, double ax2, double ay2, std::u16string_view am);
  void A_Dim(TExEntAttr at, double lx1, double ly1, double lx2, double ly2, double tx1, double ty1, double tx2,
             double ty2, std::u16string_view m);
  void A_Solid2(TExEntAttr at, double ax1, double ay1, double ax2, double ay2);
  void A_Solid3(TExEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3);
  void A_Solid4(TExEntAttr at, double ax1, double ay1, double ax2, double ay2, double ax3, double ay3, double ax4,
                double ay4);
  void A_SolidC(TExEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                std::int32_t acod);
  void A_SolidD(TExEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                std::int32_t acod);
  void A_SolidO(TExEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);
  void A_SolidG(TExEntAttr at, double ax, double ay, double ar, double ah, double aka, double asa, double ada,
                double ari);

  // Host settings and read data.
  bool MojiCode = false;  ///< the exchange file was read as UTF-8
  double Jikukaku = 0;    ///< axis angle of the drawing
  std::u16string ZumenFile;
  std::array<double, 16> LGrpScale{};
  double ZumenXsize = 1189.0;
  double ZumenYsize = 841.0;
  std::array<TExMojisyu, 11> Mojisyu{};  ///< entries 1 to 10; entry 0 is unused
  std::array<std::int32_t, 357> RGB{};   ///< entries 1 to 356; entry 0 is unused
  std::int32_t RGBN = 0;                 ///< entries the host sent ("hrgb"): the highest entry a line gave, at most 356
  bool Zusun = false;                    ///< "bz": lengths are paper lengths
  double AreaX1 = 0, AreaY1 = 0, AreaX2 = 0, AreaY2 = 0;
  std::int32_t CurLGrp = 0, CurLay = 0;
  std::int32_t CurCol = 1, CurLtp = 1, CurWid = 0;
  std::int32_t CurMjs = 1;
  double CurMjsW = 2.0, CurMjsH = 2.0, CurMjsD = 0.0;
  std::int32_t CurMjsC = 1;
  std::u16string CurFont;
  std::vector<TExIndPoint> IPoints;  ///< 100 entries; entry k is the host's point k
  std::int32_t IPointN = 0;
  bool WidF = false;                     ///< the file carried a width record
  std::vector<std::int32_t> LGrpStat;    ///< 16 entries
  std::vector<std::u16string> LGrpName;  ///< 16 entries
  std::vector<std::int32_t> LayStat;     ///< 256 entries, group * 16 + layer
  std::vector<std::u16string> LayName;   ///< 256 entries

  std::int32_t EntN = 0;
  TExList<TExEntNo> EntNo;
  std::int32_t EntLineN = 0;
  TExList<TExEntLine> EntLine;
  TExEntLine EntSunLine;  ///< the line of the dimension being read
  std::int32_t EntCircN = 0;
  TExList<TExEntCircle> EntCirc;
  std::int32_t EntArcN = 0;
  TExList<TExEntArc> EntArc;
  std::int32_t EntTextN = 0;
  TExList<TExEntText> EntText;
  std::int32_t EntPntN = 0;
  TExList<TExEntPnt> EntPnt;
  std::int32_t EntMarkN = 0;
  TExList<TExEntMark> EntMark;
  std::int32_t EntDimN = 0;
  TExList<TExEntDim> EntDim;
  std::int32_t EntBlkN = 0;
  TExList<TExEntBlk> EntBlk;
  std::int32_t EntSld2N = 0;
  TExList<TExEntSld2> EntSld2;
  std::int32_t EntSld3N = 0;
  TExList<TExEntSld3> EntSld3;
  std::int32_t EntSld4N = 0;
  TExList<TExEntSld4> EntSld4;
  std::int32_t EntSldCN = 0;
  TExList<TExEntSldC> EntSldC;
  std::int32_t EntSldEN = 0;
  TExList<TExEntSldC> EntSldE;
  std::int32_t EntSldON = 0;
  TExList<TExEntSldD> EntSldO;
  std::int32_t EntSldGN = 0;
  TExList<TExEntSldD> EntSldG;

  std::int32_t t_MemN = 0;
  TExList<std::u16string> t_Mem;  ///< command lines to be written
  std::int32_t t_PLineN = 0;
  std::vector<TExPLine> t_PLine;  ///< segments of the polyline being assembled

  std::int32_t aCol = 0;   ///< display colour last set through the builder
  std::int32_t aSCol = 0;  ///< display colour of the solid colour last set through the builder

 protected:
  /// Parses one line of the exchange file and applies it to the object.
  void ReadTempLine(std::u16string_view line);
  /// The same for a line whose characters may be changed in place; storage,
  /// when given, holds exactly the line and may be taken for a long text.
  void ReadTempLine(char16_t* line, std::size_t size, std::u16string* storage);
  /// The same with the token table to use.
  void ReadTempLine(exchange::TTokenizer& t, char16_t* line, std::size_t size, std::u16string* storage);

  /// Compact colour number to host colour code.
  std::int32_t ConvCol(std::int32_t col) const;
  /// Compact line-type number to host line-type code.
  std::int32_t ConvLtp(std::int32_t ltp) const;

  // Write-side pen state. While the file is read a set flag means the host's
  // current value has not been taken yet; while commands are written it means
  // the next command of that setting is written whatever its value.
  bool w_FlgLGrp = true, w_FlgLay = true, w_FlgCol = true, w_FlgLtp = true, w_FlgWid = true;
  bool w_FlgMjs = true, w_FlgMbs = true, w_FlgFont = true, w_FlgPCol = true, w_FlgSCol = true;
  std::int32_t w_IPNo = 0;
  std::int32_t w_LGrp = 0;
  std::int32_t w_Lay = 0;
  std::int32_t w_Col = 1;
  std::int32_t w_Ltp = 1;
  std::int32_t w_Wid = 0;
  std::int32_t w_Mjs = 1;
  double w_MjsW = 2.0;
  double w_MjsH = 2.0;
  double w_MjsD = 0.0;
  std::int32_t w_MjsC = 1;
  std::int32_t w_Mbs = 0;
  std::u16string w_Font;
  std::int32_t w_Attr = 0;
  std::int32_t w_CrvNo = 0;
  bool w_CrvFl = false;
  bool w_DimFl = false;
  std::int32_t w_PtCol = 1;
  std::int32_t w_SlCol = 0;

 private:
  /// Sends the line unless one of its values is not finite.
  void SendLine(exchange::TCommandLine& line);
  /// The same for the line of an entity, which is counted as left out when
  /// it is not sent for a value that is not finite.
  void SendEntityLine(exchange::TCommandLine& line);
  /// Counts an entity left out for the reason.
  void LeaveOut(std::int32_t TLeftOut::*reason);

  /// Applies the tokens of one line to the object.
  void ReadTokens(const exchange::TTokenizer& t);

  // Reader steps, one per group of records.
  void ReadSettingRecord(const exchange::TTokenizer& t, std::int32_t row);
  bool ReadEntityRecord(const exchange::TTokenizer& t);
  void ReadIndicatedPoint(const exchange::TTokenizer& t);
  void ReadIndicatedPointNumber(const exchange::TTokenizer& t);
  void ReadText(const exchange::TTokenizer& t, std::int32_t textKind);
  void ReadDimension(const exchange::TTokenizer& t);
  void ReadSolid(const exchange::TTokenizer& t);
  void ReadBareLine(const exchange::TTokenizer& t);
  void FillText(TExEntText& text, const exchange::TTokenizer& t, std::int32_t textKind) const;
  /// Closes the record of an entity: clears the attribute bits, the announced
  /// point number and both group flags.
  void EndEntity();

  /// Both VisitEntity in one: self is the object, const or not.
  template <typename Self, typename Visit>
  static bool VisitEntityOf(Self& self, std::int32_t i, Visit& visit);

  /// The storage of the line being read, when it may be taken (see ReadTempLine).
  std::u16string* lineStorage_ = nullptr;
  TReadFailure lastReadFailure_ = TReadFailure::kNone;
  platform::EscapeKey* escapeKey_ = &platform::KeyboardEscapeKey();
  TLeftOut leftOut_;

  /// Appends an entity of the kind to its list and to the entity order, with
  /// the attributes of the pen state; nullptr when a count is exhausted, so
  /// that a record and its order entry are added together or not at all.
  template <typename T>
  T* StoreEntity(std::int32_t kind, TExList<T>& list, std::int32_t& count);
  /// The text type rule: "cc" code and text type from the pen state; sizes and
  /// colour from the host's numbered type, or from the free type for type 0
  /// and any number outside 1 to 10. A text's colour is its type's colour.
  void ApplyTextType(TExEntText& text) const;
};

/// The default font name: "<ＭＳ ゴシック>".
extern const std::u16string kDefaultFont;

/// The text of a dimension whose text is blank: the length of its line rounded
/// at the tenth decimal place, halves up, as FloatToText writes it.
std::u16string DimensionLengthText(double lx1, double ly1, double lx2, double ly2);

/// Appends one entry by the growth rule: the count grows by one and, whenever
/// the new count leaves remainder 1 when divided by 1000, the storage becomes
/// count + 999 entries. Returns the new entry.
template <typename T>
T& AppendByGrowthRule(TExList<T>& list, std::int32_t& count) {
  ++count;
  if (count % TExList<T>::kBlock == 1 || list.Length() < count) {
    // The second test only matters when count and storage were set apart by
    // DataFree; it keeps the entry inside the storage.
    const std::int64_t blocks = (static_cast<std::int64_t>(count) + TExList<T>::kBlock - 1) / TExList<T>::kBlock;
    const std::int64_t length = blocks * TExList<T>::kBlock;
    list.SetLength(length > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(length));
  }
  return list[count - 1];
}

template <typename T>
T* TGaibuData::StoreEntity(std::int32_t kind, TExList<T>& list, std::int32_t& count) {
  if (count == INT32_MAX || EntN == INT32_MAX) return nullptr;
  SetEntNo(kind, count);
  T& record = AppendByGrowthRule(list, count);
  SetEntAttr(record.att);
  return &record;
}

template <typename Self, typename Visit>
bool TGaibuData::VisitEntityOf(Self& self, std::int32_t i, Visit& visit) {
  if (i < 0 || i >= self.EntN || i >= self.EntNo.Length()) return false;
  // A copy, so that a visit that changes the order cannot change what is visited.
  const TExEntNo entry = self.EntNo[i];
  // Counts and storage may stand apart (DataFree), so both bound the index.
  auto in = [&entry, &visit](auto& list, std::int32_t count) {
    if (entry.no < 0 || entry.no >= count || entry.no >= list.Length()) return false;
    visit(entry.yn, list[entry.no]);
    return true;
  };
  switch (entry.yn) {
    case kKindLine:
      return in(self.EntLine, self.EntLineN);
    case kKindCircle:
      return in(self.EntCirc, self.EntCircN);
    case kKindArc:
      return in(self.EntArc, self.EntArcN);
    case kKindText:
      return in(self.EntText, self.EntTextN);
    case kKindPoint:
      return in(self.EntPnt, self.EntPntN);
    case kKindMark:
      return in(self.EntMark, self.EntMarkN);
    case kKindDim:
      return in(self.EntDim, self.EntDimN);
    case kKindBlock:
      return in(self.EntBlk, self.EntBlkN);
    case kKindSolid2:
      return in(self.EntSld2, self.EntSld2N);
    case kKindSolid3:
      return in(self.EntSld3, self.EntSld3N);
    case kKindSolid4:
      return in(self.EntSld4, self.EntSld4N);
    case kKindSolidC:
      return in(self.EntSldC, self.EntSldCN);
    case kKindSolidE:
      return in(self.EntSldE, self.EntSldEN);
    case kKindSolidO:
      return in(self.EntSldO, self.EntSldON);
    case kKindSolidG:
      return in(self.EntSldG, self.EntSldGN);
    default:
      return false;
  }
}
