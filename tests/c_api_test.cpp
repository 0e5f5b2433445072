// The C interface: the same values as the C++ interface for every fixture,
// a status (never a crash) for every wrong argument, records of other sizes,
// the floating-point state of the caller, and handles in threads.
#include "gaibu/gaibu_c.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/x87.h"
#include "test_support.h"

using test::GaibuProbe;

// The C99 source has no header of its own, so this declaration is a hand-written copy of its
// signature. Without extern "C" the linker would look for a C++ name. Since C linkage carries no
// parameter types, a change on one side must be made on the other by hand.
extern "C" int32_t c99_walk(const char* path, char* out, size_t size);

namespace {

// The batch test asserts that each of these holds at least one entity, so a fixture without
// entities can't simply be added here.
const char* const kFixtures[] = {"every_kind.txt",     "sample_cp932.txt", "sample_utf16be.txt",
                                 "sample_utf16le.txt", "sample_utf8.txt",  "svg_every_kind.txt"};

// The result is a temporary string: its c_str() lasts to the end of the full expression, which is
// enough for a call argument but not for a pointer kept afterwards.
std::string FixturePath(const char* name) { return test::U8(test::Fixture(platform::FromUtf8(name))); }

// A handle that frees itself.
struct Handle {
  // Starts null so that a test which stops before reading still has something gaibu_free accepts.
  // gaibu_read overwrites the pointer without looking at the old one, so each Handle is read into
  // once.
  gaibu_exchange* h = nullptr;
  // Two copies of a Handle would free the same object twice, so tests pass the raw pointer h
  // around instead.
  ~Handle() { gaibu_free(h); }
};

// Makes a record ready to hand to the library. The memset also clears the padding and the unused
// part of a union, which lets later tests compare whole records as bytes.
template <typename Record>
Record Sized() {
  Record r;
  std::memset(&r, 0, sizeof r);
  // Has to follow the memset, which would wipe it. The library judges by this size how much of the
  // record the caller knows.
  r.struct_size = sizeof r;
  return r;
}

// Also used for the line and the text inside a dimension, which carry attributes of their own
// apart from the entity's.
void ExpectAttributes(const gaibu_attributes& c, const TExEntAttr& a) {
  EXPECT_EQ(c.indicated_point, a.IPNo);
  EXPECT_EQ(c.layer_group, a.LGrp);
  EXPECT_EQ(c.layer, a.Lay);
  EXPECT_EQ(c.colour, a.Col);
  EXPECT_EQ(c.line_type, a.Ltp);
  EXPECT_EQ(c.width, a.Wid);
  EXPECT_EQ(c.flags, a.Attr);
}

// The numbers are compared exactly, not within a tolerance: both interfaces read the same file and
// must arrive at the same doubles. The C++ texts are UTF-16 and are converted to the UTF-8 of the
// C interface first.
void ExpectText(const gaibu_text& c, const TExEntText& e) {
  EXPECT_EQ(c.text_kind, e.no);
  EXPECT_EQ(c.cc_code, e.cc);
  EXPECT_EQ(c.text_type, e.cn);
  EXPECT_EQ(c.width, e.mw);
  EXPECT_EQ(c.height, e.mh);
  EXPECT_EQ(c.spacing, e.md);
  EXPECT_EQ(c.x, e.x1);
  EXPECT_EQ(c.y, e.y1);
  EXPECT_EQ(c.direction_x, e.x2);
  EXPECT_EQ(c.direction_y, e.y2);
  EXPECT_EQ(std::string(c.font), test::U8(e.fo));
  EXPECT_EQ(std::string(c.text), test::U8(e.st));
}

// Every entity of the C interface against the C++ record behind it.
void ExpectSameEntities(gaibu_exchange* h, const TGaibuData& d) {
  // Starts at -1, which no count can be, so that a call that returns GAIBU_OK without writing its
  // result is noticed.
  int32_t count = -1;
  ASSERT_EQ(gaibu_entity_count(h, &count), GAIBU_OK);
  // The loop below indexes both sides with one count, so a difference has to end the comparison
  // here. An ASSERT in a helper leaves the helper alone; the calling test goes on.
  ASSERT_EQ(count, d.EntN);
  for (int32_t i = 0; i < count; ++i) {
    SCOPED_TRACE("entity " + std::to_string(i));
    gaibu_entity c = Sized<gaibu_entity>();
    ASSERT_EQ(gaibu_get_entity(h, i, &c), GAIBU_OK) << gaibu_errmsg(h);
    EXPECT_EQ(c.index, d.EntNo[i].no);
    // VisitEntity hands the lambda the record in its own type, so one generic body serves all
    // kinds. The record arrives as a const reference; decay_t strips that, or none of the
    // is_same_v tests would match.
    d.VisitEntity(i, [&c](int32_t kind, const auto& e) {
      using Record = std::decay_t<decltype(e)>;
      EXPECT_EQ(c.kind, kind);
      ExpectAttributes(c.attributes, e.att);
      // The branches must be if constexpr: the body is compiled for each record type, and a plain
      // if would need every member named here to exist in all of them. A type without a branch has
      // just its kind and attributes compared.
      if constexpr (std::is_same_v<Record, TExEntLine>) {
        EXPECT_EQ(c.u.line.polyline, e.CrvNo);
        EXPECT_EQ(c.u.line.x1, e.x1);
        EXPECT_EQ(c.u.line.y2, e.y2);
      } else if constexpr (std::is_same_v<Record, TExEntCircle>) {
        EXPECT_EQ(c.u.circle.radius, e.cr);
      } else if constexpr (std::is_same_v<Record, TExEntArc>) {
        EXPECT_EQ(c.u.arc.start_angle, e.sa);
        EXPECT_EQ(c.u.arc.end_angle, e.ea);
        EXPECT_EQ(c.u.arc.flattening, e.he);
        EXPECT_EQ(c.u.arc.tilt, e.ka);
      } else if constexpr (std::is_same_v<Record, TExEntText>) {
        ExpectText(c.u.text, e);
      } else if constexpr (std::is_same_v<Record, TExEntMark>) {
        EXPECT_EQ(c.u.mark.scale, e.bai);
        EXPECT_EQ(c.u.mark.code, e.cod);
      } else if constexpr (std::is_same_v<Record, TExEntDim>) {
        // A dimension is three sets of attributes, its own, the line's and the text's. They can
        // differ, so each is compared with its own source.
        ExpectAttributes(c.u.dimension.line_attributes, e.lin.att);
        EXPECT_EQ(c.u.dimension.line.x2, e.lin.x2);
        ExpectAttributes(c.u.dimension.text_attributes, e.txt.att);
        ExpectText(c.u.dimension.text, e.txt);
      } else if constexpr (std::is_same_v<Record, TExEntBlk>) {
        EXPECT_EQ(std::string(c.u.block.name), test::U8(e.nam));
      } else if constexpr (std::is_same_v<Record, TExEntSld4>) {
        EXPECT_EQ(c.u.solid.corners, 4);
        EXPECT_EQ(c.u.solid.colour_value, e.Color);
        // The C record counts corners from 0 and the C++ record from 1, so y[3] is y4, the last
        // corner.
        EXPECT_EQ(c.u.solid.y[3], e.y4);
      } else if constexpr (std::is_same_v<Record, TExEntSldC>) {
        EXPECT_EQ(c.u.circular_solid.sweep, e.da);
        EXPECT_EQ(c.u.circular_solid.flag, e.fl);
      } else if constexpr (std::is_same_v<Record, TExEntSldD>) {
        // Shares the circular_solid member of the union with the type above; this branch looks at
        // the inner radius.
        EXPECT_EQ(c.u.circular_solid.inner_radius, e.ri);
      }
    });
  }
}

}  // namespace

TEST(CInterface, ReadsEveryFixtureAsTheCppInterfaceDoes) {
  for (const char* fixture : kFixtures) {
    SCOPED_TRACE(fixture);
    Handle handle;
    ASSERT_EQ(gaibu_read(FixturePath(fixture).c_str(), &handle.h), GAIBU_OK);
    // After a success the message is an empty string, not null, so a caller can print it without a
    // check.
    EXPECT_STREQ(gaibu_errmsg(handle.h), "");
    TGaibuData d;
    // The C++ side reads the file again into an object of its own, so the two results share no
    // state.
    ASSERT_TRUE(d.OpenTempFile(test::Fixture(platform::FromUtf8(fixture))));
    ExpectSameEntities(handle.h, d);

    gaibu_settings s = Sized<gaibu_settings>();
    ASSERT_EQ(gaibu_get_settings(handle.h, &s), GAIBU_OK);
    EXPECT_EQ(s.utf8, d.MojiCode);
    EXPECT_EQ(s.paper_size, d.Zusun);
    EXPECT_EQ(s.colour, d.CurCol);
    // Index 15 is the last of the 16 layer groups, where a table cut short or shifted by one would
    // show.
    EXPECT_EQ(s.layer_group_scale[15], d.LGrpScale[15]);
    EXPECT_EQ(s.text_height, d.CurMjsH);
    const char* text = nullptr;
    ASSERT_EQ(gaibu_drawing_file(handle.h, &text), GAIBU_OK);
    EXPECT_EQ(std::string(text), test::U8(d.ZumenFile));
    ASSERT_EQ(gaibu_layer_name(handle.h, 15, 15, &text), GAIBU_OK);
    // The C++ names lie in one row of 256, sixteen to a group: group 15, layer 15 is 15 * 16 + 15
    // = 255, the last.
    EXPECT_EQ(std::string(text), test::U8(d.LayName[255]));
    // Indicated points are numbered from 1 on both sides, so k is used as it is, without a shift;
    // 0 is refused.
    for (int32_t k = 1; k <= 3; ++k) {
      gaibu_indicated_point p = Sized<gaibu_indicated_point>();
      ASSERT_EQ(gaibu_get_indicated_point(handle.h, k, &p), GAIBU_OK);
      EXPECT_EQ(p.given, d.IPoints[k].flg);
      EXPECT_EQ(p.x, d.IPoints[k].x);
      EXPECT_EQ(p.marker, d.IPoints[k].sta);
    }
    gaibu_text_type t = Sized<gaibu_text_type>();
    // Text types run from 1 to 10, so this is the last one.
    ASSERT_EQ(gaibu_get_text_type(handle.h, 10, &t), GAIBU_OK);
    EXPECT_EQ(t.height, d.Mojisyu[10].H);
    // The first entry of the colour table, the last of the eight that every_kind.txt sends, and
    // the last the table has.
    for (const int32_t number : {1, 8, 356}) {
      int32_t rgb = -1;
      ASSERT_EQ(gaibu_rgb_entry(handle.h, number, &rgb), GAIBU_OK);
      EXPECT_EQ(rgb, d.RGB[static_cast<std::size_t>(number)]);
    }
  }
}

// What a tool that shows or copies every setting needs, in three calls: the
// settings record with its texts, every layer group and layer, and the colour
// table with the count of entries the host sent.
TEST(CInterface, TheTablesInOneCallEachGiveWhatTheCallsPerEntryGive) {
  test::ScratchDir dir;
  // Ten entries sent, the last nine as 0; and a file without the table.
  const std::u16string zeros = dir.Write(u"zeros.txt", "hrgb 7 0 0 0 0 0 0 0 0 0\r\nhq\r\n");
  const std::u16string none = dir.Write(u"none.txt", "hq\r\n");
  // Each file with the number of colour entries it sends. The second expects 10 although nine of
  // them are 0: the count is of the entries sent, not of those with a colour in them.
  const struct {
    std::string path;
    int32_t count;
  } files[] = {{FixturePath("every_kind.txt"), 8}, {test::U8(zeros), 10}, {test::U8(none), 0}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.path);
    Handle handle;
    ASSERT_EQ(gaibu_read(file.path.c_str(), &handle.h), GAIBU_OK);
    const char* text = nullptr;
    gaibu_settings s = Sized<gaibu_settings>();
    ASSERT_EQ(gaibu_get_settings(handle.h, &s), GAIBU_OK);
    ASSERT_EQ(gaibu_drawing_file(handle.h, &text), GAIBU_OK);
    // The contents are compared, not the addresses, so the record and the single call are free to
    // point at different copies.
    EXPECT_STREQ(s.drawing_file, text);
    ASSERT_EQ(gaibu_current_font(handle.h, &text), GAIBU_OK);
    EXPECT_STREQ(s.current_font, text);

    gaibu_layers layers = Sized<gaibu_layers>();
    ASSERT_EQ(gaibu_get_layers(handle.h, &layers), GAIBU_OK);
    // Each cell of the tables is checked against the single call for the same group and layer, 16
    // groups and 16 * 16 layers, so a swap of the two indices would show as well.
    for (int32_t g = 0; g < 16; ++g) {
      int32_t state = -1;
      ASSERT_EQ(gaibu_layer_group_state(handle.h, g, &state), GAIBU_OK);
      EXPECT_EQ(layers.group_state[g], state);
      ASSERT_EQ(gaibu_layer_group_name(handle.h, g, &text), GAIBU_OK);
      EXPECT_STREQ(layers.group_name[g], text);
      for (int32_t l = 0; l < 16; ++l) {
        ASSERT_EQ(gaibu_layer_state(handle.h, g, l, &state), GAIBU_OK);
        EXPECT_EQ(layers.layer_state[g][l], state);
        ASSERT_EQ(gaibu_layer_name(handle.h, g, l, &text), GAIBU_OK);
        EXPECT_STREQ(layers.layer_name[g][l], text);
      }
    }

    // One slot for each entry, numbers 1 to 356.
    int32_t rgb[356], count = -1;
    ASSERT_EQ(gaibu_get_colour_table(handle.h, rgb, 356, &count), GAIBU_OK);
    EXPECT_EQ(count, file.count);
    for (int32_t number = 1; number <= 356; ++number) {
      int32_t entry = -1;
      ASSERT_EQ(gaibu_rgb_entry(handle.h, number, &entry), GAIBU_OK);
      // Entry numbers start at 1 and the array at 0: entry 1 is in rgb[0] and entry 356 in
      // rgb[355].
      EXPECT_EQ(rgb[number - 1], entry) << number;
    }
    // The count alone, and a shorter table that leaves the rest untouched.
    count = -1;
    // A null table is accepted with a length of 0, as a way to ask for the count first; with a
    // length of 1 it gives GAIBU_NULL, as checked further down.
    ASSERT_EQ(gaibu_get_colour_table(handle.h, nullptr, 0, &count), GAIBU_OK);
    EXPECT_EQ(count, file.count);
    // Four slots, but the call is told of three. The fourth keeps its -1 if the library respects
    // the length.
    int32_t three[4] = {-1, -1, -1, -1};
    ASSERT_EQ(gaibu_get_colour_table(handle.h, three, 3, &count), GAIBU_OK);
    EXPECT_EQ(three[0], rgb[0]);
    EXPECT_EQ(three[3], -1);
  }
  // The layers' names as the fixture gives them, the group's and a layer's.
  Handle handle;
  // This handle, its layers record and d below stay in use until the end of the test, where the
  // older record sizes and the wrong arguments are tried on them.
  ASSERT_EQ(gaibu_read(FixturePath("every_kind.txt").c_str(), &handle.h), GAIBU_OK);
  gaibu_layers layers = Sized<gaibu_layers>();
  ASSERT_EQ(gaibu_get_layers(handle.h, &layers), GAIBU_OK);
  TGaibuData d;
  ASSERT_TRUE(d.OpenTempFile(test::Fixture(u"every_kind.txt")));
  // Without this flag a fixture with no layer names would pass by comparing 256 empty strings with
  // each other.
  bool named = false;
  for (std::size_t at = 0; at < 256; ++at) {
    // Turns the flat index into group and layer: 37 is group 2, layer 5, as 2 * 16 + 5 = 37.
    EXPECT_EQ(layers.layer_name[at / 16][at % 16], test::U8(d.LayName[at]));
    named = named || !d.LayName[at].empty();
  }
  EXPECT_TRUE(named) << "the fixture names no layer";

  // A dimension's line takes the pens, the z lines and the point announced
  // before it; its text and the dimension those between the line and the
  // text, the dimension with the line colour, the text with its type's.
  {
    Handle dimension;
    const std::u16string path =
        dir.Write(u"dimension.txt", "lc5\r\nhhp3\r\nz1\r\nmsg\r\nz2\r\n0 0 50 0\r\nlc7\r\nz4\r\ncs 25 2 1 0 \"50\r\n");
    // Before the line the file sets colour 5, point 3 and the flags z1 and z2; after it, colour 7
    // and z4. The dimension closes the group, so these must come apart again into the line's share
    // and the rest.
    ASSERT_EQ(gaibu_read(test::U8(path).c_str(), &dimension.h), GAIBU_OK);
    gaibu_entity e = Sized<gaibu_entity>();
    ASSERT_EQ(gaibu_get_entity(dimension.h, 0, &e), GAIBU_OK);
    ASSERT_EQ(e.kind, GAIBU_DIMENSION);
    const gaibu_attributes& line = e.u.dimension.line_attributes;
    const gaibu_attributes& text = e.u.dimension.text_attributes;
    EXPECT_EQ(line.colour, 5);
    // One bit for each z line: z1 and z2 make 1 + 2 = 3. The z4 that follows the line makes 8 and
    // must not reach back to it.
    EXPECT_EQ(line.flags, 3);
    EXPECT_EQ(line.indicated_point, 3);
    EXPECT_EQ(e.attributes.colour, 7);
    EXPECT_EQ(e.attributes.flags, 8);
    // The point was used up by the line, so neither the dimension nor its text has one.
    EXPECT_EQ(e.attributes.indicated_point, 0);
    gaibu_text_type type = Sized<gaibu_text_type>();
    ASSERT_EQ(gaibu_get_text_type(dimension.h, 1, &type), GAIBU_OK);
    // Compared with the text type's colour as read from the same file, not with a fixed number. It
    // need not be the 7 set just before the text.
    EXPECT_EQ(text.colour, type.colour);
    EXPECT_EQ(text.flags, 8);
    EXPECT_EQ(text.indicated_point, 0);
  }

  // A caller built against 1.1 gets the settings without the texts; one
  // whose records are smaller than the first version gets none.
  gaibu_settings older = Sized<gaibu_settings>();
  // The size ends right before drawing_file, as in a record that has no such member. The two
  // pointers are set to null beforehand, so the check that follows shows whether the library wrote
  // beyond the size it was given.
  older.struct_size = offsetof(gaibu_settings, drawing_file);
  older.drawing_file = older.current_font = nullptr;
  ASSERT_EQ(gaibu_get_settings(handle.h, &older), GAIBU_OK);
  EXPECT_EQ(older.drawing_file, nullptr);
  // This member lies before the cut and is therefore filled, which shows that the shorter record
  // is served and not just tolerated.
  EXPECT_EQ(older.indicated_point_count, d.IPointN);
  // Now the cut is before indicated_point_count, which the smallest accepted record has to
  // contain.
  older.struct_size = offsetof(gaibu_settings, indicated_point_count);
  EXPECT_EQ(gaibu_get_settings(handle.h, &older), GAIBU_RECORD_SIZE);
  // One byte short is enough to be refused: gaibu_layers has no smaller size that is accepted.
  layers.struct_size = sizeof layers - 1;
  EXPECT_EQ(gaibu_get_layers(handle.h, &layers), GAIBU_RECORD_SIZE);
  // The array really has 357 slots, so the call that asks for one too many stays inside it even if
  // the library were to fill them all.
  int32_t rgb[357], count = 0;
  EXPECT_EQ(gaibu_get_colour_table(handle.h, rgb, 357, &count), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_get_colour_table(handle.h, rgb, -1, &count), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_get_colour_table(handle.h, nullptr, 1, &count), GAIBU_NULL);
  EXPECT_EQ(gaibu_get_colour_table(handle.h, rgb, 1, nullptr), GAIBU_NULL);
  EXPECT_EQ(gaibu_get_layers(handle.h, nullptr), GAIBU_NULL);
}

namespace {

// The texts an entity record points at, joined; the pointers are cleared, so
// that two records with the same contents compare equal byte for byte.
std::string TakeTexts(gaibu_entity& e) {
  // Takes the pointer by reference, because it must clear the one in the record and not a copy.
  // The closing bar keeps the borders between texts: "ab" and "c" give "ab|c|", while "a" and "bc"
  // give "a|bc|".
  const auto take = [](const char*& text) {
    std::string taken = text ? text : "(null)";
    text = nullptr;
    return taken + "|";
  };
  // Each kind that holds a text pointer needs a case here. A kind that fell to the default would
  // keep its pointers, and the byte comparison would then compare addresses.
  switch (e.kind) {
    case GAIBU_TEXT:
      // The two calls may run in either order; each touches its own pointer, and the + fixes the
      // order of the result.
      return take(e.u.text.font) + take(e.u.text.text);
    case GAIBU_DIMENSION:
      return take(e.u.dimension.text.font) + take(e.u.dimension.text.text);
    case GAIBU_BLOCK:
      return take(e.u.block.name);
    default:
      return "";
  }
}

}  // namespace

// Batches of three records laid out at a stride larger than this version's
// record (as a caller built against a later header lays them out): each
// record is what gaibu_get_entity gives, the bytes beyond it untouched, and
// every text of the batch still valid after the batch was filled.
TEST(CInterface, BatchesGiveWhatSingleCallsGive) {
  // The extra is a multiple of a double's alignment, so the second and third record are aligned
  // like the first.
  constexpr std::size_t kStride = sizeof(gaibu_entity) + 16;
  for (const char* fixture : kFixtures) {
    SCOPED_TRACE(fixture);
    Handle handle;
    ASSERT_EQ(gaibu_read(FixturePath(fixture).c_str(), &handle.h), GAIBU_OK);
    int32_t count = 0;
    gaibu_entity_count(handle.h, &count);
    ASSERT_GT(count, 0);
    std::vector<unsigned char> batch(3 * kStride);
    // The last batch can be short: with 7 entities the batches start at 0, 3 and 6 and give 3, 3
    // and 1 records.
    for (int32_t first = 0; first < count; first += 3) {
      // Refilled for each batch, so that bytes the library leaves alone can be told from what the
      // previous batch wrote.
      std::fill(batch.begin(), batch.end(), 0xAB);
      gaibu_entity head;
      // The first record's size tells the library the stride of the whole batch. The other two
      // records still hold the filler in that place, and the library has to write the size into
      // them itself.
      head.struct_size = kStride;
      // Copies to the very start of the buffer, which relies on struct_size being the first member
      // of the record.
      std::memcpy(batch.data(), &head.struct_size, sizeof head.struct_size);
      int32_t filled = -1;
      // ASSERT, because the copies below take filled records out of the buffer.
      ASSERT_EQ(gaibu_get_entities(handle.h, first, 3, reinterpret_cast<gaibu_entity*>(batch.data()), &filled),
                GAIBU_OK)
          << gaibu_errmsg(handle.h);
      ASSERT_EQ(filled, std::min(3, count - first));
      std::vector<gaibu_entity> records(static_cast<std::size_t>(filled));
      for (int32_t k = 0; k < filled; ++k) {
        // The records are copied out of the byte buffer before their members are read. The texts
        // are not copied: the pointers still lead into the handle.
        std::memcpy(&records[k], batch.data() + k * kStride, sizeof(gaibu_entity));
        for (std::size_t b = sizeof(gaibu_entity); b < kStride; ++b) ASSERT_EQ(batch[k * kStride + b], 0xAB);
        EXPECT_EQ(records[k].struct_size, kStride);
      }
      // The batch's texts as one block, in the order of the records, where
      // the records point.
      const char* start = nullptr;
      int32_t size = -1;
      ASSERT_EQ(gaibu_batch_texts(handle.h, &start, &size), GAIBU_OK);
      std::string expected_block;
      for (int32_t k = 0; k < filled; ++k) {
        const gaibu_entity& e = records[k];
        // The texts of this record in the order in which the block holds them, the font before the
        // text. This has to agree with the order in TakeTexts and with the kinds handled there.
        std::vector<const char*> texts;
        if (e.kind == GAIBU_TEXT) texts = {e.u.text.font, e.u.text.text};
        if (e.kind == GAIBU_DIMENSION) texts = {e.u.dimension.text.font, e.u.dimension.text.text};
        if (e.kind == GAIBU_BLOCK) texts = {e.u.block.name};
        for (const char* text : texts) {
          // Both sides are char pointers, so this compares addresses. Each text takes its length
          // plus one for the terminator: after a font "ab" at start + 0, the text has to be at
          // start + 3.
          EXPECT_EQ(text, start + expected_block.size());
          expected_block += text;
          expected_block += '\0';
        }
      }
      // Built with an explicit length, since the block contains terminators and a plain conversion
      // would end at the first. The size therefore counts every terminator, the last one included.
      EXPECT_EQ(std::string(start, static_cast<std::size_t>(size)), expected_block);
      // The batch's texts are read here after gaibu_get_entity was called on the same handle, so a
      // single call must leave the texts of the last batch as they are.
      for (int32_t k = 0; k < filled; ++k) {
        SCOPED_TRACE("entity " + std::to_string(first + k));
        gaibu_entity single = Sized<gaibu_entity>();
        ASSERT_EQ(gaibu_get_entity(handle.h, first + k, &single), GAIBU_OK);
        // Besides comparing the texts, this clears the pointers in both records, which the memcmp
        // below depends on.
        EXPECT_EQ(TakeTexts(records[k]), TakeTexts(single));
        // The one member meant to differ: the batch was asked for with the stride, the single
        // record with its own size.
        single.struct_size = kStride;
        // Covers padding and the unused part of the union too. In the batch those bytes began as
        // 0xAB, so the library has to clear them for this to hold.
        EXPECT_EQ(std::memcmp(&records[k], &single, sizeof single), 0);
      }
    }
    // The end of the order is an empty batch; beyond it, and a negative count,
    // are out of range; so is a record smaller than this version's.
    int32_t filled = -1;
    gaibu_entity e = Sized<gaibu_entity>();
    // Asks for five records with room for one. This is allowed here because at the end of the
    // order nothing is written.
    EXPECT_EQ(gaibu_get_entities(handle.h, count, 5, &e, &filled), GAIBU_OK);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(gaibu_get_entities(handle.h, count + 1, 1, &e, &filled), GAIBU_OUT_OF_RANGE);
    EXPECT_EQ(gaibu_get_entities(handle.h, -1, 1, &e, &filled), GAIBU_OUT_OF_RANGE);
    EXPECT_EQ(gaibu_get_entities(handle.h, 0, -1, &e, &filled), GAIBU_OUT_OF_RANGE);
    EXPECT_EQ(gaibu_get_entities(handle.h, 0, 1, nullptr, &filled), GAIBU_NULL);
    EXPECT_EQ(gaibu_get_entities(handle.h, 0, 1, &e, nullptr), GAIBU_NULL);
    EXPECT_EQ(gaibu_batch_texts(handle.h, nullptr, &filled), GAIBU_NULL);
    // Unlike settings, which may be shorter, a batch is laid out by this size, so anything below
    // the full record is refused.
    e.struct_size = sizeof e - 8;
    EXPECT_EQ(gaibu_get_entities(handle.h, 0, 1, &e, &filled), GAIBU_RECORD_SIZE);
    // A refused call sets the number of records to 0, so a caller who loops over it without
    // looking at the status reads nothing.
    EXPECT_EQ(filled, 0);
  }
}

TEST(CInterface, EachReadingIsAFreshObject) {
  Handle first, second;
  ASSERT_EQ(gaibu_read(FixturePath("every_kind.txt").c_str(), &first.h), GAIBU_OK);
  ASSERT_EQ(gaibu_read(FixturePath("every_kind.txt").c_str(), &second.h), GAIBU_OK);
  int32_t a = 0, b = 0;
  gaibu_entity_count(first.h, &a);
  gaibu_entity_count(second.h, &b);
  // Keeps two empty readings from passing as equal.
  EXPECT_GT(a, 0);
  EXPECT_EQ(a, b);
}

TEST(CInterface, EveryWrongArgumentIsAStatus) {
  Handle handle;
  ASSERT_EQ(gaibu_read(FixturePath("every_kind.txt").c_str(), &handle.h), GAIBU_OK);
  gaibu_exchange* h = handle.h;
  gaibu_entity e = Sized<gaibu_entity>();
  int32_t count = 0, value = 0;
  const char* text = nullptr;
  gaibu_entity_count(h, &count);
  // The index equal to count is the first one beyond the end; the two extremes would show an
  // overflow in the range check.
  for (const int32_t index : {-1, count, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(gaibu_get_entity(h, index, &e), GAIBU_OUT_OF_RANGE) << index;
    // The message has to name the index that was asked for, not just that some index was wrong.
    EXPECT_NE(std::string(gaibu_errmsg(h)).find(std::to_string(index)), std::string::npos);
  }
  // Groups and layers run from 0 to 15. The calls below go wrong in one argument at a time, so
  // that each has to be checked on its own.
  EXPECT_EQ(gaibu_layer_name(h, 16, 0, &text), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_layer_name(h, 0, -1, &text), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_layer_group_name(h, -1, &text), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_layer_group_state(h, 16, &value), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_layer_state(h, 0, 16, &value), GAIBU_OUT_OF_RANGE);
  gaibu_text_type t = Sized<gaibu_text_type>();
  // Text types, colour entries and indicated points are numbered from 1, so 0 is wrong for them
  // where it is right for a layer.
  EXPECT_EQ(gaibu_get_text_type(h, 0, &t), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_get_text_type(h, 11, &t), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_rgb_entry(h, 0, &value), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_rgb_entry(h, 357, &value), GAIBU_OUT_OF_RANGE);
  gaibu_indicated_point p = Sized<gaibu_indicated_point>();
  EXPECT_EQ(gaibu_get_indicated_point(h, 0, &p), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_get_indicated_point(h, 100, &p), GAIBU_OUT_OF_RANGE);
  // Null handles and pointers.
  EXPECT_EQ(gaibu_get_entity(nullptr, 0, &e), GAIBU_NULL);
  EXPECT_EQ(gaibu_get_entity(h, 0, nullptr), GAIBU_NULL);
  EXPECT_EQ(gaibu_entity_count(nullptr, &count), GAIBU_NULL);
  EXPECT_EQ(gaibu_get_settings(h, nullptr), GAIBU_NULL);
  EXPECT_EQ(gaibu_drawing_file(nullptr, &text), GAIBU_NULL);
  EXPECT_EQ(gaibu_save_reply(h, nullptr), GAIBU_NULL);
  EXPECT_EQ(gaibu_read(nullptr, nullptr), GAIBU_NULL);
  // An address that must never be used. The call has to replace it by null even though the path is
  // missing. It is a plain pointer and not a Handle, whose destructor would hand that address to
  // gaibu_free if the check failed.
  gaibu_exchange* none = reinterpret_cast<gaibu_exchange*>(1);
  EXPECT_EQ(gaibu_read(nullptr, &none), GAIBU_NULL);
  EXPECT_EQ(none, nullptr);
  // A null pointer beside a handle says so on the handle; a call that
  // succeeds clears it.
  EXPECT_EQ(gaibu_get_settings(h, nullptr), GAIBU_NULL);
  EXPECT_STREQ(gaibu_errmsg(h), gaibu_status_message(GAIBU_NULL));
  EXPECT_EQ(gaibu_entity_count(h, &count), GAIBU_OK);
  EXPECT_STREQ(gaibu_errmsg(h), "");
  // One line is one line: a line break would start a command the count
  // does not know of.
  ASSERT_EQ(gaibu_begin_commands(h), GAIBU_OK);
  // A break in the middle, a lone carriage return at the end, and nothing but a break.
  for (const char* broken : {"lc5\nlt2", "lc5\r", "\n"}) {
    EXPECT_EQ(gaibu_write_raw(h, broken), GAIBU_BAD_TEXT) << broken;
    EXPECT_NE(std::string(gaibu_errmsg(h)).find("line break"), std::string::npos);
  }
  int32_t lines = -1;
  EXPECT_EQ(gaibu_command_count(h, &lines), GAIBU_OK);
  // The refused lines were not written in part either: the count is still what
  // gaibu_begin_commands left.
  EXPECT_EQ(lines, 0);
  // Both arguments are wrong here; the null handle is reported before the text is looked at.
  EXPECT_EQ(gaibu_write_raw(nullptr, "a\n"), GAIBU_NULL);
  // Does nothing. The Handle destructor depends on this whenever a test ends without an object.
  gaibu_free(nullptr);
  // There is no object to hold a message, yet the result is a readable text and not null.
  EXPECT_STREQ(gaibu_errmsg(nullptr), gaibu_status_message(GAIBU_NULL));
  // A record smaller than its first version.
  e.struct_size = 8;
  EXPECT_EQ(gaibu_get_entity(h, 0, &e), GAIBU_RECORD_SIZE);
  // Every status has a message; others are unknown.
  for (int32_t status = GAIBU_OK; status <= GAIBU_FAILED; ++status) {
    EXPECT_STRNE(gaibu_status_message(status), "unknown status") << status;
  }
  EXPECT_STREQ(gaibu_status_message(99), "unknown status");
}

TEST(CInterface, TheExecutableFolderHoldsTheRunningProgram) {
  const std::string folder = gaibu_executable_folder();
  const std::string program = test::U8(platform::ExecutablePath());
  ASSERT_FALSE(folder.empty());
  // The separator at the end is part of the promise: a caller can append a file name directly.
  EXPECT_TRUE(folder.back() == '/' || folder.back() == '\\') << folder;
  // The program's own path is the folder and a file name without separators.
  ASSERT_EQ(program.compare(0, folder.size(), folder), 0) << program << " in " << folder;
  // The search starts right behind the folder. For a folder "/a/b/" and a program "/a/b/prog" it
  // starts at index 5 and must find no further separator.
  EXPECT_EQ(program.find_first_of("/\\", folder.size()), std::string::npos) << program;
  // Two char pointers are compared by address, so equal contents in two buffers would not be
  // enough.
  EXPECT_EQ(gaibu_executable_folder(), gaibu_executable_folder());  // the same static text
}

// Paths reach the same files as in the C++ interface: on Linux a name's bytes
// as they are, also where they are not UTF-8 (code page 932 here); on Windows
// such a path is refused rather than taken for another file.
TEST(CInterface, PathsAreTheFileNamesBytesOnLinux) {
  test::ScratchDir dir;
  const std::string folder = test::U8(dir.Path(u""));
  // The name is appended as bytes, because dir.Path takes UTF-16 and could not carry them. The dot
  // also ends the hex escape before it; a hex digit in its place would be read as part of the
  // escape.
  const std::string request = folder + "\x95\xbd\x96\xca.txt";  // 平面 in code page 932
  const std::string reply = folder + "\x89\xf1\x93\x9a.txt";    // 回答 likewise
  Handle handle;
#ifdef _WIN32
  EXPECT_EQ(gaibu_read(request.c_str(), &handle.h), GAIBU_BAD_TEXT);
  EXPECT_EQ(handle.h, nullptr);
  // The refused reading left no object, so one is made here for the two save calls to be tried on.
  ASSERT_EQ(gaibu_new(&handle.h), GAIBU_OK);
  EXPECT_EQ(gaibu_save_commands(handle.h, reply.c_str()), GAIBU_BAD_TEXT);
  EXPECT_EQ(gaibu_save_reply(handle.h, reply.c_str()), GAIBU_BAD_TEXT);
#else
  const std::string every_kind = test::ReadBytes(test::Fixture(u"every_kind.txt"));
  {
    // Written with the C library and not through the test helpers, so that the name on disk is
    // exactly these bytes.
    std::FILE* file = std::fopen(request.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(every_kind.data(), 1, every_kind.size(), file), every_kind.size());
    // Closed before gaibu_read opens the file, as part of the contents might otherwise still be in
    // the buffer.
    std::fclose(file);
  }
  ASSERT_EQ(gaibu_read(request.c_str(), &handle.h), GAIBU_OK) << gaibu_errmsg(handle.h);
  int32_t count = 0;
  gaibu_entity_count(handle.h, &count);
  EXPECT_GT(count, 0);
  ASSERT_EQ(gaibu_reemit(handle.h, nullptr, 0, nullptr), GAIBU_OK);
  ASSERT_EQ(gaibu_save_commands(handle.h, reply.c_str()), GAIBU_OK);
  // Opened by the same bytes again: a file saved under a converted name would not be found.
  std::FILE* written = std::fopen(reply.c_str(), "rb");
  ASSERT_NE(written, nullptr);
  EXPECT_NE(std::fgetc(written), EOF);
  std::fclose(written);
  // Messages stay UTF-8: the byte is shown as \xNN.
  Handle missing;
  // A file that can't be opened still yields an object, and it is this object that carries the
  // message.
  EXPECT_EQ(gaibu_read((folder + "\x95.txt").c_str(), &missing.h), GAIBU_UNREADABLE);
  EXPECT_NE(std::string(gaibu_errmsg(missing.h)).find("\\x95.txt"), std::string::npos) << gaibu_errmsg(missing.h);
#endif
}

TEST(CInterface, AMissingFileGivesAnObjectAtItsDefaults) {
  test::ScratchDir dir;
  Handle handle;
  const std::string missing = test::U8(dir.Path(u"missing.txt"));
  EXPECT_EQ(gaibu_read(missing.c_str(), &handle.h), GAIBU_UNREADABLE);
  // The counterpart to a null path, which gives no object. The rest of the test works on this one,
  // hence the ASSERT.
  ASSERT_NE(handle.h, nullptr);
  EXPECT_NE(std::string(gaibu_errmsg(handle.h)).find("missing.txt"), std::string::npos);
  int32_t count = -1;
  gaibu_entity_count(handle.h, &count);
  EXPECT_EQ(count, 0);
  // Nothing written: the reply asks for nothing, and a file of one's own too.
  ASSERT_EQ(gaibu_save_reply(handle.h, test::U8(dir.Path(u"reply.txt")).c_str()), GAIBU_OK);
  EXPECT_EQ(test::ReadBytes(dir.Path(u"reply.txt")), "hq\r\n");
  ASSERT_EQ(gaibu_save_commands(handle.h, test::U8(dir.Path(u"commands.txt")).c_str()), GAIBU_OK);
  EXPECT_EQ(test::ReadBytes(dir.Path(u"commands.txt")), "hq\r\n");
  // The folder does not exist and is not created for the caller; the save fails instead.
  EXPECT_EQ(gaibu_save_reply(handle.h, test::U8(dir.Path(u"no/such/folder.txt")).c_str()), GAIBU_NOT_SAVED);
}

namespace {

// The same commands through both interfaces.
void WriteThroughC(gaibu_exchange* h) {
  // The corners (0,0), (4,0), (4,3) and (0,3). The solid with three corners uses the first three
  // of the same arrays.
  const double x[] = {0, 4, 4, 0}, y[] = {0, 0, 3, 3};
  // From here on each call has its partner in WriteThroughCpp, in the same order and with the same
  // values. The statuses are not looked at; a command that failed would show as a difference
  // between the saved files.
  gaibu_begin_commands(h);
  gaibu_set_layer_group(h, 2);
  gaibu_set_layer(h, 11);
  gaibu_set_colour(h, 5, 0);
  gaibu_set_line_type(h, 3, 1);
  gaibu_set_width(h, 2);
  gaibu_set_text_type(h, 0, 2.5, 3.5, 0.25, 4, 0);
  gaibu_set_cc_code(h, 3);
  // The same characters as in WriteThroughCpp, here as UTF-8 bytes: EF BC AD is U+FF2D, the first
  // of them.
  gaibu_set_font(h, "\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D");
  gaibu_set_point_colour(h, 7, 0);
  gaibu_set_solid_colour(h, 10);
  gaibu_set_solid_rgb(h, 10, 20, 30);
  gaibu_set_attributes(h, 9);
  gaibu_write_comment(h, "a comment");
  gaibu_write_raw(h, "hk 1");
  // A fraction without an end, a very small and a long number, so that the two interfaces also
  // have to agree on how numbers are written out.
  gaibu_write_line(h, 1.0 / 3.0, -2, 1e-7, 123456789.125);
  gaibu_write_point(h, 1, 2);
  gaibu_write_mark(h, 1, 2, 1.5, 45, 3);
  gaibu_write_circle(h, 5, 5, 2);
  gaibu_write_arc(h, 0, 0, 3, 10, 80, 0.5, 30);
  gaibu_write_text(h, 2, 1, 2, 0.70710678118654757, 0.70710678118654746, "\xE6\x97\xA5\xE6\x9C\xAC text");
  gaibu_write_dimension(h, 0, 0, 1.0 / 3.0, 2.0 / 3.0, 0, 1, 1, 0, "");
  gaibu_write_solid(h, 4, x, y);
  gaibu_write_solid(h, 3, x, y);
  gaibu_write_circular_solid(h, GAIBU_CIRCULAR_SOLID, 0, 0, 5, 1, 0, 0, 90, 5);
  gaibu_write_circular_solid(h, GAIBU_CIRCULAR_SOLID_G, 0, 0, 5, 1, 0, 0, 90, 2.5);
}

// The other half of WriteThroughC. A command added to or changed in one of them has to be changed
// in the other, or the files differ.
void WriteThroughCpp(TGaibuData& g) {
  g.S_Init();
  g.S_LGrp(2);
  g.S_Lay(11);
  g.S_Col(5, 0);
  g.S_Ltp(3, 1);
  g.S_Wid(2);
  g.S_Mjs(0, 2.5, 3.5, 0.25, 4, 0);
  g.S_Mbs(3);
  g.S_Font(u"\uFF2D\uFF33 \u660E\u671D");
  g.S_PCol(7, 0);
  g.S_SCol(10);
  g.S_SColRGB(10, 20, 30);
  g.S_Attr(9);
  g.S_Comment(u"a comment");
  g.SendMem(u"hk 1");
  g.S_Line(1.0 / 3.0, -2, 1e-7, 123456789.125);
  g.S_Ten(1, 2);
  g.S_Mark(1, 2, 1.5, 45, 3);
  g.S_Circle(5, 5, 2);
  g.S_Arc(0, 0, 3, 10, 80, 0.5, 30);
  g.S_Text(2, 1, 2, 0.70710678118654757, 0.70710678118654746, u"\u65E5\u672C text");
  g.S_Dim(0, 0, 1.0 / 3.0, 2.0 / 3.0, 0, 1, 1, 0, u"");
  // The corners as separate pairs, x before y, where the C interface takes one array of x and one
  // of y.
  g.S_Solid4(0, 0, 4, 0, 4, 3, 0, 3);
  g.S_Solid3(0, 0, 4, 0, 4, 3);
  g.S_SolidC(0, 0, 5, 1, 0, 0, 90, 5);
  g.S_SolidG(0, 0, 5, 1, 0, 0, 90, 2.5);
}

}  // namespace

TEST(CInterface, CommandsWriteWhatTheCppInterfaceWrites) {
  test::ScratchDir dir;
  for (const char* fixture : {"sample_utf8.txt", "sample_cp932.txt"}) {
    SCOPED_TRACE(fixture);
    Handle handle;
    ASSERT_EQ(gaibu_read(FixturePath(fixture).c_str(), &handle.h), GAIBU_OK);
    WriteThroughC(handle.h);
    gaibu_overrides overrides;
    // Filling all bytes with 0xFF makes each 32-bit integer member -1, the value the C++ call
    // below passes for what is not overridden. The size and the colour have to be set after it.
    std::memset(&overrides, 0xFF, sizeof overrides);
    overrides.struct_size = sizeof overrides;
    overrides.colour = 2;
    gaibu_left_out left = Sized<gaibu_left_out>();
    // The third argument chooses between the two C++ calls: 1 matches S_EntAllp and 0 matches
    // S_EntAll. The colour 2 stands in third place there.
    ASSERT_EQ(gaibu_reemit(handle.h, &overrides, 1, &left), GAIBU_OK);
    // No overrides at all is the same as -1 in each place, as the S_EntAll call below shows.
    ASSERT_EQ(gaibu_reemit(handle.h, nullptr, 0, nullptr), GAIBU_OK);
    ASSERT_EQ(gaibu_save_commands(handle.h, test::U8(dir.Path(u"c.txt")).c_str()), GAIBU_OK);

    TGaibuData g;
    g.OpenTempFile(test::Fixture(platform::FromUtf8(fixture)));
    WriteThroughCpp(g);
    g.S_EntAllp(-1, -1, 2, -1, -1, -1, -1, -1);
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, -1);
    ASSERT_TRUE(g.SaveCommandFile(dir.Path(u"cpp.txt")));
    EXPECT_EQ(test::ReadBytes(dir.Path(u"c.txt")), test::ReadBytes(dir.Path(u"cpp.txt")));
    // Two files that were both nearly empty would also be equal; the size rules that out.
    EXPECT_GT(test::ReadBytes(dir.Path(u"c.txt")).size(), 400u);
    int32_t lines = 0;
    gaibu_command_count(handle.h, &lines);
    EXPECT_EQ(lines, g.t_MemN);
  }
}

TEST(CInterface, WhatIsLeftOutIsReportedWithItsReason) {
  Handle handle;
  ASSERT_EQ(gaibu_new(&handle.h), GAIBU_OK);
  gaibu_exchange* h = handle.h;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Both ends are the same point, so there is no line to draw.
  EXPECT_EQ(gaibu_write_line(h, 1, 1, 1, 1), GAIBU_LEFT_OUT);
  EXPECT_NE(std::string(gaibu_errmsg(h)).find("degenerate"), std::string::npos);
  EXPECT_EQ(gaibu_write_circular_solid(h, GAIBU_CIRCULAR_SOLID, 0, 0, 1, 1, 0, 0, 90, 99), GAIBU_LEFT_OUT);
  EXPECT_NE(std::string(gaibu_errmsg(h)).find("code"), std::string::npos);
  // The code must be a whole number as well as in range: 5 is accepted in the builder test, 5.5 is
  // not.
  EXPECT_EQ(gaibu_write_circular_solid(h, GAIBU_CIRCULAR_SOLID, 0, 0, 1, 1, 0, 0, 90, 5.5), GAIBU_LEFT_OUT);
  EXPECT_EQ(gaibu_write_point(h, nan, 0), GAIBU_LEFT_OUT);
  EXPECT_NE(std::string(gaibu_errmsg(h)).find("finite"), std::string::npos);
  EXPECT_EQ(gaibu_write_line(h, 0, 0, 1, 1), GAIBU_OK);
  // The message belongs to the last call and is cleared by a success; the tallies read next go on
  // adding up across calls.
  EXPECT_STREQ(gaibu_errmsg(h), "");
  gaibu_left_out left = Sized<gaibu_left_out>();
  ASSERT_EQ(gaibu_get_left_out(h, &left), GAIBU_OK);
  EXPECT_EQ(left.degenerate, 1);
  // The codes 99 and 5.5.
  EXPECT_EQ(left.out_of_range, 2);
  EXPECT_EQ(left.not_finite, 1);
  ASSERT_EQ(gaibu_clear_left_out(h), GAIBU_OK);
  ASSERT_EQ(gaibu_get_left_out(h, &left), GAIBU_OK);
  // None of the tallies can be negative, so a sum of 0 means that each is 0.
  EXPECT_EQ(left.degenerate + left.out_of_range + left.not_finite, 0);
  // Wrong arguments are statuses, and nothing is written for them.
  const double x[] = {0, 1, 2, 3};
  // The arrays hold four values, so the number of corners has to be refused before a fifth is
  // read.
  EXPECT_EQ(gaibu_write_solid(h, 5, x, x), GAIBU_OUT_OF_RANGE);
  EXPECT_EQ(gaibu_write_solid(h, 2, nullptr, x), GAIBU_NULL);
  EXPECT_EQ(gaibu_write_circular_solid(h, 11, 0, 0, 1, 1, 0, 0, 90, 0), GAIBU_OUT_OF_RANGE);
  // The byte FF occurs nowhere in UTF-8. The whole text is refused, and the good characters behind
  // it are not written.
  EXPECT_EQ(gaibu_write_text(h, 0, 0, 0, 1, 0, "\xFF bad"), GAIBU_BAD_TEXT);
  EXPECT_EQ(gaibu_write_text(h, 0, 0, 0, 1, 0, "\xED\xA0\x80"), GAIBU_BAD_TEXT);  // a surrogate
  EXPECT_EQ(gaibu_write_raw(h, nullptr), GAIBU_NULL);
  int32_t lines = 0;
  gaibu_command_count(h, &lines);
  // The one line from (0,0) to (1,1). Neither what was left out nor the wrong arguments added a
  // command.
  EXPECT_EQ(lines, 1);
  // Re-emission counts what it leaves out of what the file held.
  test::ScratchDir dir;
  // A circle of radius 0, a circular solid with the code 77, and a line that is fine: one
  // degenerate, one out of range, and one entity that is written.
  const std::u16string file = dir.Write(u"in.txt", "ci 0 0 0\r\nsc 0 0 1 1 0 0 90 77\r\n0 0 1 1\r\n");
  Handle read;
  ASSERT_EQ(gaibu_read(test::U8(file).c_str(), &read.h), GAIBU_OK);
  left = Sized<gaibu_left_out>();
  ASSERT_EQ(gaibu_reemit(read.h, nullptr, 0, &left), GAIBU_OK);
  EXPECT_EQ(left.degenerate, 1);
  EXPECT_EQ(left.out_of_range, 1);
  EXPECT_EQ(left.not_finite, 0);
}

// The builder through both interfaces holds the same entities and writes
// them back alike; what it leaves out is reported.
TEST(CInterface, TheBuilderBuildsWhatTheCppBuilderBuilds) {
  // The same rectangle as in WriteThroughC, given to the C++ builder below as separate
  // coordinates.
  const double x[] = {0, 4, 4, 0}, y[] = {0, 0, 3, 3};
  Handle handle;
  ASSERT_EQ(gaibu_new(&handle.h), GAIBU_OK);
  gaibu_exchange* h = handle.h;
  gaibu_build_set_layer_group(h, 3);
  gaibu_build_set_layer(h, 4);
  gaibu_build_set_colour(h, 6, 0);
  gaibu_build_set_line_type(h, 2, 1);
  gaibu_build_set_width(h, 1);
  gaibu_build_set_text_type(h, 2, 0, 0, 0, 0, 0);
  gaibu_build_set_cc_code(h, 1);
  gaibu_build_set_font(h, "Font");
  gaibu_build_set_point_colour(h, 3, 0);
  gaibu_build_set_solid_colour(h, 10);
  gaibu_build_set_solid_rgb(h, 1, 2, 3);
  gaibu_build_set_attributes(h, 3);
  EXPECT_EQ(gaibu_add_line(h, 0, 0, 1, 1), GAIBU_OK);
  // This call and the refused circular solid below have no partner on the C++ side. If either had
  // been added after all, the entity counts would differ.
  EXPECT_EQ(gaibu_add_line(h, 1, 1, 1, 1), GAIBU_LEFT_OUT);
  EXPECT_EQ(gaibu_add_point(h, 1, 2), GAIBU_OK);
  EXPECT_EQ(gaibu_add_mark(h, 1, 2, 2, 30, 4), GAIBU_OK);
  EXPECT_EQ(gaibu_add_circle(h, 0, 0, 2), GAIBU_OK);
  EXPECT_EQ(gaibu_add_arc(h, 0, 0, 3, 10, 80, 0.5, 30), GAIBU_OK);
  EXPECT_EQ(gaibu_add_text(h, 1, 1, 2, 1, 0, "\xE6\x97\xA5"), GAIBU_OK);
  EXPECT_EQ(gaibu_add_dimension(h, 0, 0, 3, 4, 1, 1, 1, 0, ""), GAIBU_OK);
  EXPECT_EQ(gaibu_add_solid(h, 4, x, y), GAIBU_OK);
  EXPECT_EQ(gaibu_add_circular_solid(h, GAIBU_CIRCULAR_SOLID, 0, 0, 5, 1, 0, 0, 90, 5), GAIBU_OK);
  EXPECT_EQ(gaibu_add_circular_solid(h, GAIBU_CIRCULAR_SOLID_E, 0, 0, 5, 1, 0, 0, 90, 3), GAIBU_LEFT_OUT);
  EXPECT_EQ(gaibu_add_circular_solid(h, GAIBU_CIRCULAR_SOLID_O, 0, 0, 5, 1, 0, 0, 90, 2), GAIBU_OK);

  GaibuProbe g;
  g.A_LGrp(3);
  g.A_Lay(4);
  g.A_Col(6, 0);
  g.A_Ltp(2, 1);
  g.A_Wid(1);
  g.A_Mjs(2, 0, 0, 0, 0, 0);
  g.A_Mbs(1);
  g.A_Font(u"Font");
  g.A_PCol(3, 0);
  g.A_SCol(10);
  g.A_SColRGB(1, 2, 3);
  g.A_Attr(3);
  g.A_Line(0, 0, 1, 1);
  g.A_Ten(1, 2);
  g.A_Mark(1, 2, 2, 30, 4);
  g.A_Circle(0, 0, 2);
  g.A_Arc(0, 0, 3, 10, 80, 0.5, 30);
  g.A_Text(1, 1, 2, 1, 0, u"\u65E5");
  g.A_Dim(0, 0, 3, 4, 1, 1, 1, 0, u"");
  g.A_Solid4(0, 0, 4, 0, 4, 3, 0, 3);
  g.A_SolidC(0, 0, 5, 1, 0, 0, 90, 5);
  g.A_SolidO(0, 0, 5, 1, 0, 0, 90, 2);
  // Compares what was built before anything is written, so a difference in the files below would
  // come from the writing.
  ExpectSameEntities(h, g);

  gaibu_left_out left = Sized<gaibu_left_out>();
  ASSERT_EQ(gaibu_get_left_out(h, &left), GAIBU_OK);
  EXPECT_EQ(left.degenerate, 1);
  // The refused solid: the value 3 is not one that this kind accepts.
  EXPECT_EQ(left.out_of_range, 1);

  test::ScratchDir dir;
  gaibu_begin_commands(h);
  // No overrides, with the third argument 1, which matches S_EntAllp with -1 throughout.
  ASSERT_EQ(gaibu_reemit(h, nullptr, 1, nullptr), GAIBU_OK);
  ASSERT_EQ(gaibu_save_commands(h, test::U8(dir.Path(u"c.txt")).c_str()), GAIBU_OK);
  g.S_Init();
  g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
  ASSERT_TRUE(g.SaveCommandFile(dir.Path(u"cpp.txt")));
  EXPECT_EQ(test::ReadBytes(dir.Path(u"c.txt")), test::ReadBytes(dir.Path(u"cpp.txt")));
}

TEST(CInterface, WorksFromC99) {
  // c99_walk stops once the buffer is full, so a fixture that outgrew it would fail the comparison
  // below with a shortened list.
  char out[4096] = {};
  ASSERT_EQ(c99_walk(FixturePath("every_kind.txt").c_str(), out, sizeof out), GAIBU_OK);
  TGaibuData d;
  d.OpenTempFile(test::Fixture(u"every_kind.txt"));
  // The leading 0 is the status GAIBU_OK. Three entities of kinds 1, 2 and 4 would give "0 3 1 2
  // 4".
  std::string expected = "0 " + std::to_string(d.EntN);
  for (int32_t i = 0; i < d.EntN; ++i) expected += " " + std::to_string(d.EntNo[i].yn);
  EXPECT_EQ(std::string(out), expected);
}

namespace {

// Every number the C interface gives for a fixture, as bits.
std::string NumbersOf(const char* fixture) {
  Handle handle;
  gaibu_read(FixturePath(fixture).c_str(), &handle.h);
  std::string bits;
  int32_t count = 0;
  gaibu_entity_count(handle.h, &count);
  for (int32_t i = 0; i < count; ++i) {
    gaibu_entity e = Sized<gaibu_entity>();
    gaibu_get_entity(handle.h, i, &e);
    // The record's bytes (padding is cleared), but for the text pointers,
    // which point into the handle.
    if (e.kind == GAIBU_TEXT) e.u.text.font = e.u.text.text = nullptr;
    // The addresses differ from one handle to the next, so left in place they would make two equal
    // readings look different.
    if (e.kind == GAIBU_DIMENSION) e.u.dimension.text.font = e.u.dimension.text.text = nullptr;
    if (e.kind == GAIBU_BLOCK) e.u.block.name = nullptr;
    bits.append(reinterpret_cast<const char*>(&e), sizeof e);
  }
  // And the bytes of what is written back.
  test::ScratchDir dir;
  // Starts the commands afresh and writes the fixed set; the re-emission then adds the fixture's
  // own entities behind it.
  WriteThroughC(handle.h);
  gaibu_reemit(handle.h, nullptr, 1, nullptr);
  gaibu_save_commands(handle.h, test::U8(dir.Path(u"out.txt")).c_str());
  return bits + test::ReadBytes(dir.Path(u"out.txt"));
}

}  // namespace

// Another runtime may leave the x87 unit at 24 or 53 bits, another rounding,
// or subnormals flushed: the values read are the same, and the caller's
// state is as it was afterwards.
TEST(CInterface, TheCallersFloatingPointStateChangesNothing) {
  // Both words are taken before anything is changed; the states below differ from them just in the
  // bits named.
  const std::uint16_t control = platform::X87ControlWord();
  const std::uint32_t sse = platform::SseControlWord();
  const std::string expected = NumbersOf("every_kind.txt");
  ASSERT_FALSE(expected.empty());
  struct State {
    const char* name;
    std::uint16_t control;
    std::uint32_t sse;
  };
  // The 0x0300 bits hold the x87 precision and 0x0C00 the rounding; in the SSE word 0x6000 is the
  // rounding and 0x8040 the two flushing bits. From the usual 0x037F the first three rows make
  // 0x007F, 0x027F and 0x077F; from 0x1F80 the last makes 0xDFC0.
  const State states[] = {
      {"24-bit x87", static_cast<std::uint16_t>((control & ~0x0300) | 0x0000), sse},
      {"53-bit x87", static_cast<std::uint16_t>((control & ~0x0300) | 0x0200), sse},
      {"64-bit x87 rounding down", static_cast<std::uint16_t>((control & ~0x0F00) | 0x0700), sse},
      {"SSE flushing subnormals, rounding up", control, (sse & ~0x6000u) | 0x4000u | 0x8040u},
  };
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    std::string got;
    // Declared outside the inner scope, because they are filled under the changed state and
    // compared once the test's own is back, so that the comparisons do not run in it.
    std::uint16_t controlAfter = 0;
    std::uint32_t sseAfter = 0;
    {
      // The test's own state comes back when the scope ends.
      const platform::FloatingPointGuard restore;
      platform::SetX87ControlWord(s.control);
      platform::SetSseControlWord(s.sse);
      got = NumbersOf("every_kind.txt");
      // Has to be read before the scope ends: the guard would put the test's own words back, and
      // the check would say nothing about the library.
      controlAfter = platform::X87ControlWord();
      sseAfter = platform::SseControlWord();
    }
    // Checks the guard and not the library: each round must start from the state the expected
    // bytes were made in.
    EXPECT_EQ(platform::X87ControlWord(), control);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(controlAfter, s.control);
    // The control bits; the flags below them record what any later
    // arithmetic of the caller's own raised.
    EXPECT_EQ(sseAfter & 0xFFC0u, s.sse & 0xFFC0u);
  }
}

TEST(CInterface, HandlesInSeparateThreadsAtOnce) {
  test::ScratchDir dir;
  // Both exits return a std::string, as a lambda may have just one return type. The directory is
  // captured by reference and must outlive the threads, which the joins below ensure.
  auto work = [&dir](const char* fixture, const char16_t* out) {
    Handle handle;
    if (gaibu_read(FixturePath(fixture).c_str(), &handle.h) != GAIBU_OK) return std::string("unread");
    const std::string numbers = NumbersOf(fixture);
    // No command was written to this handle, so the file shows what a save gives right after
    // reading. The commands in NumbersOf go to a handle of its own.
    gaibu_save_commands(handle.h, test::U8(dir.Path(out)).c_str());
    return numbers;
  };
  // Run one after the other first, as the reference for the runs side by side.
  const std::string aAlone = work("every_kind.txt", u"a0.txt"), bAlone = work("sample_utf8.txt", u"b0.txt");
  // How far two threads overlap differs from run to run, so one round could miss a clash.
  for (int round = 0; round < 5; ++round) {
    std::string a, b;
    std::thread first([&] { a = work("every_kind.txt", u"a.txt"); });
    std::thread second([&] { b = work("sample_utf8.txt", u"b.txt"); });
    // Both joins come before the comparisons: until then the strings and files belong to the
    // threads.
    first.join();
    second.join();
    EXPECT_EQ(a, aAlone);
    EXPECT_EQ(b, bAlone);
    EXPECT_EQ(test::ReadBytes(dir.Path(u"a.txt")), test::ReadBytes(dir.Path(u"a0.txt")));
  }
}
