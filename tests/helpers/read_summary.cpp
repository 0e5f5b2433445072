// Reads an exchange file and prints what the exchange object learned from it:
// the encoding, the host's settings, the indicated points and the entity counts.
// With --walk it also visits every entity in the order and prints the sum of
// their first x coordinates: the yardstick for walking through the C
// interface (read_through_c prints the same sum).
//
//   read_summary [--walk] FILE
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"
#include "gaibu/version.h"
#include "gaibu/util/myfunc.h"

namespace {

std::string Text(std::u16string_view text) { return platform::ToUtf8(text); }
std::string Number(double value) { return Text(FloatToText(value)); }

// The first x coordinate of each kind of record, as read_through_c takes it.
template <typename Record>
double FirstX(const Record& e) {
  if constexpr (std::is_same_v<Record, TExEntLine>) {
    return e.x1;
  } else if constexpr (std::is_same_v<Record, TExEntCircle> || std::is_same_v<Record, TExEntArc>) {
    return e.cx;
  } else if constexpr (std::is_same_v<Record, TExEntText>) {
    return e.x1;
  } else if constexpr (std::is_same_v<Record, TExEntPnt> || std::is_same_v<Record, TExEntMark> ||
                       std::is_same_v<Record, TExEntBlk>) {
    return e.px;
  } else if constexpr (std::is_same_v<Record, TExEntDim>) {
    return e.lin.x1;
  } else if constexpr (std::is_same_v<Record, TExEntSld2> || std::is_same_v<Record, TExEntSld3> ||
                       std::is_same_v<Record, TExEntSld4>) {
    return e.x1;
  } else {
    return e.cx;
  }
}

int Run(const std::vector<std::u16string>& args) {
  const bool walk = !args.empty() && args[0] == u"--walk";
  if (args.size() != (walk ? 2u : 1u) || args.back() == u"--help") {
    std::fprintf(args.size() == 1 ? stdout : stderr,
                 "usage: read_summary [--walk] FILE\n"
                 "Reads an exchange file and prints its settings, indicated points and entity counts;\n"
                 "--walk also visits every entity and prints the sum of their first x coordinates.\n");
    return args.size() == 1 ? 0 : 2;
  }
  const std::u16string& path = args.back();
  TGaibuData data;
  if (!data.OpenTempFile(path)) {
    std::fprintf(
        stderr, "read_summary: %s %s\n",
        data.LastReadFailure() == TGaibuData::TReadFailure::kOutOfMemory ? "not enough memory to read" : "cannot read",
        platform::DisplayPath(path).c_str());
    return 1;
  }
  std::printf("encoding: %s\n", data.MojiCode ? "UTF-8" : "ANSI code page");
  std::printf("drawing: %s\n", Text(data.ZumenFile).c_str());
  std::printf("paper: %s x %s%s\n", Number(data.ZumenXsize).c_str(), Number(data.ZumenYsize).c_str(),
              data.Zusun ? " (lengths on paper)" : "");
  std::printf("current: layer group %X, layer %X, colour %d, line type %d, width %d, text type %d\n", data.CurLGrp,
              data.CurLay, data.CurCol, data.CurLtp, data.CurWid, data.CurMjs);
  for (std::size_t k = 1; k < data.IPoints.size(); ++k) {
    const TExIndPoint& point = data.IPoints[k];
    if (point.flg) {
      std::printf("point %zu: (%s, %s)\n", k, Number(point.x).c_str(), Number(point.y).c_str());
    }
  }
  std::printf(
      "entities: %d (lines %d, circles %d, arcs %d, texts %d, points %d, marks %d, dimensions %d, "
      "blocks %d, solids %d)\n",
      data.EntN, data.EntLineN, data.EntCircN, data.EntArcN, data.EntTextN, data.EntPntN, data.EntMarkN, data.EntDimN,
      data.EntBlkN,
      data.EntSld2N + data.EntSld3N + data.EntSld4N + data.EntSldCN + data.EntSldEN + data.EntSldON + data.EntSldGN);
  if (walk) {
    double sum = 0;
    for (std::int32_t index = 0; index < data.EntN; ++index) {
      data.VisitEntity(index, [&sum](std::int32_t, const auto& e) { sum += FirstX(e); });
    }
    std::printf("sum of first x: %.17g\n", sum);
  }
  return 0;
}

}  // namespace

GAIBU_MAIN("read_summary", GAIBU_VERSION, Run)
