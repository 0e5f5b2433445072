#include "svg_polylines.h"

#include <algorithm>

namespace tools {

Polylines GroupPolylines(const TGaibuData& g) {
  Polylines p;
  const std::int32_t n = g.EntLineN;
  p.opens.assign(static_cast<std::size_t>(std::max(n, 0)), -1);
  p.grouped.assign(p.opens.size(), 0);
  for (std::int32_t i = 0; i < n; ++i) {
    if (g.EntLine[i].CrvNo > 0) p.members.push_back(i);
  }
  // The reader numbers the groups in the order of the lines, so their
  // members are in order already; the sort only matters for objects built
  // otherwise.
  const auto byGroup = [&g](std::int32_t a, std::int32_t b) { return g.EntLine[a].CrvNo < g.EntLine[b].CrvNo; };
  if (!std::is_sorted(p.members.begin(), p.members.end(), byGroup)) {
    std::stable_sort(p.members.begin(), p.members.end(), byGroup);
  }
  for (std::size_t k = 0; k < p.members.size(); ++k) {
    const std::int32_t i = p.members[k];
    p.grouped[static_cast<std::size_t>(i)] = 1;
    if (k == 0 || g.EntLine[p.members[k - 1]].CrvNo != g.EntLine[i].CrvNo) {
      p.begin.push_back(static_cast<std::int32_t>(k));
      p.opens[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(p.begin.size() - 1);
    }
  }
  p.begin.push_back(static_cast<std::int32_t>(p.members.size()));
  return p;
}

}  // namespace tools
