// The C interface over TGaibuData: every entry point sets the floating-point
// state the library computes with, catches every exception and turns it into
// a status, and gives the caller's state back on return.
#include "gaibu/gaibu_c.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/native_text.h"
#include "gaibu/platform/system.h"
#include "gaibu/platform/x87.h"
#include "gaibu/version.h"

struct gaibu_exchange {
  TGaibuData data;
  std::string message;  // of the last failing call
  // Text handed out, one place per kind of call (see the header).
  std::string drawingFile, font, groupName, layerName;
  std::string settingsFile, settingsFont;  // of gaibu_get_settings
  std::vector<std::string> layerNames;     // of gaibu_get_layers: the 16 groups', then the 256 layers'

  std::string entityFont, entityText, dimensionFont, dimensionText, blockName;
  std::string batchSlots[5];  // of gaibu_get_entities, one per TextSlot
  std::string batchTexts;     // the texts of the last gaibu_get_entities
};

namespace {

// Runs the body of an entry point: the status it returns, GAIBU_NO_MEMORY
// for std::bad_alloc and GAIBU_FAILED for any other exception; the handle's
// message follows.
template <typename Body>
int32_t Guarded(gaibu_exchange* exchange, Body&& body) {
  const platform::FloatingPointGuard state;
  int32_t status = GAIBU_FAILED;
  try {
    if (exchange) exchange->message.clear();
    status = body();
  } catch (const std::bad_alloc&) {
    status = GAIBU_NO_MEMORY;
  } catch (...) {
    status = GAIBU_FAILED;
  }
  if (exchange && status != GAIBU_OK && exchange->message.empty()) {
    try {
      exchange->message = gaibu_status_message(status);
    } catch (...) {
    }
  }
  return status;
}

int32_t Fail(gaibu_exchange* exchange, int32_t status, const std::string& what) {
  exchange->message = std::string(gaibu_status_message(status)) + ": " + what;
  return status;
}

// Copies a filled record into the caller's, no more than its size.
template <typename Record>
int32_t Deliver(gaibu_exchange* exchange, Record& filled, Record* out, std::size_t firstSize) {
  if (out->struct_size < firstSize) {
    return Fail(exchange, GAIBU_RECORD_SIZE,
                "struct_size " + std::to_string(out->struct_size) + ", at least " + std::to_string(firstSize));
  }
  const std::size_t size = out->struct_size < sizeof(Record) ? out->struct_size : sizeof(Record);
  filled.struct_size = out->struct_size;
  std::memcpy(static_cast<void*>(out), &filled, size);
  return GAIBU_OK;
}

// Text for the caller: always valid UTF-8 (a lone surrogate becomes U+FFFD).
std::string Utf8(std::u16string_view text) {
  std::string out;
  platform::AppendUtf16AsUtf8(text, out);
  return out;
}

// A pointer that must be given is null: the status, and its message on the
// handle when there is one.
int32_t Null(gaibu_exchange* exchange) {
  if (exchange) {
    try {
      exchange->message = gaibu_status_message(GAIBU_NULL);
    } catch (...) {
    }
  }
  return GAIBU_NULL;
}

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

int32_t OutOfRange(gaibu_exchange* exchange, const char* what, int32_t value) {
  return Fail(exchange, GAIBU_OUT_OF_RANGE, std::string(what) + " " + std::to_string(value));
}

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

// Strict UTF-8 (no overlong forms, no surrogates, nothing beyond U+10FFFF)
// into UTF-16; false for anything else.
bool FromText(const char* text, std::u16string& out) {
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  const std::size_t size = std::strlen(text);
  for (std::size_t i = 0; i < size;) {
    const unsigned lead = b[i];
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > size) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned c = b[i + k];
      if (c < (k == 1 ? low : 0x80u) || c > (k == 1 ? high : 0xBFu)) return false;
    }
    i += length;
  }
  out.clear();
  platform::AppendUtf8AsUtf16(std::string_view(text, size), out);
  return true;
}

// A path argument as the platform's file functions take it. Linux file names
// are bytes: those outside valid UTF-8 are kept (as the lone surrogate
// U+DC00 + byte), so that every name a caller finds can be opened. Windows
// names are UTF-16, so the path must be UTF-8.
bool FromPath(const char* path, std::u16string& out) {
#ifdef _WIN32
  return FromText(path, out);
#else
  out = platform::PathFromNative(path);
  return true;
#endif
}

// Runs an entity command: GAIBU_LEFT_OUT with the reason when the writer
// left the entity out.
template <typename Write>
int32_t WriteEntity(gaibu_exchange* exchange, Write&& write) {
  const TGaibuData::TLeftOut before = exchange->data.LeftOut();
  write();
  const TGaibuData::TLeftOut& after = exchange->data.LeftOut();
  if (after.degenerate != before.degenerate) return Fail(exchange, GAIBU_LEFT_OUT, "degenerate geometry");
  if (after.outOfRange != before.outOfRange) return Fail(exchange, GAIBU_LEFT_OUT, "a code outside its range");
  if (after.notFinite != before.notFinite) return Fail(exchange, GAIBU_LEFT_OUT, "a value that is not finite");
  return GAIBU_OK;
}

// Entry points that hand a value to a command and write whatever it writes.
template <typename Command>
int32_t Simple(gaibu_exchange* exchange, Command&& command) {
  if (!exchange) return GAIBU_NULL;
  return Guarded(exchange, [exchange, &command] {
    command(exchange->data);
    return GAIBU_OK;
  });
}

// The same with a text argument, which must be UTF-8.
template <typename Command>
int32_t WithText(gaibu_exchange* exchange, const char* text, Command&& command) {
  if (!exchange || !text) return Null(exchange);
  return Guarded(exchange, [exchange, text, &command] {
    std::u16string converted;
    if (!FromText(text, converted)) return Fail(exchange, GAIBU_BAD_TEXT, "not UTF-8");
    return command(exchange->data, converted);
  });
}

// An entity command.
template <typename Command>
int32_t Entity(gaibu_exchange* exchange, Command&& command) {
  if (!exchange) return GAIBU_NULL;
  return Guarded(exchange, [exchange, &command] { return WriteEntity(exchange, [&] { command(exchange->data); }); });
}

// A solid by its corners, through write (the command or the builder).
template <typename Write>
int32_t Solid(gaibu_exchange* exchange, int32_t corners, const double* x, const double* y, Write&& write) {
  if (!exchange || !x || !y) return Null(exchange);
  return Guarded(exchange, [&] {
    if (!InRange(corners, 2, 4)) return OutOfRange(exchange, "solid corners", corners);
    return WriteEntity(exchange, [&] { write(exchange->data, corners, x, y); });
  });
}

// The values of a circular solid.
struct TCircular {
  double x, y, r, h, ka, sa, da, codeOrInner;
};

// A circular solid of a kind, through write (the command or the builder),
// with its code when the kind has one: a whole number, or else no code of
// any range.
template <typename Write>
int32_t CircularSolid(gaibu_exchange* exchange, int32_t kind, const TCircular& c, Write&& write) {
  if (!exchange) return GAIBU_NULL;
  return Guarded(exchange, [&] {
    if (!InRange(kind, GAIBU_CIRCULAR_SOLID, GAIBU_CIRCULAR_SOLID_G)) return OutOfRange(exchange, "kind", kind);
    const bool whole = c.codeOrInner >= INT32_MIN && c.codeOrInner <= INT32_MAX &&
                       static_cast<double>(static_cast<int32_t>(c.codeOrInner)) == c.codeOrInner;
    const int32_t code = whole ? static_cast<int32_t>(c.codeOrInner) : INT32_MIN;
    return WriteEntity(exchange, [&] { write(exchange->data, kind, c, code); });
  });
}

void Deliver(const TGaibuData::TLeftOut& left, gaibu_left_out& out) {
  out.degenerate = left.degenerate;
  out.out_of_range = left.outOfRange;
  out.not_finite = left.notFinite;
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

const char* gaibu_version(void) { return GAIBU_VERSION; }

const char* gaibu_executable_folder(void) {
  // The executable does not move while it runs: worked out once, on the
  // first call (a thread-safe initialisation), and kept for the process.
  static const std::string folder = [] {
    try {
      const std::u16string folder = platform::ExecutableFolder();
#ifdef _WIN32
      return platform::ToUtf8(folder);
#else
      return platform::NativePath(folder);  // the name's own bytes
#endif
    } catch (...) {
      return std::string();
    }
  }();
  return folder.c_str();
}

const char* gaibu_status_message(int32_t status) {
  switch (status) {
    case GAIBU_OK:
      return "done";
    case GAIBU_UNREADABLE:
      return "the file is missing or could not be read to its end";
    case GAIBU_NO_MEMORY:
      return "not enough memory";
    case GAIBU_NULL:
      return "a handle or pointer that must be given is null";
    case GAIBU_OUT_OF_RANGE:
      return "a value outside its range";
    case GAIBU_BAD_TEXT:
      return "text that is not UTF-8";
    case GAIBU_NOT_SAVED:
      return "the file could not be written whole";
    case GAIBU_RECORD_SIZE:
      return "a record's struct_size is too small";
    case GAIBU_FAILED:
      return "an unexpected failure inside the library";
    case GAIBU_LEFT_OUT:
      return "the entity was left out";
    default:
      return "unknown status";
  }
}

const char* gaibu_errmsg(const gaibu_exchange* exchange) {
  return exchange ? exchange->message.c_str() : gaibu_status_message(GAIBU_NULL);
}

int32_t gaibu_new(gaibu_exchange** out) {
  if (!out) return GAIBU_NULL;
  *out = nullptr;
  return Guarded(nullptr, [out] {
    *out = new gaibu_exchange;
    return GAIBU_OK;
  });
}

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

void gaibu_free(gaibu_exchange* exchange) {
  const platform::FloatingPointGuard state;
  delete exchange;
}

int32_t gaibu_get_settings(gaibu_exchange* exchange, gaibu_settings* out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, out] {
    const TGaibuData& d = exchange->data;
    gaibu_settings s;
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.utf8 = d.MojiCode;
    s.paper_size = d.Zusun;
    s.has_width = d.WidF;
    s.axis_angle = d.Jikukaku;
    s.paper_width = d.ZumenXsize;
    s.paper_height = d.ZumenYsize;
    for (int i = 0; i < 16; ++i) s.layer_group_scale[i] = d.LGrpScale[static_cast<std::size_t>(i)];
    s.area_x1 = d.AreaX1, s.area_y1 = d.AreaY1, s.area_x2 = d.AreaX2, s.area_y2 = d.AreaY2;
    s.layer_group = d.CurLGrp, s.layer = d.CurLay;
    s.colour = d.CurCol, s.line_type = d.CurLtp, s.width = d.CurWid;
    s.text_type = d.CurMjs;
    s.text_width = d.CurMjsW, s.text_height = d.CurMjsH, s.text_spacing = d.CurMjsD;
    s.text_colour = d.CurMjsC;
    s.indicated_point_count = d.IPointN;
    exchange->settingsFile = Utf8(d.ZumenFile);
    exchange->settingsFont = Utf8(d.CurFont);
    s.drawing_file = exchange->settingsFile.c_str();
    s.current_font = exchange->settingsFont.c_str();
    return Deliver(exchange, s, out, offsetof(gaibu_settings, drawing_file));
  });
}

int32_t gaibu_drawing_file(gaibu_exchange* exchange, const char** out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, out] {
    exchange->drawingFile = Utf8(exchange->data.ZumenFile);
    *out = exchange->drawingFile.c_str();
    return GAIBU_OK;
  });
}

int32_t gaibu_current_font(gaibu_exchange* exchange, const char** out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, out] {
    exchange->font = Utf8(exchange->data.CurFont);
    *out = exchange->font.c_str();
    return GAIBU_OK;
  });
}

int32_t gaibu_layer_group_name(gaibu_exchange* exchange, int32_t group, const char** out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, group, out] {
    if (!InRange(group, 0, 15)) return OutOfRange(exchange, "layer group", group);
    const auto& names = exchange->data.LGrpName;
    exchange->groupName = static_cast<std::size_t>(group) < names.size() ? Utf8(names[group]) : "";
    *out = exchange->groupName.c_str();
    return GAIBU_OK;
  });
}

int32_t gaibu_layer_name(gaibu_exchange* exchange, int32_t group, int32_t layer, const char** out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, group, layer, out] {
    if (!InRange(group, 0, 15)) return OutOfRange(exchange, "layer group", group);
    if (!InRange(layer, 0, 15)) return OutOfRange(exchange, "layer", layer);
    const auto& names = exchange->data.LayName;
    const std::size_t at = static_cast<std::size_t>(group * 16 + layer);
    exchange->layerName = at < names.size() ? Utf8(names[at]) : "";
    *out = exchange->layerName.c_str();
    return GAIBU_OK;
  });
}

int32_t gaibu_layer_group_state(gaibu_exchange* exchange, int32_t group, int32_t* out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, group, out] {
    if (!InRange(group, 0, 15)) return OutOfRange(exchange, "layer group", group);
    const auto& states = exchange->data.LGrpStat;
    *out = static_cast<std::size_t>(group) < states.size() ? states[static_cast<std::size_t>(group)] : 0;
    return GAIBU_OK;
  });
}

int32_t gaibu_layer_state(gaibu_exchange* exchange, int32_t group, int32_t layer, int32_t* out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, group, layer, out] {
    if (!InRange(group, 0, 15)) return OutOfRange(exchange, "layer group", group);
    if (!InRange(layer, 0, 15)) return OutOfRange(exchange, "layer", layer);
    const auto& states = exchange->data.LayStat;
    const std::size_t at = static_cast<std::size_t>(group * 16 + layer);
    *out = at < states.size() ? states[at] : 0;
    return GAIBU_OK;
  });
}

int32_t gaibu_get_layers(gaibu_exchange* exchange, gaibu_layers* out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, out] {
    const TGaibuData& d = exchange->data;
    // Sized first: the pointers handed out must not move while it fills.
    std::vector<std::string>& names = exchange->layerNames;
    names.assign(16 + 256, std::string());
    gaibu_layers layers;
    std::memset(static_cast<void*>(&layers), 0, sizeof layers);
    for (std::size_t g = 0; g < 16; ++g) {
      layers.group_state[g] = g < d.LGrpStat.size() ? d.LGrpStat[g] : 0;
      if (g < d.LGrpName.size()) names[g] = Utf8(d.LGrpName[g]);
      layers.group_name[g] = names[g].c_str();
      for (std::size_t l = 0; l < 16; ++l) {
        const std::size_t at = g * 16 + l;
        layers.layer_state[g][l] = at < d.LayStat.size() ? d.LayStat[at] : 0;
        if (at < d.LayName.size()) names[16 + at] = Utf8(d.LayName[at]);
        layers.layer_name[g][l] = names[16 + at].c_str();
      }
    }
    return Deliver(exchange, layers, out, sizeof(gaibu_layers));
  });
}

int32_t gaibu_get_colour_table(gaibu_exchange* exchange, int32_t* rgb, int32_t capacity, int32_t* count) {
  if (!exchange || !count || (!rgb && capacity != 0)) return Null(exchange);
  return Guarded(exchange, [exchange, rgb, capacity, count] {
    if (!InRange(capacity, 0, 356)) return OutOfRange(exchange, "colour table capacity", capacity);
    const TGaibuData& d = exchange->data;
    for (int32_t k = 1; k <= capacity; ++k) rgb[k - 1] = d.RGB[static_cast<std::size_t>(k)];
    *count = d.RGBN;
    return GAIBU_OK;
  });
}

int32_t gaibu_rgb_entry(gaibu_exchange* exchange, int32_t number, int32_t* out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, number, out] {
    if (!InRange(number, 1, 356)) return OutOfRange(exchange, "colour table entry", number);
    *out = exchange->data.RGB[static_cast<std::size_t>(number)];
    return GAIBU_OK;
  });
}

int32_t gaibu_get_text_type(gaibu_exchange* exchange, int32_t number, gaibu_text_type* out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, number, out] {
    if (!InRange(number, 1, 10)) return OutOfRange(exchange, "text type", number);
    const TExMojisyu& m = exchange->data.Mojisyu[static_cast<std::size_t>(number)];
    gaibu_text_type t;
    std::memset(static_cast<void*>(&t), 0, sizeof t);
    t.width = m.W, t.height = m.H, t.spacing = m.D, t.colour = m.C;
    return Deliver(exchange, t, out, sizeof(gaibu_text_type));
  });
}

int32_t gaibu_get_indicated_point(gaibu_exchange* exchange, int32_t number, gaibu_indicated_point* out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, number, out] {
    const auto& points = exchange->data.IPoints;
    if (!InRange(number, 1, 99) || static_cast<std::size_t>(number) >= points.size()) {
      return OutOfRange(exchange, "indicated point", number);
    }
    const TExIndPoint& p = points[static_cast<std::size_t>(number)];
    gaibu_indicated_point point;
    std::memset(static_cast<void*>(&point), 0, sizeof point);
    point.given = p.flg, point.x = p.x, point.y = p.y, point.marker = p.sta;
    return Deliver(exchange, point, out, sizeof(gaibu_indicated_point));
  });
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

int32_t gaibu_save_reply(gaibu_exchange* exchange, const char* path) {
  if (!exchange || !path) return Null(exchange);
  return Guarded(exchange, [exchange, path] {
    std::u16string name;
    if (!FromPath(path, name)) return Fail(exchange, GAIBU_BAD_TEXT, "a path that is not UTF-8");
    if (exchange->data.SaveTempFile(name)) return GAIBU_OK;
    return Fail(exchange, GAIBU_NOT_SAVED, platform::DisplayPath(name));
  });
}

int32_t gaibu_save_commands(gaibu_exchange* exchange, const char* path) {
  if (!exchange || !path) return Null(exchange);
  return Guarded(exchange, [exchange, path] {
    std::u16string name;
    if (!FromPath(path, name)) return Fail(exchange, GAIBU_BAD_TEXT, "a path that is not UTF-8");
    if (exchange->data.SaveCommandFile(name)) return GAIBU_OK;
    return Fail(exchange, GAIBU_NOT_SAVED, platform::DisplayPath(name));
  });
}

int32_t gaibu_discard_commands(gaibu_exchange* exchange) {
  if (!exchange) return GAIBU_NULL;
  return Guarded(exchange, [exchange] {
    exchange->data.StopGaibu();
    return GAIBU_OK;
  });
}

int32_t gaibu_command_count(gaibu_exchange* exchange, int32_t* out) {
  if (!exchange || !out) return Null(exchange);
  exchange->message.clear();
  *out = exchange->data.t_MemN;
  return GAIBU_OK;
}

int32_t gaibu_begin_commands(gaibu_exchange* exchange) {
  return Simple(exchange, [](TGaibuData& d) { d.S_Init(); });
}
int32_t gaibu_set_layer_group(gaibu_exchange* exchange, int32_t layer_group) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_LGrp(layer_group); });
}
int32_t gaibu_set_layer(gaibu_exchange* exchange, int32_t layer) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_Lay(layer); });
}
int32_t gaibu_set_colour(gaibu_exchange* exchange, int32_t colour, int32_t mode) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_Col(colour, mode); });
}
int32_t gaibu_set_line_type(gaibu_exchange* exchange, int32_t line_type, int32_t mode) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_Ltp(line_type, mode); });
}
int32_t gaibu_set_width(gaibu_exchange* exchange, int32_t width) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_Wid(width); });
}
int32_t gaibu_set_text_type(gaibu_exchange* exchange, int32_t text_type, double width, double height, double spacing,
                            int32_t colour, int32_t mode) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_Mjs(text_type, width, height, spacing, colour, mode); });
}
int32_t gaibu_set_cc_code(gaibu_exchange* exchange, int32_t cc_code) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_Mbs(cc_code); });
}
int32_t gaibu_set_font(gaibu_exchange* exchange, const char* font) {
  return WithText(exchange, font, [](TGaibuData& d, const std::u16string& text) {
    d.S_Font(text);
    return GAIBU_OK;
  });
}
int32_t gaibu_set_point_colour(gaibu_exchange* exchange, int32_t colour, int32_t mode) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_PCol(colour, mode); });
}
int32_t gaibu_set_solid_colour(gaibu_exchange* exchange, int32_t colour) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_SCol(colour); });
}
int32_t gaibu_set_solid_rgb(gaibu_exchange* exchange, int32_t red, int32_t green, int32_t blue) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_SColRGB(red, green, blue); });
}
int32_t gaibu_set_attributes(gaibu_exchange* exchange, int32_t flags) {
  return Simple(exchange, [=](TGaibuData& d) { d.S_Attr(flags); });
}
int32_t gaibu_write_raw(gaibu_exchange* exchange, const char* line) {
  // A line break would end the command line early and start another that
  // the count does not know of.
  if (line && std::strpbrk(line, "\r\n")) {
    if (!exchange) return GAIBU_NULL;
    return Guarded(exchange, [exchange] { return Fail(exchange, GAIBU_BAD_TEXT, "a line break in one line"); });
  }
  return WithText(exchange, line, [](TGaibuData& d, const std::u16string& text) {
    d.SendMem(text);
    return GAIBU_OK;
  });
}
int32_t gaibu_write_comment(gaibu_exchange* exchange, const char* comment) {
  return WithText(exchange, comment, [](TGaibuData& d, const std::u16string& text) {
    d.S_Comment(text);
    return GAIBU_OK;
  });
}

int32_t gaibu_write_line(gaibu_exchange* exchange, double x1, double y1, double x2, double y2) {
  return Entity(exchange, [=](TGaibuData& d) { d.S_Line(x1, y1, x2, y2); });
}
int32_t gaibu_write_point(gaibu_exchange* exchange, double x, double y) {
  return Entity(exchange, [=](TGaibuData& d) { d.S_Ten(x, y); });
}
int32_t gaibu_write_mark(gaibu_exchange* exchange, double x, double y, double scale, double angle, int32_t code) {
  return Entity(exchange, [=](TGaibuData& d) { d.S_Mark(x, y, scale, angle, code); });
}
int32_t gaibu_write_circle(gaibu_exchange* exchange, double centre_x, double centre_y, double radius) {
  return Entity(exchange, [=](TGaibuData& d) { d.S_Circle(centre_x, centre_y, radius); });
}
int32_t gaibu_write_arc(gaibu_exchange* exchange, double centre_x, double centre_y, double radius, double start_angle,
                        double end_angle, double flattening, double tilt) {
  return Entity(exchange,
                [=](TGaibuData& d) { d.S_Arc(centre_x, centre_y, radius, start_angle, end_angle, flattening, tilt); });
}
int32_t gaibu_write_text(gaibu_exchange* exchange, int32_t text_kind, double x, double y, double direction_x,
                         double direction_y, const char* text) {
  return WithText(exchange, text, [=](TGaibuData& d, const std::u16string& converted) {
    return WriteEntity(exchange, [&] { d.S_Text(text_kind, x, y, direction_x, direction_y, converted); });
  });
}
int32_t gaibu_write_dimension(gaibu_exchange* exchange, double x1, double y1, double x2, double y2, double text_x,
                              double text_y, double direction_x, double direction_y, const char* text) {
  return WithText(exchange, text, [=](TGaibuData& d, const std::u16string& converted) {
    return WriteEntity(exchange, [&] { d.S_Dim(x1, y1, x2, y2, text_x, text_y, direction_x, direction_y, converted); });
  });
}
int32_t gaibu_write_solid(gaibu_exchange* exchange, int32_t corners, const double* x, const double* y) {
  return Solid(exchange, corners, x, y, [](TGaibuData& d, int32_t n, const double* x, const double* y) {
    if (n == 2) d.S_Solid2(x[0], y[0], x[1], y[1]);
    if (n == 3) d.S_Solid3(x[0], y[0], x[1], y[1], x[2], y[2]);
    if (n == 4) d.S_Solid4(x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]);
  });
}
int32_t gaibu_write_circular_solid(gaibu_exchange* exchange, int32_t kind, double centre_x, double centre_y,
                                   double radius, double flattening, double tilt, double start_angle, double sweep,
                                   double code_or_inner_radius) {
  const TCircular c{centre_x, centre_y, radius, flattening, tilt, start_angle, sweep, code_or_inner_radius};
  return CircularSolid(exchange, kind, c, [](TGaibuData& d, int32_t kind, const TCircular& c, int32_t code) {
    if (kind == GAIBU_CIRCULAR_SOLID) d.S_SolidC(c.x, c.y, c.r, c.h, c.ka, c.sa, c.da, code);
    if (kind == GAIBU_CIRCULAR_SOLID_E) d.S_SolidD(c.x, c.y, c.r, c.h, c.ka, c.sa, c.da, code);
    if (kind == GAIBU_CIRCULAR_SOLID_O) d.S_SolidO(c.x, c.y, c.r, c.h, c.ka, c.sa, c.da, c.codeOrInner);
    if (kind == GAIBU_CIRCULAR_SOLID_G) d.S_SolidG(c.x, c.y, c.r, c.h, c.ka, c.sa, c.da, c.codeOrInner);
  });
}

int32_t gaibu_get_left_out(gaibu_exchange* exchange, gaibu_left_out* out) {
  if (!exchange || !out) return Null(exchange);
  return Guarded(exchange, [exchange, out] {
    gaibu_left_out left;
    std::memset(static_cast<void*>(&left), 0, sizeof left);
    Deliver(exchange->data.LeftOut(), left);
    return Deliver(exchange, left, out, sizeof(gaibu_left_out));
  });
}

int32_t gaibu_clear_left_out(gaibu_exchange* exchange) {
  return Simple(exchange, [](TGaibuData& d) { d.ClearLeftOut(); });
}

int32_t gaibu_reemit(gaibu_exchange* exchange, const gaibu_overrides* overrides, int32_t polylines,
                     gaibu_left_out* left_out) {
  if (!exchange) return GAIBU_NULL;
  return Guarded(exchange, [=] {
    gaibu_overrides o;
    std::memset(static_cast<void*>(&o), 0xFF, sizeof o);  // every field -1: keep
    if (overrides) {
      if (overrides->struct_size < sizeof(gaibu_overrides)) {
        return Fail(exchange, GAIBU_RECORD_SIZE, "struct_size of the overrides");
      }
      std::memcpy(static_cast<void*>(&o), overrides, sizeof o);
    }
    if (left_out && left_out->struct_size < sizeof(gaibu_left_out)) {
      return Fail(exchange, GAIBU_RECORD_SIZE, "struct_size of left_out");
    }
    TGaibuData& d = exchange->data;
    const TGaibuData::TLeftOut before = d.LeftOut();
    if (polylines) {
      d.S_EntAllp(o.layer_group, o.layer, o.colour, o.line_type, o.width, o.text_colour, o.cc_code, o.solid_colour);
    } else {
      d.S_EntAll(o.layer_group, o.layer, o.colour, o.line_type, o.width, o.text_colour, o.cc_code, o.solid_colour);
    }
    if (left_out) {
      const TGaibuData::TLeftOut& after = d.LeftOut();
      TGaibuData::TLeftOut delta;
      delta.degenerate = after.degenerate - before.degenerate;
      delta.outOfRange = after.outOfRange - before.outOfRange;
      delta.notFinite = after.notFinite - before.notFinite;
      gaibu_left_out left;
      std::memset(static_cast<void*>(&left), 0, sizeof left);
      Deliver(delta, left);
      return Deliver(exchange, left, left_out, sizeof(gaibu_left_out));
    }
    return GAIBU_OK;
  });
}

int32_t gaibu_build_set_layer_group(gaibu_exchange* exchange, int32_t layer_group) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_LGrp(layer_group); });
}
int32_t gaibu_build_set_layer(gaibu_exchange* exchange, int32_t layer) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_Lay(layer); });
}
int32_t gaibu_build_set_colour(gaibu_exchange* exchange, int32_t colour, int32_t mode) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_Col(colour, mode); });
}
int32_t gaibu_build_set_line_type(gaibu_exchange* exchange, int32_t line_type, int32_t mode) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_Ltp(line_type, mode); });
}
int32_t gaibu_build_set_width(gaibu_exchange* exchange, int32_t width) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_Wid(width); });
}
int32_t gaibu_build_set_text_type(gaibu_exchange* exchange, int32_t text_type, double width, double height,
                                  double spacing, int32_t colour, int32_t mode) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_Mjs(text_type, width, height, spacing, colour, mode); });
}
int32_t gaibu_build_set_cc_code(gaibu_exchange* exchange, int32_t cc_code) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_Mbs(cc_code); });
}
int32_t gaibu_build_set_font(gaibu_exchange* exchange, const char* font) {
  return WithText(exchange, font, [](TGaibuData& d, const std::u16string& text) {
    d.A_Font(text);
    return GAIBU_OK;
  });
}
int32_t gaibu_build_set_point_colour(gaibu_exchange* exchange, int32_t colour, int32_t mode) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_PCol(colour, mode); });
}
int32_t gaibu_build_set_solid_colour(gaibu_exchange* exchange, int32_t colour) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_SCol(colour); });
}
int32_t gaibu_build_set_solid_rgb(gaibu_exchange* exchange, int32_t red, int32_t green, int32_t blue) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_SColRGB(red, green, blue); });
}
int32_t gaibu_build_set_attributes(gaibu_exchange* exchange, int32_t flags) {
  return Simple(exchange, [=](TGaibuData& d) { d.A_Attr(flags); });
}

int32_t gaibu_add_line(gaibu_exchange* exchange, double x1, double y1, double x2, double y2) {
  return Entity(exchange, [=](TGaibuData& d) { d.A_Line(x1, y1, x2, y2); });
}
int32_t gaibu_add_point(gaibu_exchange* exchange, double x, double y) {
  return Entity(exchange, [=](TGaibuData& d) { d.A_Ten(x, y); });
}
int32_t gaibu_add_mark(gaibu_exchange* exchange, double x, double y, double scale, double angle, int32_t code) {
  return Entity(exchange, [=](TGaibuData& d) { d.A_Mark(x, y, scale, angle, code); });
}
int32_t gaibu_add_circle(gaibu_exchange* exchange, double centre_x, double centre_y, double radius) {
  return Entity(exchange, [=](TGaibuData& d) { d.A_Circle(centre_x, centre_y, radius); });
}
int32_t gaibu_add_arc(gaibu_exchange* exchange, double centre_x, double centre_y, double radius, double start_angle,
                      double end_angle, double flattening, double tilt) {
  return Entity(exchange,
                [=](TGaibuData& d) { d.A_Arc(centre_x, centre_y, radius, start_angle, end_angle, flattening, tilt); });
}
int32_t gaibu_add_text(gaibu_exchange* exchange, int32_t text_kind, double x, double y, double direction_x,
                       double direction_y, const char* text) {
  return WithText(exchange, text, [=](TGaibuData& d, const std::u16string& converted) {
    return WriteEntity(exchange, [&] { d.A_Text(text_kind, x, y, direction_x, direction_y, converted); });
  });
}
int32_t gaibu_add_dimension(gaibu_exchange* exchange, double x1, double y1, double x2, double y2, double text_x,
                            double text_y, double direction_x, double direction_y, const char* text) {
  return WithText(exchange, text, [=](TGaibuData& d, const std::u16string& converted) {
    return WriteEntity(exchange, [&] { d.A_Dim(x1, y1, x2, y2, text_x, text_y, direction_x, direction_y, converted); });
  });
}
int32_t gaibu_add_solid(gaibu_exchange* exchange, int32_t corners, const double* x, const double* y) {
  return Solid(exchange, corners, x, y, [](TGaibuData& d, int32_t n, const double* x, const double* y) {
    if (n == 2) d.A_Solid2(x[0], y[0], x[1], y[1]);
    if (n == 3) d.A_Solid3(x[0], y[0], x[1], y[1], x[2], y[2]);
    if (n == 4) d.A_Solid4(x[0], y[0], x[1], y[1], x[2], y[2], x[3], y[3]);
  });
}
int32_t gaibu_add_circular_solid(gaibu_exchange* exchange, int32_t kind, double centre_x, double centre_y,
                                 double radius, double flattening, double tilt, double start_angle, double sweep,
                                 double code_or_inner_radius) {
  const TCircular c{centre_x, centre_y, radius, flattening, tilt, start_angle, sweep, code_or_inner_radius};
  return CircularSolid(exchange, kind, c, [](TGaibuData& d, int32_t kind, const TCircular& c, int32_t code) {
    if (kind == GAIBU_CIRCULAR_SOLID) d.A_SolidC(c.x, c.y, c.r, c.h, c.ka, c.sa, c.da, code);
    if (kind == GAIBU_CIRCULAR_SOLID_E) d.A_SolidD(c.x, c.y, c.r, c.h, c.ka, c.sa, c.da, code);
    if (kind == GAIBU_CIRCULAR_SOLID_O) d.A_SolidO(c.x, c.y, c.r, c.h, c.ka, c.sa, c.da, c.codeOrInner);
    if (kind == GAIBU_CIRCULAR_SOLID_G) d.A_SolidG(c.x, c.y, c.r, c.h, c.ka, c.sa, c.da, c.codeOrInner);
  });
}

}  // extern "C"
