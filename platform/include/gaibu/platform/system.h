// What the main function of a tool needs from the system: its own path, the
// path separator, the x87 precision, and UTF-8 <-> UTF-16 for arguments,
// paths and messages. Text inside the library is UTF-16.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// Full path of the running executable.
std::u16string ExecutablePath();

/// The folder part of a path with its trailing separator; empty when the
/// path names no folder.
std::u16string FolderOf(std::u16string_view path);

/// The folder of the running executable, with its trailing separator: where
/// the host puts the exchange file for the tool it starts.
std::u16string ExecutableFolder();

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
/// UTF-8 text of a path for messages: a byte of a file name that is not
/// UTF-8 (held as U+DC00 + byte) is shown as "\xNN".
std::string DisplayPath(std::u16string_view path);

/// The arguments of main after the program's name, as UTF-16. A tool's main
/// is wmain(int, wchar_t**) on Windows (linked with -municode) and
/// main(int, char**) elsewhere; both hand their arguments over here.
#ifdef _WIN32
std::vector<std::u16string> ProgramArguments(int argc, const wchar_t* const* argv);
#else
std::vector<std::u16string> ProgramArguments(int argc, const char* const* argv);
#endif

/// The body of a command-line program's main: sets the x87 precision, hands
/// the arguments to run and returns its exit code. "--version" alone prints
/// "program version" instead (the program's own version), or, when version
/// is null, "program (exchange library VERSION)". An exception that run lets
/// out ends the program with one line on standard error ("program: not
/// enough memory" when memory ran out) and exit code 1, never with an abort.
#ifdef _WIN32
int RunMain(const char* program, const char* version, int argc, const wchar_t* const* argv,
            const std::function<int(const std::vector<std::u16string>&)>& run);
int RunMain(const char* program, int argc, const wchar_t* const* argv,
            const std::function<int(const std::vector<std::u16string>&)>& run);
#else
int RunMain(const char* program, const char* version, int argc, const char* const* argv,
            const std::function<int(const std::vector<std::u16string>&)>& run);
int RunMain(const char* program, int argc, const char* const* argv,
            const std::function<int(const std::vector<std::u16string>&)>& run);
#endif

}  // namespace platform

/// Defines the program's main function (wmain on Windows, where the arguments
/// arrive as UTF-16) as platform::RunMain(program, version, argc, argv, run):
///   GAIBU_MAIN("my_tool", "2.0.1", Run)   --version prints "my_tool 2.0.1"
/// The older form GAIBU_MAIN(program, run) names the library's version.
#ifdef _WIN32
#define GAIBU_MAIN_WITH_VERSION(program, version, run) \
  int wmain(int argc, wchar_t** argv) { return platform::RunMain(program, version, argc, argv, run); }
#else
#define GAIBU_MAIN_WITH_VERSION(program, version, run) \
  int main(int argc, char** argv) { return platform::RunMain(program, version, argc, argv, run); }
#endif
#define GAIBU_MAIN_WITHOUT_VERSION(program, run) GAIBU_MAIN_WITH_VERSION(program, nullptr, run)
#define GAIBU_MAIN_PICK(first, second, third, chosen, ...) chosen
#define GAIBU_MAIN(...) \
  GAIBU_MAIN_PICK(__VA_ARGS__, GAIBU_MAIN_WITH_VERSION, GAIBU_MAIN_WITHOUT_VERSION, unused)(__VA_ARGS__)
