// What the main function of a tool needs from the system: its own path, the
// path separator, the x87 precision, and UTF-8 <-> UTF-16 for arguments,
// paths and messages. Text inside the library is UTF-16.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Full path of the running executable.
std::u16string ExecutablePath();

/// The path with the extension of its file name replaced by ext (which includes
/// its dot); appended when the file name has none.
std::u16string ChangeFileExt(std::u16string_view path, std::u16string_view ext);

/// The path separator of this platform.
char16_t PathSeparator();

/// Sets the x87 unit to compute with the 64-bit mantissa (precision control
/// "extended"), so that extended arithmetic gives the same digits on every
/// platform. Call it once at program start, before reading or writing.
void UseExtendedPrecision();

/// UTF-8 bytes to UTF-16; each maximal invalid subsequence becomes U+FFFD.
void AppendUtf8AsUtf16(std::string_view bytes, std::u16string& out);
/// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
void AppendUtf16AsUtf8(std::u16string_view text, std::string& out);

/// UTF-8 text of a UTF-16 text (convenience for messages and paths).
std::string ToUtf8(std::u16string_view text);
/// UTF-16 text of a UTF-8 text.
std::u16string FromUtf8(std::string_view text);

/// The arguments of main after the program's name, as UTF-16. A tool's main
/// is wmain(int, wchar_t**) on Windows (linked with -municode) and
/// main(int, char**) elsewhere; both hand their arguments over here.
#ifdef _WIN32
std::vector<std::u16string> ProgramArguments(int argc, const wchar_t* const* argv);
#else
std::vector<std::u16string> ProgramArguments(int argc, const char* const* argv);
#endif

}  // namespace platform
