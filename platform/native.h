// Primitives that each platform implements for the shared code of this layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gaibu/platform/file_system.h"

namespace platform::native {

/// A file of the disk open for reading, by the platform's handle.
class DiskInputFile final : public InputFile {
 public:
  explicit DiskInputFile(const std::u16string& path);
  ~DiskInputFile() override;
  DiskInputFile(const DiskInputFile&) = delete;
  DiskInputFile& operator=(const DiskInputFile&) = delete;

  bool IsOpen() const;
  std::int64_t Size() const override;
  std::int64_t Read(char* buffer, std::size_t size) override;

 private:
  std::intptr_t handle_;
};

/// True when the byte starts a double-byte character of the ANSI code page.
bool IsAnsiLeadByte(unsigned char c);
/// Appends the characters of a run of ANSI bytes that holds no ASCII
/// character (a double-byte character's trail byte may lie in that range).
void DecodeAnsiRun(const char* data, std::size_t size, std::u16string& out);

/// The operations of the disk's file system (see FileSystem).
bool FileExists(const std::u16string& path);
bool FolderExists(const std::u16string& path);
bool RemoveFile(const std::u16string& path);
SaveTarget FindSaveTarget(const std::u16string& path);
bool MoveOver(const std::u16string& from, const std::u16string& to);
bool SameFile(const std::u16string& a, const std::u16string& b);

/// A file of the disk open for writing, by the platform's handle.
class DiskOutputFile final : public OutputFile {
 public:
  DiskOutputFile(const std::u16string& path, OutputPlacement placement);
  ~DiskOutputFile() override;  ///< closes the file when Close was not called
  DiskOutputFile(const DiskOutputFile&) = delete;
  DiskOutputFile& operator=(const DiskOutputFile&) = delete;

  bool IsOpen() const;
  const std::u16string& Path() const override { return path_; }
  bool Write(const char* data, std::size_t size) override;
  bool Flush() override;
  bool Close() override;

 private:
  std::intptr_t handle_;
  std::u16string path_;
};

/// A name for a temporary file beside path: the same folder, the file name
/// cut short, and serial in hex (shared by the platforms).
std::u16string TemporaryName(const std::u16string& path, std::uint32_t serial);

/// The Esc key of the keyboard, where the platform has one.
bool EscapeKeyDown();

}  // namespace platform::native
