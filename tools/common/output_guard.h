// The rule of every tool that writes a file of the user's choosing: the output
// never goes over one of the tool's inputs.
#pragma once

#include <string>
#include <vector>

#include "gaibu/platform/file_system.h"

namespace tools {

/// Index of the first of inputs that output names as a file, however either
/// is spelt and through symbolic links; -1 when it names none (also when
/// output does not exist yet, as then it is no input).
int InputAtOutput(platform::FileSystem& files, const std::u16string& output, const std::vector<std::u16string>& inputs);

}  // namespace tools
