// The platform layer on Windows: wide-character file APIs throughout, so that
// folders with Japanese names work, and the system's ANSI code page.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "native.h"
#include "gaibu/platform/platform.h"

namespace platform {
namespace {

// The probe is a function-local static, built on first use, so setting it during start-up does not
// depend on the order of static construction.
std::function<bool()>& EscapeProbe() {
  static std::function<bool()> probe;
  return probe;
}

// Windows has a 16-bit wchar_t, so the same units serve both types. The pointer belongs to text
// and lasts only until that string is changed or destroyed.
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// MultiByteToWideChar and its twin take int sizes; long runs go in pieces that
// end after a byte below 0x40, which never lies inside a double-byte character.
constexpr std::size_t kMaxPiece = 1 << 28;

}  // namespace

namespace native {

InputFile::InputFile(const std::u16string& path)
    : handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
  // An empty path leaves the handle at INVALID_HANDLE_VALUE, the same value a failed CreateFileW
  // returns, so IsOpen covers both cases.
  if (path.empty()) return;
  HANDLE h = ::CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  handle_ = reinterpret_cast<std::intptr_t>(h);
}

InputFile::~InputFile() {
  if (IsOpen()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool InputFile::IsOpen() const { return reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE; }

// One call reads at most 0x40000000 bytes, since ReadFile counts in a DWORD. A result smaller than
// size is therefore no error: callers go on until 0, the end of the file, or -1, a failure.
std::int64_t InputFile::Read(char* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, want, &got, nullptr)) return -1;
  return got;
}

OutputFile::OutputFile(const std::u16string& path)
    : handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
  if (path.empty()) return;
  // Share mode 0 keeps others from opening the file while it is written, and CREATE_ALWAYS empties
  // a file that already exists.
  handle_ = reinterpret_cast<std::intptr_t>(
      ::CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The result of closing is lost here; a caller that needs it calls Close first, after which this
// call does nothing.
OutputFile::~OutputFile() { Close(); }

bool OutputFile::IsOpen() const { return reinterpret_cast<HANDLE>(handle_) != INVALID_HANDLE_VALUE; }

bool OutputFile::Write(const char* data, std::size_t size) {
  if (!IsOpen()) return false;
  while (size > 0) {
    const DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD written = 0;
    // A write that succeeds with no bytes counts as failure, or the loop would never end. After a
    // failure the earlier pieces may already be in the file.
    if (!::WriteFile(reinterpret_cast<HANDLE>(handle_), data, want, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool OutputFile::Close() {
  if (!IsOpen()) return false;
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  // The handle is forgotten before it is closed, so a second Close, or the destructor, returns
  // false instead of closing a handle value the system may have reused.
  handle_ = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
  return ::CloseHandle(h) != 0;
}

}  // namespace native

void AppendAnsiAsUtf16(std::string_view bytes, std::u16string& out) {
  while (!bytes.empty()) {
    std::size_t piece = bytes.size();
    if (piece > kMaxPiece) {
      // The scan back ends with the byte below 0x40 as the last of the piece: if only the final
      // two bytes are 0x40 or above, the piece is kMaxPiece - 2 long.
      piece = kMaxPiece;
      while (piece > 1 && static_cast<unsigned char>(bytes[piece - 1]) >= 0x40) --piece;
    }
    // The first call has no buffer and only measures. As the length is passed explicitly, no
    // terminating null is counted or written.
    const int needed = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(piece), nullptr, 0);
    if (needed > 0) {
      const std::size_t base = out.size();
      // Growing the string may move its storage, so the address of the new part is taken only
      // afterwards; the text already in out stays in front.
      out.resize(base + static_cast<std::size_t>(needed));
      ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(piece),
                            reinterpret_cast<wchar_t*>(&out[base]), needed);
    }
    bytes.remove_prefix(piece);
  }
}

void AppendUtf16AsAnsi(std::u16string_view text, std::string& out) {
  while (!text.empty()) {
    std::size_t piece = text.size() > kMaxPiece ? kMaxPiece : text.size();
    // Keep a surrogate pair in one piece.
    if (piece < text.size() && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) --piece;
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    // With flags 0 and no default character given, a character the code page lacks becomes the
    // system's default one rather than an error.
    const int needed = ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(piece), nullptr, 0,
                                             nullptr, nullptr);
    if (needed > 0) {
      const std::size_t base = out.size();
      out.resize(base + static_cast<std::size_t>(needed));
      ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(piece), &out[base], needed, nullptr,
                            nullptr);
    }
    text.remove_prefix(piece);
  }
}

std::vector<std::u16string> ProgramArguments(int argc, const wchar_t* const* argv) {
  std::vector<std::u16string> args;
  // Counting starts at 1 because argv[0] is the program itself.
  for (int i = 1; i < argc; ++i) args.emplace_back(reinterpret_cast<const char16_t*>(argv[i]));
  return args;
}

std::u16string ExecutablePath() {
  std::u16string buffer(MAX_PATH, u'\0');
  for (;;) {
    const DWORD got = ::GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(&buffer[0]),
                                           static_cast<DWORD>(buffer.size()));
    if (got == 0) return {};
    // A path that does not fit is cut and its length reported as the full buffer size, so only a
    // smaller count is a whole path. Otherwise the buffer doubles, 260 to 520 to 1040, and the
    // call is repeated.
    if (got < buffer.size()) {
      buffer.resize(got);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

char16_t PathSeparator() { return u'\\'; }

bool FileExists(const std::u16string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(Wide(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // The attributes describe the link, not its target. Opening without FILE_FLAG_OPEN_REPARSE_POINT
  // follows it, and access 0 asks for no right to read, so a link whose target is gone gives
  // false.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link counts when its target can be opened.
    HANDLE h = ::CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
  }
  return true;
}

bool FolderExists(const std::u16string& path) {
  if (path.empty()) return false;
  const DWORD attributes = ::GetFileAttributesW(Wide(path));
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled out
  // first or a missing path would pass as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveFile(const std::u16string& path) {
  if (path.empty()) return false;
  return ::DeleteFileW(Wide(path)) != 0;
}

bool EscapeKeyDown() {
  const auto& probe = EscapeProbe();
  // A probe that is set replaces the keyboard entirely; its answer is final even when false.
  if (probe) return probe();
  // The high bit says the key is down now; the mask drops the low bit, which concerns earlier
  // presses.
  return (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

// Passing an empty function brings the real keyboard back.
void SetEscapeProbe(std::function<bool()> probe) { EscapeProbe() = std::move(probe); }

std::u16string UpperCase(std::u16string_view text) {
  // LCMapStringEx rejects a length of 0, so empty text is answered here.
  if (text.empty()) return {};
  const auto* source = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  // Linguistic casing follows the user's locale, so the same text can differ between users: under
  // Turkish rules "i" becomes a dotted capital.
  const DWORD flags = LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING;
  const int needed = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, source, size, nullptr, 0,
                                     nullptr, nullptr, 0);
  // When the mapping cannot be measured, the text comes back unchanged, so an unchanged result
  // does not prove that it was already upper case.
  if (needed <= 0) return std::u16string(text);
  std::u16string result(static_cast<std::size_t>(needed), u'\0');
  ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, source, size,
                  reinterpret_cast<wchar_t*>(&result[0]), needed, nullptr, nullptr, 0);
  return result;
}

}  // namespace platform
