// Reading a file into a fresh handle, and the entities of its order as
// tagged records, one at a time or a batch with its texts in one block.
#include "gaibu/gaibu_c.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"

#include "capi_internal.h"

using namespace capi;

namespace {

// The records are filled field by field into storage cleared first, so that
// no byte of padding carries anything to the caller.
void Fill(gaibu_attributes& out, const TExEntAttr& a) {
  out.indicated_point = a.IPNo;
  out.layer_group = a.LGrp;
  out.layer = a.Lay;
  out.colour = a.Col;
  out.line_type = a.Ltp;
  out.width = a.Wid;
  out.flags = a.Attr;
}

void Fill(gaibu_line& out, const TExEntLine& e) {
  out.polyline = e.CrvNo;
  out.x1 = e.x1, out.y1 = e.y1, out.x2 = e.x2, out.y2 = e.y2;
}

void Fill(gaibu_text& out, const TExEntText& e, std::string& font, std::string& text) {
  font = Utf8(e.fo);
  text = Utf8(e.st);
  out.text_kind = e.no;
  out.cc_code = e.cc;
  out.text_type = e.cn;
  out.width = e.mw, out.height = e.mh, out.spacing = e.md;
  out.x = e.x1, out.y = e.y1, out.direction_x = e.x2, out.direction_y = e.y2;
  out.font = font.c_str();
  out.text = text.c_str();
}

template <typename Solid>
void Fill(gaibu_solid& out, const Solid& e, int32_t corners) {
  out.colour_value = e.Color;
  out.corners = corners;
  out.x[0] = e.x1, out.y[0] = e.y1, out.x[1] = e.x2, out.y[1] = e.y2;
  if constexpr (!std::is_same_v<Solid, TExEntSld2>) out.x[2] = e.x3, out.y[2] = e.y3;
  if constexpr (std::is_same_v<Solid, TExEntSld4>) out.x[3] = e.x4, out.y[3] = e.y4;
}

template <typename Solid>
void Fill(gaibu_circular_solid& out, const Solid& e) {
  out.colour_value = e.Color;
  out.centre_x = e.cx, out.centre_y = e.cy, out.radius = e.cr;
  out.flattening = e.he, out.tilt = e.ka;
  out.start_angle = e.sa, out.sweep = e.da;
  if constexpr (std::is_same_v<Solid, TExEntSldC>) {
    out.flag = e.fl;
  } else {
    out.inner_radius = e.ri;
  }
}

// The places that hold an entity's texts for the caller.
enum class TextSlot { kFont, kText, kDimensionFont, kDimensionText, kBlockName };

// Fills entity (cleared first, so that no byte of padding carries anything)
// with the entity at position index of the order; its texts go to the
// places place(slot) gives. False when index is outside the order.
template <typename Place>
bool FillEntity(gaibu_exchange* exchange, int32_t index, gaibu_entity& entity, Place&& place) {
  std::memset(static_cast<void*>(&entity), 0, sizeof entity);
  const bool found = exchange->data.VisitEntity(index, [&entity, &place](int32_t kind, const auto& e) {
    using Record = std::decay_t<decltype(e)>;
    entity.kind = kind;
    Fill(entity.attributes, e.att);
    if constexpr (std::is_same_v<Record, TExEntLine>) {
      Fill(entity.u.line, e);
    } else if constexpr (std::is_same_v<Record, TExEntCircle>) {
      entity.u.circle.centre_x = e.cx, entity.u.circle.centre_y = e.cy, entity.u.circle.radius = e.cr;
    } else if constexpr (std::is_same_v<Record, TExEntArc>) {
      gaibu_arc& arc = entity.u.arc;
      arc.centre_x = e.cx, arc.centre_y = e.cy, arc.radius = e.cr;
      arc.start_angle = e.sa, arc.end_angle = e.ea, arc.flattening = e.he, arc.tilt = e.ka;
    } else if constexpr (std::is_same_v<Record, TExEntText>) {
      Fill(entity.u.text, e, place(TextSlot::kFont), place(TextSlot::kText));
    } else if constexpr (std::is_same_v<Record, TExEntPnt>) {
      entity.u.point.x = e.px, entity.u.point.y = e.py;
    } else if constexpr (std::is_same_v<Record, TExEntMark>) {
      gaibu_mark& mark = entity.u.mark;
      mark.x = e.px, mark.y = e.py, mark.scale = e.bai, mark.angle = e.ang, mark.code = e.cod;
    } else if constexpr (std::is_same_v<Record, TExEntDim>) {
      Fill(entity.u.dimension.line_attributes, e.lin.att);
      Fill(entity.u.dimension.line, e.lin);
      Fill(entity.u.dimension.text_attributes, e.txt.att);
      Fill(entity.u.dimension.text, e.txt, place(TextSlot::kDimensionFont), place(TextSlot::kDimensionText));
    } else if constexpr (std::is_same_v<Record, TExEntBlk>) {
      std::string& name = place(TextSlot::kBlockName);
      name = Utf8(e.nam);
      entity.u.block.x = e.px, entity.u.block.y = e.py, entity.u.block.name = name.c_str();
    } else if constexpr (std::is_same_v<Record, TExEntSld2>) {
      Fill(entity.u.solid, e, 2);
    } else if constexpr (std::is_same_v<Record, TExEntSld3>) {
      Fill(entity.u.solid, e, 3);
    } else if constexpr (std::is_same_v<Record, TExEntSld4>) {
      Fill(entity.u.solid, e, 4);
    } else {
      Fill(entity.u.circular_solid, e);
    }
  });
  if (!found) return false;
  entity.index = exchange->data.EntNo[static_cast<std::size_t>(index)].no;
  return true;
}

}  // namespace

extern "C" {

int32_t gaibu_read(const char* path, gaibu_exchange** out) {
  if (!out) return GAIBU_NULL;
  *out = nullptr;
  if (!path) return GAIBU_NULL;
  gaibu_exchange* exchange = nullptr;
  const int32_t created = gaibu_new(&exchange);
  if (created != GAIBU_OK) return created;
  const int32_t status = Guarded(exchange, [exchange, path] {
    std::u16string name;
    if (!FromPath(path, name)) return Fail(exchange, GAIBU_BAD_TEXT, "a path that is not UTF-8");
    if (exchange->data.OpenTempFile(name)) return GAIBU_OK;
    const bool memory = exchange->data.LastReadFailure() == TGaibuData::TReadFailure::kOutOfMemory;
    return Fail(exchange, memory ? GAIBU_NO_MEMORY : GAIBU_UNREADABLE, platform::DisplayPath(name));
  });
  if (status == GAIBU_OK || status == GAIBU_UNREADABLE || status == GAIBU_NO_MEMORY) {
    *out = exchange;
  } else {
    gaibu_free(exchange);
  }
  return status;
}

int32_t gaibu_entity_count(gaibu_exchange* exchange, int32_t* out) {
  if (!exchange || !out) return Null(exchange);
  exchange->message.clear();
  *out = exchange->data.EntN;
  return GAIBU_OK;
}

int32_t gaibu_get_entity(gaibu_exchange* exchange, int32_t index, gaibu_entity* out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, index, out] {
    gaibu_entity entity;
    const auto place = [exchange](TextSlot slot) -> std::string& {
      switch (slot) {
        case TextSlot::kFont:
          return exchange->entityFont;
        case TextSlot::kText:
          return exchange->entityText;
        case TextSlot::kDimensionFont:
          return exchange->dimensionFont;
        case TextSlot::kDimensionText:
          return exchange->dimensionText;
        case TextSlot::kBlockName:
          break;
      }
      return exchange->blockName;
    };
    if (!FillEntity(exchange, index, entity, place)) return OutOfRange(exchange, "entity", index);
    return Deliver(exchange, entity, out, sizeof(gaibu_entity));
  });
}

int32_t gaibu_get_entities(gaibu_exchange* exchange, int32_t first, int32_t count, gaibu_entity* out, int32_t* filled) {
  if (!exchange || !out || !filled) return Null(exchange);
  *filled = 0;
  return Guarded(exchange, [exchange, first, count, out, filled] {
    const uint32_t stride = out->struct_size;
    if (stride < sizeof(gaibu_entity)) {
      return Fail(exchange, GAIBU_RECORD_SIZE,
                  "struct_size " + std::to_string(stride) + ", at least " + std::to_string(sizeof(gaibu_entity)));
    }
    const int32_t total = exchange->data.EntN;
    if (!InRange(first, 0, total)) return OutOfRange(exchange, "entity", first);
    if (count < 0) return OutOfRange(exchange, "count", count);
    const int32_t end = count < total - first ? first + count : total;

    // The texts of the batch go one after another, each ended by NUL, into
    // one block, which gaibu_batch_texts hands out whole. Their pointers are
    // set once the block has stopped growing: until then each record's
    // texts wait in the slots, and the places of their pointers are noted.
    std::string& block = exchange->batchTexts;
    block.clear();
    std::vector<std::pair<std::size_t, std::size_t>> pointers;  // (byte in out, offset in block)
    const auto place = [exchange](TextSlot slot) -> std::string& {
      return exchange->batchSlots[static_cast<std::size_t>(slot)];
    };
    unsigned char* const base = reinterpret_cast<unsigned char*>(out);
    const auto keep = [&](std::size_t at, std::size_t field, TextSlot slot) {
      pointers.emplace_back(at + field, block.size());
      block += place(slot);
      block += '\0';
    };
    // Records at an aligned stride are filled where they lie; others (a
    // stride no compiler lays out) through a copy. Fields a later version
    // adds beyond this one's record stay as the caller left them, as
    // gaibu_get_entity leaves them.
    const bool aligned =
        stride % alignof(gaibu_entity) == 0 && reinterpret_cast<std::uintptr_t>(out) % alignof(gaibu_entity) == 0;
    gaibu_entity copy;
    for (int32_t index = first; index < end; ++index) {
      const std::size_t at = static_cast<std::size_t>(index - first) * stride;
      gaibu_entity& entity = aligned ? *reinterpret_cast<gaibu_entity*>(base + at) : copy;
      if (!FillEntity(exchange, index, entity, place)) return OutOfRange(exchange, "entity", index);
      entity.struct_size = stride;
      if (!aligned) std::memcpy(base + at, &copy, sizeof copy);
      if (entity.kind == GAIBU_TEXT) {
        keep(at, offsetof(gaibu_entity, u.text.font), TextSlot::kFont);
        keep(at, offsetof(gaibu_entity, u.text.text), TextSlot::kText);
      } else if (entity.kind == GAIBU_DIMENSION) {
        keep(at, offsetof(gaibu_entity, u.dimension.text.font), TextSlot::kDimensionFont);
        keep(at, offsetof(gaibu_entity, u.dimension.text.text), TextSlot::kDimensionText);
      } else if (entity.kind == GAIBU_BLOCK) {
        keep(at, offsetof(gaibu_entity, u.block.name), TextSlot::kBlockName);
      }
    }
    if (block.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
      block.clear();
      return Fail(exchange, GAIBU_OUT_OF_RANGE, "the texts of the batch pass 2 GiB: take fewer entities at a time");
    }
    for (const auto& [field, offset] : pointers) {
      const char* const text = block.data() + offset;
      std::memcpy(base + field, &text, sizeof text);
    }
    *filled = end - first;
    return GAIBU_OK;
  });
}

int32_t gaibu_batch_texts(gaibu_exchange* exchange, const char** start, int32_t* size) {
  if (!exchange || !start || !size) return Null(exchange);
  exchange->message.clear();
  *start = exchange->batchTexts.data();
  *size = static_cast<int32_t>(exchange->batchTexts.size());
  return GAIBU_OK;
}

}  // extern "C"
