// The tool's form: show, OK, Cancel and close, the settings file and the
// parabola construction, written against the view of its window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "form_view.h"
#include "gaibu/exchange/gaibu_data.h"
#include "gaibu/platform/file_system.h"

/// The application title and the window caption.
extern const char16_t* const kAppTitle;

/// The tolerance when the settings file holds none (files of earlier
/// versions) or one that is not a positive number: a hundredth of the unit.
constexpr double kDefaultTolerance = 0.01;

/// The meaning of point 1 named on a command line ("vertex", "tangents",
/// "through", "vip"); false for any other word.
bool PointsMeaningFromWord(const std::u16string& word, TPointsMeaning& meaning);

/// Why the dialog draws nothing, in plain Japanese words for its preview.
std::u16string RefusalText(TRefusal refusal, TPointsMeaning meaning);
/// The refusal's reason for the parabola, with the radius an inside offset reaches.
std::u16string ParabolaRefusalText(const TParabola& parabola);

/// The text, all of it, as a finite number with a full stop, as the road's
/// boxes and options take it; false for a blank text or anything else.
bool WholeNumber(std::u16string_view text, double& value);

/// The design speeds of the road standard's list, after "none" (0).
extern const std::int32_t kDesignSpeeds[9];

/// The road's readout of a curve by the VIP: a line each for L, R, M and
/// the kind of curve; the grades; the BVC, the EVC and the high or low point
/// where the VIP's station or elevation is known; the standard's verdict;
/// the warning when the curve reaches past a grade line's point.
std::u16string RoadReadout(const TVerticalCurve& curve, const TRoadRequest& road);

/// The shape's readout: f and ρ at the vertex on one line, the vertex and
/// the focus on the next, the lengths of the curve and its offsets on the
/// third, a full-width space apart.
std::u16string ShapeReadout(const TParabola& parabola);

class TForm1 {
 public:
  /// executablePath: the full path of the running executable (or, for the
  /// headless front end, of the executable it stands in for); the exchange
  /// file and the settings file are found beside it, in files.
  TForm1(TFormView& view, std::u16string executablePath, platform::FileSystem& files = platform::RealFileSystem());
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  /// The window is shown: settings, position, the exchange file, the controls.
  void FormShow();
  /// OK: reads and clamps the boxes, then closes.
  void Button1Click();
  /// A box or the check box changed: the preview and the readout follow.
  void Edit1Change() { UpdatePreview(); }
  void Edit2Change() { UpdatePreview(); }
  void CheckBox1Click() { UpdatePreview(); }
  void Edit3Change() { UpdatePreview(); }
  /// One of the road's boxes changed.
  void RoadBoxChange() { UpdatePreview(); }
  /// One of the boxes of the offsets, the focus or the labels changed.
  /// The length box follows the focus (its cross and the directrix take the
  /// length by every meaning); the preview and the readouts follow.
  void ShapeBoxChange();
  /// Another way of making the curve was chosen: the boxes that it uses are
  /// given back, the other greyed; the preview and the readout follow.
  void ComboBox2Change();
  /// Another meaning of point 1 was chosen: the check box, the length box,
  /// the preview and the readout follow.
  void ComboBox1Change();
  /// Shows in the view what OK would write as the boxes stand now, and the
  /// readout of its number of lines and largest deviation.
  void UpdatePreview();
  /// The construction OK would write as the boxes stand now.
  TParabola PreviewParabola() const;
  /// Cancel: closes without writing anything.
  void Button2Click();
  /// Closes the form once: runs FormClose, then destroys the window. Esc,
  /// Alt+F4 and the title-bar close button come here as well.
  void Close();
  /// After OK: the construction, the window position and the settings file;
  /// in every case the exchange object is freed.
  void FormClose();

  /// Fills the settings from the settings file or the defaults.
  void OpenDatFile();
  /// Writes the settings; a failed write keeps the earlier file whole.
  void SaveDatFile();
  /// Builds the parabola's commands and saves them over the exchange file.
  void RunGaibuProc();
  /// The request of the stored values: what OK draws.
  TParabolaRequest Request() const;

  std::u16string AppDir;  ///< the executable's folder with a trailing separator
  std::u16string DatFile;
  bool OKflag = false;
  std::int32_t Fmx = 50;
  std::int32_t Fmy = 50;
  std::int32_t sep = 7;
  bool xln = true;
  double xlL = 100.0;
  TPointsMeaning meaning = TPointsMeaning::kVertex;  ///< what indicated point 1 stands for
  TFitWay way = TFitWay::kDivisions;                 ///< how the curve is made
  double tolerance = kDefaultTolerance;              ///< within a tolerance: the largest deviation allowed
  TRoadRequest road;                                 ///< by the VIP: the curve's size, the scale; the labels
  TOffsetRequest offset;                             ///< the offsets: none while the distance is 0
  bool focus = false;                                ///< the focus, the directrix and the axis
  /// A meaning given when the program was started, which takes the place of
  /// the stored one when the window is shown.
  std::optional<TPointsMeaning> StartMeaning;
  std::unique_ptr<TGaibuData> GD;

 private:
  /// The request as OK reads the boxes: converted, then clamped (all but the
  /// tolerance, which refuses the curve when it is no positive number).
  TParabolaRequest ReadBoxes() const;
  /// The check box's caption, the length box and the road's boxes follow the meaning.
  void ShowMeaning(TPointsMeaning shown);
  /// The divisions box and the tolerance box follow the way.
  void ShowWay(TFitWay shown);

  TFormView& view_;
  std::u16string executablePath_;
  platform::FileSystem& files_;
  bool closed_ = false;
};
