// The settings, the layer tables, the colour table, the text types and the
// indicated points as the host sent them.
#include "gaibu/gaibu_c.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"

#include "capi_internal.h"

using namespace capi;

extern "C" {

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

}  // extern "C"
