// Primitives that each platform implements for the shared code of this layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::native {

/// A file opened for reading from start to end.
class InputFile {
 public:
  explicit InputFile(const std::u16string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const;
  /// Reads up to size bytes; the count read, 0 at the end, -1 on error.
  std::int64_t Read(char* buffer, std::size_t size);

 private:
  std::intptr_t handle_;
};

/// Creates or truncates the file and writes all bytes; true only when every
/// byte was written and the file was closed without error.
bool WriteWholeFile(const std::u16string& path, const std::string& bytes);

}  // namespace platform::native
