// Fuzzes the reader: the bytes of an exchange file, after a byte-order mark
// chosen by the first input byte, through OpenTempFile.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scratch_file.h"
#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const marks[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
  std::string bytes = size > 0 ? marks[data[0] % 4] : "";
  if (size > 0) bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  const fuzz::ScratchFolder& scratch = fuzz::ScratchFolder::Get();
  scratch.Write("input.txt", bytes);
  TGaibuData g;
  g.OpenTempFile(platform::FromUtf8(scratch.Path("input.txt")));
  // Every entry of the order names a record of its list.
  for (std::int32_t i = 0; i < g.EntN; ++i) {
    if (!g.VisitEntity(i, [](std::int32_t, const auto&) {})) __builtin_trap();
  }
  return 0;
}
