#include "form_layout.h"

#include <imm.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "window_text.h"

namespace {

/// The layout at 96 DPI; at any other DPI every length is scaled by DPI / 96.
/// The boxes, labels and buttons fill the left 439 pixels, the preview the
/// rest; the offsets' panel runs across below both.
const int kClientWidth = 703;
const int kShapeHeight = 92;
const int kClientHeight = 183 + kShapeHeight;
/// The road's panel, below the rest when shown.
const int kRoadHeight = 140;
const int kFontHeight = 13;

/// What a control is: its window class and styles, and whether it is a label
/// that grows to the width of its text (see FitLabel).
struct TControlKind {
  const wchar_t* windowClass;
  DWORD style;
  DWORD exStyle;
  bool fitsText;
};

// Dialog navigation (Tab, access keys) reaches into the panels' controls.
const TControlKind kPanel{kPanelClass, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                          false};
// A panel shown only for some meanings: hidden and greyed until then, so
// that Tab passes it by.
const TControlKind kHiddenPanel{kPanelClass, WS_CHILD | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                WS_EX_CONTROLPARENT, false};
// Labels keep their text on one line and show "&" as it is: only the labels
// of a key and the buttons have access keys.
const DWORD kLabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
const TControlKind kLabel{L"STATIC", kLabelStyle, 0, true};
// A label whose "&" marks an access key that moves to the next control.
const TControlKind kKeyLabel{L"STATIC", kLabelStyle & ~static_cast<DWORD>(SS_NOPREFIX), 0, true};
// The line under the boxes that says what is wrong, across the panel.
const TControlKind kCentredLabel{L"STATIC", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, 0, false};
// A label that keeps its width, all the room it has (the readout).
const TControlKind kFixedLabel{L"STATIC", kLabelStyle, 0, false};
const TControlKind kNumberBox{L"EDIT", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                              false};
const TControlKind kList{L"COMBOBOX", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, false};
const TControlKind kCheckBox{L"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, false};
const TControlKind kDefaultButton{L"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, false};
const TControlKind kButton{L"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, false};
// Lines of text, each on its own line (the road's readout).
const TControlKind kTextBlock{L"STATIC", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, false};
// The preview, which the form paints itself.
const TControlKind kDrawing{kPreviewClass, WS_CHILD | WS_VISIBLE, 0, false};

/// One control of the dialog.
struct TControlRow {
  TControl name;    ///< how the form reaches it
  TControl parent;  ///< the panel it stands on, or the form
  const TControlKind* kind;
  RECT design;              ///< left, top, width, height at 96 DPI
  const char16_t* caption;  ///< "&" before a letter makes it the access key
  int id;
  int limit = 0;                           ///< a number box's typing limit
  const char16_t* const* items = nullptr;  ///< a list's items, up to a null
};

// What the tool does, the top line, and what the divisions make of a curve
// through the vertex, under the boxes.
const char16_t kAbout[] = u"◆頂点、始点、終点を指定して放物線を作図する外部変形アプリです。";
const char16_t kNote[] = u"※頂点を通る場合は、分割数が合わない場合、線数が１つ増えます。";
// The items of the two lists: what point 1 stands for, how the curve is made.
const char16_t* const kWayItems[] = {u"分割数で", u"許容誤差で・線分", u"許容誤差で・円弧", nullptr};
const char16_t* const kMeaningItems[] = {u"頂点", u"接線の交点", u"通過点（軸は鉛直）", u"勾配変化点（VIP）", nullptr};
// The road's lists: how the curve's size is given, the design speed.
const char16_t* const kSizeByItems[] = {u"曲線長 L", u"曲線半径 R", nullptr};
const char16_t* const kSpeedItems[] = {u"なし", u"120", u"100", u"80", u"60", u"50", u"40", u"30", u"20", nullptr};
const char16_t kRoadNote[] = u"※点2・点3は手前・先の勾配線上の点。測点・標高は空欄でも作図します。";
// The offsets' sides: away from the focus, towards it, both.
const char16_t* const kSideItems[] = {u"外側", u"内側", u"両側", nullptr};

// The controls in creation order, which is the tab order and the z-order:
// row by row Edit1, ComboBox1, CheckBox1, ComboBox2, Edit2, Edit3 in the
// upper panel, the offset, its side, the closing lines, the focus and the
// labels in the offsets' panel, the road's boxes when shown, then Button1,
// Button2 in the lower one; the preview takes no focus. The label of an access key comes right before the control the
// key moves to.
const TControlRow kControls[] = {
    {TControl::kPanel1, TControl::kForm, &kPanel, {0, 0, 439, 142}, u"", kIdNone},
    // The offsets' panel and the road's come next in the tab order, before the buttons.
    {TControl::kPanel5, TControl::kForm, &kPanel, {0, 183, 703, kShapeHeight}, u"", kIdNone},
    {TControl::kPanel4, TControl::kForm, &kHiddenPanel, {0, kClientHeight, 703, kRoadHeight}, u"", kIdNone},
    {TControl::kPanel2, TControl::kForm, &kPanel, {0, 142, 439, 41}, u"", kIdNone},
    {TControl::kPanel3, TControl::kForm, &kPanel, {439, 0, 264, 183}, u"", kIdNone},

    {TControl::kNone, TControl::kPanel1, &kLabel, {8, 8, 425, 16}, kAbout, kIdNone},
    {TControl::kNone, TControl::kPanel1, &kLabel, {21, 33, 53, 16}, u"分割数：", kIdNone},
    {TControl::kEdit1, TControl::kPanel1, &kNumberBox, {80, 30, 73, 24}, u"", kIdEdit1, 5},
    // What point 1 stands for, on the row of the divisions (Alt+P).
    {TControl::kNone, TControl::kPanel1, &kKeyLabel, {168, 33, 64, 16}, u"1点目(&P)：", kIdNone},
    {TControl::kComboBox1, TControl::kPanel1, &kList, {236, 30, 170, 120}, u"", kIdComboBox1, 0, kMeaningItems},
    // Wide enough for the longest caption the meanings give it.
    {TControl::kCheckBox1, TControl::kPanel1, &kCheckBox, {20, 57, 216, 17}, u"水平軸作図（補助線色）", kIdCheckBox1},
    // How the curve is made, right of the check box (Alt+W); the tolerance it
    // takes, right of the length (Alt+T), in the same unit.
    {TControl::kNone, TControl::kPanel1, &kKeyLabel, {240, 60, 53, 16}, u"作図(&W)：", kIdNone},
    {TControl::kComboBox2, TControl::kPanel1, &kList, {297, 55, 137, 120}, u"", kIdComboBox2, 0, kWayItems},
    {TControl::kNone, TControl::kPanel1, &kLabel, {41, 83, 33, 16}, u"長さ：", kIdNone},
    {TControl::kEdit2, TControl::kPanel1, &kNumberBox, {80, 80, 73, 24}, u"", kIdEdit2, 8},
    {TControl::kLabelB, TControl::kPanel1, &kLabel, {159, 83, 37, 16}, u"LabelB", kIdNone},
    {TControl::kNone, TControl::kPanel1, &kKeyLabel, {212, 83, 77, 16}, u"許容誤差(&T)：", kIdNone},
    {TControl::kEdit3, TControl::kPanel1, &kNumberBox, {292, 80, 70, 24}, u"", kIdEdit3, 12},
    {TControl::kLabelC, TControl::kPanel1, &kLabel, {366, 83, 48, 16}, u"LabelC", kIdNone},
    {TControl::kNone, TControl::kPanel1, &kLabel, {8, 107, 410, 16}, kNote, kIdNone},
    {TControl::kLabelM, TControl::kPanel1, &kCentredLabel, {1, 125, 437, 16}, u"LabelM", kIdNone},

    // The road's boxes: the curve's size (Alt+L) and the exaggeration (Alt+V);
    // the VIP's station (Alt+S) and elevation (Alt+H), stations as pegs
    // (Alt+G); the design speed (Alt+D) and the labels (Alt+A); the readout
    // on the right, under the preview.
    {TControl::kNone, TControl::kPanel4, &kKeyLabel, {8, 13, 56, 16}, u"曲線(&L)：", kIdNone},
    {TControl::kSizeBy, TControl::kPanel4, &kList, {68, 10, 96, 120}, u"", kIdSizeBy, 0, kSizeByItems},
    {TControl::kRoadSize, TControl::kPanel4, &kNumberBox, {168, 10, 73, 24}, u"", kIdRoadSize, 12},
    {TControl::kNone, TControl::kPanel4, &kLabel, {245, 13, 12, 16}, u"m", kIdNone},
    {TControl::kNone, TControl::kPanel4, &kKeyLabel, {268, 13, 72, 16}, u"縦倍率(&V)：", kIdNone},
    {TControl::kExaggeration, TControl::kPanel4, &kNumberBox, {344, 10, 50, 24}, u"", kIdExaggeration, 8},
    {TControl::kNone, TControl::kPanel4, &kKeyLabel, {8, 43, 80, 16}, u"VIP測点(&S)：", kIdNone},
    {TControl::kStation, TControl::kPanel4, &kNumberBox, {92, 40, 70, 24}, u"", kIdStation, 14},
    {TControl::kNone, TControl::kPanel4, &kLabel, {166, 43, 12, 16}, u"m", kIdNone},
    {TControl::kNone, TControl::kPanel4, &kKeyLabel, {180, 43, 80, 16}, u"VIP標高(&H)：", kIdNone},
    {TControl::kElevation, TControl::kPanel4, &kNumberBox, {262, 40, 66, 24}, u"", kIdElevation, 14},
    {TControl::kNone, TControl::kPanel4, &kLabel, {332, 43, 12, 16}, u"m", kIdNone},
    {TControl::kPegs, TControl::kPanel4, &kCheckBox, {348, 42, 88, 17}, u"No.表記(&G)", kIdPegs},
    {TControl::kNone, TControl::kPanel4, &kKeyLabel, {8, 73, 86, 16}, u"設計速度(&D)：", kIdNone},
    {TControl::kSpeed, TControl::kPanel4, &kList, {98, 70, 70, 200}, u"", kIdSpeed, 0, kSpeedItems},
    {TControl::kNone, TControl::kPanel4, &kLabel, {172, 73, 34, 16}, u"km/h", kIdNone},
    {TControl::kNone, TControl::kPanel4, &kLabel, {8, 103, 425, 16}, kRoadNote, kIdNone},
    {TControl::kRoadReadout, TControl::kPanel4, &kTextBlock, {442, 4, 258, kRoadHeight - 8}, u"", kIdRoadReadout},

    // The offset's distance (Alt+O) in the drawing's unit and its side
    // (Alt+I), the closing lines (Alt+C), the focus and directrix (Alt+F),
    // the labels (Alt+A); under them the shape's readout across the panel.
    {TControl::kNone, TControl::kPanel5, &kKeyLabel, {8, 11, 88, 16}, u"オフセット(&O)：", kIdNone},
    {TControl::kOffset, TControl::kPanel5, &kNumberBox, {100, 8, 73, 24}, u"", kIdOffset, 12},
    {TControl::kLabelD, TControl::kPanel5, &kLabel, {177, 11, 48, 16}, u"LabelD", kIdNone},
    {TControl::kNone, TControl::kPanel5, &kKeyLabel, {230, 11, 44, 16}, u"側(&I)：", kIdNone},
    {TControl::kSide, TControl::kPanel5, &kList, {276, 8, 70, 120}, u"", kIdSide, 0, kSideItems},
    {TControl::kClosing, TControl::kPanel5, &kCheckBox, {360, 10, 92, 17}, u"閉じ線(&C)", kIdClosing},
    {TControl::kFocus, TControl::kPanel5, &kCheckBox, {458, 10, 130, 17}, u"焦点・準線・軸(&F)", kIdFocus},
    {TControl::kLabels, TControl::kPanel5, &kCheckBox, {596, 10, 90, 17}, u"注記(&A)", kIdLabels},
    {TControl::kShapeReadout, TControl::kPanel5, &kTextBlock, {8, 38, 687, 50}, u"", kIdShapeReadout},

    {TControl::kButton1, TControl::kPanel2, &kDefaultButton, {4, 4, 85, 35}, u"ＯＫ (&Y)", IDOK},
    {TControl::kButton2, TControl::kPanel2, &kButton, {100, 4, 130, 35}, u"キャンセル (&N)", IDCANCEL},

    {TControl::kPreview, TControl::kPanel3, &kDrawing, {6, 6, 252, 150}, u"", kIdPreview},
    // As wide as the panel allows: "円弧数 N　最大誤差 0.0009999 実寸mm" at 144 DPI takes it all.
    {TControl::kReadout, TControl::kPanel3, &kFixedLabel, {3, 161, 258, 16}, u"", kIdReadout},
};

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

}  // namespace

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
  return ::CreateFontW(-Scaled(kFontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       L"Tahoma");
}

namespace {

int ClientHeight(bool withRoad) { return kClientHeight + (withRoad ? kRoadHeight : 0); }

}  // namespace

SIZE WindowSizeForDpi(int dpi, bool withRoad) {
  static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, Scaled(kClientWidth, dpi), Scaled(ClientHeight(withRoad), dpi)};
  if (!adjustForDpi || !adjustForDpi(&frame, kFormStyle, FALSE, kFormExStyle, static_cast<UINT>(dpi))) {
    ::AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  }
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void SizeFormForDpi(HWND form, int dpi, bool withRoad) {
  // The client area is what counts: some frames (a title bar of unusual
  // height) are not what the adjustment assumed.
  const SIZE size = WindowSizeForDpi(dpi, withRoad);
  ::SetWindowPos(form, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client;
  ::GetClientRect(form, &client);
  const int dw = Scaled(kClientWidth, dpi) - (client.right - client.left);
  const int dh = Scaled(ClientHeight(withRoad), dpi) - (client.bottom - client.top);
  if (dw != 0 || dh != 0) {
    ::SetWindowPos(form, nullptr, 0, 0, size.cx + dw, size.cy + dh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The text is measured as the label draws it: the "&" of an access key takes
// no room, it underlines the letter after it.
void FitLabel(HWND label, HFONT font) {
  if (!label) return;
  const std::u16string text = WindowText(label);
  const bool prefix = (::GetWindowLongPtrW(label, GWL_STYLE) & SS_NOPREFIX) == 0;
  HDC dc = ::GetDC(label);
  HGDIOBJ old = ::SelectObject(dc, font);
  RECT extent{};
  ::DrawTextW(dc, Wide(text.c_str()), static_cast<int>(text.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | (prefix ? 0 : DT_NOPREFIX));
  ::SelectObject(dc, old);
  ::ReleaseDC(label, dc);
  RECT rect;
  ::GetClientRect(label, &rect);
  if (extent.right > rect.right) {
    ::SetWindowPos(label, nullptr, 0, 0, extent.right, rect.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TFormLayout::Create(HWND form, HFONT font, int dpi, void* owner) {
  windows_[static_cast<int>(TControl::kForm)] = form;
  for (const TControlRow& row : kControls) {
    HWND parent = (*this)[row.parent];
    const RECT& at = row.design;
    HWND control =
        ::CreateWindowExW(row.kind->exStyle, row.kind->windowClass, Wide(row.caption), row.kind->style,
                          Scaled(at.left, dpi), Scaled(at.top, dpi), Scaled(at.right, dpi), Scaled(at.bottom, dpi),
                          parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)),
                          reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)), owner);
    if (row.name != TControl::kNone) windows_[static_cast<int>(row.name)] = control;
    if (!control) continue;
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    placed_.push_back(Placed{control, row.design, row.kind->fitsText});
    if (row.kind->fitsText) FitLabel(control, font);
    for (const char16_t* const* item = row.items; item && *item; ++item) {
      ::SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(*item)));
    }
    // The boxes take numbers only: typing limits, and no input method that
    // would turn the digits into full-width ones.
    if (row.limit > 0) {
      ::SendMessageW(control, EM_SETLIMITTEXT, static_cast<WPARAM>(row.limit), 0);
      ::ImmAssociateContextEx(control, nullptr, 0);
    }
  }
}

void TFormLayout::Place(HFONT font, int dpi) const {
  for (const Placed& control : placed_) {
    ::SendMessageW(control.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const RECT& at = control.design;
    ::SetWindowPos(control.hwnd, nullptr, Scaled(at.left, dpi), Scaled(at.top, dpi), Scaled(at.right, dpi),
                   Scaled(at.bottom, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    if (control.fitsText) FitLabel(control.hwnd, font);
  }
}

void TFormLayout::Forget() {
  std::fill(std::begin(windows_), std::end(windows_), nullptr);
  placed_.clear();
}
