// Reads an exchange file and prints what the exchange object learned from it:
// the encoding, the host's settings, the indicated points and the entity counts.
//
//   read_summary FILE
#include <cstdio>
#include <string>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/platform.h"
#include "gaibu/version.h"
#include "gaibu/util/myfunc.h"

namespace {

std::string Text(std::u16string_view text) { return platform::ToUtf8(text); }
std::string Number(double value) { return Text(FloatToText(value)); }

int Run(const std::vector<std::u16string>& args) {
  // A lone --help also makes the size 1, so the size alone tells requested help (stdout, code 0)
  // from a wrong argument count (stderr, code 2).
  if (args.size() != 1 || args[0] == u"--help") {
    std::fprintf(args.size() == 1 ? stdout : stderr, "usage: read_summary FILE\n"
                 "Reads an exchange file and prints its settings, indicated points and entity counts.\n");
    return args.size() == 1 ? 0 : 2;
  }
  const std::u16string& path = args[0];
  TGaibuData data;
  if (!data.OpenTempFile(path)) {
    // Running out of memory is the one failure with its own wording; the others share "cannot
    // read".
    std::fprintf(stderr, "read_summary: %s %s\n",
                 data.LastReadFailure() == TGaibuData::TReadFailure::kOutOfMemory ? "not enough memory to read"
                                                                                  : "cannot read",
                 platform::DisplayPath(path).c_str());
    return 1;
  }
  std::printf("encoding: %s\n", data.MojiCode ? "UTF-8" : "ANSI code page");
  // The temporary string that Text returns lives until the printf call ends, so c_str() is valid
  // here but must not be kept in a variable.
  std::printf("drawing: %s\n", Text(data.ZumenFile).c_str());
  std::printf("paper: %s x %s%s\n", Number(data.ZumenXsize).c_str(), Number(data.ZumenYsize).c_str(),
              data.Zusun ? " (lengths on paper)" : "");
  // The group and layer print as hexadecimal digits, so layer 10 shows as A, while the other
  // settings print in decimal.
  std::printf("current: layer group %X, layer %X, colour %d, line type %d, width %d, text type %d\n",
              data.CurLGrp, data.CurLay, data.CurCol, data.CurLtp, data.CurWid, data.CurMjs);
  // Numbering starts at 1, so element 0 is not printed. Points whose flg is unset are skipped but
  // keep their number: with only 1 and 3 set, the output names point 1 and point 3.
  for (std::size_t k = 1; k < data.IPoints.size(); ++k) {
    const TExIndPoint& point = data.IPoints[k];
    if (point.flg) {
      std::printf("point %zu: (%s, %s)\n", k, Number(point.x).c_str(), Number(point.y).c_str());
    }
  }
  // The total is EntN as the reader left it, not a sum made here; the solids figure adds up seven
  // separate counters.
  std::printf("entities: %d (lines %d, circles %d, arcs %d, texts %d, points %d, marks %d, dimensions %d, "
              "blocks %d, solids %d)\n",
              data.EntN, data.EntLineN, data.EntCircN, data.EntArcN, data.EntTextN, data.EntPntN,
              data.EntMarkN, data.EntDimN, data.EntBlkN,
              data.EntSld2N + data.EntSld3N + data.EntSld4N + data.EntSldCN + data.EntSldEN + data.EntSldON +
                  data.EntSldGN);
  return 0;
}

}  // namespace

GAIBU_MAIN("read_summary", GAIBU_VERSION, Run)
