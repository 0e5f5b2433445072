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
  /// Size in bytes of a regular file; -1 for anything else or on error.
  std::int64_t Size() const;
  /// Reads up to size bytes; the count read, 0 at the end, -1 on error.
  std::int64_t Read(char* buffer, std::size_t size);

 private:
  std::intptr_t handle_;
};

/// True when the byte starts a double-byte character of the ANSI code page.
bool IsAnsiLeadByte(unsigned char c);
/// Appends the characters of a run of ANSI bytes that holds no ASCII
/// character (a double-byte character's trail byte may lie in that range).
void DecodeAnsiRun(const char* data, std::size_t size, std::u16string& out);

/// What lies at the end of a path.
enum class FileKind {
  kMissing,  ///< nothing (the folder may be missing too)
  kRegular,  ///< a file
  kFolder,
  kOther,    ///< a device, a pipe or a socket
  kUnknown,  ///< the path cannot be examined (a loop of links, a folder that may not be searched)
};

/// Where a save to a path goes: the end of the path's chain of symbolic links
/// (a link to a file not yet there leads to where it will be), what lies there,
/// and whether this process may write it.
struct SaveTarget {
  std::u16string path;
  FileKind kind = FileKind::kUnknown;
  bool writable = false;
};
SaveTarget FindSaveTarget(const std::u16string& path);

/// A file opened for writing from the start.
class OutputFile {
 public:
  enum class Placement {
    kInPlace,   ///< the file at the path, created or truncated
    kExisting,  ///< the device or pipe at the path, opened as it is
    kBeside,    ///< a new file under a name no file has, in the folder of the path
  };

  /// With kBeside the new file takes the permission bits (and, where this
  /// process may give it, the owner) of the regular file at path, when there
  /// is one; Path() then names the new file.
  OutputFile(const std::u16string& path, Placement placement);
  ~OutputFile();  ///< closes the file when Close was not called
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const;
  /// The path of the file opened (the new name for kBeside).
  const std::u16string& Path() const { return path_; }
  /// Writes all size bytes; false when any of them could not be written.
  bool Write(const char* data, std::size_t size);
  /// Pushes what was written through to the disk; false when that fails.
  bool Flush();
  /// Closes the file; false when closing reported an error or it was not open.
  bool Close();

 private:
  std::intptr_t handle_;
  std::u16string path_;
};

/// A name for a temporary file beside path: the same folder, the file name
/// cut short, and serial in hex (shared by the platforms).
std::u16string TemporaryName(const std::u16string& path, std::uint32_t serial);

/// Moves the file from over the file to in one step, replacing it; false when
/// that fails, and from is then left where it was.
bool MoveOver(const std::u16string& from, const std::u16string& to);

}  // namespace platform::native
