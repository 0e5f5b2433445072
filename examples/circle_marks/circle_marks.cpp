// circle_marks: an external tool that marks every indicated point with a
// circle and the point's number. The host CAD program writes JWC_TEMP.TXT
// beside this executable, starts it, and reads the same file back as drawing
// commands once it has ended.
//
//   circle_marks [--radius R]
#include <cstdio>
#include <string>
#include <vector>

#include <gaibu/gaibu.h>

// The tool's own version, which --version prints; CMakeLists.txt passes the
// project's.
#ifndef CIRCLE_MARKS_VERSION
#define CIRCLE_MARKS_VERSION "1.0.0"
#endif

namespace {

const char kUsage[] =
    "usage: circle_marks [--radius R]\n"
    "\n"
    "Reads JWC_TEMP.TXT beside the executable and writes over it a circle of\n"
    "radius R (default 5) at every indicated point, with the point's number\n"
    "beside it, in the host's current layer, colour, line type and text type.\n"
    "R is in the unit of the points: paper mm when the host sent \"bz\".\n"
    "\n"
    "--help shows this text, --version the version. Exit code 0 when done,\n"
    "1 when the reply could not be written, 2 for bad arguments.\n";

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "circle_marks: %s\n\n", problem);
  std::fputs(kUsage, problem ? stderr : stdout);
  return problem ? 2 : 0;
}

// The host puts the exchange file beside the executable it starts, not into
// the working folder.
std::u16string ExchangeFile() { return platform::ExecutableFolder() + u"JWC_TEMP.TXT"; }

void AppendMarks(TGaibuData& gd, double radius) {
  // No points, nothing to draw: the empty buffer is saved as "hq", which
  // leaves the drawing as it was.
  if (gd.IPointN == 0) return;

  // S_Init clears what reading left in the pen state and makes the first
  // call of each pen command below write its line. Sending the host's own
  // settings puts the marks where the user is drawing, not on defaults.
  gd.S_Init();
  if (gd.Zusun) gd.SendMem(u"bz");  // our lengths are paper lengths, as the host's were
  gd.S_LGrp(gd.CurLGrp);
  gd.S_Lay(gd.CurLay);
  gd.S_Col(gd.CurCol, 0);
  gd.S_Ltp(gd.CurLtp, 0);
  gd.S_Wid(gd.CurWid);  // writes nothing when the host sent no width
  gd.S_Mjs(gd.CurMjs, gd.CurMjsW, gd.CurMjsH, gd.CurMjsD, gd.CurMjsC, 0);
  if (!gd.CurFont.empty()) gd.S_Font(gd.CurFont);

  // IPoints[k] is the host's point k; the host may leave numbers out.
  for (std::size_t k = 1; k < gd.IPoints.size(); ++k) {
    const TExIndPoint& p = gd.IPoints[k];
    if (!p.flg) continue;
    gd.S_Circle(p.x, p.y, radius);
    // Lower left corner of the text just outside the circle, read left to right.
    gd.S_Text(0, p.x + radius, p.y + radius, 1, 0, IntToText(static_cast<std::int32_t>(k)));
  }
}

int Run(const std::vector<std::u16string>& args) {
  double radius = 5;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == u"--help" || args[i] == u"-h") return Usage(nullptr);
    if (args[i] != u"--radius") return Usage("unknown argument");
    if (++i == args.size()) return Usage("--radius needs a value");
    // TextToFloat gives 0 for anything that is not a number.
    radius = TextToFloat(args[i]);
    if (!(radius > 0)) return Usage("the radius must be a number above 0");
  }

  const std::u16string file = ExchangeFile();
  TGaibuData gd;
  // A missing or unreadable file leaves no points, so the reply is "hq".
  gd.OpenTempFile(file);
  AppendMarks(gd, radius);
  // Saved in the encoding the host used; a failed save removes the file, so
  // the host never reads half a reply.
  if (!gd.SaveTempFile(file)) {
    std::fprintf(stderr, "circle_marks: %s cannot be written\n", platform::ToUtf8(file).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// main (wmain on Windows): sets the x87 unit to extended precision before
// anything is read or computed, so that the library's numbers come out the
// same on every platform; takes the arguments as UTF-16; answers --version with the
// tool's own version;
// and turns an exception into one line on standard error and exit code 1.
GAIBU_MAIN("circle_marks", CIRCLE_MARKS_VERSION, Run)
