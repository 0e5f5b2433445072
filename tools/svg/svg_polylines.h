// Lines that belong to polylines, grouped, so that each polyline is drawn as
// one path and counted once in the title.
#pragma once

#include <cstdint>
#include <vector>

#include "gaibu/exchange/gaibu_data.h"

namespace tools {

/// Lines that belong to polylines, grouped: the members of each group in list
/// order, and for each line the group it opens (or -1).
struct Polylines {
  std::vector<std::int32_t> members;  // line indices, group after group
  std::vector<std::int32_t> begin;    // group k spans members[begin[k] .. begin[k + 1])
  std::vector<std::int32_t> opens;    // per line: the group whose first member it is, else -1
  std::vector<char> grouped;          // per line: belongs to a group
};

/// The polylines of g: the lines with a polyline number above 0, grouped by it.
Polylines GroupPolylines(const TGaibuData& g);

}  // namespace tools
