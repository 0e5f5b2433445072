// Paths as text, the same on every platform but for the separator.
#include "gaibu/platform/system.h"

namespace platform {

// The cut is one past the last separator, so the folder keeps it: "/a/b.txt" gives "/a/", and a
// bare "b.txt" gives an empty string.
std::u16string FolderOf(std::u16string_view path) {
  const char16_t separators[] = {PathSeparator(), u'/'};
  const std::size_t cut = path.find_last_of(std::u16string_view(separators, 2));
  return std::u16string(cut == std::u16string_view::npos ? std::u16string_view() : path.substr(0, cut + 1));
}

std::u16string ExecutableFolder() { return FolderOf(ExecutablePath()); }

// The backward scan stops at a folder boundary, so "/a.b/c" with ".txt" gives "/a.b/c.txt"; only
// the last dot counts, and ext must bring its own.
std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext) {
  const char16_t separator = PathSeparator();
  std::size_t dot = std::u16string_view::npos;
  for (std::size_t i = path.size(); i > 0; --i) {
    const char16_t c = path[i - 1];
    if (c == separator || c == u'/' || (separator == u'\\' && c == u':')) break;
    if (c == u'.') {
      dot = i - 1;
      break;
    }
  }
  std::u16string result(path.substr(0, dot == std::u16string_view::npos ? path.size() : dot));
  result.append(ext);
  return result;
}

}  // namespace platform
