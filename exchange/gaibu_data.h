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

#include "exchange/ex_list.h"
#include "exchange/records.h"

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

class TTokenizer;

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
  /// Fills at from the pen state; changes nothing in the object.
  void SetEntAttr(TExEntAttr& at) const;

  /// Reads the exchange file at the full path fn. True when the file was read
  /// to its end; a missing or unreadable file leaves every field at its default.
  bool OpenTempFile(const std::u16string& fn);

  /// Display colour (RGB value) of a host colour code; 0 for codes outside the table.
  std::int32_t GetColorDisp(std::int32_t col) const;

  /// Copies all seven attribute fields of a2 into a1.
  void CopyEntAttr(TExEntAttr& a1, const TExEntAttr& a2) const;

  // Host settings and read data.
  bool MojiCode = false;  ///< the exchange file was read as UTF-8
  double Jikukaku = 0;    ///< axis angle of the drawing
  std::u16string ZumenFile;
  std::array<double, 16> LGrpScale{};
  double ZumenXsize = 1189.0;
  double ZumenYsize = 841.0;
  std::array<TExMojisyu, 11> Mojisyu{};  ///< entries 1 to 10; entry 0 is unused
  std::array<std::int32_t, 357> RGB{};   ///< entries 1 to 356; entry 0 is unused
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
  bool WidF = false;  ///< the file carried a width record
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
  // Reader steps, one per group of records.
  void ReadSettingRecord(const TTokenizer& t, std::int32_t row);
  bool ReadEntityRecord(const TTokenizer& t);
  void ReadIndicatedPoint(const TTokenizer& t);
  void ReadIndicatedPointNumber(const TTokenizer& t);
  void ReadText(const TTokenizer& t, std::int32_t textKind);
  void ReadDimension(const TTokenizer& t);
  void ReadSolid(const TTokenizer& t);
  void ReadBareLine(const TTokenizer& t);
  void FillText(TExEntText& text, const TTokenizer& t, std::int32_t textKind) const;
  /// Closes the record of an entity: clears the attribute bits, the announced
  /// point number and both group flags.
  void EndEntity();

  /// Appends an entity of the kind to its list and to the entity order, with
  /// the attributes of the pen state; nullptr when a count is exhausted.
  template <typename T>
  T* StoreEntity(std::int32_t kind, TExList<T>& list, std::int32_t& count);
};

/// The default font name: "<ＭＳ ゴシック>".
extern const std::u16string kDefaultFont;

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
