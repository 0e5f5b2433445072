// The in-memory builder: its pens and the entities it appends, checked as
// the writer's commands are.
#include "gaibu/gaibu_c.h"

#include <string>

#include "gaibu/exchange/gaibu_data.h"

#include "capi_internal.h"

using namespace capi;

extern "C" {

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
