// The tool's Windows start: one dialog window driven by the form logic.
// No command-line argument is read, and the exit code is always 0.
#include <windows.h>

#include <commctrl.h>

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
