// The small layer between the portable core and the operating system.
// One implementation per platform (platform_win32.cpp, platform_posix.cpp);
// the text codecs and the x87 routines are shared by both.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/platform/system.h"

namespace platform {

/// Encoding a text file was decoded with, decided by its byte-order mark alone.
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

/// Outcome of loading a text file.
struct TextLoadResult {
  bool ok = false;                           ///< false when the file could not be opened or read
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
  TextLine(char16_t* data, std::size_t size, std::u16string* storage)
      : data_(data), size_(size), storage_(storage) {}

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

/// Reads a whole text file and hands over its lines one by one, first to last,
/// without holding the whole file in memory. The encoding follows the byte-order
/// mark (UTF-8, UTF-16 LE, UTF-16 BE); without one the ANSI code page is used
/// (the system's on Windows, code page 932 elsewhere). Lines end at CR LF, CR or
/// LF; a line break at the very end adds no empty line; the mark is not part of
/// the first line. Bytes that do not decode become U+FFFD; a trailing odd byte of
/// a UTF-16 file becomes U+FFFD as well. When the load fails partway, the lines
/// already handed over stay handed over and the result says not ok. Memory
/// that runs out, while loading or in onLine, ends the load as a failure
/// (outOfMemory) rather than with an exception. A long line costs about its
/// own size once: it is assembled in storage reserved from the file's size.
TextLoadResult ForEachTextLine(const std::u16string& path, const std::function<void(TextLine&)>& onLine);

/// Loads a whole text file as lines (see ForEachTextLine). On failure the list is empty.
TextLoadResult LoadTextLines(const std::u16string& path, std::vector<std::u16string>& lines);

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
bool SaveTextLines(const std::u16string& path, const std::vector<std::u16string>& lines,
                   bool utf8, SaveMode mode = SaveMode::kReplace);
/// The same for count lines that line(i) gives, so that callers need not copy them.
bool SaveTextLines(const std::u16string& path, std::size_t count,
                   const std::function<std::u16string_view(std::size_t)>& line, bool utf8,
                   SaveMode mode = SaveMode::kReplace);

/// True when a file (not a folder) exists at the path; a link counts when its
/// target is a file.
bool FileExists(const std::u16string& path);

/// True when a folder exists at the path.
bool FolderExists(const std::u16string& path);

/// Deletes the file; false when that fails for any reason.
bool RemoveFile(const std::u16string& path);

/// True when both paths name the same existing file or folder, however spelt
/// and through symbolic links (the same device and file number); false when
/// either does not exist.
bool SameFile(const std::u16string& a, const std::u16string& b);

/// Current state of the Esc key: the real key on Windows, false elsewhere,
/// unless a probe was installed.
bool EscapeKeyDown();

/// Replaces the Esc key by the probe (tests); an empty function restores the key.
void SetEscapeProbe(std::function<bool()> probe);

/// Upper-cases the text by the linguistic casing rules of the user's locale.
std::u16string UpperCase(std::u16string_view text);

/// The x87 control word as it stands.
std::uint16_t X87ControlWord();

/// Sine and cosine by the x87 fsin/fcos instructions. Arguments beyond the
/// instructions' range are first reduced by the x87 partial remainder.
long double SinX87(long double x);
long double CosX87(long double x);

// Text codecs shared by both implementations, exposed for tests and tools.

/// ANSI code page bytes to UTF-16 (the runs beyond ASCII by the platform's converter).
void AppendAnsiAsUtf16(std::string_view bytes, std::u16string& out);
#ifndef _WIN32
/// A file name's bytes as UTF-16: UTF-8 decoded, and every byte outside valid
/// UTF-8 kept as the lone surrogate U+DC00 + byte, so that NativePath gives
/// the same bytes back.
std::u16string PathFromNative(std::string_view bytes);
/// The bytes of a file name held as PathFromNative gives it.
std::string NativePath(std::u16string_view path);
#endif
/// UTF-16 to the ANSI code page; characters it lacks become its default character.
void AppendUtf16AsAnsi(std::u16string_view text, std::string& out);

}  // namespace platform
