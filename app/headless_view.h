// The view of a form without a window: the boxes hold texts, the position is
// remembered, and destroying only marks the end.
#pragma once

#include "form_view.h"

class THeadlessView : public TFormView {
 public:
  std::u16string Edit1Text() const override { return edit1_; }
  void SetEdit1Text(const std::u16string& text) override { edit1_ = text; }
  std::u16string Edit2Text() const override { return edit2_; }
  void SetEdit2Text(const std::u16string& text) override { edit2_ = text; }
  bool CheckBox1Checked() const override { return checked_; }
  void SetCheckBox1Checked(bool checked) override { checked_ = checked; }
  void SetCheckBox1Caption(const std::u16string& caption) override { checkBox1Caption_ = caption; }
  int ComboBox1Index() const override { return comboBox1Index_; }
  void SetComboBox1Index(int index) override { comboBox1Index_ = index; }
  int ComboBox2Index() const override { return comboBox2Index_; }
  void SetComboBox2Index(int index) override { comboBox2Index_ = index; }
  std::u16string Edit3Text() const override { return edit3_; }
  void SetEdit3Text(const std::u16string& text) override { edit3_ = text; }
  void SetEdit1Enabled(bool enabled) override { edit1Enabled_ = enabled; }
  void SetEdit3Enabled(bool enabled) override { edit3Enabled_ = enabled; }
  void SetLabelCText(const std::u16string& text) override { labelC_ = text; }
  void SetEdit2Enabled(bool enabled) override { edit2Enabled_ = enabled; }
  void SetButton1Enabled(bool enabled) override { button1Enabled_ = enabled; }
  void SetLabelBText(const std::u16string& text) override { labelB_ = text; }
  void SetLabelMText(const std::u16string& text) override { labelM_ = text; }
  void SetReadoutText(const std::u16string& text) override { readout_ = text; }
  void ShowPreview(const TPreview& preview) override { preview_ = preview; }
  TRoadBoxes RoadBoxes() const override { return road_; }
  void SetRoadBoxes(const TRoadBoxes& boxes) override { road_ = boxes; }
  void ShowRoadBoxes(bool shown) override { roadShown_ = shown; }
  void SetRoadReadoutText(const std::u16string& text) override { roadReadout_ = text; }
  TShapeBoxes ShapeBoxes() const override { return shape_; }
  void SetShapeBoxes(const TShapeBoxes& boxes) override { shape_ = boxes; }
  void SetLabelDText(const std::u16string& text) override { labelD_ = text; }
  void SetShapeReadoutText(const std::u16string& text) override { shapeReadout_ = text; }
  int WindowLeft() const override { return left_; }
  int WindowTop() const override { return top_; }
  void SetWindowPosition(int left, int top) override {
    left_ = left;
    top_ = top;
  }
  void DestroyWindow() override { destroyed_ = true; }

  const std::u16string& CheckBox1Caption() const { return checkBox1Caption_; }
  bool Edit1Enabled() const { return edit1Enabled_; }
  bool Edit2Enabled() const { return edit2Enabled_; }
  bool Edit3Enabled() const { return edit3Enabled_; }
  const std::u16string& LabelCText() const { return labelC_; }
  bool Button1Enabled() const { return button1Enabled_; }
  const std::u16string& LabelBText() const { return labelB_; }
  const std::u16string& LabelMText() const { return labelM_; }
  const std::u16string& ReadoutText() const { return readout_; }
  const TPreview& Preview() const { return preview_; }
  bool Destroyed() const { return destroyed_; }
  bool RoadBoxesShown() const { return roadShown_; }
  const std::u16string& RoadReadoutText() const { return roadReadout_; }
  const std::u16string& LabelDText() const { return labelD_; }
  const std::u16string& ShapeReadoutText() const { return shapeReadout_; }

 private:
  std::u16string edit1_, edit2_, edit3_, labelB_, labelC_, labelM_, readout_, checkBox1Caption_;
  int comboBox1Index_ = 0, comboBox2Index_ = 0;
  bool edit1Enabled_ = true, edit2Enabled_ = true, edit3Enabled_ = true, button1Enabled_ = true;
  TPreview preview_;
  TRoadBoxes road_;
  bool roadShown_ = false;
  std::u16string roadReadout_;
  TShapeBoxes shape_;
  std::u16string labelD_, shapeReadout_;
  bool checked_ = false;
  int left_ = 0, top_ = 0;
  bool destroyed_ = false;
};
