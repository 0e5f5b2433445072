// The tool's Windows start: one dialog window driven by the form logic.
// The only command-line argument is "--points vertex|tangents|through", the
// meaning of point 1 to start with (a tool registered once per meaning); any
// other argument is passed over. The exit code is always 0.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "form.h"
#include "form_window.h"
#include "gaibu/platform/system.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  platform::UseExtendedPrecision();

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);

  TFormWindow window;
  if (!window.Create(instance)) return 0;

  TForm1 form(window, platform::ExecutablePath());
  int count = 0;
  if (LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    for (int i = 1; i + 1 < count; ++i) {
      TPointsMeaning meaning;
      if (std::wstring(arguments[i]) == L"--points" &&
          PointsMeaningFromWord(std::u16string(reinterpret_cast<const char16_t*>(arguments[i + 1])), meaning)) {
        form.StartMeaning = meaning;
      }
    }
    ::LocalFree(arguments);
  }
  window.Attach(form);
  // The form places the window and fills the controls before it is first seen.
  form.FormShow();
  window.Show(showCommand);

  MSG msg;
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!window.PreTranslate(msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    window.SyncDefaultButton();
  }
  return 0;
}
