// The writer: the pen-state and entity commands, re-emission with overrides,
// what was left out, and saving or discarding the command lines.
#include "gaibu/gaibu_c.h"

#include <cstring>
#include <string>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"

#include "capi_internal.h"

using namespace capi;

namespace {

void Deliver(const TGaibuData::TLeftOut& left, gaibu_left_out& out) {
  out.degenerate = left.degenerate;
  out.out_of_range = left.outOfRange;
  out.not_finite = left.notFinite;
}

}  // namespace

extern "C" {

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

}  // extern "C"
