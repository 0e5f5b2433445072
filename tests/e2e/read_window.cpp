// Reads a window back as the end-to-end tests need it: its place and size,
// its client area, and each child control with its class, identifier, place
// on the screen, text, the width that text takes in the dialog's font
// (Tahoma of FONT-HEIGHT pixels, 13 by default: a font handle of the other
// process means nothing here) and whether it is enabled. The width is that of
// the text as the control draws it: on a button, and on a label without
// SS_NOPREFIX, the "&" of an access key takes no room.
//
//   read_window TITLE-PART [FONT-HEIGHT]
// Prints, for the first visible top-level window whose title holds
// TITLE-PART (UTF-8):
//   window LEFT TOP WIDTH HEIGHT
//   client LEFT TOP WIDTH HEIGHT          (the client area on the screen)
//   control CLASS ID LEFT TOP WIDTH HEIGHT TEXT-WIDTH TEXT ENABLED
// ENABLED is 1 or 0 and always the last field: the text before it may hold
// spaces or be empty. A drop-down list's text is its chosen item.
// Exit code 1 when there is no such window.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
  return out;
}

std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[1024] = {};
  SendMessageW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

struct Search {
  std::wstring part;
  HWND found = nullptr;
};

BOOL CALLBACK FindWindowWith(HWND hwnd, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (IsWindowVisible(hwnd) && TextOf(hwnd).find(search->part) != std::wstring::npos) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK PrintControl(HWND hwnd, LPARAM font) {
  wchar_t className[64] = {};
  GetClassNameW(hwnd, className, 64);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  const std::wstring text = TextOf(hwnd);
  const std::wstring kind = className;
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  const bool prefix =
      _wcsicmp(kind.c_str(), L"Button") == 0 || (_wcsicmp(kind.c_str(), L"Static") == 0 && (style & SS_NOPREFIX) == 0);
  // A text of several lines is measured by its widest line and printed on
  // one, its lines joined by " | ".
  const bool lines = text.find(L'\n') != std::wstring::npos;
  RECT extent{};
  if (!text.empty()) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | (lines ? 0 : DT_SINGLELINE) | (prefix ? 0 : DT_NOPREFIX));
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
  }
  std::wstring shown;
  for (const wchar_t c : text) {
    if (c == L'\n') {
      shown += L" | ";
    } else if (c != L'\r') {
      shown += c;
    }
  }
  std::printf("control %s %d %ld %ld %ld %ld %ld %s %d\n", Utf8(className).c_str(), GetDlgCtrlID(hwnd), rect.left,
              rect.top, rect.right - rect.left, rect.bottom - rect.top, extent.right, Utf8(shown).c_str(),
              IsWindowEnabled(hwnd) ? 1 : 0);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: read_window TITLE-PART [FONT-HEIGHT]\n", stderr);
    return 2;
  }
  Search search{argv[1]};
  EnumWindows(&FindWindowWith, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return 1;
  RECT rect{};
  GetWindowRect(search.found, &rect);
  std::printf("window %ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  RECT client{};
  GetClientRect(search.found, &client);
  POINT origin{0, 0};
  ClientToScreen(search.found, &origin);
  std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
  const int height = argc == 3 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 13;
  HFONT font = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  EnumChildWindows(search.found, &PrintControl, reinterpret_cast<LPARAM>(font));
  DeleteObject(font);
  return 0;
}
