#include "command_line.h"

#include "gaibu/platform/file_system.h"
#include "gaibu/platform/system.h"

namespace tools {

namespace {

// Tells why a file cannot serve as input, for the message.
std::string WhyUnreadable(platform::FileSystem& files, const std::u16string& path) {
  if (files.FolderExists(path)) return "is a folder, not a file";
  if (!files.FileExists(path)) return "no such file";
  return "cannot be read";
}

}  // namespace

bool IsOption(const std::u16string& arg) { return arg.size() > 1 && arg[0] == u'-'; }

bool ReadInput(const char* program, const std::u16string& path, TGaibuData& g, std::FILE* err,
               platform::FileSystem& files) {
  if (g.OpenTempFile(path, files)) return true;
  // Message text: a byte of a file name that is not UTF-8 shows as \xNN.
  const std::string shown = platform::DisplayPath(path);
  if (g.LastReadFailure() == TGaibuData::TReadFailure::kOutOfMemory) {
    std::fprintf(err, "%s: not enough memory to read %s\n", program, shown.c_str());
  } else {
    std::fprintf(err, "%s: %s: %s\n", program, shown.c_str(), WhyUnreadable(files, path).c_str());
  }
  return false;
}

int Usage(const char* program, const char* usage, const std::string& problem, std::FILE* err) {
  std::fprintf(err, "%s: %s\n\n", program, problem.c_str());
  std::fputs(usage, err);
  return 2;
}

}  // namespace tools
