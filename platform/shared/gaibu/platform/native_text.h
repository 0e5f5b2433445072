// Text as the system holds it: the ANSI code page, the bytes of file names,
// and the casing rules of the user's locale.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// ANSI code page bytes to UTF-16 (the runs beyond ASCII by the platform's converter).
void AppendAnsiAsUtf16(std::string_view bytes, std::u16string& out);
/// UTF-16 to the ANSI code page; characters it lacks become its default character.
void AppendUtf16AsAnsi(std::u16string_view text, std::string& out);

#ifndef _WIN32
/// A file name's bytes as UTF-16: UTF-8 decoded, and every byte outside valid
/// UTF-8 kept as the lone surrogate U+DC00 + byte, so that NativePath gives
/// the same bytes back.
std::u16string PathFromNative(std::string_view bytes);
/// The bytes of a file name held as PathFromNative gives it.
std::string NativePath(std::u16string_view path);
#endif

/// Upper-cases the text by the linguistic casing rules of the user's locale.
std::u16string UpperCase(std::u16string_view text);

}  // namespace platform
