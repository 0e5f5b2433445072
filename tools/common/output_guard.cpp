#include "output_guard.h"

namespace tools {

int InputAtOutput(platform::FileSystem& files, const std::u16string& output,
                  const std::vector<std::u16string>& inputs) {
  // The files are compared, not their names: two spellings of one file, or a
  // link to it, are caught, and a name that differs only in case is the same
  // file exactly where the file system says so.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (files.SameFile(output, inputs[i])) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tools
