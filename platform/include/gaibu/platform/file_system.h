// The files the library and the tools read and write, behind one interface:
// the disk in the programs, a file system that fails on purpose in tests.
// The rules of reading and saving (the encodings, the lines, replacing, whole
// or absent) are written once, on the few operations an implementation
// gives, so that they are the same for every file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Encoding a text file was decoded with, decided by its byte-order mark alone.
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

/// Outcome of loading a text file.
struct TextLoadResult {
  bool ok = false;  ///< false when the file could not be opened or read
  TextEncoding encoding = TextEncoding::Ansi;
  /// The load failed because memory ran out, or a line grew beyond the
  /// longest text positions can count (2^31 - 1 units).
  bool outOfMemory = false;
  bool IsUtf8() const { return encoding == TextEncoding::Utf8; }
};

/// One line as ForEachTextLine hands it over. The receiver may change its
/// characters in place (the loader does not look at them again), and may take
/// the storage of a line that was assembled from pieces instead of copying it.
class TextLine {
 public:
  TextLine(char16_t* data, std::size_t size, std::u16string* storage) : data_(data), size_(size), storage_(storage) {}

  char16_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  operator std::u16string_view() const { return {data_, size_}; }
  /// The string that holds exactly this line, when the loader assembled it
  /// from pieces (only long lines are); nullptr otherwise. It may be moved from.
  std::u16string* Storage() const { return storage_; }

 private:
  char16_t* data_;
  std::size_t size_;
  std::u16string* storage_;
};

/// How a save treats the file it writes over. Either way a failed save leaves no
/// partly written regular file; what is not a regular file (a device, a pipe)
/// is written in place and never deleted, and a folder is never written.
enum class SaveMode {
  /// Written under a temporary name in the same folder and moved over the file
  /// only when complete and flushed: a failed save leaves the earlier file
  /// whole and no temporary file. The earlier file's permission bits are kept;
  /// a file this process may not write (read-only) is not replaced. A symbolic
  /// link is followed: its target is replaced and the link stays.
  kReplace,
  /// Written in place, and deleted when the save fails, earlier content
  /// included: for a file whose stale content must never be taken for new.
  kWholeOrAbsent,
};

/// Takes the next piece of a file being saved; false when it could not be written.
using ByteSink = std::function<bool(std::string_view bytes)>;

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

/// Where an output file is opened.
enum class OutputPlacement {
  kInPlace,   ///< the file at the path, created or truncated
  kExisting,  ///< the device or pipe at the path, opened as it is
  kBeside,    ///< a new file under a name no file has, in the folder of the path
};

/// A file open for reading from its start. Destroying it closes it.
class InputFile {
 public:
  virtual ~InputFile() = default;
  /// Size in bytes of a regular file; -1 for anything else (a device, a
  /// pipe) or when the system cannot tell.
  virtual std::int64_t Size() const = 0;
  /// Reads up to size bytes into buffer: the count read, which may be fewer
  /// than asked before the end; 0 at the end; -1 when the read failed.
  virtual std::int64_t Read(char* buffer, std::size_t size) = 0;
};

/// A file open for writing from its start. Destroying it closes it when
/// Close was not called.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  /// The path of the file opened (the new name for kBeside).
  virtual const std::u16string& Path() const = 0;
  /// Writes all size bytes; false when any of them could not be written.
  virtual bool Write(const char* data, std::size_t size) = 0;
  /// Pushes what was written through to the disk; false when that fails.
  virtual bool Flush() = 0;
  /// Closes the file; false when closing reported an error or it was closed.
  virtual bool Close() = 0;
};

/// The files as the library and the tools see them. The first group is what
/// an implementation gives; the second, the rules built on it, is the same for
/// every file system and is what callers use.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// Opens a file (not a folder) for reading; null when it cannot be opened.
  virtual std::unique_ptr<InputFile> OpenInput(const std::u16string& path) = 0;
  /// True when a file (not a folder) exists at the path; a link counts when its
  /// target is a file. False for an empty path.
  virtual bool FileExists(const std::u16string& path) = 0;
  /// True when a folder exists at the path.
  virtual bool FolderExists(const std::u16string& path) = 0;
  /// Deletes the file; false when that fails for any reason.
  virtual bool RemoveFile(const std::u16string& path) = 0;
  /// Where a save to the path goes (see SaveTarget).
  virtual SaveTarget FindSaveTarget(const std::u16string& path) = 0;
  /// Opens a file for writing; null when it cannot be opened. With kBeside
  /// the new file takes the permission bits (and, where this process may give
  /// it, the owner) of the regular file at path, when there is one.
  virtual std::unique_ptr<OutputFile> OpenOutput(const std::u16string& path, OutputPlacement placement) = 0;
  /// Moves the file from over the file to in one step, replacing it; false
  /// when that fails, and from is then left where it was.
  virtual bool MoveOver(const std::u16string& from, const std::u16string& to) = 0;
  /// True when both paths name the same existing file or folder, however spelt
  /// and through symbolic links (the same device and file number); false when
  /// either does not exist.
  virtual bool SameFile(const std::u16string& a, const std::u16string& b) = 0;

  /// Reads a whole text file and hands over its lines one by one, first to last,
  /// without holding the whole file in memory. The encoding follows the byte-order
  /// mark (UTF-8, UTF-16 LE, UTF-16 BE); without one the ANSI code page is used
  /// (the system's on Windows, code page 932 elsewhere). Lines end at CR LF, CR or
  /// LF; a line break at the very end adds no empty line; the mark is not part of
  /// the first line. Bytes that do not decode become U+FFFD; a trailing odd byte of
  /// a UTF-16 file becomes U+FFFD as well. A file that cannot be opened, a read
  /// that fails, and a regular file that ends before its size fail the load;
  /// when the load fails partway, the lines already handed over stay handed
  /// over and the result says not ok. Memory that runs out, while loading or
  /// in onLine, ends the load as a failure (outOfMemory) rather than with an
  /// exception. A long line costs about its own size once: it is assembled in
  /// storage reserved from the file's size.
  TextLoadResult ForEachTextLine(const std::u16string& path, const std::function<void(TextLine&)>& onLine);
  /// Loads a whole text file as lines (see ForEachTextLine). On failure the list is empty.
  TextLoadResult LoadTextLines(const std::u16string& path, std::vector<std::u16string>& lines);

  /// Saves what write hands to its sink, by the rule of mode. write returns
  /// false to abandon the save, which then counts as failed; an exception out of
  /// write goes on to the caller once the file is left as a failed save leaves
  /// it. True only when the whole file was written and is in its place.
  bool SaveFile(const std::u16string& path, SaveMode mode, const std::function<bool(const ByteSink&)>& write);
  /// Saves the bytes as the file's whole content (see SaveFile).
  bool SaveBytes(const std::u16string& path, std::string_view bytes, SaveMode mode = SaveMode::kReplace);
  /// Writes the lines, each followed by CR LF, as UTF-8 with byte-order mark or in
  /// the ANSI code page without one, over any earlier file by the rule of mode.
  /// True only when the whole file was written.
  bool SaveTextLines(const std::u16string& path, const std::vector<std::u16string>& lines, bool utf8,
                     SaveMode mode = SaveMode::kReplace);
  /// The same for count lines that line(i) gives, so that callers need not copy them.
  bool SaveTextLines(const std::u16string& path, std::size_t count,
                     const std::function<std::u16string_view(std::size_t)>& line, bool utf8,
                     SaveMode mode = SaveMode::kReplace);
};

/// The disk, through the operating system: what the programs use.
FileSystem& RealFileSystem();

}  // namespace platform
