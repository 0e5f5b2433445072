#include "tools/output_guard.h"

#include "gaibu/platform/platform.h"

namespace tools {

int InputAtOutput(const std::u16string& output, const std::vector<std::u16string>& inputs) {
  // The files are compared, not their names: two spellings of one file, or a
  // link to it, are caught, and a name that differs only in case is the same
  // file exactly where the file system says so.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (platform::SameFile(output, inputs[i])) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tools
