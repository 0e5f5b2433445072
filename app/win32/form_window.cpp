#include "form_window.h"

#include <vector>

#include "form.h"
#include "preview_painter.h"
#include "window_placement.h"
#include "window_text.h"
#include "resource.h"

namespace {

// A text's lines as a label breaks them: at CR LF.
std::u16string WithCrLf(const std::u16string& text) {
  std::u16string lines;
  for (const char16_t c : text) {
    if (c == u'\n') lines += u'\r';
    lines += c;
  }
  return lines;
}

/// The background of the form and both panels: a pale green.
const COLORREF kPaleGreen = RGB(192, 220, 192);

/// Sets a control's text, when there is the control.
void SetText(HWND control, const std::u16string& text) {
  if (control) ::SetWindowTextW(control, Wide(text.c_str()));
}

void Enable(HWND control, bool enabled) {
  if (control) ::EnableWindow(control, enabled ? TRUE : FALSE);
}

/// A list's chosen item; 0 when none is chosen or there is no list.
int ListIndex(HWND list) {
  const LRESULT index = list ? ::SendMessageW(list, CB_GETCURSEL, 0, 0) : CB_ERR;
  return index == CB_ERR ? 0 : static_cast<int>(index);
}

void SetListIndex(HWND list, int index) {
  if (list) ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

/// Sets a label's text and paints it before returning: while the form's close
/// handler works, no messages are processed that would paint it later.
void SetLabelNow(HWND label, const std::u16string& text) {
  if (!label) return;
  ::SetWindowTextW(label, Wide(text.c_str()));
  ::RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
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
  const SIZE size = WindowSizeForDpi(96, false);
  hwnd_ = ::CreateWindowExW(kFormExStyle, kFormClass, Wide(kAppTitle), kFormStyle, 0, 0, size.cx, size.cy, nullptr,
                            nullptr, instance, this);
  if (!hwnd_) return false;
  dpi_ = DpiOf(hwnd_);
  font_ = CreateFormFont(dpi_);
  layout_.Create(hwnd_, font_, dpi_, this);
  ApplyDpi(dpi_);
  return true;
}

void TFormWindow::ApplyDpi(int dpi) {
  dpi_ = dpi;
  HFONT font = CreateFormFont(dpi);
  if (font) {
    if (font_) ::DeleteObject(font_);
    font_ = font;
  }
  layout_.Place(font_, dpi_);
  SizeFormForDpi(hwnd_, dpi_, roadShown_);
  ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void TFormWindow::Show(int showCommand) {
  if (!hwnd_) return;
  ::ShowWindow(hwnd_, showCommand);
  ::UpdateWindow(hwnd_);
  HWND first = FirstBox();
  if (::GetFocus() != first && !::IsIconic(hwnd_)) ::SetFocus(first);
  ::SendMessageW(first, EM_SETSEL, 0, -1);
}

HWND TFormWindow::FirstBox() const {
  // The divisions, or the tolerance when that is greyed.
  HWND edit1 = layout_[TControl::kEdit1];
  return ::IsWindowEnabled(edit1) ? edit1 : layout_[TControl::kEdit3];
}

bool TFormWindow::PreTranslate(MSG& msg) { return hwnd_ && ::IsDialogMessageW(hwnd_, &msg); }

void TFormWindow::SyncDefaultButton() {
  if (!hwnd_) return;
  // The button with the focus is the one Enter presses; anywhere else it is OK.
  HWND button1 = layout_[TControl::kButton1], button2 = layout_[TControl::kButton2];
  HWND preferred = ::GetFocus() == button2 ? button2 : button1;
  for (HWND button : {button1, button2}) {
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
  } else if ((code == EN_CHANGE &&
              (id == kIdRoadSize || id == kIdExaggeration || id == kIdStation || id == kIdElevation)) ||
             (code == CBN_SELCHANGE && (id == kIdSizeBy || id == kIdSpeed)) || (code == BN_CLICKED && id == kIdPegs)) {
    form_->RoadBoxChange();
  } else if ((code == EN_CHANGE && id == kIdOffset) || (code == CBN_SELCHANGE && id == kIdSide) ||
             (code == BN_CLICKED && (id == kIdClosing || id == kIdFocus || id == kIdLabels))) {
    form_->ShapeBoxChange();
  }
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
        HWND focus = savedFocus_ && ::IsWindow(savedFocus_) ? savedFocus_ : FirstBox();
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
      hwnd_ = savedFocus_ = nullptr;
      layout_.Forget();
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
      PaintPreview(hwnd, dc, self->shown_, self->font_, self->dpi_);
      ::EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintPreview(hwnd, reinterpret_cast<HDC>(wParam), self->shown_, self->font_, self->dpi_);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

std::u16string TFormWindow::Edit1Text() const { return WindowText(layout_[TControl::kEdit1]); }

void TFormWindow::SetEdit1Text(const std::u16string& text) { SetText(layout_[TControl::kEdit1], text); }

std::u16string TFormWindow::Edit2Text() const { return WindowText(layout_[TControl::kEdit2]); }

void TFormWindow::SetEdit2Text(const std::u16string& text) { SetText(layout_[TControl::kEdit2], text); }

bool TFormWindow::CheckBox1Checked() const {
  HWND checkBox1 = layout_[TControl::kCheckBox1];
  return checkBox1 && ::SendMessageW(checkBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TFormWindow::SetCheckBox1Checked(bool checked) {
  HWND checkBox1 = layout_[TControl::kCheckBox1];
  if (checkBox1) ::SendMessageW(checkBox1, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TFormWindow::SetCheckBox1Caption(const std::u16string& caption) {
  SetText(layout_[TControl::kCheckBox1], caption);
}

int TFormWindow::ComboBox1Index() const { return ListIndex(layout_[TControl::kComboBox1]); }

void TFormWindow::SetComboBox1Index(int index) { SetListIndex(layout_[TControl::kComboBox1], index); }

int TFormWindow::ComboBox2Index() const { return ListIndex(layout_[TControl::kComboBox2]); }

void TFormWindow::SetComboBox2Index(int index) { SetListIndex(layout_[TControl::kComboBox2], index); }

std::u16string TFormWindow::Edit3Text() const { return WindowText(layout_[TControl::kEdit3]); }

void TFormWindow::SetEdit3Text(const std::u16string& text) { SetText(layout_[TControl::kEdit3], text); }

void TFormWindow::SetEdit1Enabled(bool enabled) { Enable(layout_[TControl::kEdit1], enabled); }

void TFormWindow::SetEdit3Enabled(bool enabled) { Enable(layout_[TControl::kEdit3], enabled); }

void TFormWindow::SetLabelCText(const std::u16string& text) {
  SetLabelNow(layout_[TControl::kLabelC], text);
  FitLabel(layout_[TControl::kLabelC], font_);
}

void TFormWindow::SetEdit2Enabled(bool enabled) { Enable(layout_[TControl::kEdit2], enabled); }

void TFormWindow::SetButton1Enabled(bool enabled) {
  HWND button1 = layout_[TControl::kButton1], comboBox1 = layout_[TControl::kComboBox1];
  if (!button1) return;
  // A greyed button keeps no focus: it goes to the list, where the meaning is changed.
  if (!enabled && ::GetFocus() == button1 && comboBox1) ::SetFocus(comboBox1);
  ::EnableWindow(button1, enabled ? TRUE : FALSE);
}

void TFormWindow::SetLabelBText(const std::u16string& text) {
  SetLabelNow(layout_[TControl::kLabelB], text);
  FitLabel(layout_[TControl::kLabelB], font_);
}

void TFormWindow::SetLabelMText(const std::u16string& text) { SetLabelNow(layout_[TControl::kLabelM], text); }

void TFormWindow::SetReadoutText(const std::u16string& text) { SetText(layout_[TControl::kReadout], text); }

void TFormWindow::ShowPreview(const TPreview& preview) {
  shown_ = preview;
  if (HWND preview = layout_[TControl::kPreview]) ::InvalidateRect(preview, nullptr, FALSE);
}

bool TFormWindow::Checked(TControl name) const {
  HWND box = layout_[name];
  return box && ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TFormWindow::Check(TControl name, bool checked) {
  if (HWND box = layout_[name]) ::SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

TRoadBoxes TFormWindow::RoadBoxes() const {
  TRoadBoxes boxes;
  boxes.sizeBy = ListIndex(layout_[TControl::kSizeBy]);
  boxes.size = WindowText(layout_[TControl::kRoadSize]);
  boxes.exaggeration = WindowText(layout_[TControl::kExaggeration]);
  boxes.station = WindowText(layout_[TControl::kStation]);
  boxes.elevation = WindowText(layout_[TControl::kElevation]);
  boxes.pegs = Checked(TControl::kPegs);
  boxes.speedIndex = ListIndex(layout_[TControl::kSpeed]);
  return boxes;
}

void TFormWindow::SetRoadBoxes(const TRoadBoxes& boxes) {
  SetListIndex(layout_[TControl::kSizeBy], boxes.sizeBy);
  SetText(layout_[TControl::kRoadSize], boxes.size);
  SetText(layout_[TControl::kExaggeration], boxes.exaggeration);
  SetText(layout_[TControl::kStation], boxes.station);
  SetText(layout_[TControl::kElevation], boxes.elevation);
  Check(TControl::kPegs, boxes.pegs);
  SetListIndex(layout_[TControl::kSpeed], boxes.speedIndex);
}

void TFormWindow::ShowRoadBoxes(bool shown) {
  HWND panel = layout_[TControl::kPanel4];
  if (!hwnd_ || !panel || shown == roadShown_) return;
  roadShown_ = shown;
  // Hidden and greyed, the panel's boxes leave the tab order; the form grows
  // downwards for it and stays whole on its monitor.
  ::EnableWindow(panel, shown ? TRUE : FALSE);
  ::ShowWindow(panel, shown ? SW_SHOW : SW_HIDE);
  SizeFormForDpi(hwnd_, dpi_, roadShown_);
  SetWindowPosition(WindowLeft(), WindowTop());
}

TShapeBoxes TFormWindow::ShapeBoxes() const {
  TShapeBoxes boxes;
  boxes.offset = WindowText(layout_[TControl::kOffset]);
  boxes.side = ListIndex(layout_[TControl::kSide]);
  boxes.closing = Checked(TControl::kClosing);
  boxes.focus = Checked(TControl::kFocus);
  boxes.labels = Checked(TControl::kLabels);
  return boxes;
}

void TFormWindow::SetShapeBoxes(const TShapeBoxes& boxes) {
  SetText(layout_[TControl::kOffset], boxes.offset);
  SetListIndex(layout_[TControl::kSide], boxes.side);
  Check(TControl::kClosing, boxes.closing);
  Check(TControl::kFocus, boxes.focus);
  Check(TControl::kLabels, boxes.labels);
}

void TFormWindow::SetLabelDText(const std::u16string& text) {
  SetLabelNow(layout_[TControl::kLabelD], text);
  FitLabel(layout_[TControl::kLabelD], font_);
}

void TFormWindow::SetShapeReadoutText(const std::u16string& text) {
  SetText(layout_[TControl::kShapeReadout], WithCrLf(text));
}

void TFormWindow::SetRoadReadoutText(const std::u16string& text) {
  SetText(layout_[TControl::kRoadReadout], WithCrLf(text));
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
