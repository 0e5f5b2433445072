/*
 * Builds the whole picture as text in one pass: a pixel-sized outer SVG with the title and scale
 * bar, and a nested SVG in drawing units for the entities. Render is the one path behind both the
 * string and the file output, and the two differ only in whether it is given a sink. The view is
 * fitted before any output, since the header needs the final height. With a sink, one buffer is
 * filled, handed over and emptied again and again, so text already flushed cannot be changed
 * later.
 */
#include "svg_document.h"

#include <algorithm>
#include <cmath>

#include "gaibu/platform/file_system.h"
#include "svg_format.h"
#include "svg_painter.h"
#include "svg_polylines.h"
#include "svg_style.h"
#include "svg_view.h"
#include "xml_escape.h"

namespace tools {

namespace {

constexpr std::int32_t kHeaderPx = 28;  // band above the drawing: the title line
constexpr std::int32_t kFooterPx = 36;  // band below it: the scale bar

// Large pictures go to the file in pieces of about this size, so that the
// buffer stays in memory already touched instead of growing page by page.
constexpr std::size_t kPiece = std::size_t{1} << 20;

// The caller passes the same first flag to a row of calls; it turns false at the first count above
// zero, so commas stand only between printed items. Counts of 0, 2 and 1 give two items and one
// comma.
void AppendPlural(std::string& out, std::int32_t n, const char* one, const char* many, bool& first) {
  if (n <= 0) return;
  if (!first) out += ", ";
  first = false;
  Int(out, n);
  out += ' ';
  out += n == 1 ? one : many;
}

void AppendTitle(const TGaibuData& g, const SvgOptions& options, std::int32_t width, std::int32_t polylines,
                 std::string& result) {
  // The line is gathered apart from result because its length decides the font size, which is
  // written before it.
  std::string line;
  std::string& out = line;
  AppendXmlEscaped(options.name.empty() ? u"(unnamed)" : std::u16string_view(options.name), out);
  if (!g.ZumenFile.empty()) {
    out += " (";
    AppendXmlEscaped(g.ZumenFile, out);
    out += ')';
  }
  out += ": ";
  bool first = true;
  AppendPlural(out, g.EntLineN, "line", "lines", first);
  if (polylines > 0) {
    out += " (";
    Int(out, polylines);
    out += polylines == 1 ? " polyline)" : " polylines)";
  }
  AppendPlural(out, g.EntCircN, "circle", "circles", first);
  AppendPlural(out, g.EntArcN, "arc", "arcs", first);
  AppendPlural(out, g.EntTextN, "text", "texts", first);
  AppendPlural(out, g.EntPntN, "point", "points", first);
  AppendPlural(out, g.EntMarkN, "mark", "marks", first);
  AppendPlural(out, g.EntDimN, "dimension", "dimensions", first);
  AppendPlural(out, g.EntBlkN, "block", "blocks", first);
  AppendPlural(out, g.EntSld2N, "2-point solid", "2-point solids", first);
  AppendPlural(out, g.EntSld3N, "3-point solid", "3-point solids", first);
  AppendPlural(out, g.EntSld4N, "4-point solid", "4-point solids", first);
  AppendPlural(out, g.EntSldCN, "sc solid", "sc solids", first);
  AppendPlural(out, g.EntSldEN, "se solid", "se solids", first);
  AppendPlural(out, g.EntSldON, "so solid", "so solids", first);
  AppendPlural(out, g.EntSldGN, "sg solid", "sg solids", first);
  if (first) out += "no entities";
  std::int32_t points = 0;
  // Counting starts at index 1, so entry 0 is never included, and it goes by the flags rather than
  // by g.IPointN.
  for (std::size_t k = 1; k < g.IPoints.size(); ++k) points += g.IPoints[k].flg ? 1 : 0;
  if (points > 0) {
    out += "; ";
    Int(out, points);
    out += points == 1 ? " indicated point" : " indicated points";
  }
  // Smaller letters for a long line, so that it fits the width where it can.
  std::size_t chars = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a character of three bytes
  // counts once.
  for (const char c : line) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  // A character is taken as 0.6 of the font size wide, with 16 pixels kept free. At width 1000,
  // 200 characters give 984 / 120 = 8.2, while 100 give 16.4, which is cut to 13.
  const double size =
      std::clamp((width - 16) / (0.6 * static_cast<double>(std::max<std::size_t>(chars, 1))), 8.0, 13.0);
  result += "<text class=\"title\" x=\"8\" y=\"19\" font-size=\"";
  Num(result, std::floor(size * 10) / 10);
  result += "\" fill=\"#000\">";
  result += line;
  result += "</text>\n";
}

// The largest of 1, 2 and 5 times a power of ten that is at most the length.
double RoundLength(double length) {
  // For 37 the power is 10; 50 is too long, so 20 is returned. The return after the loop serves a
  // power that rounding has put just above the length, and a NaN, for which every comparison
  // fails.
  double p = std::pow(10.0, std::floor(std::log10(length)));
  for (const double f : {5.0, 2.0, 1.0}) {
    if (f * p <= length) return f * p;
  }
  return p;
}

// Leaves the outer svg element open; Render closes it. The viewBox equals the pixel size, so
// whatever stands directly inside is placed in pixels.
void AppendHeader(std::string& out, std::int32_t width, std::int32_t height) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  Int(out, width);
  out += "\" height=\"";
  Int(out, height);
  out += "\" viewBox=\"0 0 ";
  Int(out, width);
  out += ' ';
  Int(out, height);
  out += "\" font-family=\"sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
}

// A round length of at most a fifth of the view's width, below the drawing.
void AppendScaleBar(std::string& out, const View& view) {
  const double length = RoundLength(view.w / 5);
  // Also stops a zero, infinite or NaN width, for which no bar can be drawn.
  if (!(std::isfinite(length) && length > 0)) return;
  // view.u is the drawing length of one pixel. The bar starts at x 12, so its label at 18 + px
  // stands 6 pixels beyond its end.
  const double px = length / view.u;
  const std::int32_t y = kHeaderPx + view.height + 20;
  out += "<g class=\"scalebar\" stroke=\"#000\" fill=\"none\"><path d=\"M12 ";
  Int(out, y - 5);
  out += "v5h";
  Num(out, px);
  out += "v-5\"/><text x=\"";
  Num(out, 18 + px);
  out += "\" y=\"";
  Int(out, y);
  out += "\" font-size=\"12\" stroke=\"none\" fill=\"#000\">";
  Length(out, length);
  out += "</text></g>\n";
}

// The picture into out; with a sink, out is handed to it whenever it is full
// and at the end. False when the sink failed.
bool Render(const TGaibuData& g, const SvgOptions& options, std::string& out, const platform::ByteSink* sink) {
  // Without a sink this does nothing and succeeds, and the text stays in out. With one, text is
  // held back until a piece is full, unless it is the last.
  auto flush = [&out, sink](bool last) {
    if (!sink || (!last && out.size() < kPiece)) return true;
    const bool written = (*sink)(out);
    out.clear();
    return written;
  };
  const std::int32_t width = std::clamp(options.width, kMinWidth, kMaxWidth);
  const Polylines polylines = GroupPolylines(g);
  // begin has one entry more than there are polylines.
  const std::int32_t polylineCount = static_cast<std::int32_t>(polylines.begin.size()) - 1;
  const Box box = DrawingBox(g);

  // With nothing to fit there is no view, so the height comes from the width: 1000 gives 28 + 500
  // = 528. Style and scale bar, which need view.u, are left out.
  if (box.Empty()) {
    const std::int32_t height = kHeaderPx + width / 2;
    AppendHeader(out, width, height);
    AppendTitle(g, options, width, polylineCount, out);
    out += "<text class=\"note\" x=\"";
    Int(out, width / 2);
    out += "\" y=\"";
    Int(out, kHeaderPx + width / 4);
    out += "\" font-size=\"16\" text-anchor=\"middle\" fill=\"#606060\">";
    out += g.EntN > 0 ? "nothing to draw: no entity has finite values"
                      : "no entities and no indicated points in this file";
    out += "</text>\n</svg>\n";
    return flush(true);
  }

  const View view = FitView(box, width);
  AppendHeader(out, width, kHeaderPx + view.height + kFooterPx);
  AppendStyle(out, view.u);
  AppendTitle(g, options, width, polylineCount, out);

  out += "<svg id=\"drawing\" x=\"0\" y=\"";
  Int(out, kHeaderPx);
  out += "\" width=\"";
  Int(out, width);
  out += "\" height=\"";
  Int(out, view.height);
  out += "\" viewBox=\"";
  // The group inside is flipped by scale(1,-1), so view.y is in flipped coordinates, where the
  // drawing's y has its sign changed.
  Point(out, view.x, view.y);
  out += ' ';
  Point(out, view.w, view.h);
  out +=
      "\">\n<g class=\"dr\" transform=\"scale(1,-1)\" fill=\"none\" stroke-linecap=\"round\" "
      "stroke-linejoin=\"round\">\n";
  if (!PaintDrawing(g, polylines, view.u, out, [&flush] { return flush(false); })) return false;
  out += "</g>\n</svg>\n";
  // Written after the nested svg is closed, since its positions are pixels and not drawing units.
  AppendScaleBar(out, view);
  out += "</svg>\n";
  return flush(true);
}

}  // namespace

void AppendSvg(const TGaibuData& g, const SvgOptions& options, std::string& out) { Render(g, options, out, nullptr); }

std::string RenderSvg(const TGaibuData& g, const SvgOptions& options) {
  std::string out;
  // Enough for about 150 bytes an entity, so that the buffer is seldom moved.
  out.reserve(8192 + static_cast<std::size_t>(std::max(g.EntN, 0)) * 150);
  // The reserve above takes a negative EntN as 0, which would otherwise turn into a huge size.
  AppendSvg(g, options, out);
  return out;
}

bool WriteSvgFile(const TGaibuData& g, const SvgOptions& options, const std::u16string& path,
                  platform::FileSystem& files) {
  return files.SaveFile(path, platform::SaveMode::kReplace, [&](const platform::ByteSink& sink) {
    std::string buffer;
    // The room beyond one piece takes what is added between two flush checks, so the buffer seldom
    // has to grow.
    buffer.reserve(kPiece + 65536);
    return Render(g, options, buffer, &sink);
  });
}

bool WriteFileBytes(const std::u16string& path, std::string_view bytes, platform::FileSystem& files) {
  return files.SaveBytes(path, bytes, platform::SaveMode::kReplace);
}

}  // namespace tools
