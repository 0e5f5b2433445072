#include "preview_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "form_layout.h"
#include "window_text.h"

namespace {

/// The preview's colours: the drawing's white paper, the curve in black, the
/// axis in the auxiliary lines' pink, the indicated points in red.
const COLORREF kPaper = RGB(255, 255, 255);
const COLORREF kCurveColour = RGB(0, 0, 0);
const COLORREF kAxisColour = RGB(255, 0, 255);
const COLORREF kPointColour = RGB(224, 0, 0);
const COLORREF kFrameColour = RGB(128, 128, 128);
const COLORREF kLabelColour = RGB(0, 0, 160);

// Maps drawing coordinates into the preview: equal scale in x and y, y
// upwards, the drawing's extent fitted into the area within the margin.
class PreviewFit {
 public:
  PreviewFit(const TParabola& parabola, const RECT& area, int margin) {
    auto take = [this](const TPointD& p) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
      minX_ = std::min(minX_, p.x), maxX_ = std::max(maxX_, p.x);
      minY_ = std::min(minY_, p.y), maxY_ = std::max(maxY_, p.y);
    };
    take(parabola.points.point1);
    take(parabola.points.start);
    take(parabola.points.end);
    for (const TSegment& line : parabola.auxiliary) {
      take(line.from);
      take(line.to);
    }
    // The curve and each offset: their lines' corners and their arcs' ends.
    auto takeDrawn = [&take](const std::vector<TParabolaLine>& lines, const std::vector<TChainArc>& arcs) {
      for (const TParabolaLine& line : lines) {
        take(line.from);
        take(line.to);
      }
      for (const TChainArc& arc : arcs) {
        take(ArcEnd(arc, arc.startAngle));
        take(ArcEnd(arc, arc.endAngle));
      }
    };
    takeDrawn(parabola.curve, parabola.arcs);
    for (const TOffsetCurve& offset : parabola.offsets) takeDrawn(offset.lines, offset.arcs);
    for (const TLabel& label : parabola.labels) {
      take(label.at);
      take({label.at.x + label.width, label.at.y + label.height});
    }
    if (minX_ > maxX_) minX_ = maxX_ = minY_ = maxY_ = 0;
    const double width = std::max(maxX_ - minX_, 0.0), height = std::max(maxY_ - minY_, 0.0);
    const double roomX = std::max(1L, static_cast<long>(area.right - area.left) - 2L * margin);
    const double roomY = std::max(1L, static_cast<long>(area.bottom - area.top) - 2L * margin);
    scale_ = std::min(width > 0 ? roomX / width : HUGE_VAL, height > 0 ? roomY / height : HUGE_VAL);
    if (!std::isfinite(scale_) || scale_ <= 0) scale_ = 1;
    centreX_ = minX_ / 2 + maxX_ / 2;
    centreY_ = minY_ / 2 + maxY_ / 2;
    pixelX_ = (area.left + area.right) / 2.0;
    pixelY_ = (area.top + area.bottom) / 2.0;
  }

  /// The point of the arc's circle at the angle in degrees.
  static TPointD ArcEnd(const TChainArc& arc, double degrees) {
    const double radians = degrees * (3.14159265358979323846 / 180);
    return {arc.centre.x + arc.radius * std::cos(radians), arc.centre.y + arc.radius * std::sin(radians)};
  }
  double Scale() const { return scale_; }

  bool Maps(const TPointD& p) const { return std::isfinite(p.x) && std::isfinite(p.y); }
  POINT At(const TPointD& p) const {
    return POINT{Pixel(pixelX_ + (p.x - centreX_) * scale_), Pixel(pixelY_ - (p.y - centreY_) * scale_)};
  }

 private:
  static LONG Pixel(double value) { return static_cast<LONG>(std::lround(std::min(std::max(value, -1e6), 1e6))); }

  double minX_ = HUGE_VAL, maxX_ = -HUGE_VAL, minY_ = HUGE_VAL, maxY_ = -HUGE_VAL;
  double scale_ = 1, centreX_ = 0, centreY_ = 0, pixelX_ = 0, pixelY_ = 0;
};

}  // namespace

void PaintPreview(HWND preview, HDC dc, const TPreview& shown, HFONT font, int dpi) {
  RECT area;
  ::GetClientRect(preview, &area);
  // Drawn into a bitmap first and copied at once, so that it never flickers.
  HDC memory = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, area.right, area.bottom);
  if (!memory || !bitmap) {
    if (bitmap) ::DeleteObject(bitmap);
    if (memory) ::DeleteDC(memory);
    return;
  }
  HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
  HBRUSH paper = ::CreateSolidBrush(kPaper);
  ::FillRect(memory, &area, paper);
  ::DeleteObject(paper);
  HGDIOBJ oldFont = ::SelectObject(memory, font);
  ::SetBkMode(memory, TRANSPARENT);

  if (!shown.message.empty()) {
    RECT text = area;
    ::InflateRect(&text, -Scaled(8, dpi), -Scaled(8, dpi));
    ::SetTextColor(memory, kCurveColour);
    ::DrawTextW(memory, Wide(shown.message.c_str()), static_cast<int>(shown.message.size()), &text,
                DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
  } else {
    const TParabola& parabola = shown.parabola;
    const PreviewFit fit(parabola, area, Scaled(16, dpi));
    const int width = std::max(1, Scaled(1, dpi));
    auto drawLine = [&fit, memory](const TPointD& from, const TPointD& to) {
      if (!fit.Maps(from) || !fit.Maps(to)) return;
      const POINT a = fit.At(from), b = fit.At(to);
      ::MoveToEx(memory, a.x, a.y, nullptr);
      ::LineTo(memory, b.x, b.y);
      ::SetPixel(memory, b.x, b.y, ::GetTextColor(memory));
    };
    if (!parabola.auxiliary.empty()) {
      HPEN axis = ::CreatePen(PS_SOLID, width, kAxisColour);
      HGDIOBJ old = ::SelectObject(memory, axis);
      ::SetTextColor(memory, kAxisColour);
      for (const TSegment& line : parabola.auxiliary) drawLine(line.from, line.to);
      ::SelectObject(memory, old);
      ::DeleteObject(axis);
    }
    HPEN curve = ::CreatePen(PS_SOLID, width, kCurveColour);
    HGDIOBJ oldPen = ::SelectObject(memory, curve);
    ::SetTextColor(memory, kCurveColour);
    auto drawLines = [&drawLine](const std::vector<TParabolaLine>& lines) {
      for (const TParabolaLine& line : lines) {
        if (IsWrittenLine(line)) drawLine(line.from, line.to);
      }
    };
    // Arcs as arcs, counter-clockwise from the start angle to the end angle
    // as seen, as the host draws them (the picture shows y upwards, so the
    // turn looks the same). An arc so flat that it strays less than a tenth
    // of a pixel from its chord, or so large that its circle leaves the
    // device's range, is drawn as that chord.
    auto drawArcs = [&fit, &drawLine, memory](const std::vector<TChainArc>& arcs) {
      for (const TChainArc& arc : arcs) {
        const TPointD first = PreviewFit::ArcEnd(arc, arc.startAngle), last = PreviewFit::ArcEnd(arc, arc.endAngle);
        const double pixels = arc.radius * fit.Scale();
        if (!fit.Maps(first) || !fit.Maps(last) || !fit.Maps(arc.centre)) continue;
        const POINT a = fit.At(first), b = fit.At(last);
        const double chord = std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
        if (!(pixels < 1e5) || chord * chord / (8 * pixels) < 0.1) {
          drawLine(first, last);
          continue;
        }
        const POINT c = fit.At(arc.centre);
        const int r = static_cast<int>(std::lround(pixels));
        ::Arc(memory, c.x - r, c.y - r, c.x + r + 1, c.y + r + 1, a.x, a.y, b.x, b.y);
      }
    };
    const int oldDirection = ::SetArcDirection(memory, AD_COUNTERCLOCKWISE);
    drawLines(parabola.curve);
    drawArcs(parabola.arcs);
    // The offsets and the closing lines, in the curve's colour as written.
    for (const TOffsetCurve& offset : parabola.offsets) {
      drawLines(offset.lines);
      drawArcs(offset.arcs);
    }
    for (const TSegment& line : parabola.closing) drawLine(line.from, line.to);
    ::SetArcDirection(memory, oldDirection);
    ::SelectObject(memory, oldPen);
    ::DeleteObject(curve);

    // The profile's labels at their size in the drawing, in its font; a
    // label too small to read (or, as a picture of points too close to tell
    // apart, higher than the preview) shows where it goes as its box.
    ::SetTextColor(memory, kLabelColour);
    for (const TLabel& label : parabola.labels) {
      const TPointD top{label.at.x, label.at.y + label.height};
      if (!fit.Maps(label.at) || !fit.Maps(top)) continue;
      const POINT bottomLeft = fit.At(label.at), topLeft = fit.At(top);
      const int pixels = static_cast<int>(bottomLeft.y - topLeft.y);
      if (pixels < Scaled(6, dpi) || pixels > area.bottom) {
        HPEN box = ::CreatePen(PS_SOLID, 1, kLabelColour);
        HGDIOBJ oldBox = ::SelectObject(memory, box);
        HGDIOBJ oldFill = ::SelectObject(memory, ::GetStockObject(NULL_BRUSH));
        const POINT right = fit.At({label.at.x + label.width, label.at.y});
        ::Rectangle(memory, topLeft.x, topLeft.y, std::max(right.x, topLeft.x + 1), bottomLeft.y + 1);
        ::SelectObject(memory, oldFill);
        ::SelectObject(memory, oldBox);
        ::DeleteObject(box);
        continue;
      }
      HFONT labelFont =
          ::CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"MS Gothic");
      HGDIOBJ previous = ::SelectObject(memory, labelFont);
      ::TextOutW(memory, topLeft.x, topLeft.y, Wide(label.text.c_str()), static_cast<int>(label.text.size()));
      ::SelectObject(memory, previous);
      ::DeleteObject(labelFont);
    }

    // The indicated points: a small ring each, with its name beside it.
    // Point 1 is named by what it stands for; by the VIP points 2 and 3 are
    // points of the grade lines, not the curve's ends.
    static const char16_t* const kFirstNames[] = {u"頂点", u"接線交点", u"通過点", u"VIP"};
    const int meaning = static_cast<int>(parabola.meaning);
    const bool byVip = parabola.meaning == TPointsMeaning::kVip;
    const char16_t* const kNames[] = {kFirstNames[meaning >= 0 && meaning < 4 ? meaning : 0], byVip ? u"点2" : u"始点",
                                      byVip ? u"点3" : u"終点"};
    const TPointD points[] = {parabola.points.point1, parabola.points.start, parabola.points.end};
    HPEN ring = ::CreatePen(PS_SOLID, width, kPointColour);
    oldPen = ::SelectObject(memory, ring);
    HGDIOBJ oldBrush = ::SelectObject(memory, ::GetStockObject(NULL_BRUSH));
    ::SetTextColor(memory, kPointColour);
    const int radius = Scaled(3, dpi);
    POINT at[3] = {};
    for (int i = 0; i < 3; ++i) at[i] = fit.Maps(points[i]) ? fit.At(points[i]) : POINT{0, 0};
    for (int i = 0; i < 3; ++i) {
      if (!fit.Maps(points[i])) continue;
      ::Ellipse(memory, at[i].x - radius, at[i].y - radius, at[i].x + radius + 1, at[i].y + radius + 1);
      // The name stands on the side away from the nearest other point, so
      // that names of points close together do not cover each other; names
      // of points that coincide take turns around them.
      const int a = (i + 1) % 3, b = (i + 2) % 3;
      auto distance = [&at, i](int k) {
        return std::labs(static_cast<long>(at[i].x) - at[k].x) + std::labs(static_cast<long>(at[i].y) - at[k].y);
      };
      const int nearest = distance(a) <= distance(b) ? a : b;
      long awayX = static_cast<long>(at[i].x) - at[nearest].x;
      long awayY = static_cast<long>(at[i].y) - at[nearest].y;
      if (awayX == 0 && awayY == 0) {
        static const long kTurns[3][2] = {{1, 1}, {-1, -1}, {1, -1}};
        awayX = kTurns[i][0];
        awayY = kTurns[i][1];
      }
      SIZE extent{};
      const int nameLength = static_cast<int>(std::char_traits<char16_t>::length(kNames[i]));
      ::GetTextExtentPoint32W(memory, Wide(kNames[i]), nameLength, &extent);
      const int gap = radius + Scaled(2, dpi);
      int left = awayX >= 0 ? at[i].x + gap : at[i].x - gap - extent.cx;
      int top = awayY > 0 ? at[i].y + radius / 2 : at[i].y - extent.cy - radius / 2;
      // Kept inside the frame, clear of its line.
      const int inset = Scaled(3, dpi);
      left = std::max(inset, std::min(left, static_cast<int>(area.right - extent.cx) - inset));
      top = std::max(inset, std::min(top, static_cast<int>(area.bottom - extent.cy) - inset));
      ::TextOutW(memory, left, top, Wide(kNames[i]), nameLength);
    }
    ::SelectObject(memory, oldBrush);
    ::SelectObject(memory, oldPen);
    ::DeleteObject(ring);
  }

  HPEN frame = ::CreatePen(PS_SOLID, 1, kFrameColour);
  HGDIOBJ oldPen = ::SelectObject(memory, frame);
  HGDIOBJ oldBrush = ::SelectObject(memory, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(memory, area.left, area.top, area.right, area.bottom);
  ::SelectObject(memory, oldBrush);
  ::SelectObject(memory, oldPen);
  ::DeleteObject(frame);

  ::BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, oldFont);
  ::SelectObject(memory, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}
