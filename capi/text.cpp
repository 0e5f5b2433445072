// Text across the interface: UTF-8 out to the caller, UTF-8 and paths in.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "gaibu/platform/native_text.h"
#include "gaibu/platform/system.h"

#include "capi_internal.h"

namespace capi {

std::string Utf8(std::u16string_view text) {
  std::string out;
  platform::AppendUtf16AsUtf8(text, out);
  return out;
}

bool FromText(const char* text, std::u16string& out) {
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  const std::size_t size = std::strlen(text);
  for (std::size_t i = 0; i < size;) {
    const unsigned lead = b[i];
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > size) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const unsigned c = b[i + k];
      if (c < (k == 1 ? low : 0x80u) || c > (k == 1 ? high : 0xBFu)) return false;
    }
    i += length;
  }
  out.clear();
  platform::AppendUtf8AsUtf16(std::string_view(text, size), out);
  return true;
}

bool FromPath(const char* path, std::u16string& out) {
#ifdef _WIN32
  return FromText(path, out);
#else
  out = platform::PathFromNative(path);
  return true;
#endif
}

}  // namespace capi
