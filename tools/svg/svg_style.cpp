#include "svg_style.h"

#include <cstdlib>

#include "svg_format.h"

namespace tools {

const char kPointColour[] = "#e0007a";

namespace {

const char kNoColour[] = "#404040";  // for colour codes without a display colour
constexpr double kStrokePx = 1.5;    // lines and outlines

// Dash patterns by line type, in pixels; index 0 for the types without one of their own.
const char* const kDashes[10] = {"6 3",      nullptr,    "6 3",          "2 2",          "10 4",
                                 "12 3 2 3", "18 4 3 4", "12 3 2 3 2 3", "18 4 3 4 3 4", "1 3"};

}  // namespace

// The pen colour of a colour code. The table holds codes 1 to 9 and 101 to
// 116; its value 0 for other codes would be black, so those get a grey.
void PenColour(const TGaibuData& g, std::int32_t col, std::string& out) {
  if ((col >= 1 && col <= 9) || (col >= 101 && col <= 116)) {
    AppendColour(out, g.GetColorDisp(col));
  } else {
    out += kNoColour;
  }
}

// Solids under the colour code 10 carry a colour value of their own.
void SolidColour(const TGaibuData& g, const TExEntAttr& att, std::int32_t color, std::string& out) {
  if (att.Col == 10) {
    AppendColour(out, color & 0xFFFFFF);
  } else {
    PenColour(g, att.Col, out);
  }
}

// Stroke widths and dashes in pixels whatever the drawing's size. Renderers
// without vector-effect (as some older ones are) take the drawing-unit
// values of the first rules; those that have it take the pixel rules.
void AppendStyle(std::string& out, double u) {
  auto rules = [&out](double unit, const char* suffix) {
    auto len = [&](double px) {
      Num(out, px * unit);
      out += suffix;
    };
    out += ".dr{stroke-width:";
    len(kStrokePx);
    out += "}.dr .solid2{stroke-width:";
    len(3);
    out += "}.dr .ipoint{stroke-width:";
    len(1.5);
    out += '}';
    for (int k = 0; k < 10; ++k) {
      if (!kDashes[k]) continue;
      out += ".dr .d";
      Int(out, k);
      out += "{stroke-dasharray:";
      const char* p = kDashes[k];
      bool first = true;
      while (*p) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (!first) out += ' ';
        first = false;
        len(v);
        p = *end ? end + 1 : end;
      }
      out += '}';
    }
  };
  out += "<style>text{white-space:pre}";
  rules(u, "");
  out += "@supports (vector-effect:non-scaling-stroke){.dr *{vector-effect:non-scaling-stroke}";
  rules(1, "px");
  out += "}</style>\n";
}

}  // namespace tools
