// Fuzzes the reader: the bytes of an exchange file, after a byte-order mark
// chosen by the first input byte, through OpenTempFile.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/platform.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = "/tmp/gaibu-fuzz-read-" + std::to_string(::getpid()) + ".txt";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  std::string bytes = size > 0 ? marks[data[0] % 4] : "";
  if (size > 0) bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  TGaibuData g;
  g.OpenTempFile(platform::FromUtf8(ScratchPath()));
  // Every entry of the order names a record of its list.
  for (std::int32_t i = 0; i < g.EntN; ++i) {
    if (!g.VisitEntity(i, [](std::int32_t, const auto&) {})) __builtin_trap();
  }
  return 0;
}
