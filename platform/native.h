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

/// A file created, or truncated when it exists, and written from the start.
class OutputFile {
 public:
  explicit OutputFile(const std::u16string& path);
  ~OutputFile();  ///< closes the file when Close was not called
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const;
  /// Writes all size bytes; false when any of them could not be written.
  bool Write(const char* data, std::size_t size);
  /// Closes the file; false when closing reported an error.
  bool Close();

 private:
  std::intptr_t handle_;
};

}  // namespace platform::native
