// The dialog window of the tool: the form, its two panels and their controls,
// drawn with the wide-character Windows API. It shows what the form logic puts
// into it through the view interface and hands the user's actions on to it.
// The controls come from the table of form_layout.cpp, the preview's picture
// from preview_painter.cpp; here are the window procedures and the view.
#pragma once

#include <windows.h>

#include <string>

#include "form_layout.h"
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
  TRoadBoxes RoadBoxes() const override;
  void SetRoadBoxes(const TRoadBoxes& boxes) override;
  void ShowRoadBoxes(bool shown) override;
  void SetRoadReadoutText(const std::u16string& text) override;
  TShapeBoxes ShapeBoxes() const override;
  void SetShapeBoxes(const TShapeBoxes& boxes) override;
  void SetLabelDText(const std::u16string& text) override;
  void SetShapeReadoutText(const std::u16string& text) override;
  int WindowLeft() const override;
  int WindowTop() const override;
  void SetWindowPosition(int left, int top) override;
  void DestroyWindow() override;

 private:
  static LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleFormMessage(UINT message, WPARAM wParam, LPARAM lParam);

  /// The font, the window's size and every control's place for the DPI.
  void ApplyDpi(int dpi);
  /// The first box in use: it takes the focus when the window is shown, and
  /// when it is activated with no control to give the focus back to.
  HWND FirstBox() const;
  LRESULT ControlColour(HDC dc);
  /// A check box's state by name.
  bool Checked(TControl name) const;
  void Check(TControl name, bool checked);
  void OnCommand(int id, int code);

  TForm1* form_ = nullptr;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH background_ = nullptr;
  int dpi_ = 96;
  /// The road's panel is shown, and the form is tall enough for it.
  bool roadShown_ = false;
  /// The controls, reached by name.
  TFormLayout layout_;
  /// The control that had the focus when the window was last deactivated.
  HWND savedFocus_ = nullptr;
  TPreview shown_;
};
