// The small layer between the portable core and the operating system.
// One implementation per platform (platform_win32.cpp, platform_posix.cpp);
// the text codecs, the rules of the file system and the x87 routines are
// shared by both. Files are reached through a FileSystem (file_system.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/platform/escape_key.h"
#include "gaibu/platform/file_system.h"
#include "gaibu/platform/system.h"

namespace platform {

/// True when both paths name the same existing file or folder, however spelt
/// and through symbolic links (the same device and file number); false when
/// either does not exist.
bool SameFile(const std::u16string& a, const std::u16string& b);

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
