// Times what the dialog does on every key typed into a box: the
// construction, the readout and (on Windows) drawing the preview into the
// window, for each meaning of point 1 (the vertex, where the end tangents
// meet, a point the curve passes) and each way of making the curve: 10000
// divisions, and the fewest lines and tangent arcs within a tolerance of
// 1e-6 of the curve's size, the arcs also with both offsets (a twentieth of
// the size), the closing lines and the focus. Prints the best and the median of the runs in
// milliseconds, and the goal: all of it within one frame, 16 ms.
//
//   bench_preview [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "form.h"
#include "headless_view.h"
#include "parabola.h"
#include "gaibu/platform/system.h"
#include "gaibu/version.h"
#include "gaibu/util/myfunc.h"

#if defined(_WIN32)
#include <windows.h>

#include "form_window.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  std::vector<double> values;
  void Add(double v) { values.push_back(v); }
  double Best() const { return *std::min_element(values.begin(), values.end()); }
  double Median() {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }
};

// The three meanings, each with its label. The same indicated points serve
// all three: (0, 0) is the vertex of a parabola through (−10, 10) and
// (10.5, 11), where the tangents at those ends meet (the three do not lie on
// one line), and a point strictly between them in x that y = ax² + bx + c
// passes.
struct Meaning {
  TPointsMeaning meaning;
  const char* label;
};
constexpr Meaning kMeanings[] = {
    {TPointsMeaning::kVertex, "vertex"},
    {TPointsMeaning::kTangents, "tangents"},
    {TPointsMeaning::kThrough, "through"},
};

const char* DrawnKind(TFitWay way) { return way == TFitWay::kTangentArcs ? "arcs" : "lines"; }

int Run(const std::vector<std::u16string>& args) {
  const int runs = args.empty() ? 50 : std::max(1, static_cast<int>(TextToInt(args[0])));
  TGaibuData gd;
  gd.IPoints[1] = TExIndPoint{true, 0, 0, 0};
  gd.IPoints[2] = TExIndPoint{true, -10, 10, 0};
  gd.IPoints[3] = TExIndPoint{true, 10.5, 11, 0};
  for (const Meaning& m : kMeanings) {
    // A refused construction has no lines, and its times would mean nothing.
    if (RefusalFor(gd, MeaningOnly(m.meaning)) != TRefusal::kNone) {
      std::fprintf(stderr, "bench_preview: the points make no parabola by the %s\n", m.label);
      return 1;
    }
  }

#if defined(_WIN32)
  TFormWindow window;
  if (!window.Create(::GetModuleHandleW(nullptr))) {
    std::fputs("bench_preview: no window could be made\n", stderr);
    return 1;
  }
  ::ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
  ::UpdateWindow(window.Handle());
#endif

  // The points' spread, the size the tolerance is taken of.
  const double size = PointDistance(-10, 10, 10.5, 11);
  struct Way {
    const char* label;
    TFitWay way;
    bool offsets = false;
  };
  const Way ways[] = {{"10000 divisions", TFitWay::kDivisions},
                      {"fewest lines at 1e-6 of the size", TFitWay::kFewestLines},
                      {"tangent arcs at 1e-6 of the size", TFitWay::kTangentArcs},
                      {"tangent arcs at 1e-6 of the size, both offsets", TFitWay::kTangentArcs, true}};
  std::printf("preview, %d runs, best / median in ms:\n", runs);
  for (const Way& w : ways) {
    for (const Meaning& m : kMeanings) {
      Figures construction, readout, drawing, total;
      std::size_t drawn = 0;
      for (int run = 0; run < runs; ++run) {
        const Clock::time_point t0 = Clock::now();
        TPreview preview;
        // Every other run one division fewer or a hair finer, as typing changes the box.
        const TCurveMaking making{w.way, kMostDivisions - run % 2, size * 1e-6 * (1 - 1e-9 * (run % 2))};
        TParabolaRequest request = MeaningOnly(m.meaning);
        request.making = making;
        if (w.offsets) {
          request.offset = {size / 20, TOffsetSide::kBoth, true};
          request.focus = true;
        }
        preview.parabola = ConstructParabola(gd, request);
        const Clock::time_point t1 = Clock::now();
        if (preview.parabola.refusal != TRefusal::kNone) {
          std::fprintf(stderr, "bench_preview: the %s curve is refused, %s\n", m.label, w.label);
          return 1;
        }
        drawn = preview.parabola.arcs.empty() ? preview.parabola.curve.size() : preview.parabola.arcs.size();
        for (const TOffsetCurve& offset : preview.parabola.offsets) drawn += offset.arcs.size() + offset.lines.size();
        const std::u16string text =
            IntToText(static_cast<std::int32_t>(drawn)) + u" " + FloatToText(LargestDeviation(preview.parabola));
        const Clock::time_point t2 = Clock::now();
#if defined(_WIN32)
        window.SetReadoutText(text);
        window.ShowPreview(preview);
        ::RedrawWindow(window.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
#endif
        const Clock::time_point t3 = Clock::now();
        construction.Add(Milliseconds(t1 - t0));
        readout.Add(Milliseconds(t2 - t1));
        drawing.Add(Milliseconds(t3 - t2));
        total.Add(Milliseconds(t3 - t0));
      }
      std::printf("%s, %s (%zu %s):\n", m.label, w.label, drawn, DrawnKind(w.way));
      std::printf("  construction %.3f / %.3f\n", construction.Best(), construction.Median());
      std::printf("  readout      %.3f / %.3f\n", readout.Best(), readout.Median());
#if defined(_WIN32)
      std::printf("  drawing      %.3f / %.3f\n", drawing.Best(), drawing.Median());
#endif
      std::printf("  all          %.3f / %.3f (goal: within one frame, 16 ms)\n", total.Best(), total.Median());
    }
  }
  return 0;
}

}  // namespace

GAIBU_MAIN("bench_preview", GAIBU_VERSION, Run)
