#include "app/win32/form_window.h"

#include <imm.h>

#include "app/form.h"
#include "app/win32/resource.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

namespace {

const wchar_t kFormClass[] = L"ZentoParabolaForm";
const wchar_t kPanelClass[] = L"ZentoParabolaPanel";

/// The background of the form and both panels: a pale green.
const COLORREF kPaleGreen = RGB(192, 220, 192);

/// The layout is in fixed pixels and is not rescaled for the screen's DPI.
const int kClientWidth = 439;
const int kClientHeight = 183;

const DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
const DWORD kFormExStyle = WS_EX_APPWINDOW;
const DWORD kPanelStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// Dialog navigation (Tab, access keys) reaches into the panels' controls.
const DWORD kPanelExStyle = WS_EX_CONTROLPARENT;
// Labels keep their text on one line (see FitLabel) and show
// "&" as it is: only the buttons have access keys.
const DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;

const int kIdNone = -1;
const int kIdEdit1 = 101;
const int kIdCheckBox1 = 102;
const int kIdEdit2 = 103;

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

std::u16string WindowText(HWND hwnd) {
  if (!hwnd) return {};
  const int length = ::GetWindowTextLengthW(hwnd);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length), u'\0');
  const int got = ::GetWindowTextW(hwnd, reinterpret_cast<wchar_t*>(&text[0]), length + 1);
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return text;
}

/// Sets a label's text and paints it before returning: while the form's close
/// handler works, no messages are processed that would paint it later.
void SetLabelNow(HWND label, const std::u16string& text) {
  if (!label) return;
  ::SetWindowTextW(label, Wide(text.c_str()));
  ::RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

/// A label grows to the width of its text, so that a text wider than the one
/// the layout was made with is not cut off; it never shrinks below its layout width.
void FitLabel(HWND label, HFONT font) {
  if (!label) return;
  const std::u16string text = WindowText(label);
  HDC dc = ::GetDC(label);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()),
                          &extent);
  ::SelectObject(dc, old);
  ::ReleaseDC(label, dc);
  RECT rect;
  ::GetClientRect(label, &rect);
  if (extent.cx > rect.right) {
    ::SetWindowPos(label, nullptr, 0, 0, extent.cx, rect.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void PaintPanel(HWND hwnd, HDC dc, HBRUSH background, bool fill) {
  RECT rect;
  ::GetClientRect(hwnd, &rect);
  if (fill) ::FillRect(dc, &rect, background);
  ::DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
}

}  // namespace

TFormWindow::~TFormWindow() {
  form_ = nullptr;
  if (hwnd_) ::DestroyWindow(hwnd_);
  if (font_) ::DeleteObject(font_);
  if (background_) ::DeleteObject(background_);
}

bool TFormWindow::Create(HINSTANCE instance) {
  background_ = ::CreateSolidBrush(kPaleGreen);
  font_ = ::CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");

  WNDCLASSEXW formClass{};
  formClass.cbSize = sizeof formClass;
  formClass.lpfnWndProc = &TFormWindow::FormProc;
  formClass.hInstance = instance;
  formClass.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_PARABOLA), IMAGE_ICON,
                                                    ::GetSystemMetrics(SM_CXICON),
                                                    ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  formClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_PARABOLA), IMAGE_ICON,
                                                      ::GetSystemMetrics(SM_CXSMICON),
                                                      ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  formClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  formClass.lpszClassName = kFormClass;
  if (!::RegisterClassExW(&formClass)) return false;

  WNDCLASSEXW panelClass{};
  panelClass.cbSize = sizeof panelClass;
  panelClass.lpfnWndProc = &TFormWindow::PanelProc;
  panelClass.hInstance = instance;
  panelClass.hCursor = formClass.hCursor;
  panelClass.lpszClassName = kPanelClass;
  if (!::RegisterClassExW(&panelClass)) return false;

  RECT frame{0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  // The design position 0, 0: the form's show handler moves the window before
  // it is first shown.
  hwnd_ = ::CreateWindowExW(kFormExStyle, kFormClass, Wide(kAppTitle), kFormStyle, 0, 0,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            instance, this);
  if (!hwnd_) return false;

  // Some frames (a title bar of unusual height) are not what the adjustment
  // assumed; the client area is what counts.
  RECT client;
  ::GetClientRect(hwnd_, &client);
  const int dw = kClientWidth - (client.right - client.left);
  const int dh = kClientHeight - (client.bottom - client.top);
  if (dw != 0 || dh != 0) {
    RECT outer;
    ::GetWindowRect(hwnd_, &outer);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  CreateControls();
  return true;
}

HWND TFormWindow::AddControl(HWND parent, const wchar_t* windowClass, const char16_t* text,
                             DWORD style, DWORD exStyle, int left, int top, int width, int height,
                             int id) {
  HWND control = ::CreateWindowExW(exStyle, windowClass, Wide(text), style, left, top, width, height,
                                   parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                                   this);
  if (control) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return control;
}

HWND TFormWindow::AddLabel(const char16_t* text, int left, int top, int width) {
  HWND label = AddControl(panel1_, L"STATIC", text, kLabelStyle, 0, left, top, width, 16, kIdNone);
  FitLabel(label, font_);
  return label;
}

void TFormWindow::CreateControls() {
  // Creation order is tab order: Edit1, CheckBox1, Edit2 in the upper panel,
  // then Button1, Button2 in the lower one.
  panel1_ = AddControl(hwnd_, kPanelClass, u"", kPanelStyle, kPanelExStyle, 0, 0, 439, 142, kIdNone);
  panel2_ = AddControl(hwnd_, kPanelClass, u"", kPanelStyle, kPanelExStyle, 0, 142, 439, 41, kIdNone);

  AddLabel(u"◆頂点、始点、終点を指定して放物線を作図する外部変形アプリです。", 8, 8, 425);
  AddLabel(u"分割数：", 21, 33, 53);
  edit1_ = AddControl(panel1_, L"EDIT", u"", kEditStyle, WS_EX_CLIENTEDGE, 80, 30, 73, 24, kIdEdit1);
  checkBox1_ = AddControl(panel1_, L"BUTTON", u"水平軸作図（補助線色）",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 20, 57, 177, 17,
                          kIdCheckBox1);
  AddLabel(u"長さ：", 41, 83, 33);
  edit2_ = AddControl(panel1_, L"EDIT", u"", kEditStyle, WS_EX_CLIENTEDGE, 80, 80, 73, 24, kIdEdit2);
  labelB_ = AddLabel(u"LabelB", 159, 83, 37);
  AddLabel(u"※頂点を通る場合は、分割数が合わない場合、線数が１つ増えます。", 8, 107, 410);
  labelM_ = AddControl(panel1_, L"STATIC", u"LabelM", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0,
                       1, 125, 437, 16, kIdNone);

  button1_ = AddControl(panel2_, L"BUTTON", u"ＯＫ (&Y)", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                        0, 4, 4, 85, 35, IDOK);
  button2_ = AddControl(panel2_, L"BUTTON", u"キャンセル (&N)", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                        0, 100, 4, 130, 35, IDCANCEL);

  // The boxes take numbers only: typing limits, and no input method that
  // would turn the digits into full-width ones.
  ::SendMessageW(edit1_, EM_SETLIMITTEXT, 5, 0);
  ::SendMessageW(edit2_, EM_SETLIMITTEXT, 8, 0);
  ::ImmAssociateContextEx(edit1_, nullptr, 0);
  ::ImmAssociateContextEx(edit2_, nullptr, 0);
}

void TFormWindow::Show(int showCommand) {
  if (!hwnd_) return;
  ::ShowWindow(hwnd_, showCommand);
  ::UpdateWindow(hwnd_);
  if (::GetFocus() != edit1_ && !::IsIconic(hwnd_)) ::SetFocus(edit1_);
  ::SendMessageW(edit1_, EM_SETSEL, 0, -1);
}

bool TFormWindow::PreTranslate(MSG& msg) { return hwnd_ && ::IsDialogMessageW(hwnd_, &msg); }

void TFormWindow::SyncDefaultButton() {
  if (!hwnd_) return;
  // The button with the focus is the one Enter presses; anywhere else it is OK.
  HWND preferred = ::GetFocus() == button2_ ? button2_ : button1_;
  for (HWND button : {button1_, button2_}) {
    const LONG_PTR wanted = button == preferred ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((::GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) != wanted) {
      ::SendMessageW(button, BM_SETSTYLE, static_cast<WPARAM>(wanted), TRUE);
    }
  }
}

LRESULT TFormWindow::ControlColour(HDC dc) {
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkColor(dc, kPaleGreen);
  return reinterpret_cast<LRESULT>(background_);
}

void TFormWindow::OnCommand(int id) {
  if (!form_) return;
  if (id == IDOK) {
    form_->Button1Click();
  } else if (id == IDCANCEL) {
    form_->Button2Click();
  }
}

LRESULT CALLBACK TFormWindow::FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TFormWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || !self->hwnd_) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleFormMessage(message, wParam, lParam);
}

LRESULT TFormWindow::HandleFormMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
      return 0;
    case DM_GETDEFID:
      // Enter in a box or on the check box presses OK.
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_ERASEBKGND: {
      RECT rect;
      ::GetClientRect(hwnd_, &rect);
      ::FillRect(reinterpret_cast<HDC>(wParam), &rect, background_);
      return 1;
    }
    case WM_ACTIVATE:
      // Like a dialog, the window gives the focus back to the control that had
      // it, instead of keeping it itself.
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(hwnd_, focus)) savedFocus_ = focus;
      } else if (!HIWORD(wParam)) {
        HWND focus = savedFocus_ && ::IsWindow(savedFocus_) ? savedFocus_ : edit1_;
        ::SetFocus(focus);
        return 0;
      }
      break;
    case WM_CLOSE:
      // Alt+F4 and the title-bar button close through the form, which decides
      // what is written and then destroys the window.
      if (form_) {
        form_->Close();
      } else {
        ::DestroyWindow(hwnd_);
      }
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      HWND hwnd = hwnd_;
      hwnd_ = panel1_ = panel2_ = button1_ = button2_ = nullptr;
      edit1_ = checkBox1_ = edit2_ = labelB_ = labelM_ = savedFocus_ = nullptr;
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK TFormWindow::PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<TFormWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || !self->hwnd_) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_COMMAND:
      // The buttons report to their panel; the form handles their clicks.
      return ::SendMessageW(self->hwnd_, message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return self->ControlColour(reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND: {
      RECT rect;
      ::GetClientRect(hwnd, &rect);
      ::FillRect(reinterpret_cast<HDC>(wParam), &rect, self->background_);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(hwnd, &paint);
      PaintPanel(hwnd, dc, self->background_, false);
      ::EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintPanel(hwnd, reinterpret_cast<HDC>(wParam), self->background_, true);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

std::u16string TFormWindow::Edit1Text() const { return WindowText(edit1_); }

void TFormWindow::SetEdit1Text(const std::u16string& text) {
  if (edit1_) ::SetWindowTextW(edit1_, Wide(text.c_str()));
}

std::u16string TFormWindow::Edit2Text() const { return WindowText(edit2_); }

void TFormWindow::SetEdit2Text(const std::u16string& text) {
  if (edit2_) ::SetWindowTextW(edit2_, Wide(text.c_str()));
}

bool TFormWindow::CheckBox1Checked() const {
  return checkBox1_ && ::SendMessageW(checkBox1_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TFormWindow::SetCheckBox1Checked(bool checked) {
  if (checkBox1_) ::SendMessageW(checkBox1_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TFormWindow::SetLabelBText(const std::u16string& text) {
  SetLabelNow(labelB_, text);
  FitLabel(labelB_, font_);
}

void TFormWindow::SetLabelMText(const std::u16string& text) { SetLabelNow(labelM_, text); }

void TFormWindow::SetReadoutText(const std::u16string& text) { readout_ = text; }

void TFormWindow::ShowPreview(const TPreview& preview) { preview_ = preview; }

int TFormWindow::WindowLeft() const {
  RECT rect{};
  if (hwnd_) ::GetWindowRect(hwnd_, &rect);
  return rect.left;
}

int TFormWindow::WindowTop() const {
  RECT rect{};
  if (hwnd_) ::GetWindowRect(hwnd_, &rect);
  return rect.top;
}

void TFormWindow::SetWindowPosition(int left, int top) {
  if (hwnd_) ::SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormWindow::DestroyWindow() {
  if (hwnd_) ::DestroyWindow(hwnd_);
}
