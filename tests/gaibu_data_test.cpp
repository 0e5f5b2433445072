/*
 * Tests the drawing data object through GaibuProbe: its defaults, its growing entity lists, and
 * the visitor that leads from an entry in the drawing order to the record behind it. Entities live
 * in one list per kind, while EntNo records the order as pairs of kind (yn) and index within that
 * kind's list (no). Most tests fill the object with Read, ReadTempLine or SetEntNo and then
 * inspect counts, storage lengths and records separately, because a list may be longer than its
 * count and, after DataFree, shorter. ExpectDefaults is shared by the construction, DataInit and
 * DataFree tests, so all three are held to the same starting state.
 */
#include "gaibu/exchange/gaibu_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "test_support.h"

using test::GaibuProbe;

namespace {

// Every field at the value a new object starts with.
void ExpectDefaults(const GaibuProbe& g) {
  // Pen state.
  test::ExpectPenStateReset(g);
  // The expectations here do not stop at the first mismatch, so one run lists each field that
  // strayed from its default.
  EXPECT_EQ(g.w_IPNo, 0);
  EXPECT_EQ(g.w_Attr, 0);
  EXPECT_EQ(g.w_CrvNo, 0);
  EXPECT_FALSE(g.w_CrvFl);
  EXPECT_FALSE(g.w_DimFl);
  EXPECT_EQ(g.w_PtCol, 1);
  EXPECT_EQ(g.w_SlCol, 0);

  // Host settings.
  EXPECT_FALSE(g.MojiCode);
  EXPECT_EQ(g.Jikukaku, 0.0);
  EXPECT_TRUE(g.ZumenFile.empty());
  for (double scale : g.LGrpScale) EXPECT_EQ(scale, 1.0);
  EXPECT_EQ(g.ZumenXsize, 1189.0);
  EXPECT_EQ(g.ZumenYsize, 841.0);
  // Slots are addressed from 1, so the loop runs 1 to 10 and leaves index 0 unchecked. The RGB
  // loop below follows the same scheme with 1 to 356.
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(g.Mojisyu[k].W, 3.0) << k;
    EXPECT_EQ(g.Mojisyu[k].H, 3.0) << k;
    EXPECT_EQ(g.Mojisyu[k].D, 0.0) << k;
    EXPECT_EQ(g.Mojisyu[k].C, 2) << k;
  }
  for (int k = 1; k <= 356; ++k) EXPECT_EQ(g.RGB[k], 0) << k;
  EXPECT_FALSE(g.Zusun);
  EXPECT_EQ(g.AreaX1, 0.0);
  EXPECT_EQ(g.AreaY1, 0.0);
  EXPECT_EQ(g.AreaX2, 0.0);
  EXPECT_EQ(g.AreaY2, 0.0);
  EXPECT_EQ(g.CurLGrp, 0);
  EXPECT_EQ(g.CurLay, 0);
  EXPECT_EQ(g.CurCol, 1);
  EXPECT_EQ(g.CurLtp, 1);
  EXPECT_EQ(g.CurWid, 0);
  EXPECT_EQ(g.CurMjs, 1);
  EXPECT_EQ(g.CurMjsW, 2.0);
  EXPECT_EQ(g.CurMjsH, 2.0);
  EXPECT_EQ(g.CurMjsD, 0.0);
  EXPECT_EQ(g.CurMjsC, 1);
  EXPECT_TRUE(g.CurFont.empty());
  EXPECT_FALSE(g.WidF);
  EXPECT_EQ(g.aCol, 0);
  EXPECT_EQ(g.aSCol, 0);

  // Fixed tables.
  ASSERT_EQ(g.IPoints.size(), 100u);
  // The size assertion before this loop is essential: over an empty table the loop would pass
  // without checking anything. The group and layer tables below are guarded the same way.
  for (const TExIndPoint& p : g.IPoints) {
    EXPECT_FALSE(p.flg);
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
    EXPECT_EQ(p.sta, 0);
  }
  EXPECT_EQ(g.IPointN, 0);
  ASSERT_EQ(g.LGrpStat.size(), 16u);
  ASSERT_EQ(g.LGrpName.size(), 16u);
  ASSERT_EQ(g.LayStat.size(), 256u);
  ASSERT_EQ(g.LayName.size(), 256u);
  for (std::int32_t v : g.LGrpStat) EXPECT_EQ(v, 0);
  for (const auto& s : g.LGrpName) EXPECT_TRUE(s.empty());
  for (std::int32_t v : g.LayStat) EXPECT_EQ(v, 0);
  for (const auto& s : g.LayName) EXPECT_TRUE(s.empty());

  // Lists: empty counts and no storage.
  const std::int32_t counts[] = {g.EntN,     g.EntLineN, g.EntCircN, g.EntArcN,  g.EntTextN, g.EntPntN,
                                 g.EntMarkN, g.EntDimN,  g.EntBlkN,  g.EntSld2N, g.EntSld3N, g.EntSld4N,
                                 g.EntSldCN, g.EntSldEN, g.EntSldON, g.EntSldGN, g.t_MemN,   g.t_PLineN};
  // Counts and lengths are tested apart because neither implies the other: DataFree, for one,
  // drops the storage and leaves the counts standing.
  for (std::int32_t count : counts) EXPECT_EQ(count, 0);
  const std::int32_t lengths[] = {g.EntNo.Length(),   g.EntLine.Length(), g.EntCirc.Length(), g.EntArc.Length(),
                                  g.EntText.Length(), g.EntPnt.Length(),  g.EntMark.Length(), g.EntDim.Length(),
                                  g.EntBlk.Length(),  g.EntSld2.Length(), g.EntSld3.Length(), g.EntSld4.Length(),
                                  g.EntSldC.Length(), g.EntSldE.Length(), g.EntSldO.Length(), g.EntSldG.Length(),
                                  g.t_Mem.Length()};
  for (std::int32_t length : lengths) EXPECT_EQ(length, 0);
  // t_PLine offers empty() and resize() rather than Length(), so it is checked on its own instead
  // of in the array of lengths.
  EXPECT_TRUE(g.t_PLine.empty());

  // This line does not start as a plain TExEntLine, whose bytes are all zero. Col, Ltp and x2 are
  // 1 here, giving a segment from (0, 0) to (1, 0), so initialisation has to set these fields
  // explicitly.
  const TExEntLine& sun = g.EntSunLine;
  EXPECT_EQ(sun.att.IPNo, 0);
  EXPECT_EQ(sun.att.LGrp, 0);
  EXPECT_EQ(sun.att.Lay, 0);
  EXPECT_EQ(sun.att.Col, 1);
  EXPECT_EQ(sun.att.Ltp, 1);
  EXPECT_EQ(sun.att.Wid, 0);
  EXPECT_EQ(sun.att.Attr, 0);
  EXPECT_EQ(sun.CrvNo, 0);
  EXPECT_EQ(sun.x1, 0.0);
  EXPECT_EQ(sun.y1, 0.0);
  EXPECT_EQ(sun.x2, 1.0);
  EXPECT_EQ(sun.y2, 0.0);
}

}  // namespace

TEST(GaibuData, NewObjectHoldsTheDefaults) {
  GaibuProbe g;
  ExpectDefaults(g);
}

// The input touches settings, pen state, indicated points and many entity kinds, so that a field
// DataInit forgets to reset shows up in ExpectDefaults. A new member of the data object needs a
// line in ExpectDefaults, and a non-default value here, to be covered.
TEST(GaibuData, DataInitReturnsAReadObjectToTheDefaults) {
  GaibuProbe g;
  g.Read(
      u"file=C:\\a.dat\nhk 30\nhs 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2\nhzs 420 297\n"
      u"hcw 1 1 1 1 1 1 1 1 1 1\nhcc 5 5 5 5 5 5 5 5 5 5\nbz\nhn 1 2 3 4\nhrgb 1 2 3 4 5 6 7 8\n"
      u"lg3 1\nly4 2\nlgnG\nlynL\nlc5\nlt2\nlw3\ncn$Font\ncn0 4 4 1 6\ncc2\npn7\nlc10 99\n"
      u"hp1 10 20\nhhp4\nz3\npl\nmsg\n0 0 1 1\n"
      u"ci 0 0 5\nci 0 0 5 0 90 1 0\npt 1 2\nBL 0 0 name\nsl 0 0 1 1\nch 0 0 1 0 text\n"
      u"pl\n0 0 2 2");
  // These members are given non-default values by hand, so their reset is tested whatever the text
  // above does to them.
  g.aCol = 5;
  g.aSCol = 6;
  g.t_PLine.resize(3);
  g.t_PLineN = 3;
  // Proves that the object really left its defaults. If the reader ignored the input, the
  // comparison after DataInit would pass without showing anything.
  ASSERT_GT(g.EntN, 5);
  ASSERT_GT(g.EntLine.Length(), 0);
  ASSERT_EQ(g.CurCol, 5);

  g.DataInit();
  ExpectDefaults(g);
}

TEST(GaibuData, ListsKeepTheirEntriesAsTheyGrow) {
  GaibuProbe g;
  // Across several growths of the storage, whose size is no promise beyond
  // holding the count.
  for (const std::int32_t appends : {1, 999, 1000, 1001, 2000, 2001, 3500}) {
    while (g.EntN < appends) g.SetEntNo(g.EntN % 15 + 1, g.EntN);
    EXPECT_EQ(g.EntN, appends);
    EXPECT_GE(g.EntNo.Length(), appends);
  }
  // Entries keep their values across growth; those beyond the count are zero.
  for (std::int32_t k = 0; k < g.EntN; ++k) {
    ASSERT_EQ(g.EntNo[k].yn, k % 15 + 1) << k;
    ASSERT_EQ(g.EntNo[k].no, k) << k;
  }
  // The spare entries matter because the length may exceed the count: they must read as defaults,
  // not as leftovers from a growth step.
  for (std::int32_t k = g.EntN; k < g.EntNo.Length(); ++k) {
    ASSERT_EQ(g.EntNo[k].yn, 0) << k;
    ASSERT_EQ(g.EntNo[k].no, 0) << k;
  }
}

namespace {

// Looks at the object representation byte by byte, padding included, which is stricter than
// comparing fields. Access through unsigned char is the form the language allows for this.
template <typename T>
bool ValueIsZeroBytes() {
  const T value{};
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  return std::all_of(bytes, bytes + sizeof value, [](unsigned char b) { return b == 0; });
}

// Fills a list, releases it and grows it again: the new storage holds only
// default entries, whatever the released storage held.
template <typename T>
void ExpectFreshStorageAfterRelease(T marked) {
  TExList<T> list;
  list.SetLength(2500);
  for (std::int32_t k = 0; k < list.Length(); ++k) list[k] = marked;
  // Length 0 gives the storage up. The next length, 3000, is larger than the earlier 2500, so the
  // check covers both the indexes that held marked entries and 500 that were never used.
  list.SetLength(0);
  list.SetLength(3000);
  const T fresh{};
  // memcmp suits only records without texts: a string object may hold a pointer into itself, so
  // two equal ones can differ in their bytes. Records with texts are therefore checked field by
  // field in the test below.
  for (std::int32_t k = 0; k < list.Length(); ++k) ASSERT_EQ(std::memcmp(&list[k], &fresh, sizeof(T)), 0) << k;
}

}  // namespace

TEST(GaibuData, ListStorageHoldsDefaultEntriesWhereverItComesFrom) {
  // Records without texts take their default from zero-filled storage: all
  // their fields must start at zero.
  static_assert(TExList<TExEntLine>::kZeroBytesAreDefault && TExList<TExEntSld4>::kZeroBytesAreDefault);
  // A string member needs its constructor to run, so zero-filled memory cannot stand in for a
  // default entry. If the trait were true for these types, their lists would hold strings that
  // were never constructed.
  static_assert(!TExList<TExEntText>::kZeroBytesAreDefault && !TExList<std::u16string>::kZeroBytesAreDefault);
  EXPECT_TRUE(ValueIsZeroBytes<TExEntNo>());
  EXPECT_TRUE(ValueIsZeroBytes<TExEntLine>());
  EXPECT_TRUE(ValueIsZeroBytes<TExEntCircle>());
  EXPECT_TRUE(ValueIsZeroBytes<TExEntArc>());
  EXPECT_TRUE(ValueIsZeroBytes<TExEntPnt>());
  EXPECT_TRUE(ValueIsZeroBytes<TExEntMark>());
  EXPECT_TRUE(ValueIsZeroBytes<TExEntSld2>());
  EXPECT_TRUE(ValueIsZeroBytes<TExEntSld3>());
  EXPECT_TRUE(ValueIsZeroBytes<TExEntSld4>());
  EXPECT_TRUE(ValueIsZeroBytes<TExEntSldC>());
  EXPECT_TRUE(ValueIsZeroBytes<TExEntSldD>());

  // The marked values differ from zero, so any entry that survives the release is visible in the
  // byte comparison.
  TExEntLine line;
  line.att.Col = 5;
  line.x2 = 1.5;
  ExpectFreshStorageAfterRelease(line);
  TExEntNo entry{3, 4};
  ExpectFreshStorageAfterRelease(entry);

  TExList<TExEntText> texts;
  texts.SetLength(1000);
  // The text is too long for the usual in-object buffer, so the string owns heap memory that the
  // release has to destroy. Index 999 lies inside the later length of 2000 and is examined again
  // after the list has grown.
  texts[999].st = u"a text long enough for storage of its own";
  texts[999].x1 = 2;
  texts.SetLength(0);
  texts.SetLength(2000);
  for (std::int32_t k = 0; k < texts.Length(); ++k) {
    ASSERT_TRUE(texts[k].st.empty() && texts[k].fo.empty() && texts[k].x1 == 0) << k;
  }
}

// One line followed by four circles shows how the two numberings part: the last circle is entry 4
// of the order but index 3 of its own list.
TEST(GaibuData, EntityListsGrowAndKeepTheOrder) {
  GaibuProbe g;
  g.ReadTempLine(u"0 0 1 1");
  for (int k = 0; k < 4; ++k) g.ReadTempLine(u"ci 0 0 5");
  // With three circles stored, the fourth is entry (2, 3) of the order.
  ASSERT_EQ(g.EntN, 5);
  EXPECT_EQ(g.EntNo[0].yn, 1);
  EXPECT_EQ(g.EntNo[0].no, 0);
  EXPECT_EQ(g.EntNo[4].yn, 2);
  EXPECT_EQ(g.EntNo[4].no, 3);
  EXPECT_GE(g.EntLine.Length(), 1);
  EXPECT_GE(g.EntCirc.Length(), 4);
  EXPECT_EQ(g.EntArc.Length(), 0);  // no storage for a kind never appended

  // Starting at 4 brings the circles to exactly 1000. The next one is stored at index 1000 and,
  // with the single line ahead of it, takes position 1001 in the order.
  for (int k = 4; k < 1000; ++k) g.ReadTempLine(u"ci 0 0 5");
  EXPECT_EQ(g.EntCircN, 1000);
  g.ReadTempLine(u"ci 7 8 9");
  EXPECT_EQ(g.EntCircN, 1001);
  EXPECT_GE(g.EntCirc.Length(), 1001);
  EXPECT_EQ(g.EntCirc[1000].cx, 7.0);
  EXPECT_EQ(g.EntCirc[1000].cr, 9.0);
  // A circle with default values has radius 0, so a stale radius beyond the count would reveal
  // storage that was not cleared.
  for (std::int32_t k = g.EntCircN; k < g.EntCirc.Length(); ++k) ASSERT_EQ(g.EntCirc[k].cr, 0.0) << k;
  EXPECT_EQ(g.EntNo[1001].yn, 2);
  EXPECT_EQ(g.EntNo[1001].no, 1000);
}

TEST(GaibuData, SetEntAttrCopiesThePenStateAndChangesNothing) {
  GaibuProbe g;
  // Each pen field gets a different value, so two fields swapped in the copy cannot go unnoticed.
  g.w_IPNo = 7;
  g.w_LGrp = 3;
  g.w_Lay = 4;
  g.w_Col = 105;
  g.w_Ltp = 6;
  g.w_Wid = 2;
  g.w_Attr = 9;
  TExEntAttr at;
  g.SetEntAttr(at);
  EXPECT_EQ(at.IPNo, 7);
  EXPECT_EQ(at.LGrp, 3);
  EXPECT_EQ(at.Lay, 4);
  EXPECT_EQ(at.Col, 105);
  EXPECT_EQ(at.Ltp, 6);
  EXPECT_EQ(at.Wid, 2);
  EXPECT_EQ(at.Attr, 9);
  // Clearing the announced point and the attribute bits is the reader's work.
  EXPECT_EQ(g.w_IPNo, 7);
  EXPECT_EQ(g.w_Attr, 9);
  // Filling in attributes does not append an entity; the order grows through SetEntNo.
  EXPECT_EQ(g.EntN, 0);
}

TEST(GaibuData, CopyEntAttrCopiesAllSevenFields) {
  GaibuProbe g;
  // The source values are all different and the target starts with 9 throughout, so both a skipped
  // field and a mixed-up pair are caught. The target is the first argument.
  const TExEntAttr source{1, 2, 3, 4, 5, 6, 7};
  TExEntAttr target{9, 9, 9, 9, 9, 9, 9};
  g.CopyEntAttr(target, source);
  EXPECT_EQ(target.IPNo, 1);
  EXPECT_EQ(target.LGrp, 2);
  EXPECT_EQ(target.Lay, 3);
  EXPECT_EQ(target.Col, 4);
  EXPECT_EQ(target.Ltp, 5);
  EXPECT_EQ(target.Wid, 6);
  EXPECT_EQ(target.Attr, 7);
}

TEST(GaibuData, DataFreeReleasesStorageButKeepsTheCounts) {
  GaibuProbe g;
  // Gives four entities: a line, two circles and a point. The hp1 entry counts in IPointN and not
  // in EntN.
  g.Read(u"0 0 1 1\nci 0 0 5\nci 0 0 6\npt 1 2\nhp1 1 1");
  g.t_PLine.resize(2);
  g.t_PLineN = 2;

  g.DataFree();
  // Since the counts outlive the storage, code running after DataFree must not use them as bounds
  // for indexing; DataInit brings counts and storage back into agreement.
  EXPECT_EQ(g.EntN, 4);
  EXPECT_EQ(g.EntLineN, 1);
  EXPECT_EQ(g.EntCircN, 2);
  EXPECT_EQ(g.EntPntN, 1);
  EXPECT_EQ(g.IPointN, 1);
  EXPECT_EQ(g.t_PLineN, 2);
  EXPECT_EQ(g.EntNo.Length(), 0);
  EXPECT_EQ(g.EntLine.Length(), 0);
  EXPECT_EQ(g.EntCirc.Length(), 0);
  EXPECT_EQ(g.EntPnt.Length(), 0);
  EXPECT_EQ(g.t_Mem.Length(), 0);
  EXPECT_TRUE(g.t_PLine.empty());
  EXPECT_TRUE(g.IPoints.empty());
  EXPECT_TRUE(g.LGrpStat.empty());
  EXPECT_TRUE(g.LGrpName.empty());
  EXPECT_TRUE(g.LayStat.empty());
  EXPECT_TRUE(g.LayName.empty());

  // DataInit may follow, and so may destruction (which frees once more).
  g.DataInit();
  ExpectDefaults(g);
}

namespace {

// One record of the kind at index 0 of its list, marked with the kind in
// IPNo, and its entry in the order.
template <typename T>
void AddRecord(TGaibuData& g, std::int32_t kind, TExList<T>& list, std::int32_t& count) {
  // The count is set along with the storage because VisitEntity respects both: an index must lie
  // below the count and within the length. The marker 100 + kind tells apart kinds that share a
  // record type.
  list.SetLength(1);
  list[0].att.IPNo = 100 + kind;
  count = 1;
  g.SetEntNo(kind, 0);
}

}  // namespace

TEST(VisitEntity, EveryKindReachesItsRecord) {
  GaibuProbe g;
  struct Row {
    std::int32_t kind;
    std::type_index type;
  };
  // Rows must stand in the same sequence as the AddRecord calls, since row i is compared with
  // position i of the order. Kinds C and E share TExEntSldC, and O and G share TExEntSldD, so the
  // type alone cannot show that the right list was reached.
  const Row rows[] = {
      {kKindLine, typeid(TExEntLine)},   {kKindCircle, typeid(TExEntCircle)}, {kKindArc, typeid(TExEntArc)},
      {kKindText, typeid(TExEntText)},   {kKindPoint, typeid(TExEntPnt)},     {kKindMark, typeid(TExEntMark)},
      {kKindDim, typeid(TExEntDim)},     {kKindBlock, typeid(TExEntBlk)},     {kKindSolid2, typeid(TExEntSld2)},
      {kKindSolid3, typeid(TExEntSld3)}, {kKindSolid4, typeid(TExEntSld4)},   {kKindSolidC, typeid(TExEntSldC)},
      {kKindSolidE, typeid(TExEntSldC)}, {kKindSolidO, typeid(TExEntSldD)},   {kKindSolidG, typeid(TExEntSldD)},
  };
  AddRecord(g, kKindLine, g.EntLine, g.EntLineN);
  AddRecord(g, kKindCircle, g.EntCirc, g.EntCircN);
  AddRecord(g, kKindArc, g.EntArc, g.EntArcN);
  AddRecord(g, kKindText, g.EntText, g.EntTextN);
  AddRecord(g, kKindPoint, g.EntPnt, g.EntPntN);
  AddRecord(g, kKindMark, g.EntMark, g.EntMarkN);
  AddRecord(g, kKindDim, g.EntDim, g.EntDimN);
  AddRecord(g, kKindBlock, g.EntBlk, g.EntBlkN);
  AddRecord(g, kKindSolid2, g.EntSld2, g.EntSld2N);
  AddRecord(g, kKindSolid3, g.EntSld3, g.EntSld3N);
  AddRecord(g, kKindSolid4, g.EntSld4, g.EntSld4N);
  AddRecord(g, kKindSolidC, g.EntSldC, g.EntSldCN);
  AddRecord(g, kKindSolidE, g.EntSldE, g.EntSldEN);
  AddRecord(g, kKindSolidO, g.EntSldO, g.EntSldON);
  AddRecord(g, kKindSolidG, g.EntSldG, g.EntSldGN);
  ASSERT_EQ(g.EntN, 15);

  const TGaibuData& constant = g;
  for (std::int32_t i = 0; i < g.EntN; ++i) {
    const Row& row = rows[i];
    std::int32_t kind = 0, marker = 0;
    // type_index has no default constructor; void is a start value that no record can match, so a
    // visitor that is never called fails the comparison.
    std::type_index type = typeid(void);
    EXPECT_TRUE(constant.VisitEntity(i, [&](std::int32_t k, const auto& record) {
      kind = k;
      // typeid disregards the reference and the const, so the result compares equal to the plain
      // record type in the table.
      type = typeid(record);
      marker = record.att.IPNo;
    }));
    EXPECT_EQ(kind, row.kind) << i;
    EXPECT_EQ(type, row.type) << "kind " << row.kind;
    EXPECT_EQ(marker, 100 + row.kind) << "kind " << row.kind;

    // The mutable form hands out the record itself.
    EXPECT_TRUE(g.VisitEntity(i, [](std::int32_t, auto& record) { record.att.Lay = 9; }));
    constant.VisitEntity(
        i, [&row](std::int32_t, const auto& record) { EXPECT_EQ(record.att.Lay, 9) << "kind " << row.kind; });
  }
}

TEST(VisitEntity, PositionsAndEntriesOutsideTheListsVisitNothing) {
  GaibuProbe g;
  g.Read(u"0 0 1 1\nci 0 0 5");  // entries 0 and 1 name real records
  g.SetEntNo(kKindLine, 1);      // 2: one past the list of lines
  g.SetEntNo(kKindLine, -1);     // 3: a negative index
  g.SetEntNo(kKindArc, 0);       // 4: a kind with no records
  g.SetEntNo(0, 0);              // 5: no kind
  g.SetEntNo(16, 0);             // 6: no kind
  g.EntPntN = 5;                 // a count beyond the storage
  g.SetEntNo(kKindPoint, 2);     // 7: inside the count, outside the storage
  const std::int32_t n = g.EntN;
  ASSERT_EQ(n, 8);

  struct Row {
    std::int32_t position;
    bool visited;
  };
  // Positions 0 to 7 are the entries built above; the others lie just outside the order or at the
  // limits of the integer type. With n = 8, position 8 is the first one past the end.
  const Row rows[] = {{0, true},  {1, true},  {2, false},  {3, false}, {4, false},         {5, false},
                      {6, false}, {7, false}, {-1, false}, {n, false}, {INT32_MIN, false}, {INT32_MAX, false}};
  for (const Row& row : rows) {
    bool called = false;
    const TGaibuData& constant = g;
    // The return value and the call itself are checked separately, so a visit that reports success
    // without calling, or calls and reports failure, is caught. Both the const and the mutable
    // form go through the same rows.
    EXPECT_EQ(constant.VisitEntity(row.position, [&called](std::int32_t, const auto&) { called = true; }), row.visited)
        << row.position;
    EXPECT_EQ(called, row.visited) << row.position;
    called = false;
    EXPECT_EQ(g.VisitEntity(row.position, [&called](std::int32_t, auto&) { called = true; }), row.visited)
        << row.position;
    EXPECT_EQ(called, row.visited) << row.position;
  }

  // After DataFree the counts stay while the storage is gone: nothing is visited.
  g.DataFree();
  ASSERT_EQ(g.EntN, n);
  // Positions 0 and 1 were visited before the release and now fail too, since their indexes are
  // still below the counts but outside the empty storage. A bounds check on the count alone would
  // read freed records here.
  for (std::int32_t i = 0; i < n; ++i) {
    EXPECT_FALSE(g.VisitEntity(i, [](std::int32_t, const auto&) { ADD_FAILURE(); })) << i;
  }
}
