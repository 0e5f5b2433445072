// The dialog's layout: its controls described once, in a table of their kind,
// place and size at 96 DPI, caption (with the access key) and identifier,
// created from it in its order and placed again for every DPI the window
// meets; and what a DPI makes of the form: its lengths, its font, its size.
#pragma once

#include <windows.h>

#include <vector>

/// The window classes of the form and of the two kinds of child window it
/// draws itself; the form registers them, the table names them.
inline constexpr wchar_t kFormClass[] = L"ZentoParabolaForm";
inline constexpr wchar_t kPanelClass[] = L"ZentoParabolaPanel";
inline constexpr wchar_t kPreviewClass[] = L"ZentoParabolaPreview";

inline constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
inline constexpr DWORD kFormExStyle = WS_EX_APPWINDOW;

/// The identifiers of the controls the form hears from; the tests read the
/// preview and its readout back by theirs. OK and Cancel are IDOK and IDCANCEL.
inline constexpr int kIdNone = -1;
inline constexpr int kIdEdit1 = 101;
inline constexpr int kIdCheckBox1 = 102;
inline constexpr int kIdEdit2 = 103;
inline constexpr int kIdPreview = 104;
inline constexpr int kIdReadout = 105;
inline constexpr int kIdComboBox1 = 106;
inline constexpr int kIdComboBox2 = 107;
inline constexpr int kIdEdit3 = 108;
// The road's boxes, shown by the VIP.
inline constexpr int kIdSizeBy = 109;
inline constexpr int kIdRoadSize = 110;
inline constexpr int kIdExaggeration = 111;
inline constexpr int kIdStation = 112;
inline constexpr int kIdElevation = 113;
inline constexpr int kIdPegs = 114;
inline constexpr int kIdSpeed = 115;
inline constexpr int kIdLabels = 116;
inline constexpr int kIdRoadReadout = 117;
// The offsets, the focus and the shape's readout, shown for every meaning;
// the labels' check box (kIdLabels) stands with them.
inline constexpr int kIdOffset = 118;
inline constexpr int kIdSide = 119;
inline constexpr int kIdClosing = 120;
inline constexpr int kIdFocus = 121;
inline constexpr int kIdShapeReadout = 122;

/// The windows the form reaches by name: kForm is the form itself, the
/// panels' parent; the labels that never change are kNone.
enum class TControl {
  kNone,
  kForm,
  kPanel1,
  kPanel2,
  kPanel3,
  kPanel4,
  kPanel5,
  kEdit1,
  kComboBox1,
  kCheckBox1,
  kComboBox2,
  kEdit2,
  kEdit3,
  kLabelB,
  kLabelC,
  kLabelM,
  kButton1,
  kButton2,
  kPreview,
  kReadout,
  kSizeBy,
  kRoadSize,
  kExaggeration,
  kStation,
  kElevation,
  kPegs,
  kSpeed,
  kLabels,
  kRoadReadout,
  kOffset,
  kLabelD,
  kSide,
  kClosing,
  kFocus,
  kShapeReadout,
  kCount
};

/// Pixels at the DPI for a length at 96 DPI.
inline int Scaled(int length, int dpi) { return ::MulDiv(length, dpi, 96); }

/// The DPI of the monitor the window stands on; the screen's where the
/// system cannot tell it for a window.
int DpiOf(HWND hwnd);
/// The form's font at the DPI; the caller deletes it.
HFONT CreateFormFont(int dpi);
/// The outer size of the form whose client area is the layout's at the DPI,
/// with the road's panel below the rest or without it.
SIZE WindowSizeForDpi(int dpi, bool withRoad);
/// Sizes the form so that its client area is the layout's at the DPI.
void SizeFormForDpi(HWND form, int dpi, bool withRoad);
/// A label grows to the width of its text in the font, so that a text wider
/// than the one the layout was made with is not cut off; it never shrinks
/// below its layout width.
void FitLabel(HWND label, HFONT font);

class TFormLayout {
 public:
  /// Creates the table's controls on the form, in the table's order, placed
  /// for the DPI and in the font. The owner comes with each creation message.
  void Create(HWND form, HFONT font, int dpi, void* owner);
  /// Gives every control the font and its place at the DPI.
  void Place(HFONT font, int dpi) const;
  /// A window by name; null before Create, after Forget and for kNone.
  HWND operator[](TControl name) const { return windows_[static_cast<int>(name)]; }
  /// Lets go of the windows once they are destroyed.
  void Forget();

 private:
  /// A control with its place in the layout at 96 DPI.
  struct Placed {
    HWND hwnd;
    RECT design;    ///< left, top, width, height at 96 DPI
    bool fitsText;  ///< a label that grows to the width of its text
  };

  HWND windows_[static_cast<int>(TControl::kCount)] = {};
  std::vector<Placed> placed_;
};
