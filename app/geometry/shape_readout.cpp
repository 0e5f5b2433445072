#include "shape_readout.h"

#include <algorithm>
#include <cmath>

namespace {

using Real = long double;

std::u16string PointText(Real x, Real y) { return u"(" + FixedText(x, 3) + u", " + FixedText(y, 3) + u")"; }

}  // namespace

std::vector<std::u16string> ShapeTexts(const TParabola& parabola) {
  std::vector<std::u16string> texts;
  if (parabola.bends) {
    const TParabolaShape& shape = parabola.shape;
    texts.push_back(u"f=" + FixedText(shape.f, 3));
    texts.push_back(u"頂点 " + PointText(shape.vertexX, shape.vertexY));
    texts.push_back(u"焦点 " + PointText(shape.focusX, shape.focusY));
    texts.push_back(u"ρ=" + FixedText(2 * shape.f, 3) + u"（頂点）");
  }
  texts.push_back(u"L=" + FixedText(parabola.length, 3) + u"（曲線）");
  for (const TOffsetCurve& offset : parabola.offsets) {
    texts.push_back(u"L=" + FixedText(offset.length, 3) + (offset.distance > 0 ? u"（外側）" : u"（内側）"));
  }
  return texts;
}

std::vector<TReportLine> ShapeReport(const TParabola& parabola) {
  std::vector<TReportLine> lines;
  if (parabola.bends) {
    const TParabolaShape& shape = parabola.shape;
    lines.push_back({"focal_length", FixedText(shape.f, 3)});
    lines.push_back({"vertex_x", FixedText(shape.vertexX, 3)});
    lines.push_back({"vertex_y", FixedText(shape.vertexY, 3)});
    lines.push_back({"focus_x", FixedText(shape.focusX, 3)});
    lines.push_back({"focus_y", FixedText(shape.focusY, 3)});
    lines.push_back({"vertex_radius", FixedText(2 * shape.f, 3)});
  }
  lines.push_back({"curve_length", FixedText(parabola.length, 3)});
  for (const TOffsetCurve& offset : parabola.offsets) {
    lines.push_back({offset.distance > 0 ? "outside_length" : "inside_length", FixedText(offset.length, 3)});
  }
  return lines;
}

std::vector<TLabel> ShapeLabels(const TParabola& parabola, const TTextSize& size) {
  const TParabolaArc arc = parabola.exact.Arc();
  // The curve's point nearest its vertex and the normal away from the focus
  // there; a straight curve's middle and either side.
  const Real t = parabola.bends ? std::clamp(parabola.shape.vertexT, 0.0L, 1.0L) : 0.5L;
  Real px, py, nx = 0, ny = 1;
  ArcPoint(arc, t, px, py);
  if (InsideNormal(arc, t, nx, ny)) {
    nx = -nx;
    ny = -ny;
  }
  const std::vector<std::u16string> texts = ShapeTexts(parabola);
  const Real height = size.height, pitch = 1.5L * size.height;
  Real widest = 0;
  for (const std::u16string& text : texts) widest = std::max<Real>(widest, LabelWidth(text, size));
  const Real blockHeight = (static_cast<Real>(texts.size()) - 1) * pitch + height;
  // The block's centre: as far out along the normal as its half-extent that
  // way, past the outside offset and a text height more.
  Real clear = height;
  for (const TOffsetCurve& offset : parabola.offsets) clear += std::max<Real>(0, offset.distance);
  const Real reach = std::fabs(nx) * widest / 2 + std::fabs(ny) * blockHeight / 2;
  const Real cx = px + nx * (clear + reach), cy = py + ny * (clear + reach);
  std::vector<TLabel> labels;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    TLabel label;
    label.text = texts[k];
    label.width = LabelWidth(texts[k], size);
    label.height = size.height;
    // Left-aligned, read from the top down.
    const Real bottom = cy + blockHeight / 2 - static_cast<Real>(k) * pitch - height;
    label.at = {static_cast<double>(cx - widest / 2), static_cast<double>(bottom)};
    labels.push_back(label);
  }
  return labels;
}
