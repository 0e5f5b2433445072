// The tools' one way from UTF-16 text to UTF-8 for a format that writes some
// characters otherwise (JSON, XML): the runs between those characters go
// through platform::AppendUtf16AsUtf8, so that the encoding lives in one place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "gaibu/platform/system.h"

namespace tools {

/// Appends text as UTF-8, except for the code units the format writes its own
/// way: a code unit for which isSpecial(unit) is true, and every surrogate that
/// is not half of a pair (UTF-8 has no form for it), go to writeSpecial(unit,
/// out), which may also write nothing to drop it. Pairs are never special.
template <typename IsSpecial, typename WriteSpecial>
void AppendUtf8Escaped(std::u16string_view text, std::string& out, IsSpecial isSpecial, WriteSpecial writeSpecial) {
  const std::size_t n = text.size();
  std::size_t run = 0;  // the first code unit not yet written
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = text[i];
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    if (surrogate && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      ++i;  // a pair: part of the run
      continue;
    }
    if (!surrogate && !isSpecial(c)) continue;
    platform::AppendUtf16AsUtf8(text.substr(run, i - run), out);
    writeSpecial(c, out);
    run = i + 1;
  }
  platform::AppendUtf16AsUtf8(text.substr(run), out);
}

}  // namespace tools
