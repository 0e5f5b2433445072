// What the form logic needs of its window: the texts of the boxes, the check
// box, the labels, the preview, the window's position and its end. One implementation
// is the Windows dialog, another the headless front end, a third the tests'.
#pragma once

#include <string>

#include "parabola.h"

/// What the preview area shows: the lines OK would write, or a message in
/// their place.
struct TPreview {
  TParabola parabola;
  std::u16string message;  ///< when not empty, shown instead of the drawing
};

/// The road's boxes, shown by the VIP, as the user typed and chose them.
struct TRoadBoxes {
  int sizeBy = 0;               ///< 0 the length L, 1 the radius R
  std::u16string size;          ///< L or R in metres
  std::u16string exaggeration;  ///< V
  std::u16string station;       ///< the VIP's station in metres; blank when not known
  std::u16string elevation;     ///< the VIP's elevation in metres; blank when not known
  bool pegs = false;            ///< stations as pegs every 20 m
  int speedIndex = 0;           ///< 0 no standard, then 120, 100, 80, 60, 50, 40, 30, 20 km/h
};

/// The boxes of the curve's offsets, focus and labels, shown for every meaning.
struct TShapeBoxes {
  std::u16string offset;  ///< the offset's distance; blank or 0 for none
  int side = 0;           ///< 0 outside, 1 inside, 2 both
  bool closing = false;   ///< the closing lines across the ends
  bool focus = false;     ///< the focus, the directrix and the axis
  bool labels = false;    ///< the labels: the profile's by the VIP, else the shape's
};

class TFormView {
 public:
  virtual ~TFormView() = default;

  virtual std::u16string Edit1Text() const = 0;
  virtual void SetEdit1Text(const std::u16string& text) = 0;
  virtual std::u16string Edit2Text() const = 0;
  virtual void SetEdit2Text(const std::u16string& text) = 0;
  virtual bool CheckBox1Checked() const = 0;
  virtual void SetCheckBox1Checked(bool checked) = 0;
  virtual void SetCheckBox1Caption(const std::u16string& caption) = 0;
  /// The meaning of point 1 chosen in the list: 0 vertex, 1 tangents, 2 through.
  virtual int ComboBox1Index() const = 0;
  virtual void SetComboBox1Index(int index) = 0;
  /// How the curve is made, chosen in the second list: 0 by divisions, 1 the
  /// fewest lines within the tolerance, 2 tangent arcs within it.
  virtual int ComboBox2Index() const = 0;
  virtual void SetComboBox2Index(int index) = 0;
  /// The tolerance box.
  virtual std::u16string Edit3Text() const = 0;
  virtual void SetEdit3Text(const std::u16string& text) = 0;
  /// Greys the divisions box or the tolerance box, or gives it back.
  virtual void SetEdit1Enabled(bool enabled) = 0;
  virtual void SetEdit3Enabled(bool enabled) = 0;
  /// The unit beside the tolerance box.
  virtual void SetLabelCText(const std::u16string& text) = 0;
  /// Greys the length box or gives it back.
  virtual void SetEdit2Enabled(bool enabled) = 0;
  /// Greys the OK button or gives it back.
  virtual void SetButton1Enabled(bool enabled) = 0;
  virtual void SetLabelBText(const std::u16string& text) = 0;
  /// Sets the status line and repaints it at once: the construction runs while
  /// no messages are processed.
  virtual void SetLabelMText(const std::u16string& text) = 0;
  /// Sets the readout line: the number of lines and the largest deviation.
  virtual void SetReadoutText(const std::u16string& text) = 0;
  /// Shows what OK would write, as the three boxes stand now.
  virtual void ShowPreview(const TPreview& preview) = 0;
  /// The road's boxes.
  virtual TRoadBoxes RoadBoxes() const = 0;
  virtual void SetRoadBoxes(const TRoadBoxes& boxes) = 0;
  /// Shows the road's boxes and readout (by the VIP) or hides them.
  virtual void ShowRoadBoxes(bool shown) = 0;
  /// The road's readout, a line for each value: L, R and M, the grades, the
  /// BVC and EVC, the high or low point, the standard's verdict, a warning.
  virtual void SetRoadReadoutText(const std::u16string& text) = 0;
  /// The boxes of the offsets, the focus and the labels.
  virtual TShapeBoxes ShapeBoxes() const = 0;
  virtual void SetShapeBoxes(const TShapeBoxes& boxes) = 0;
  /// The unit beside the offset's box.
  virtual void SetLabelDText(const std::u16string& text) = 0;
  /// The shape's readout: f, the vertex, the focus, ρ at the vertex, the lengths.
  virtual void SetShapeReadoutText(const std::u16string& text) = 0;

  /// The outer window's top-left corner in screen pixels.
  virtual int WindowLeft() const = 0;
  virtual int WindowTop() const = 0;
  virtual void SetWindowPosition(int left, int top) = 0;

  /// Destroys the window, which ends the message loop; called once, after
  /// the form's close handler has run.
  virtual void DestroyWindow() = 0;
};
