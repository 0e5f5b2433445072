// Upper-casing by the user's locale on Windows, with its linguistic rules.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "gaibu/platform/native_text.h"

namespace platform {

// Asks LCMapStringEx for the length first, then has it fill a string of that size.
std::u16string UpperCase(std::u16string_view text) {
  // The system call fails on a source length of zero, so empty text returns early.
  if (text.empty()) return {};
  const auto* source = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const DWORD flags = LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING;
  const int needed = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, source, size, nullptr, 0, nullptr, nullptr, 0);
  // When the length cannot be had, the text comes back with its case unchanged.
  if (needed <= 0) return std::u16string(text);
  std::u16string result(static_cast<std::size_t>(needed), u'\0');
  ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, source, size, reinterpret_cast<wchar_t*>(&result[0]), needed,
                  nullptr, nullptr, 0);
  return result;
}

}  // namespace platform
