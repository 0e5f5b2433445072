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
  bool IsUtf8() const { return encoding == TextEncoding::Utf8; }
};

/// Reads a whole text file and hands over its lines one by one, first to last,
/// without holding the whole file in memory. The encoding follows the byte-order
/// mark (UTF-8, UTF-16 LE, UTF-16 BE); without one the ANSI code page is used
/// (the system's on Windows, code page 932 elsewhere). Lines end at CR LF, CR or
/// LF; a line break at the very end adds no empty line; the mark is not part of
/// the first line. Bytes that do not decode become U+FFFD; a trailing odd byte of
/// a UTF-16 file becomes U+FFFD as well. When the load fails partway, the lines
/// already handed over stay handed over and the result says not ok.
TextLoadResult ForEachTextLine(const std::u16string& path,
                               const std::function<void(std::u16string_view)>& onLine);

/// Loads a whole text file as lines (see ForEachTextLine). On failure the list is empty.
TextLoadResult LoadTextLines(const std::u16string& path, std::vector<std::u16string>& lines);

/// Writes the lines, each followed by CR LF, as UTF-8 with byte-order mark or in
/// the ANSI code page without one, replacing any earlier file. True only when the
/// whole file was written and closed.
bool SaveTextLines(const std::u16string& path, const std::vector<std::u16string>& lines,
                   bool utf8);
/// The same for count lines that line(i) gives, so that callers need not copy them.
bool SaveTextLines(const std::u16string& path, std::size_t count,
                   const std::function<std::u16string_view(std::size_t)>& line, bool utf8);

/// True when a file (not a folder) exists at the path; a link counts when its
/// target is a file.
bool FileExists(const std::u16string& path);

/// True when a folder exists at the path.
bool FolderExists(const std::u16string& path);

/// Deletes the file; false when that fails for any reason.
bool RemoveFile(const std::u16string& path);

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

/// Appends the run of ASCII bytes that starts at from; returns where it ends.
std::size_t AppendAsciiRun(const unsigned char* bytes, std::size_t from, std::size_t size,
                           std::u16string& out);
/// ANSI code page bytes to UTF-16 (platform specific).
void AppendAnsiAsUtf16(std::string_view bytes, std::u16string& out);
/// UTF-16 to the ANSI code page; characters it lacks become its default character.
void AppendUtf16AsAnsi(std::u16string_view text, std::string& out);

}  // namespace platform
