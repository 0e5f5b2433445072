// The dialog window of the tool: the form, its two panels and their controls,
// drawn with the wide-character Windows API. It shows what the form logic puts
// into it through the view interface and hands the user's actions on to it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "form_view.h"

class TForm1;

class TFormWindow final : public TFormView {
 public:
  TFormWindow() = default;
  ~TFormWindow() override;
  TFormWindow(const TFormWindow&) = delete;
  TFormWindow& operator=(const TFormWindow&) = delete;

  /// Creates the window and its controls, hidden, at the design position 0, 0,
  /// laid out for the DPI of the monitor it stands on.
  /// False when a window class or the window could not be created.
  bool Create(HINSTANCE instance);
  /// The form whose handlers receive the clicks and the close request; set
  /// before the window is shown.
  void Attach(TForm1& form) { form_ = &form; }
  /// Shows the window and puts the focus on the first box.
  void Show(int showCommand);
  /// Lets the dialog keys (Tab, Enter, Esc, access keys) act on the window;
  /// true when the message was used up. Call for every message of the loop.
  bool PreTranslate(MSG& msg);
  /// Marks the button that Enter presses: the focused button, otherwise OK.
  /// Call after every message of the loop, as focus changes come from many sides.
  void SyncDefaultButton();

  HWND Handle() const { return hwnd_; }

  // TFormView
  std::u16string Edit1Text() const override;
  void SetEdit1Text(const std::u16string& text) override;
  std::u16string Edit2Text() const override;
  void SetEdit2Text(const std::u16string& text) override;
  bool CheckBox1Checked() const override;
  void SetCheckBox1Checked(bool checked) override;
  void SetCheckBox1Caption(const std::u16string& caption) override;
  int ComboBox1Index() const override;
  void SetComboBox1Index(int index) override;
  int ComboBox2Index() const override;
  void SetComboBox2Index(int index) override;
  std::u16string Edit3Text() const override;
  void SetEdit3Text(const std::u16string& text) override;
  void SetEdit1Enabled(bool enabled) override;
  void SetEdit3Enabled(bool enabled) override;
  void SetLabelCText(const std::u16string& text) override;
  void SetEdit2Enabled(bool enabled) override;
  void SetButton1Enabled(bool enabled) override;
  void SetLabelBText(const std::u16string& text) override;
  void SetLabelMText(const std::u16string& text) override;
  void SetReadoutText(const std::u16string& text) override;
  void ShowPreview(const TPreview& preview) override;
  int WindowLeft() const override;
  int WindowTop() const override;
  void SetWindowPosition(int left, int top) override;
  void DestroyWindow() override;

 private:
  /// A control with its place in the layout at 96 DPI.
  struct Placed {
    HWND hwnd;
    RECT design;    ///< left, top, width, height at 96 DPI
    bool fitsText;  ///< a label that grows to the width of its text
  };

  static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleFormMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void CreateControls();
  HWND AddLabel(HWND parent, const char16_t* text, int left, int top, int width);
  /// A label whose "&" marks an access key that moves to the next control.
  HWND AddLabelWithKey(HWND parent, const char16_t* text, int left, int top, int width);
  HWND AddControl(HWND parent, const wchar_t* windowClass, const char16_t* text, DWORD style, DWORD exStyle, int left,
                  int top, int width, int height, int id, bool fitsText = false);
  /// Pixels at the window's DPI for a length at 96 DPI.
  int Scale(int length) const { return ::MulDiv(length, dpi_, 96); }
  /// The font, the window's size and every control's place for the DPI.
  void ApplyDpi(int dpi);
  /// The outer size of the window whose client area is the layout's at the DPI.
  SIZE WindowSizeForDpi(int dpi) const;
  void PaintPreview(HWND hwnd, HDC dc) const;
  LRESULT ControlColour(HDC dc);
  void OnCommand(int id, int code);

  TForm1* form_ = nullptr;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH background_ = nullptr;
  int dpi_ = 96;
  std::vector<Placed> placed_;
  HWND panel1_ = nullptr;
  HWND panel2_ = nullptr;
  HWND panel3_ = nullptr;
  HWND button1_ = nullptr;
  HWND button2_ = nullptr;
  HWND edit1_ = nullptr;
  HWND checkBox1_ = nullptr;
  HWND comboBox1_ = nullptr;
  HWND comboBox2_ = nullptr;
  HWND edit2_ = nullptr;
  HWND edit3_ = nullptr;
  HWND labelB_ = nullptr;
  HWND labelC_ = nullptr;
  HWND labelM_ = nullptr;
  HWND preview_ = nullptr;
  HWND readout_ = nullptr;
  /// The control that had the focus when the window was last deactivated.
  HWND savedFocus_ = nullptr;
  TPreview shown_;
};
