// The ANSI code page on Windows: the system's own.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "native.h"
#include "gaibu/platform/native_text.h"

namespace platform {
namespace {

// MultiByteToWideChar and its twin take int sizes; long runs go in pieces that
// end after a byte below 0x40, which never lies inside a double-byte character.
constexpr std::size_t kMaxPiece = 1 << 28;

}  // namespace

namespace native {

bool IsAnsiLeadByte(unsigned char c) { return ::IsDBCSLeadByte(c) != 0; }

void DecodeAnsiRun(const char* data, std::size_t size, std::u16string& out) {
  std::string_view bytes(data, size);
  while (!bytes.empty()) {
    std::size_t piece = bytes.size();
    if (piece > kMaxPiece) {
      piece = kMaxPiece;
      while (piece > 1 && static_cast<unsigned char>(bytes[piece - 1]) >= 0x40) --piece;
    }
    const int needed = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(piece), nullptr, 0);
    if (needed > 0) {
      const std::size_t base = out.size();
      out.resize(base + static_cast<std::size_t>(needed));
      ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(piece), reinterpret_cast<wchar_t*>(&out[base]),
                            needed);
    }
    bytes.remove_prefix(piece);
  }
}

}  // namespace native

void AppendUtf16AsAnsi(std::u16string_view text, std::string& out) {
  while (!text.empty()) {
    std::size_t piece = text.size() > kMaxPiece ? kMaxPiece : text.size();
    // Keep a surrogate pair in one piece.
    if (piece < text.size() && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) --piece;
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int needed = ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(piece), nullptr, 0, nullptr, nullptr);
    if (needed > 0) {
      const std::size_t base = out.size();
      out.resize(base + static_cast<std::size_t>(needed));
      ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(piece), &out[base], needed, nullptr, nullptr);
    }
    text.remove_prefix(piece);
  }
}

}  // namespace platform
