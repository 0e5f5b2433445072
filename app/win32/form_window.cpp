#include "form_window.h"

#include <imm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "form.h"
#include "window_placement.h"
#include "resource.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

namespace {

const wchar_t kFormClass[] = L"ZentoParabolaForm";
const wchar_t kPanelClass[] = L"ZentoParabolaPanel";
const wchar_t kPreviewClass[] = L"ZentoParabolaPreview";

/// The background of the form and both panels: a pale green.
const COLORREF kPaleGreen = RGB(192, 220, 192);

/// The layout at 96 DPI; at any other DPI every length is scaled by DPI / 96.
/// The document's controls fill the left 439 pixels, the preview the rest.
const int kClientWidth = 703;
const int kClientHeight = 183;
const int kFontHeight = 13;

/// The preview's colours: the drawing's white paper, the curve in black, the
/// axis in the auxiliary lines' pink, the indicated points in red.
const COLORREF kPaper = RGB(255, 255, 255);
const COLORREF kCurveColour = RGB(0, 0, 0);
const COLORREF kAxisColour = RGB(255, 0, 255);
const COLORREF kPointColour = RGB(224, 0, 0);
const COLORREF kFrameColour = RGB(128, 128, 128);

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
const int kIdPreview = 104;
const int kIdReadout = 105;
const int kIdComboBox1 = 106;
const int kIdComboBox2 = 107;
const int kIdEdit3 = 108;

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
/// The text is measured as the label draws it: the "&" of an access key takes
/// no room, it underlines the letter after it.
void FitLabel(HWND label, HFONT font) {
  if (!label) return;
  const std::u16string text = WindowText(label);
  const bool prefix = (::GetWindowLongPtrW(label, GWL_STYLE) & SS_NOPREFIX) == 0;
  HDC dc = ::GetDC(label);
  HGDIOBJ old = ::SelectObject(dc, font);
  RECT extent{};
  ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(text.c_str()), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | (prefix ? 0 : DT_NOPREFIX));
  ::SelectObject(dc, old);
  ::ReleaseDC(label, dc);
  RECT rect;
  ::GetClientRect(label, &rect);
  if (extent.right > rect.right) {
    ::SetWindowPos(label, nullptr, 0, 0, extent.right, rect.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The per-monitor DPI functions of Windows 10, looked up at run time so that
// the program still starts where they are missing (the DPI is then the
// screen's).
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Function>
Function User32Function(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name))) : nullptr;
}

int DpiOf(HWND hwnd) {
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow && hwnd) {
    const UINT dpi = getDpiForWindow(hwnd);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  HDC screen = ::GetDC(nullptr);
  const int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

HFONT CreateFormFont(int dpi) {
  return ::CreateFontW(-::MulDiv(kFontHeight, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       L"Tahoma");
}

// The monitors as they are now, for the rule that keeps the window on one.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoW(monitor, &info)) {
    auto* monitors = reinterpret_cast<std::vector<TMonitorArea>*>(data);
    const RECT& a = info.rcMonitor;
    const RECT& w = info.rcWork;
    monitors->push_back(TMonitorArea{{a.left, a.top, a.right, a.bottom}, {w.left, w.top, w.right, w.bottom}});
  }
  return TRUE;
}

// Maps drawing coordinates into the preview: equal scale in x and y, y
// upwards, the drawing's extent fitted into the area within the margin.
class PreviewFit {
 public:
  PreviewFit(const TParabola& parabola, const RECT& area, int margin) {
    auto take = [this](const TPointD& p) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
      minX_ = std::min(minX_, p.x), maxX_ = std::max(maxX_, p.x);
      minY_ = std::min(minY_, p.y), maxY_ = std::max(maxY_, p.y);
    };
    take(parabola.point1);
    take(parabola.start);
    take(parabola.end);
    for (const TSegment& line : parabola.auxiliary) {
      take(line.from);
      take(line.to);
    }
    for (const TParabolaLine& line : parabola.curve) {
      take(line.from);
      take(line.to);
    }
    for (const TChainArc& arc : parabola.arcs) {
      take(ArcEnd(arc, arc.startAngle));
      take(ArcEnd(arc, arc.endAngle));
    }
    if (minX_ > maxX_) minX_ = maxX_ = minY_ = maxY_ = 0;
    const double width = std::max(maxX_ - minX_, 0.0), height = std::max(maxY_ - minY_, 0.0);
    const double roomX = std::max(1L, static_cast<long>(area.right - area.left) - 2L * margin);
    const double roomY = std::max(1L, static_cast<long>(area.bottom - area.top) - 2L * margin);
    scale_ = std::min(width > 0 ? roomX / width : HUGE_VAL, height > 0 ? roomY / height : HUGE_VAL);
    if (!std::isfinite(scale_) || scale_ <= 0) scale_ = 1;
    centreX_ = minX_ / 2 + maxX_ / 2;
    centreY_ = minY_ / 2 + maxY_ / 2;
    pixelX_ = (area.left + area.right) / 2.0;
    pixelY_ = (area.top + area.bottom) / 2.0;
  }

  /// The point of the arc's circle at the angle in degrees.
  static TPointD ArcEnd(const TChainArc& arc, double degrees) {
    const double radians = degrees * (3.14159265358979323846 / 180);
    return {arc.centre.x + arc.radius * std::cos(radians), arc.centre.y + arc.radius * std::sin(radians)};
  }
  double Scale() const { return scale_; }

  bool Maps(const TPointD& p) const { return std::isfinite(p.x) && std::isfinite(p.y); }
  POINT At(const TPointD& p) const {
    return POINT{Pixel(pixelX_ + (p.x - centreX_) * scale_), Pixel(pixelY_ - (p.y - centreY_) * scale_)};
  }

 private:
  static LONG Pixel(double value) { return static_cast<LONG>(std::lround(std::min(std::max(value, -1e6), 1e6))); }

  double minX_ = HUGE_VAL, maxX_ = -HUGE_VAL, minY_ = HUGE_VAL, maxY_ = -HUGE_VAL;
  double scale_ = 1, centreX_ = 0, centreY_ = 0, pixelX_ = 0, pixelY_ = 0;
};

// The window object behind one of its windows: handed over with the
// creation message and kept in the window's user data; null until the form
// window exists and after it is gone.
TFormWindow* OwnerOf(HWND hwnd, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* owner = reinterpret_cast<TFormWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return owner && owner->Handle() ? owner : nullptr;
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

  WNDCLASSEXW formClass{};
  formClass.cbSize = sizeof formClass;
  formClass.lpfnWndProc = &TFormWindow::FormProc;
  formClass.hInstance = instance;
  formClass.hIcon =
      static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_PARABOLA), IMAGE_ICON,
                                      ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  formClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(IDI_PARABOLA), IMAGE_ICON,
                                                      ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                      LR_DEFAULTCOLOR));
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

  WNDCLASSEXW previewClass = panelClass;
  previewClass.lpfnWndProc = &TFormWindow::PreviewProc;
  previewClass.lpszClassName = kPreviewClass;
  if (!::RegisterClassExW(&previewClass)) return false;

  // The design position 0, 0: the form's show handler moves the window before
  // it is first shown. Its DPI is known once it exists.
  const SIZE size = WindowSizeForDpi(96);
  hwnd_ = ::CreateWindowExW(kFormExStyle, kFormClass, Wide(kAppTitle), kFormStyle, 0, 0, size.cx, size.cy, nullptr,
                            nullptr, instance, this);
  if (!hwnd_) return false;
  dpi_ = DpiOf(hwnd_);
  font_ = CreateFormFont(dpi_);
  CreateControls();
  ApplyDpi(dpi_);
  return true;
}

SIZE TFormWindow::WindowSizeForDpi(int dpi) const {
  static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, ::MulDiv(kClientWidth, dpi, 96), ::MulDiv(kClientHeight, dpi, 96)};
  if (!adjustForDpi || !adjustForDpi(&frame, kFormStyle, FALSE, kFormExStyle, static_cast<UINT>(dpi))) {
    ::AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  }
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void TFormWindow::ApplyDpi(int dpi) {
  dpi_ = dpi;
  HFONT font = CreateFormFont(dpi);
  if (font) {
    if (font_) ::DeleteObject(font_);
    font_ = font;
  }
  for (const Placed& control : placed_) {
    ::SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    ::SetWindowPos(control.hwnd, nullptr, Scale(control.design.left), Scale(control.design.top),
                   Scale(control.design.right), Scale(control.design.bottom), SWP_NOZORDER | SWP_NOACTIVATE);
    if (control.fitsText) FitLabel(control.hwnd, font_);
  }
  // The client area is what counts: some frames (a title bar of unusual
  // height) are not what the adjustment assumed.
  const SIZE size = WindowSizeForDpi(dpi);
  ::SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  ::GetClientRect(hwnd_, &client);
  const int dw = Scale(kClientWidth) - (client.right - client.left);
  const int dh = Scale(kClientHeight) - (client.bottom - client.top);
  if (dw != 0 || dh != 0) {
    ::SetWindowPos(hwnd_, nullptr, 0, 0, size.cx + dw, size.cy + dh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::InvalidateRect(hwnd_, nullptr, TRUE);
}

HWND TFormWindow::AddControl(HWND parent, const wchar_t* windowClass, const char16_t* text, DWORD style, DWORD exStyle,
                             int left, int top, int width, int height, int id, bool fitsText) {
  HWND control = ::CreateWindowExW(exStyle, windowClass, Wide(text), style, Scale(left), Scale(top), Scale(width),
                                   Scale(height), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)), this);
  if (control) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    placed_.push_back(Placed{control, RECT{left, top, width, height}, fitsText});
  }
  return control;
}

HWND TFormWindow::AddLabel(HWND parent, const char16_t* text, int left, int top, int width) {
  HWND label = AddControl(parent, L"STATIC", text, kLabelStyle, 0, left, top, width, 16, kIdNone, true);
  FitLabel(label, font_);
  return label;
}

HWND TFormWindow::AddLabelWithKey(HWND parent, const char16_t* text, int left, int top, int width) {
  HWND label = AddControl(parent, L"STATIC", text, kLabelStyle & ~static_cast<DWORD>(SS_NOPREFIX), 0, left, top, width,
                          16, kIdNone, true);
  FitLabel(label, font_);
  return label;
}

void TFormWindow::CreateControls() {
  // Creation order is tab order, row by row: Edit1, ComboBox1, CheckBox1,
  // ComboBox2, Edit2, Edit3 in the upper panel, then Button1, Button2 in the
  // lower one; the preview takes no focus.
  panel1_ = AddControl(hwnd_, kPanelClass, u"", kPanelStyle, kPanelExStyle, 0, 0, 439, 142, kIdNone);
  panel2_ = AddControl(hwnd_, kPanelClass, u"", kPanelStyle, kPanelExStyle, 0, 142, 439, 41, kIdNone);
  panel3_ = AddControl(hwnd_, kPanelClass, u"", kPanelStyle, kPanelExStyle, 439, 0, 264, 183, kIdNone);

  AddLabel(panel1_, u"◆頂点、始点、終点を指定して放物線を作図する外部変形アプリです。", 8, 8, 425);
  AddLabel(panel1_, u"分割数：", 21, 33, 53);
  edit1_ = AddControl(panel1_, L"EDIT", u"", kEditStyle, WS_EX_CLIENTEDGE, 80, 30, 73, 24, kIdEdit1);
  // What point 1 stands for, on the row of the divisions: the label's access
  // key (Alt+P) moves to the list created right after it.
  AddLabelWithKey(panel1_, u"1点目(&P)：", 168, 33, 64);
  comboBox1_ = AddControl(panel1_, L"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                          0, 236, 30, 170, 120, kIdComboBox1);
  for (const wchar_t* item : {L"頂点", L"接線の交点", L"通過点（軸は鉛直）"}) {
    ::SendMessageW(comboBox1_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  // Wide enough for the longest caption the meanings give it.
  checkBox1_ = AddControl(panel1_, L"BUTTON", u"水平軸作図（補助線色）",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 20, 57, 216, 17, kIdCheckBox1);
  // How the curve is made, right of the check box (Alt+W); the tolerance it
  // takes, right of the length (Alt+T), in the same unit.
  AddLabelWithKey(panel1_, u"作図(&W)：", 240, 60, 53);
  comboBox2_ = AddControl(panel1_, L"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                          0, 297, 55, 137, 120, kIdComboBox2);
  for (const wchar_t* item : {L"分割数で", L"許容誤差で・線分", L"許容誤差で・円弧"}) {
    ::SendMessageW(comboBox2_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  AddLabel(panel1_, u"長さ：", 41, 83, 33);
  edit2_ = AddControl(panel1_, L"EDIT", u"", kEditStyle, WS_EX_CLIENTEDGE, 80, 80, 73, 24, kIdEdit2);
  labelB_ = AddLabel(panel1_, u"LabelB", 159, 83, 37);
  AddLabelWithKey(panel1_, u"許容誤差(&T)：", 212, 83, 77);
  edit3_ = AddControl(panel1_, L"EDIT", u"", kEditStyle, WS_EX_CLIENTEDGE, 292, 80, 70, 24, kIdEdit3);
  labelC_ = AddLabel(panel1_, u"LabelC", 366, 83, 48);
  AddLabel(panel1_, u"※頂点を通る場合は、分割数が合わない場合、線数が１つ増えます。", 8, 107, 410);
  labelM_ = AddControl(panel1_, L"STATIC", u"LabelM", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0, 1, 125, 437,
                       16, kIdNone);

  button1_ = AddControl(panel2_, L"BUTTON", u"ＯＫ (&Y)", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 4,
                        4, 85, 35, IDOK);
  button2_ = AddControl(panel2_, L"BUTTON", u"キャンセル (&N)", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
                        100, 4, 130, 35, IDCANCEL);

  preview_ = AddControl(panel3_, kPreviewClass, u"", WS_CHILD | WS_VISIBLE, 0, 6, 6, 252, 150, kIdPreview);
  // As wide as the panel allows: "円弧数 N　最大誤差 0.0009999 実寸mm" at 144 DPI takes it all.
  readout_ = AddControl(panel3_, L"STATIC", u"", kLabelStyle, 0, 3, 161, 258, 16, kIdReadout);

  // The boxes take numbers only: typing limits, and no input method that
  // would turn the digits into full-width ones.
  ::SendMessageW(edit1_, EM_SETLIMITTEXT, 5, 0);
  ::SendMessageW(edit2_, EM_SETLIMITTEXT, 8, 0);
  ::SendMessageW(edit3_, EM_SETLIMITTEXT, 12, 0);
  ::ImmAssociateContextEx(edit1_, nullptr, 0);
  ::ImmAssociateContextEx(edit2_, nullptr, 0);
  ::ImmAssociateContextEx(edit3_, nullptr, 0);
}

void TFormWindow::Show(int showCommand) {
  if (!hwnd_) return;
  ::ShowWindow(hwnd_, showCommand);
  ::UpdateWindow(hwnd_);
  // The first box in use: the divisions, or the tolerance when that is greyed.
  HWND first = ::IsWindowEnabled(edit1_) ? edit1_ : edit3_;
  if (::GetFocus() != first && !::IsIconic(hwnd_)) ::SetFocus(first);
  ::SendMessageW(first, EM_SETSEL, 0, -1);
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

void TFormWindow::OnCommand(int id, int code) {
  if (!form_) return;
  if (code == BN_CLICKED && id == IDOK) {
    form_->Button1Click();
  } else if (code == BN_CLICKED && id == IDCANCEL) {
    form_->Button2Click();
  } else if (code == BN_CLICKED && id == kIdCheckBox1) {
    form_->CheckBox1Click();
  } else if (code == CBN_SELCHANGE && id == kIdComboBox1) {
    form_->ComboBox1Change();
  } else if (code == CBN_SELCHANGE && id == kIdComboBox2) {
    form_->ComboBox2Change();
  } else if (code == EN_CHANGE && id == kIdEdit3) {
    form_->Edit3Change();
  } else if (code == EN_CHANGE && id == kIdEdit1) {
    form_->Edit1Change();
  } else if (code == EN_CHANGE && id == kIdEdit2) {
    form_->Edit2Change();
  }
}

void TFormWindow::PaintPreview(HWND hwnd, HDC dc) const {
  RECT area;
  ::GetClientRect(hwnd, &area);
  // Drawn into a bitmap first and copied at once, so that it never flickers.
  HDC memory = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, area.right, area.bottom);
  if (!memory || !bitmap) {
    if (bitmap) ::DeleteObject(bitmap);
    if (memory) ::DeleteDC(memory);
    return;
  }
  HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
  HBRUSH paper = ::CreateSolidBrush(kPaper);
  ::FillRect(memory, &area, paper);
  ::DeleteObject(paper);
  HGDIOBJ oldFont = ::SelectObject(memory, font_);
  ::SetBkMode(memory, TRANSPARENT);

  if (!shown_.message.empty()) {
    RECT text = area;
    ::InflateRect(&text, -Scale(8), -Scale(8));
    ::SetTextColor(memory, kCurveColour);
    ::DrawTextW(memory, Wide(shown_.message.c_str()), static_cast<int>(shown_.message.size()), &text,
                DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_NOPREFIX);
  } else {
    const TParabola& parabola = shown_.parabola;
    const PreviewFit fit(parabola, area, Scale(16));
    const int width = std::max(1, Scale(1));
    auto drawLine = [&fit, memory](const TPointD& from, const TPointD& to) {
      if (!fit.Maps(from) || !fit.Maps(to)) return;
      const POINT a = fit.At(from), b = fit.At(to);
      ::MoveToEx(memory, a.x, a.y, nullptr);
      ::LineTo(memory, b.x, b.y);
      ::SetPixel(memory, b.x, b.y, ::GetTextColor(memory));
    };
    if (!parabola.auxiliary.empty()) {
      HPEN axis = ::CreatePen(PS_SOLID, width, kAxisColour);
      HGDIOBJ old = ::SelectObject(memory, axis);
      ::SetTextColor(memory, kAxisColour);
      for (const TSegment& line : parabola.auxiliary) drawLine(line.from, line.to);
      ::SelectObject(memory, old);
      ::DeleteObject(axis);
    }
    HPEN curve = ::CreatePen(PS_SOLID, width, kCurveColour);
    HGDIOBJ oldPen = ::SelectObject(memory, curve);
    ::SetTextColor(memory, kCurveColour);
    for (const TParabolaLine& line : parabola.curve) {
      if (IsWrittenLine(line)) drawLine(line.from, line.to);
    }
    // Arcs as arcs, counter-clockwise from the start angle to the end angle
    // as seen, as the host draws them (the picture shows y upwards, so the
    // turn looks the same). An arc so flat that it strays less than a tenth
    // of a pixel from its chord, or so large that its circle leaves the
    // device's range, is drawn as that chord.
    const int oldDirection = ::SetArcDirection(memory, AD_COUNTERCLOCKWISE);
    for (const TChainArc& arc : parabola.arcs) {
      const TPointD first = PreviewFit::ArcEnd(arc, arc.startAngle), last = PreviewFit::ArcEnd(arc, arc.endAngle);
      const double pixels = arc.radius * fit.Scale();
      if (!fit.Maps(first) || !fit.Maps(last) || !fit.Maps(arc.centre)) continue;
      const POINT a = fit.At(first), b = fit.At(last);
      const double chord = std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
      if (!(pixels < 1e5) || chord * chord / (8 * pixels) < 0.1) {
        drawLine(first, last);
        continue;
      }
      const POINT c = fit.At(arc.centre);
      const int r = static_cast<int>(std::lround(pixels));
      ::Arc(memory, c.x - r, c.y - r, c.x + r + 1, c.y + r + 1, a.x, a.y, b.x, b.y);
    }
    ::SetArcDirection(memory, oldDirection);
    ::SelectObject(memory, oldPen);
    ::DeleteObject(curve);

    // The indicated points: a small ring each, with its name beside it.
    // Point 1 is named by what it stands for.
    static const char16_t* const kFirstNames[] = {u"頂点", u"接線交点", u"通過点"};
    const int meaning = static_cast<int>(parabola.meaning);
    const char16_t* const kNames[] = {kFirstNames[meaning >= 0 && meaning < 3 ? meaning : 0], u"始点", u"終点"};
    const TPointD points[] = {parabola.point1, parabola.start, parabola.end};
    HPEN ring = ::CreatePen(PS_SOLID, width, kPointColour);
    oldPen = ::SelectObject(memory, ring);
    HGDIOBJ oldBrush = ::SelectObject(memory, ::GetStockObject(NULL_BRUSH));
    ::SetTextColor(memory, kPointColour);
    const int radius = Scale(3);
    POINT at[3] = {};
    for (int i = 0; i < 3; ++i) at[i] = fit.Maps(points[i]) ? fit.At(points[i]) : POINT{0, 0};
    for (int i = 0; i < 3; ++i) {
      if (!fit.Maps(points[i])) continue;
      ::Ellipse(memory, at[i].x - radius, at[i].y - radius, at[i].x + radius + 1, at[i].y + radius + 1);
      // The name stands on the side away from the nearest other point, so
      // that names of points close together do not cover each other; names
      // of points that coincide take turns around them.
      const int a = (i + 1) % 3, b = (i + 2) % 3;
      auto distance = [&at, i](int k) {
        return std::labs(static_cast<long>(at[i].x) - at[k].x) + std::labs(static_cast<long>(at[i].y) - at[k].y);
      };
      const int nearest = distance(a) <= distance(b) ? a : b;
      long awayX = static_cast<long>(at[i].x) - at[nearest].x;
      long awayY = static_cast<long>(at[i].y) - at[nearest].y;
      if (awayX == 0 && awayY == 0) {
        static const long kTurns[3][2] = {{1, 1}, {-1, -1}, {1, -1}};
        awayX = kTurns[i][0];
        awayY = kTurns[i][1];
      }
      SIZE extent{};
      const int nameLength = static_cast<int>(std::char_traits<char16_t>::length(kNames[i]));
      ::GetTextExtentPoint32W(memory, Wide(kNames[i]), nameLength, &extent);
      const int gap = radius + Scale(2);
      int left = awayX >= 0 ? at[i].x + gap : at[i].x - gap - extent.cx;
      int top = awayY > 0 ? at[i].y + radius / 2 : at[i].y - extent.cy - radius / 2;
      // Kept inside the frame, clear of its line.
      const int inset = Scale(3);
      left = std::max(inset, std::min(left, static_cast<int>(area.right - extent.cx) - inset));
      top = std::max(inset, std::min(top, static_cast<int>(area.bottom - extent.cy) - inset));
      ::TextOutW(memory, left, top, Wide(kNames[i]), nameLength);
    }
    ::SelectObject(memory, oldBrush);
    ::SelectObject(memory, oldPen);
    ::DeleteObject(ring);
  }

  HPEN frame = ::CreatePen(PS_SOLID, 1, kFrameColour);
  HGDIOBJ oldPen = ::SelectObject(memory, frame);
  HGDIOBJ oldBrush = ::SelectObject(memory, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(memory, area.left, area.top, area.right, area.bottom);
  ::SelectObject(memory, oldBrush);
  ::SelectObject(memory, oldPen);
  ::DeleteObject(frame);

  ::BitBlt(dc, 0, 0, area.right, area.bottom, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, oldFont);
  ::SelectObject(memory, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

LRESULT CALLBACK TFormWindow::FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TFormWindow* self = OwnerOf(hwnd, message, lParam);
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleFormMessage(message, wParam, lParam);
}

LRESULT TFormWindow::HandleFormMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_DPICHANGED: {
      // Moved to a monitor of another DPI: laid out again at the size and
      // place the system suggests.
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      ApplyDpi(HIWORD(wParam));
      ::SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case DM_GETDEFID:
      // Enter in a box or on the check box presses OK.
      return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_NEXTDLGCTL: {
      // A label's access key (Alt+P): the dialog navigation asks for the
      // focus on the label, then on the next control in the tab order, the
      // one the label names. Only a dialog's own window procedure answers
      // this, so the form moves the focus itself, selecting a box's text as
      // Tab does.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : ::GetNextDlgTabItem(hwnd_, ::GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (target && ::IsChild(hwnd_, target)) {
        if (::SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
          ::SendMessageW(target, EM_SETSEL, 0, -1);
        }
        ::SetFocus(target);
      }
      return 0;
    }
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
        HWND focus = savedFocus_ && ::IsWindow(savedFocus_) ? savedFocus_ : ::IsWindowEnabled(edit1_) ? edit1_ : edit3_;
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
      hwnd_ = panel1_ = panel2_ = panel3_ = button1_ = button2_ = nullptr;
      edit1_ = checkBox1_ = comboBox1_ = comboBox2_ = edit2_ = edit3_ = labelB_ = labelC_ = labelM_ = nullptr;
      preview_ = readout_ = savedFocus_ = nullptr;
      placed_.clear();
      return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK TFormWindow::PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TFormWindow* self = OwnerOf(hwnd, message, lParam);
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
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

LRESULT CALLBACK TFormWindow::PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TFormWindow* self = OwnerOf(hwnd, message, lParam);
  if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(hwnd, &paint);
      self->PaintPreview(hwnd, dc);
      ::EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      self->PaintPreview(hwnd, reinterpret_cast<HDC>(wParam));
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

void TFormWindow::SetCheckBox1Caption(const std::u16string& caption) {
  if (checkBox1_) ::SetWindowTextW(checkBox1_, Wide(caption.c_str()));
}

int TFormWindow::ComboBox1Index() const {
  const LRESULT index = comboBox1_ ? ::SendMessageW(comboBox1_, CB_GETCURSEL, 0, 0) : CB_ERR;
  return index == CB_ERR ? 0 : static_cast<int>(index);
}

void TFormWindow::SetComboBox1Index(int index) {
  if (comboBox1_) ::SendMessageW(comboBox1_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TFormWindow::ComboBox2Index() const {
  const LRESULT index = comboBox2_ ? ::SendMessageW(comboBox2_, CB_GETCURSEL, 0, 0) : CB_ERR;
  return index == CB_ERR ? 0 : static_cast<int>(index);
}

void TFormWindow::SetComboBox2Index(int index) {
  if (comboBox2_) ::SendMessageW(comboBox2_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::u16string TFormWindow::Edit3Text() const { return WindowText(edit3_); }

void TFormWindow::SetEdit3Text(const std::u16string& text) {
  if (edit3_) ::SetWindowTextW(edit3_, Wide(text.c_str()));
}

void TFormWindow::SetEdit1Enabled(bool enabled) {
  if (edit1_) ::EnableWindow(edit1_, enabled ? TRUE : FALSE);
}

void TFormWindow::SetEdit3Enabled(bool enabled) {
  if (edit3_) ::EnableWindow(edit3_, enabled ? TRUE : FALSE);
}

void TFormWindow::SetLabelCText(const std::u16string& text) {
  SetLabelNow(labelC_, text);
  FitLabel(labelC_, font_);
}

void TFormWindow::SetEdit2Enabled(bool enabled) {
  if (edit2_) ::EnableWindow(edit2_, enabled ? TRUE : FALSE);
}

void TFormWindow::SetButton1Enabled(bool enabled) {
  if (!button1_) return;
  // A greyed button keeps no focus: it goes to the list, where the meaning is changed.
  if (!enabled && ::GetFocus() == button1_ && comboBox1_) ::SetFocus(comboBox1_);
  ::EnableWindow(button1_, enabled ? TRUE : FALSE);
}

void TFormWindow::SetLabelBText(const std::u16string& text) {
  SetLabelNow(labelB_, text);
  FitLabel(labelB_, font_);
}

void TFormWindow::SetLabelMText(const std::u16string& text) { SetLabelNow(labelM_, text); }

void TFormWindow::SetReadoutText(const std::u16string& text) {
  if (readout_) ::SetWindowTextW(readout_, Wide(text.c_str()));
}

void TFormWindow::ShowPreview(const TPreview& preview) {
  shown_ = preview;
  if (preview_) ::InvalidateRect(preview_, nullptr, FALSE);
}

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
  if (!hwnd_) return;
  RECT rect{};
  ::GetWindowRect(hwnd_, &rect);
  // Where the window would stand: kept there when it is whole within its
  // monitor's work area, else moved into it by the least distance.
  std::vector<TMonitorArea> monitors;
  ::EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
  const TScreenRect wanted{left, top, left + (rect.right - rect.left), top + (rect.bottom - rect.top)};
  KeepOnScreen(wanted, monitors, left, top);
  ::SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // On a monitor of another DPI the window is laid out for it, and kept
  // whole at its new size.
  const int dpi = DpiOf(hwnd_);
  if (dpi == dpi_) return;
  ApplyDpi(dpi);
  ::GetWindowRect(hwnd_, &rect);
  KeepOnScreen(TScreenRect{rect.left, rect.top, rect.right, rect.bottom}, monitors, left, top);
  ::SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormWindow::DestroyWindow() {
  if (hwnd_) ::DestroyWindow(hwnd_);
}
